/*
 * Binds references given by name to components, whichever appears first. Add records a reference
 * and binds it if its root is known; Resolve registers a root and binds the entries waiting for
 * it. Release undoes the bindings to a root but keeps the entries, so a later root of that name
 * can take them over, while Forget drops a referrer's entries for good.
 */
#include "platform/vcl/ComponentReferences.h"

#include <algorithm>

void TComponentReferences::Add(TComponent *referrer, const QString &path, TAssign assign)
{
    // Only the first dot splits: "Main.Table" means Table within Main, and "Main" alone means the
    // root itself. An empty half, as in "Main." or ".Table", is refused.
    const int dot = path.indexOf(QLatin1Char('.'));
    const QString rootName = (dot < 0 ? path : path.left(dot)).trimmed();
    const QString componentName = dot < 0 ? QString() : path.mid(dot + 1).trimmed();
    if (rootName.isEmpty() || (dot >= 0 && componentName.isEmpty()))
        throw Exception(QStringLiteral("Invalid component reference '%1'").arg(path));
    FEntries.push_back({referrer, rootName, componentName, std::move(assign)});
    TEntry &entry = FEntries.back();
    const auto root = std::find_if(FRoots.begin(), FRoots.end(), [&](const TComponent *r) {
        return r->Name().compare(rootName, Qt::CaseInsensitive) == 0;
    });
    if (root != FRoots.end())
        Bind(entry, *root);
}

void TComponentReferences::Resolve(TComponent *root)
{
    if (!root || root->Name().isEmpty())
        return;
    // Resolving a root again adds no duplicate but still runs the loop, so components created
    // since the last call are found.
    if (std::find(FRoots.begin(), FRoots.end(), root) == FRoots.end())
        FRoots.push_back(root);
    // An assignment may add references of its own: walk by index.
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        if (!FEntries[i].Root && FEntries[i].RootName.compare(root->Name(), Qt::CaseInsensitive) == 0)
            Bind(FEntries[i], root);
    }
}

void TComponentReferences::Release(TComponent *root)
{
    // The root leaves the list first, so a reference added by an assignment below cannot bind to
    // it again.
    FRoots.erase(std::remove(FRoots.begin(), FRoots.end(), root), FRoots.end());
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        TEntry &entry = FEntries[i];
        if (entry.Root != root)
            continue;
        entry.Root = nullptr;
        if (entry.Target) {
            entry.Target = nullptr;
            // The entry is cleared and the callable copied before the call, since the assignment
            // may add entries and move this one.
            TAssign assign = entry.Assign;
            assign(nullptr);
        }
    }
}

void TComponentReferences::Forget(TComponent *referrer)
{
    // The assignments are not called here, so the referrer's fields stay as they are.
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(),
                                  [&](const TEntry &entry) { return entry.Referrer == referrer; }),
                   FEntries.end());
    FRoots.erase(std::remove(FRoots.begin(), FRoots.end(), referrer), FRoots.end());
}

int TComponentReferences::PendingCount(const TComponent *referrer) const
{
    // A null referrer counts the unbound entries of all referrers.
    return int(std::count_if(FEntries.begin(), FEntries.end(), [&](const TEntry &entry) {
        return !entry.Target && (!referrer || entry.Referrer == referrer);
    }));
}

void TComponentReferences::Bind(TEntry &entry, TComponent *root)
{
    TComponent *target = entry.ComponentName.isEmpty() ? root : root->FindComponent(entry.ComponentName);
    // The entry stays pending, with Root still null, so a later Resolve tries it again.
    if (!target)
        return;
    entry.Root = root;
    entry.Target = target;
    TAssign assign = entry.Assign;
    assign(target);
}

