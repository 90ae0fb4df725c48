/*
 * Checks the BSTR functions and WideString, the class that owns such a string: lengths,
 * terminators, null handling and the passing of ownership.
 */
#include "platform/oleauto/OleString.h"

#include <gtest/gtest.h>

namespace {

TEST(OleString, LengthPrefixAndTerminator)
{
    // The last text is four characters long with nulls at positions 1 and 3, so its length can
    // only come from the prefix, not from a search for the terminator.
    const QString texts[] = {QString(), QStringLiteral("{8A1C}"), QStringLiteral("Nómina ñ"),
                             QString(QStringLiteral("a\0b")).append(QChar(0))};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        BSTR s = SysAllocQString(text);
        EXPECT_EQ(SysStringLen(s), quint32(text.size()));
        EXPECT_EQ(QStringFromBSTR(s), text);
        EXPECT_EQ(s[text.size()], u'\0');
        SysFreeString(s);
    }
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
}

TEST(OleString, ReleasedHandleBelongsToTheReceiver)
{
    WideString owner(QStringLiteral("VReinpayBD.VReinpay"));
    WideString copy = owner;
    EXPECT_NE(copy.Handle(), owner.Handle());
    // From here nobody frees the string until Attach takes it over.
    BSTR handed = owner.Release();
    EXPECT_EQ(owner.Handle(), nullptr);
    EXPECT_EQ(QStringFromBSTR(handed), QStringLiteral("VReinpayBD.VReinpay"));
    WideString receiver = WideString::Attach(handed);
    EXPECT_EQ(receiver.ToQString(), copy.ToQString());
    WideString moved = std::move(receiver);
    EXPECT_EQ(receiver.Handle(), nullptr);
    // 10 characters, the dot and 8 more make 19.
    EXPECT_EQ(moved.Length(), 19u);
}

} // namespace
