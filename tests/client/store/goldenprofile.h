#pragma once
// The field values behind tests/fixtures/userrecord_golden.hex, written through the record's
// setters (8-bit fields in code page 936), and a check that reads them all back.
#include <QString>

#include "client/store/userrecord.h"

// The code page of the records' 8-bit fields in these tests, and one of its double-byte
// characters (D6 D0).
inline constexpr int kCp = 936;
inline const QString kDbcs = QString::fromUtf8("中");

UserRecord GoldenProfile();
// Adds a test failure for every field of `r` that differs from the golden value.
void ExpectGoldenProfileFields(const UserRecord& r);
