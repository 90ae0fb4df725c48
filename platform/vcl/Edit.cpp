/*
 * Wraps a QLineEdit so that typing and code both end in one Change() per edit. Typing arrives
 * through textEdited, which Qt does not emit for setText(), and code comes through SetText(). Both
 * apply the letter case and write to the line edit with its signals blocked.
 */
#include "platform/vcl/Edit.h"

#include "platform/vcl/Forms.h"

#include <QLineEdit>
#include <QSignalBlocker>

TEdit::TEdit(TComponent *owner)
    : TWinControl(owner, new QLineEdit)
{
    SetTabStop(true);
    QObject::connect(LineEdit(), &QLineEdit::textEdited, LineEdit(),
                     [this](const QString &text) { UserEdited(text); });
}

QLineEdit *TEdit::LineEdit() const
{
    return static_cast<QLineEdit *>(Widget());
}

QString TEdit::Text() const
{
    return LineEdit()->text();
}

void TEdit::SetText(const QString &text)
{
    // Cut and cased before the comparison, so setting "abc" in an upper-case box that shows "ABC"
    // is no change and runs no handler.
    const QString cased = Cased(FMaxLength > 0 ? text.left(FMaxLength) : text);
    if (cased == LineEdit()->text())
        return;
    {
        const QSignalBlocker blocker(LineEdit());
        LineEdit()->setText(cased);
    }
    Change();
}

bool TEdit::ReadOnly() const
{
    return LineEdit()->isReadOnly();
}

void TEdit::SetReadOnly(bool readOnly)
{
    LineEdit()->setReadOnly(readOnly);
}

void TEdit::SetMaxLength(int length)
{
    FMaxLength = qMax(0, length);
    // 32767 is QLineEdit's own default limit, put back when the length is 0.
    LineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TEdit::SetCharCase(TEditCharCase charCase)
{
    FCharCase = charCase;
    // Sets the present text again to recase it, which runs the change handler only if a letter
    // changed.
    SetText(Text());
}

void TEdit::SelectAll()
{
    LineEdit()->selectAll();
}

void TEdit::Change()
{
    if (FOnChange)
        RunHandler([this] { FOnChange(this); });
}

QString TEdit::Cased(const QString &text) const
{
    switch (FCharCase) {
    case ecUpperCase:
        return text.toUpper();
    case ecLowerCase:
        return text.toLower();
    case ecNormal:
        break;
    }
    return text;
}

void TEdit::UserEdited(const QString &text)
{
    const QString cased = Cased(text);
    if (cased != text) {
        const QSignalBlocker blocker(LineEdit());
        // setText() moves the cursor to the end, so without restoring it typing in the middle of a
        // word would jump.
        const int cursor = LineEdit()->cursorPosition();
        LineEdit()->setText(cased);
        LineEdit()->setCursorPosition(cursor);
    }
    Change();
}
