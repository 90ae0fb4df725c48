#pragma once

#include <QColor>

// Designs are measured in millimetres. Text is laid out once, at a fixed resolution,
// so that the preview, the printer and the PDF file break lines and pages alike.
namespace ReportUnits {

constexpr double MmPerInch = 25.4;
constexpr int LayoutDpi = 1200;
constexpr double LayoutDotsPerMm = LayoutDpi / MmPerInch;

constexpr double MmToLayout(double mm) { return mm * LayoutDotsPerMm; }
constexpr double LayoutToMm(double dots) { return dots / LayoutDotsPerMm; }

// The platform's colour values: red + 256 x green + 65536 x blue.
inline QColor ColorFromValue(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Colour value meaning "no colour": the box stays transparent.
constexpr int NoColor = 0x1FFFFFFF;
constexpr int Black = 0;

} // namespace ReportUnits
