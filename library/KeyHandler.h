#pragma once

#include <QChar>

class TComponent;

// The suite's keyboard rule for its forms, called from a form's key-press event with
// key preview on: Enter moves on (to the next column inside a data grid, otherwise to
// the next control in tab order, the key itself swallowed), and the letters a to z are
// typed in capitals. Every other character passes as it came.
//
// The sender must be the form; anything else raises EInvalidCast before the key is
// looked at.
void ProcesarTecla(TComponent *sender, QChar &key);
