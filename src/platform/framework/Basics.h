#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Ticks: sixtieths of a second since the program started; never 0.
int Ticks();

// The one real-to-integer conversion: the fraction is dropped, values beyond the 32-bit range are clamped.
int CInt(double value);

// Integer arithmetic of the program: division truncates toward zero, a division by 0 gives 0 and the
// remainder of a division by 0 is the dividend.
int IntDiv(int a, int b);
int IntMod(int a, int b);

// Text equality as the program compares it: letter case ignored.
bool StrEq(const QString& a, const QString& b);

// The number a text begins with, as typed ("12abc" is 12, "1e3" is 1000); 0 when it begins with none.
double Val(const QString& text);

QString Chr(int code);
QString Str(int value);

// Sets a flag for as long as it lives, and clears it however the scope ends.
class ScopedFlag {
public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
  bool& flag_;
};

// Lets the event loop run from inside a long event-thread loop; throttled so that calling it per item
// costs almost nothing.
void YieldToEventLoop();

// The system's alert sound.
void Beep();
// Tests count beeps in place of the sound; null restores it.
void SetBeeperForTesting(std::function<void()> beeper);

// A number written by a pattern: "0" a digit always written, "#" a digit left out as a leading zero,
// "." the decimal point (always '.', whatever the locale); rounded to the digits shown.
QString Format(double value, const QString& pattern);
