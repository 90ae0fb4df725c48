#pragma once

#include <QtGlobal>

// Window handles travel as 32-bit numbers (platform/vcl/WindowHandles.h maps them to
// their windows).
using HWND = quint32;

// Message box flags: buttons, icon and default button keep the platform's numbers,
// since callers combine and compare them numerically (question + Yes/No = 36).
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_TYPEMASK = 0x0F;

constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONSTOP = MB_ICONERROR;
constexpr int MB_ICONHAND = MB_ICONERROR;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr int MB_ICONMASK = 0xF0;

constexpr int MB_DEFBUTTON1 = 0x000;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int MB_DEFMASK = 0xF00;

// Answers of a message box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Window messages that forms answer through Perform().
using WPARAM = quintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;

// Moves the focus to the next control in tab order (wParam 0) or the previous one.
constexpr unsigned WM_NEXTDLGCTL = 0x0028;

// Colour values keep the platform's encoding: red in the low byte, then green, then
// blue ($FF0000 is blue).
constexpr quint32 RGB(int red, int green, int blue)
{
    return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
}
constexpr int GetRValue(quint32 color) { return int(color & 0xFF); }
constexpr int GetGValue(quint32 color) { return int((color >> 8) & 0xFF); }
constexpr int GetBValue(quint32 color) { return int((color >> 16) & 0xFF); }
