#include "library/KeyHandler.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Windows.h"

namespace {

constexpr char16_t Enter = 13;

TForm *AsForm(TComponent *sender)
{
    auto *form = dynamic_cast<TForm *>(sender);
    if (!form)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return form;
}

// Inside a grid Enter walks the columns of the current row and wraps to the first;
// an index already past the last field wraps as well.
void NextGridColumn(TDBGrid &grid)
{
    if (grid.SelectedIndex() < grid.FieldCount() - 1)
        grid.SetSelectedIndex(grid.SelectedIndex() + 1);
    else
        grid.SetSelectedIndex(0);
}

// Only the plain Latin letters; accented letters and the eñe keep their case, as
// the suite's data has always been typed.
QChar UpperAscii(QChar key)
{
    const char16_t code = key.unicode();
    if (code >= u'a' && code <= u'z')
        return QChar(char16_t(code - (u'a' - u'A')));
    return key;
}

} // namespace

void ProcesarTecla(TComponent *sender, QChar &key)
{
    // 1. The sender is the form whose key-press event runs.
    TForm *form = AsForm(sender);

    // 2. Enter moves on instead of acting on the focused control.
    if (key == QChar(Enter)) {
        if (auto *grid = dynamic_cast<TDBGrid *>(form->ActiveControl())) {
            NextGridColumn(*grid);
            return;
        }
        key = QChar(0);
        form->Perform(WM_NEXTDLGCTL, 0, 0);
        return;
    }

    // 3. Any other key: a to z in capitals.
    key = UpperAscii(key);
}
