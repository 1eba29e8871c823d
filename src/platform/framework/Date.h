#pragma once

#include <QDateTime>
#include <cstdint>

// A date in local wall-clock time, counted in seconds from 1 January 1904, 00:00 local.
class Date {
public:
  Date(); // now
  Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static Date FromTotalSeconds(int64_t seconds);
  static Date FromQDateTime(const QDateTime& when);

  int64_t TotalSeconds() const { return seconds_; }
  void SetTotalSeconds(int64_t seconds) { seconds_ = seconds; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  QDateTime ToQDateTime() const; // the same wall-clock time in the local zone
  // The system's short forms of the date and of the time of day.
  QString ShortDate() const;
  QString ShortTime() const;

private:
  int64_t seconds_ = 0;
};
