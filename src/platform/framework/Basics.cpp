/*
 * Small runtime primitives: a tick clock, numeric conversions with defined results for NaN,
 * overflow and zero divisors, text helpers, a throttled event pump and a replaceable beep. The
 * clock, the pump's timer and the beep replacement are function-local statics, so callers share
 * one of each.
 */
#include "platform/framework/Basics.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {
QElapsedTimer& startClock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}
// Started before main so that Ticks counts from the program's start.
[[maybe_unused]] const bool clockStarted = (startClock(), true);
} // namespace

int Ticks() {
  // The + 1 makes the count start at 1; after 500 ms it is 500 * 60 / 1000 + 1 = 31.
  const qint64 ticks = startClock().elapsed() * 60 / 1000 + 1;
  return static_cast<int>(ticks % std::numeric_limits<int>::max());
}

int CInt(double value) {
  if (std::isnan(value)) return 0;
  // The range is tested before the cast, because converting an out-of-range double to int is
  // undefined.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(std::trunc(value));
}

int IntDiv(int a, int b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<int>(-static_cast<int64_t>(a)); // INT_MIN / -1 wraps to INT_MIN
  return a / b;
}

int IntMod(int a, int b) {
  // A divisor of -1 is answered without dividing, since INT_MIN % -1 overflows.
  if (b == 0 || b == -1) return b == 0 ? a : 0;
  return a % b;
}

bool StrEq(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

double Val(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const QRegularExpressionMatch match = number.match(text);
  return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

QString Chr(int code) { return QString(QChar(code)); }

QString Str(int value) { return QString::number(value); }

void YieldToEventLoop() {
  static QElapsedTimer last;
  // Pumps at most once per 10 ms, for about 5 ms. Handlers run inside this call, so a caller's
  // state may have changed when it returns.
  if (!last.isValid() || last.elapsed() >= 10) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    last.restart();
  }
}

namespace {
std::function<void()>& beeper() {
  static std::function<void()> replaced;
  return replaced;
}
} // namespace

void Beep() {
  if (beeper())
    beeper()();
  else
    QApplication::beep();
}

void SetBeeperForTesting(std::function<void()> replaced) { beeper() = std::move(replaced); }

QString Format(double value, const QString& pattern) {
  const int point = pattern.indexOf('.');
  const QString integerPart = point < 0 ? pattern : pattern.left(point);
  const int decimals = point < 0 ? 0 : int(pattern.size()) - point - 1;
  const int minDigits = int(integerPart.count('0'));
  QString text = QString::number(std::abs(value), 'f', decimals);
  // The sign follows the rounded text: -0.4 with pattern "0" gives "0", not "-0".
  const bool negative = value < 0 && text.contains(QRegularExpression("[1-9]"));
  int digits = text.indexOf('.');
  if (digits < 0) digits = int(text.size());
  int strip = 0;
  // Leading zeros go only down to the pattern's count of "0": 0.5 with "#.0" becomes ".5", while 7
  // with "000" is padded below to "007".
  while (strip < digits - minDigits && text.at(strip) == '0')
    ++strip;
  text.remove(0, strip);
  if (digits < minDigits) text.prepend(QString(minDigits - digits, '0'));
  return negative ? "-" + text : text;
}
