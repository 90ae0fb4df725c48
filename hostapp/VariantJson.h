#pragma once

#include "platform/oleauto/Variant.h"

#include <QJsonValue>

// A Variant as the transcript records it, without loss: {"vt": type code, "value": ...}.
// Doubles, singles, currency and dates are written as texts of 17 significant digits
// (what a JSON number may round), dates also as ISO text ("iso"); Booleans as -1 or 0;
// texts as they are; integers as numbers; arrays as the list of their elements
// ("low" gives the low bound when it is not 0). Empty and Null carry no value.
QJsonValue VariantToJson(const Variant &value);

// A value given in a script: a number (whole numbers as 32-bit integers when they fit,
// else doubles), a text, a Boolean, null (Null), a list (an array of Variants) or
// {"vt": code, "value": ...} for an exact type. Raises std::invalid_argument on what
// is none of these.
Variant VariantFromJson(const QJsonValue &value);

// 17 significant digits, the shortest text that gives back every double.
QString ExactNumberText(double value);
