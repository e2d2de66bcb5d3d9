/*
 * Converts dates between year-month-day, Julian day numbers and eight-digit YYYYMMDD text, checks
 * them against the Gregorian calendar, and reads today's date from the platform clock.
 */
#include "xbase/date.h"

#include <cstdio>
#include <ctime>

#include "xbase/platform.h"

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `m` must be 1 to 12, or days[m - 1] reads outside the table. IsValid checks the month before
  // calling.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
}  // namespace

bool XbDate::IsValid() const {
  return year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Uses a year that starts in March: `a` is 1 for January and February, moving them to the end of
// the previous year. Example: 2000-01-01 gives a = 1, y = 6799, m = 10 and a result of 2451545.
long XbDate::ToJulian() const {
  long a = (14 - month) / 12;
  long y = year + 4800 - a;
  long m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Reverses ToJulian: 2451545 gives back year 2000, month 1, day 1.
XbDate XbDate::FromJulian(long jd) {
  long a = jd + 32044;
  long b = (4 * a + 3) / 146097;
  long c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461;
  long e = c - 1461 * d / 4;
  long m = (5 * e + 2) / 153;
  XbDate r;
  r.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  r.month = static_cast<int>(m + 3 - 12 * (m / 10));
  r.year = static_cast<int>(100 * b + d - 4800 + m / 10);
  return r;
}

std::string XbDate::ToDtos() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

// Only exactly eight digits that form a valid date parse. Anything else, blanks included, gives
// nullopt.
std::optional<XbDate> XbDate::FromDtos(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto num = [&](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  XbDate d{num(0, 4), num(4, 2), num(6, 2)};
  if (!d.IsValid()) return std::nullopt;
  return d;
}

XbDate XbDate::Today() {
  std::tm local = LocalTime(Platform().Now()).tm;
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  return XbDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
