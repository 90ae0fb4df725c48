#pragma once

#include <QString>

#include <optional>

// Numbers that the process form writes into the text of its statements: decimal
// digits, a point before any fraction, never an exponent or a group separator, so a
// value can only ever stand as one number in the statement.
QString DigitosDecimales(double valor);

// The number a text holds, written as above; none when the text holds no number.
std::optional<QString> DigitosDeNumero(const QString &texto);
