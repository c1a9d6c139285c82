#pragma once
// The field values behind tests/fixtures/userrecord_golden.hex, written through the record's
// setters (8-bit fields in code page 936), and a check that reads them all back.
#include "client/store/userrecord.h"

UserRecord GoldenProfile();
// Adds a test failure for every field of `r` that differs from the golden value.
void ExpectGoldenProfileFields(const UserRecord& r);
