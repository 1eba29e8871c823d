/*
 * Converts between calendar fields and one count of local wall-clock seconds since 1904.
 * Construction folds the fields into seconds_, and the getters split it up again on demand, so no
 * field can go stale. No time zone is kept, so the difference between two dates ignores
 * daylight-saving shifts.
 */
#include "platform/framework/Date.h"

#include <QLocale>

namespace {
// Days from 1904-01-01 of a civil date (proleptic Gregorian), pure arithmetic so no time zone enters.
int64_t daysFrom1904(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before: 1904-01-01 becomes year 1903, day 306, and the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t fromEpoch1970 = era * 146097 + doe - 719468;
  return fromEpoch1970 + 24107; // 1904-01-01 is 24107 days before 1970-01-01
}

void civilFromDays(int64_t days1904, int& y, int& m, int& d) {
  const int64_t z = days1904 - 24107 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Rounds down where plain division rounds toward zero, which keeps times before 1904 right: -1
// second falls on day -1 and reads 23:59:59.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
} // namespace

Date::Date() : Date(FromQDateTime(QDateTime::currentDateTime())) {}

// Fields are not range-checked; hour 25 carries into 01:00 of the next day.
Date::Date(int year, int month, int day, int hour, int minute, int second)
    : seconds_(daysFrom1904(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) {}

Date Date::FromTotalSeconds(int64_t seconds) {
  // Naming a date avoids the default constructor, which would read the clock; its count is then
  // overwritten.
  Date d(1904, 1, 1);
  d.seconds_ = seconds;
  return d;
}

Date Date::FromQDateTime(const QDateTime& when) {
  // Moves a time from another zone to local wall-clock time before its fields are read.
  const QDateTime local = when.toLocalTime();
  const QDate day = local.date();
  const QTime time = local.time();
  return Date(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
}

int Date::Year() const {
  int y, m, d;
  civilFromDays(floorDiv(seconds_, 86400), y, m, d);
  return y;
}
int Date::Month() const {
  int y, m, d;
  civilFromDays(floorDiv(seconds_, 86400), y, m, d);
  return m;
}
int Date::Day() const {
  int y, m, d;
  civilFromDays(floorDiv(seconds_, 86400), y, m, d);
  return d;
}
int Date::Hour() const { return static_cast<int>((seconds_ - floorDiv(seconds_, 86400) * 86400) / 3600); }
int Date::Minute() const { return static_cast<int>((seconds_ - floorDiv(seconds_, 3600) * 3600) / 60); }
int Date::Second() const { return static_cast<int>(seconds_ - floorDiv(seconds_, 60) * 60); }

QDateTime Date::ToQDateTime() const {
  return QDateTime(QDate(Year(), Month(), Day()), QTime(Hour(), Minute(), Second()), Qt::LocalTime);
}

QString Date::ShortDate() const { return QLocale::system().toString(ToQDateTime().date(), QLocale::ShortFormat); }

QString Date::ShortTime() const { return QLocale::system().toString(ToQDateTime().time(), QLocale::ShortFormat); }
