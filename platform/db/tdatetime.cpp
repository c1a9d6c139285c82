#include "platform/db/tdatetime.h"

#include <cmath>

namespace db {
namespace {
constexpr qint64 kMsPerDay = 86400000;
QDate epoch() {
  return QDate(1899, 12, 30);
}
}  // namespace

double ToTDateTime(const QDateTime& when) {
  if (!when.isValid()) return 0.0;
  const QDateTime local = when.toLocalTime();
  const qint64 days = epoch().daysTo(local.date());
  const double frac = double(local.time().msecsSinceStartOfDay()) / double(kMsPerDay);
  return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime FromTDateTime(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return {};
  double whole = std::trunc(value);
  qint64 ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
  qint64 days = qint64(whole);
  if (ms >= kMsPerDay) {  // rounding reached the next midnight (the fraction counts forwards)
    ms -= kMsPerDay;
    days += 1;
  }
  const QDate date = epoch().addDays(days);
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return {};
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::LocalTime);
}

}  // namespace db
