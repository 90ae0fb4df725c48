#pragma once

#include "platform/vcl/Windows.h"

#include <QWidget>

#include <functional>

class TForm;

// The host's window: it holds the process window that the module hands back, at its
// top-left corner, and follows its size. Closing the window asks the close handler
// first (the host unloads the module there); the window stays open when the handler
// says no.
class THostWindow : public QWidget
{
    Q_OBJECT

public:
    THostWindow();
    ~THostWindow() override;

    // The handle the module receives as the host's window.
    HWND Handle();
    // Puts the process window of the handle into this window and shows both. Null
    // when the handle names no form of the application object.
    TForm *Embed(HWND processWindow);
    TForm *ProcessForm() const { return FForm; }

    void SetCloseHandler(std::function<bool()> handler) { FCloseHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TForm *FForm = nullptr;
    QWidget *FProcess = nullptr;
    std::function<bool()> FCloseHandler;
    bool FClosed = false;
};
