#pragma once

#include <QJsonObject>

class TComponent;

// What a person sees of a component, for the transcript: caption, text, checked, item
// index, enabled, visible (shown on screen, its parents included), left, top, width
// and height of a control, as far as its kind has them, and its place in the window
// that shows it (windowX, windowY); of a page control its active
// page; of the gauge its range, position and colours.
QJsonObject ComponentState(const TComponent &component);
