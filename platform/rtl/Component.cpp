/*
 * Keeps the tree of ownership between components. The owner's FComponents and the component's
 * FOwner describe the same link from both ends, so they are changed together. Destruction frees
 * the owned components first and then leaves the component's own owner.
 */
#include "platform/rtl/Component.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

TComponent::TComponent(TComponent *owner)
{
    // The name is still empty here, so no clash can arise; SetName() checks it later.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::AfterConstruction()
{
}

void TComponent::SetName(const QString &name)
{
    // The same name in other letter case is taken over without a search, which would find this
    // component itself.
    if (name.compare(FName, Qt::CaseInsensitive) == 0) {
        FName = name;
        return;
    }
    if (!name.isEmpty() && FOwner) {
        const TComponent *other = FOwner->FindComponent(name);
        if (other && other != this)
            throw Exception(QStringLiteral("A component named %1 already exists").arg(name));
    }
    FName = name;
}

TComponent *TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FComponents[std::size_t(index)];
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    const auto found = std::find_if(FComponents.begin(), FComponents.end(), [&](const TComponent *c) {
        return c->FName.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == FComponents.end() ? nullptr : *found;
}

void TComponent::InsertComponent(TComponent *component)
{
    if (!component || component->FOwner == this)
        return;
    // A name taken in the new owner would make FindComponent ambiguous.
    if (!component->FName.isEmpty() && FindComponent(component->FName))
        throw Exception(QStringLiteral("A component named %1 already exists").arg(component->FName));
    // The old owner is left only after the name check, so a clash leaves the component where it
    // was.
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent *component)
{
    const auto found = std::find(FComponents.begin(), FComponents.end(), component);
    if (found == FComponents.end())
        return;
    FComponents.erase(found);
    component->FOwner = nullptr;
}

// Last inserted first: later components may lean on earlier ones while they go.
void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent *component = FComponents.back();
        FComponents.pop_back();
        // Unlinked before the delete, so that the destructor does not call back into
        // RemoveComponent(). The list is read afresh on each turn, because a destructor may remove
        // further components from it.
        component->FOwner = nullptr;
        delete component;
    }
}
