/*
 * Keeps providers by name and answers a method call by running the one named in its arguments.
 * Invoke checks the method, the argument count, the provider and the parameter list in that order,
 * and only then calls GetRecords.
 */
#include "platform/data/ProviderRegistry.h"

#include "platform/data/Params.h"
#include "platform/rtl/SysUtils.h"

// A provider with the same name, letter case aside, is replaced in its place, so names stay unique
// and Find has one answer.
void TProviderRegistry::Add(const TSqlProvider &provider)
{
    for (TSqlProvider &existing : FProviders) {
        if (existing.Name().compare(provider.Name(), Qt::CaseInsensitive) == 0) {
            existing = provider;
            return;
        }
    }
    FProviders.push_back(provider);
}

// The pointer refers into the list, so do not keep it across a call of Add.
const TSqlProvider *TProviderRegistry::Find(const QString &name) const
{
    for (const TSqlProvider &provider : FProviders) {
        if (provider.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &provider;
    }
    return nullptr;
}

bool TProviderRegistry::Handles(const QString &method)
{
    // Unlike provider names, the method name must match in letter case too.
    return method == GetRecordsMethod();
}

Variant TProviderRegistry::Invoke(const QString &method, QList<Variant> &args, const QSqlDatabase &database) const
{
    if (!Handles(method))
        throw Exception(QStringLiteral("Method '%1' not supported by automation object").arg(method));
    if (args.size() != 3)
        throw Exception(QStringLiteral("Invalid number of parameters"));
    const QString name = args.at(0).AsString();
    const TSqlProvider *provider = Find(name);
    if (!provider)
        throw EDatabaseError(QStringLiteral("Provider not exported: %1").arg(name));
    // An empty or Null third argument gives an empty parameter list.
    const TParams params = TParams::FromVariant(args.at(2));
    return Variant(provider->GetRecords(database, args.at(1).AsString(), params));
}
