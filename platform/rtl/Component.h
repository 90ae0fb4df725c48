#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>
#include <utility>
#include <vector>

// The component base of the platform. A component may be owned by another one; the
// owner frees what it owns when it goes, and a component leaves its owner's list when
// it goes first. Forms own their widgets through Qt, so this is deliberately not a
// QObject: it only carries ownership, the name and the Tag.
class PLATFORM_API TComponent
{
public:
    explicit TComponent(TComponent *owner);
    virtual ~TComponent();

    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    // Runs once construction has ended, through CreateComponent() or a form creation.
    // Forms and data modules run their create handlers here, where the whole object
    // exists.
    virtual void AfterConstruction();

    TComponent *Owner() const { return FOwner; }

    const QString &Name() const { return FName; }
    // Names are unique among the components of one owner, compared without regard to
    // letter case; a clash raises Exception "A component named X already exists".
    void SetName(const QString &name);

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    int ComponentCount() const { return int(FComponents.size()); }
    // Raises EListError "List index out of bounds (N)" outside 0..ComponentCount()-1.
    TComponent *Components(int index) const;
    // The owned component of that name, letter case ignored; nullptr when none.
    TComponent *FindComponent(const QString &name) const;

    // Takes over ownership; a component that has an owner leaves it first.
    void InsertComponent(TComponent *component);
    // Gives up ownership without freeing; the caller then owns the component.
    void RemoveComponent(TComponent *component);

private:
    void DestroyComponents();

    TComponent *FOwner = nullptr;
    QString FName;
    int FTag = 0;
    std::vector<TComponent *> FComponents;
};

// Constructs a component and runs its AfterConstruction(); the pointer is handed out
// only when both have ended. A failure frees the half-made component.
template <class T, class... Args>
T *CreateComponent(Args &&...args)
{
    T *component = new T(std::forward<Args>(args)...);
    try {
        component->AfterConstruction();
    } catch (...) {
        delete component;
        throw;
    }
    return component;
}
