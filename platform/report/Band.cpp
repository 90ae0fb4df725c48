/*
 * Fills and searches the list of objects a band owns; the Add methods append a new object and
 * return a reference through which the caller sets it up.
 */
#include "platform/report/Band.h"

TfrxBand::TfrxBand(TfrxBandKind kind, const QString &name)
    : FKind(kind)
    , FName(name)
{
}

TfrxBand::~TfrxBand() = default;

TfrxMemoView &TfrxBand::AddMemo(const QString &name)
{
    auto memo = std::make_unique<TfrxMemoView>(name);
    // Taken before the move empties memo; it stays valid as FObjects grows, since only the
    // pointers are moved.
    TfrxMemoView &result = *memo;
    FObjects.push_back(std::move(memo));
    return result;
}

TfrxPictureView &TfrxBand::AddPicture(const QString &name)
{
    auto picture = std::make_unique<TfrxPictureView>(name);
    TfrxPictureView &result = *picture;
    FObjects.push_back(std::move(picture));
    return result;
}

TfrxLineView &TfrxBand::AddLine(const QString &name)
{
    auto line = std::make_unique<TfrxLineView>(name);
    TfrxLineView &result = *line;
    FObjects.push_back(std::move(line));
    return result;
}

TfrxView *TfrxBand::FindObject(const QString &name) const
{
    for (const auto &object : FObjects) {
        // With duplicate names the first one added wins.
        if (object->Name().compare(name, Qt::CaseInsensitive) == 0)
            return object.get();
    }
    return nullptr;
}
