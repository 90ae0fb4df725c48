/*
 * Ties a data module's life to the application's component references, which are bound before its
 * create handler runs and dropped before its components are deleted.
 */
#include "platform/vcl/DataModule.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

TDataModule::TDataModule(TComponent *owner)
    : TComponent(owner)
{
}

// References go first: the components they point into are about to go.
TDataModule::~TDataModule()
{
    if (Application) {
        Application->References().Release(this);
        Application->References().Forget(this);
    }
    // Takes the last component each time; the loop ends because a deleted component leaves this
    // list.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
}

void TDataModule::AfterConstruction()
{
    TComponent::AfterConstruction();
    if (Application)
        Application->References().Resolve(this);
    RunHandler([this] {
        if (FOnCreate)
            FOnCreate(this);
    });
}

TComponentReferences &TDataModule::References()
{
    if (!Application)
        throw Exception(QStringLiteral("No application object for component references"));
    return Application->References();
}
