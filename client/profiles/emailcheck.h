#pragma once
// The e-mail check of the profile editor and the registration wizard, on the address as it
// is stored (8-bit text in the code page): letters, digits, "_", "-", "." and one "@", at
// least one "." after the "@", no "@" or "." beside another, and neither end an "@", "." or
// "_". Hyphens stand where letters may: many mail domains have one ("my-mail.cn").
#include <QByteArray>

bool IsValidEmail(const QByteArray& ansi);
