#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/rtl/SysUtils.h"

#include <QString>
#include <functional>
#include <vector>

// References by name to components of forms and data modules that may not exist yet:
// "FrmReinpay.DCOMCnction" names the component DCOMCnction of the form (or data
// module) named FrmReinpay, "FrmReinpay" the form itself. A reference is bound the
// moment its root is created, before the root's create handler runs, and unbound (the
// referrer is handed null) when the root goes; it then waits for the next root of that
// name. A data module's data sets can so name the connection of a form that is created
// after the data module, as the system's layouts do.
class PLATFORM_API TComponentReferences
{
public:
    using TAssign = std::function<void(TComponent *target)>;

    // Records the reference for the referrer; binds it at once when its root exists.
    // Raises Exception on an empty name or one with an empty part.
    void Add(TComponent *referrer, const QString &path, TAssign assign);
    // As Add, for a target of class T; a component of another class raises EInvalidCast.
    template <class T>
    void Add(TComponent *referrer, const QString &path, std::function<void(T *)> assign)
    {
        Add(referrer, path, [assign = std::move(assign)](TComponent *target) {
            T *typed = dynamic_cast<T *>(target);
            if (target && !typed)
                throw EInvalidCast(QStringLiteral("Invalid class typecast"));
            assign(typed);
        });
    }

    // A root (form or data module) now exists: every reference to it is bound. A name
    // the root does not own stays unbound.
    void Resolve(TComponent *root);
    // A root goes: its references are handed null and wait for the next root.
    void Release(TComponent *root);
    // The referrer goes: its references are dropped.
    void Forget(TComponent *referrer);

    // References of the referrer (all referrers when null) not bound to a component.
    int PendingCount(const TComponent *referrer = nullptr) const;

private:
    struct TEntry
    {
        TComponent *Referrer;
        QString RootName;
        QString ComponentName;
        TAssign Assign;
        TComponent *Root = nullptr;
        TComponent *Target = nullptr;
    };

    void Bind(TEntry &entry, TComponent *root);

    std::vector<TEntry> FEntries;
    std::vector<TComponent *> FRoots;
};
