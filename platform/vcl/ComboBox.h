#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/WinControl.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>

class QComboBox;

enum TComboBoxStyle { csDropDown, csDropDownList };

// A combo box over a list of texts. The user's choice of an item runs the click
// handler and then the change handler; typing into the edit (csDropDown) runs the
// change handler. Setting ItemIndex or Text by code runs neither.
class PLATFORM_API TComboBox : public TWinControl
{
public:
    explicit TComboBox(TComponent *owner);

    const TStringList &Items() const { return FItems; }
    void SetItems(const TStringList &items);
    void AddItem(const QString &item);
    void ClearItems();

    // -1 when no item is chosen, also while the typed text matches no chosen item.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString Text() const;
    void SetText(const QString &text);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    int DropDownCount() const;
    void SetDropDownCount(int count);

    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    QComboBox *ComboBox() const;
    TColor DefaultColor() const override { return clWindow; }
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    // The user chose an item / typed; the handlers run with errors shown.
    virtual void Select();
    virtual void Change();

private:
    void Rebuild();

    TStringList FItems;
    TComboBoxStyle FStyle = csDropDown;
    QPointer<QLineEdit> FWatchedEdit;
    TNotifyEvent FOnChange;
};
