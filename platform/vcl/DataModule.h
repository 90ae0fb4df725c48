#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/ComponentReferences.h"
#include "platform/vcl/Events.h"

#include <QString>
#include <functional>

// A container of non-visual components (data sets, connections). Its create handler
// runs from AfterConstruction(), after the pending references to it have been bound;
// an error there is shown by the application object and the creation goes on.
class PLATFORM_API TDataModule : public TComponent
{
public:
    explicit TDataModule(TComponent *owner);
    ~TDataModule() override;

    void AfterConstruction() override;

    void SetOnCreate(TNotifyEvent handler) { FOnCreate = std::move(handler); }

    // Binds a component of a form or data module named "Root.Component" whenever that
    // root exists (see TComponentReferences); the reference goes with this module.
    template <class T>
    void ReferenceComponent(const QString &path, std::function<void(T *)> assign)
    {
        References().Add<T>(this, path, std::move(assign));
    }

private:
    static TComponentReferences &References();

    TNotifyEvent FOnCreate;
};
