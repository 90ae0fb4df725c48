#pragma once

#include <QChar>
#include <functional>

class TComponent;
class TField;

// Event types of the controls. The sender is the component whose event it is; a key
// is passed by reference so that a handler may change it, and character 0 consumes it.

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = int;

// What closing does with a form: nothing, hide it, minimise it, or free it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TComponent *sender)>;
using TKeyPressEvent = std::function<void(TComponent *sender, QChar &key)>;
using TMouseEvent = std::function<void(TComponent *sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TCloseQueryEvent = std::function<void(TComponent *sender, bool &canClose)>;
using TCloseEvent = std::function<void(TComponent *sender, TCloseAction &action)>;
using TDataChangeEvent = std::function<void(TComponent *sender, TField *field)>;

// Modal results keep the platform's numbers, the same as the message box answers.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
