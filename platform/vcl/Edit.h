#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

#include <QString>

class QLineEdit;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A one-line edit box. Its change handler runs on every change of the text, by the
// user or by code; setting the text it already has changes nothing. The change is a
// notification of the window, so an error of the handler is shown by the application
// object also when code set the text.
class PLATFORM_API TEdit : public TWinControl
{
public:
    explicit TEdit(TComponent *owner);

    QString Text() const;
    void SetText(const QString &text);

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    int MaxLength() const { return FMaxLength; }
    // 0: no limit.
    void SetMaxLength(int length);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);

    void SelectAll();

    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    QLineEdit *LineEdit() const;
    TColor DefaultColor() const override { return clWindow; }
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    virtual void Change();

private:
    QString Cased(const QString &text) const;
    void UserEdited(const QString &text);

    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    TNotifyEvent FOnChange;
};
