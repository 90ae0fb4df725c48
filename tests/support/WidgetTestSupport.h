#pragma once

#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

// The texts of the message boxes a scripted dialog service showed so far, in order
// (modal windows left out).
inline QStringList ShownMessages(const TScriptedDialogService &dialogs)
{
    QStringList texts;
    for (const auto &call : dialogs.Calls()) {
        if (call.Kind != TScriptedDialogService::TCallKind::Modal)
            texts << call.Text;
    }
    return texts;
}

// An application object with a scripted dialog service, for every widget test.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TApplication::Create()->SetTitle("Liquidación por Reintegro");
        auto service = std::make_unique<TScriptedDialogService>();
        Dialogs = service.get();
        Application->SetDialogService(std::move(service));
    }
    void TearDown() override { TApplication::Destroy(); }

    // The messages shown so far, in order.
    QStringList Shown() const { return ShownMessages(*Dialogs); }

    TScriptedDialogService *Dialogs = nullptr;
};

// A character typed on the keyboard, as the window system delivers it to the widget
// that has the focus.
inline void TypeKey(QWidget *widget, QChar key)
{
    int code = int(key.toUpper().unicode());
    if (key == QChar(13))
        code = Qt::Key_Return;
    else if (key == QChar(8))
        code = Qt::Key_Backspace;
    else if (key == QChar(9))
        code = Qt::Key_Tab;
    else if (key == QChar(27))
        code = Qt::Key_Escape;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(key));
    QCoreApplication::sendEvent(widget, &release);
}

// Shows the form's window and makes it the active one, so that focus changes reach
// its widgets as they do on screen.
inline void ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
}
