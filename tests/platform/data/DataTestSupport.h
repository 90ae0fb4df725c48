#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>

#include <functional>

// The message of the error the action raises, or "(no error)" when it raises none.
inline QString Message(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}
