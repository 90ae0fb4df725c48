#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <exception>

// The run-time library's exception hierarchy. Callers tell the classes apart, so each
// failure kind the system distinguishes has its own class; all carry a message.
class PLATFORM_API Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &message);

    const char *what() const noexcept override;

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Text that does not convert to a number or a date, a date that cannot be encoded.
class PLATFORM_API EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A variant that cannot be converted to the type asked for. Kept apart from
// EConvertError on purpose: callers catch one and let the other pass.
class PLATFORM_API EVariantError : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EInvalidCast : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EInOutError : public Exception
{
public:
    using Exception::Exception;
};

// Raised explicitly by code that divides: a float division by zero does not trap here.
class PLATFORM_API EDivByZero : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EListError : public Exception
{
public:
    using Exception::Exception;
};

class PLATFORM_API EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};
