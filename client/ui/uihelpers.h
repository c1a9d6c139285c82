#pragma once
// Small helpers of the user interface: the login-attempt guard, the decimal text of a
// number and the 3-D frame the menu painters draw.
#include <QByteArray>
#include <QRect>
#include <cstdint>

class QPainter;

// While a login or registration is under way the tray icon has no menu and
// Session.loginAttempt is set (the status menu refuses then).
void BeginLoginAttempt();
// Gives the tray icon its menu back, shows the presence offline unless the session is
// logged in, and clears Session.loginAttempt.
void EndLoginAttempt();

// The decimal text of `value`, written into `out` and returned.
QByteArray IntToAnsiString(std::int32_t value, QByteArray& out);

// A rectangle outline: raised = 1 gives white top and left edges and grey bottom and right
// edges, anything else the reverse (a sunken frame).
void Draw3DRect(const QRect& rect, QPainter& canvas, std::uint8_t raised);
