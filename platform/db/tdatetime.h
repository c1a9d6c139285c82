#pragma once
// Times in the tables are TDateTime values: days since 1899-12-30 00:00 local time as a
// double, the fraction being the time of day. Before the epoch the whole part counts days
// backwards while the fraction still counts forwards from midnight (-1.25 is
// 1899-12-29 06:00), as the original format has it.
#include <QDateTime>

namespace db {

double ToTDateTime(const QDateTime& when);
// An invalid QDateTime for values that are not finite or lie outside the years 1..9999.
// Rounds to whole milliseconds.
QDateTime FromTDateTime(double value);

}  // namespace db
