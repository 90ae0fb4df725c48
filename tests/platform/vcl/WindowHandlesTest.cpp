/*
 * Checks that WindowHandle and WindowFromHandle undo each other: a live QWindow keeps one non-zero
 * number, a destroyed one leaves its number leading to null, and a null window and the number zero
 * stand for each other.
 */
#include "platform/vcl/WindowHandles.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(WindowHandlesTest, EachWindowKeepsOneHandleOfItsOwnUntilItIsGone)
{
    auto first = std::make_unique<QWindow>();
    auto second = std::make_unique<QWindow>();
    const HWND firstHandle = WindowHandle(first.get());
    const HWND secondHandle = WindowHandle(second.get());

    EXPECT_NE(firstHandle, HWND(0));
    EXPECT_NE(firstHandle, secondHandle);
    EXPECT_EQ(WindowHandle(first.get()), firstHandle) << "asked again, the same number";
    EXPECT_EQ(WindowFromHandle(firstHandle), first.get());
    EXPECT_EQ(WindowFromHandle(secondHandle), second.get());

    first.reset();
    EXPECT_EQ(WindowFromHandle(firstHandle), nullptr) << "a window that is gone";
    EXPECT_EQ(WindowFromHandle(secondHandle), second.get());

    // The new window may get the very address the first one freed, so a table keyed by address
    // that kept the old entry would give firstHandle out again.
    auto third = std::make_unique<QWindow>();
    EXPECT_NE(WindowHandle(third.get()), firstHandle) << "a number is never given twice";
}

TEST(WindowHandlesTest, NoWindowHasNoHandleAndUnknownNumbersHaveNoWindow)
{
    EXPECT_EQ(WindowHandle(nullptr), HWND(0));
    EXPECT_EQ(WindowFromHandle(0), nullptr);
    EXPECT_EQ(WindowFromHandle(0x2a), nullptr);
    EXPECT_EQ(WindowFromHandle(0xFFFFFFFFu), nullptr);
}

} // namespace
