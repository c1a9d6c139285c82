#pragma once
// Version texts ("9.0c", "4.08", "1.10") compare by their dotted components as numbers, so
// that "1.10" is newer than "1.9"; letters after a component's digits ("0c") order versions
// whose numbers are equal.
#include <QString>

// Negative when a < b, 0 when equal, positive when a > b. A missing component counts as 0.
int CompareVersionTexts(const QString& a, const QString& b);
