/*
 * Parses and formats typed values. Integers and floats are matched against a regular expression
 * before Qt's converters see them, so only the described forms are read. Dates and times are split
 * at the locale's separator into two or three groups of digits. Fixed float formatting works on
 * the value's shortest round-trip decimal digits, so rounding acts on the digits that are shown.
 */
#include "controls/value_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "controls/locale_settings.h"

namespace {

bool AllDigits(const QString& s) {
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Splits a trimmed text at `separator` into 2 or 3 numbers (blanks around
// each allowed). Empty list for anything else.
QList<int> SplitNumbers(const QString& text, QChar separator, QList<int>* widths = nullptr) {
  const QStringList parts = text.trimmed().split(separator);
  // A text without the separator, or with four or more parts, gives no numbers, as does any empty
  // or non-digit part.
  if (parts.size() < 2 || parts.size() > 3) return {};
  QList<int> numbers;
  for (const QString& part : parts) {
    const QString p = part.trimmed();
    // At most nine digits per part, so toInt cannot overflow; widths records each part's digit
    // count, which lets ParseDate recognise a short year.
    if (!AllDigits(p) || p.size() > 9) return {};
    numbers.append(p.toInt());
    if (widths) widths->append(static_cast<int>(p.size()));
  }
  return numbers;
}

// Decimal digits of a non-negative value with the exponent of the first one:
// value = 0.d1d2d3... * 10^(exponent + 1).
struct Digits {
  QString digits;  // no leading zeros; empty for 0
  int exponent = 0;
};

Digits ShortestDigits(double value) {
  // Shortest round-trip form in scientific notation, e.g. "2.675e+00".
  const QString s = QString::number(value, 'e', QLocale::FloatingPointShortest);
  const int e = static_cast<int>(s.indexOf('e'));
  Digits d;
  // For 2.675 the mantissa "2.675" gives digits "2675" and exponent 0, since 0.2675 × 10^1 =
  // 2.675.
  d.digits = s.left(e).remove('.');
  d.exponent = s.mid(e + 1).toInt();
  while (d.digits.endsWith('0')) d.digits.chop(1);
  // Zero gives "0e+00", whose digits vanish entirely; its exponent is then set to 0.
  if (d.digits.isEmpty()) d.exponent = 0;
  return d;
}

// Keeps the first `keep` digits, rounding half up (the sign is handled by
// the caller, so this is half away from zero).
void RoundTo(Digits& d, int keep) {
  if (d.digits.size() <= keep) return;
  // A negative keep means the value lies wholly below the half of the last shown place, e.g.
  // 0.0006 to two decimals (exponent -4, keep -1), so it becomes zero.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.truncate(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      d.digits[i] = QChar(d.digits[i].unicode() + 1);
    } else {
      d.digits.prepend('1');
      d.exponent += 1;
    }
  }
  while (d.digits.endsWith('0')) d.digits.chop(1);
}

}  // namespace

std::optional<int> ParseInteger(const QString& text) {
  static const QRegularExpression pattern(R"(^[+-]?\d+$)");
  const QString t = text.trimmed();
  if (!pattern.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  // The ok flag refuses digits beyond int's range, e.g. "2147483648".
  const int value = t.toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<double> ParseFloat(const QString& text, const TLocaleSettings& locale) {
  const QString sep = QRegularExpression::escape(QString(locale.DecimalSeparator));
  // With ',' the pattern takes "1,5", "1,", ",5" and "1,5e3" but not "1.5"; the separator is
  // escaped because '.' is special in a pattern.
  const QRegularExpression pattern(QString(R"(^[+-]?(\d+(%1\d*)?|%1\d+)([eE][+-]?\d+)?$)").arg(sep));
  QString t = text.trimmed();
  if (!pattern.match(t).hasMatch()) return std::nullopt;
  // The C locale reads only '.', so the locale's separator is turned back into it.
  t.replace(locale.DecimalSeparator, '.');
  bool ok = false;
  const double value = QLocale::c().toDouble(t, &ok);
  // An overflowing text such as "1e999" yields no value.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<QDate> ParseDate(const QString& text, const TLocaleSettings& locale, const QDate& today) {
  QList<int> widths;
  const QList<int> numbers = SplitNumbers(text, locale.DateSeparator, &widths);
  if (numbers.isEmpty()) return std::nullopt;

  // The order of day, month and year in the short date form.
  const QString& f = locale.ShortDateFormat;
  struct Slot {
    int position;
    char kind;
  };
  // The first d, M and y of the short date form, sorted by position, give the order in which the
  // numbers are read, e.g. d, M, y for dd.MM.yyyy.
  Slot order[] = {{int(f.indexOf('d')), 'd'}, {int(f.indexOf('M')), 'M'}, {int(f.indexOf('y')), 'y'}};
  std::sort(std::begin(order), std::end(order), [](const Slot& a, const Slot& b) { return a.position < b.position; });

  int day = 0, month = 0, year = today.year();
  bool shortYear = false;
  int i = 0;
  for (const Slot& slot : order) {
    // With two numbers the year slot is skipped, so "3.4" reads day 3 and month 4 in today's year.
    if (slot.kind == 'y' && numbers.size() == 2) continue;  // day and month only
    if (i >= numbers.size()) break;
    const int n = numbers[i];
    if (slot.kind == 'd') day = n;
    if (slot.kind == 'M') month = n;
    if (slot.kind == 'y') {
      year = n;
      shortYear = widths[i] <= 2;
    }
    ++i;
  }
  if (shortYear) {
    // The window starts 50 years before today's year: with a today's year of 2060, first is 2010
    // and the base 2000, so "15" gives 2015 and "05" gives 2005, below 2010, hence 2105.
    const int first = today.year() - 50;
    year += first / 100 * 100;
    if (year < first) year += 100;
  }
  // QDate refuses impossible values such as day 31 in a 30-day month or month 0.
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<QTime> ParseTime(const QString& text, const TLocaleSettings& locale) {
  const QList<int> numbers = SplitNumbers(text, locale.TimeSeparator);
  if (numbers.isEmpty()) return std::nullopt;
  // SplitNumbers leaves at least two numbers here; missing seconds are 0, and QTime refuses hours
  // over 23 or minutes and seconds over 59.
  const QTime time(numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : 0);
  if (!time.isValid()) return std::nullopt;
  return time;
}

QString FormatDate(const QDate& date, const TLocaleSettings& locale) { return date.toString(locale.ShortDateFormat); }

QString FormatTime(const QTime& time, const TLocaleSettings& locale) { return time.toString(locale.LongTimeFormat); }

QString FormatFloatGeneral(double value, const TLocaleSettings& locale) {
  // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as "0.3".
  QString s = QString::number(value, 'g', 15);
  s.replace('.', locale.DecimalSeparator);
  return s;
}

QString FormatFloatFixed(double value, int precision, int digits, const TLocaleSettings& locale) {
  // The precision is held to 1..17 and the decimals to 0..18.
  precision = std::clamp(precision, 1, 17);
  digits = std::clamp(digits, 0, 18);
  Digits d = ShortestDigits(std::fabs(value));
  if (!d.digits.isEmpty()) {
    // Keeps at most precision digits and none past the last decimal: 2.675 (digits "2675",
    // exponent 0) with two decimals keeps 0 + 1 + 2 = 3 digits and rounds "267|5" up to "268".
    RoundTo(d, std::min(precision, d.exponent + 1 + digits));
    // If the rounded value has more integer digits than precision, e.g. 12345 with precision 4
    // ("1235", exponent 4), the general form is used instead.
    if (!d.digits.isEmpty() && d.exponent + 1 > precision) return FormatFloatGeneral(value, locale);
  }

  // Lay the digits out around the decimal point.
  QString integer, fraction;
  // Places run from the highest integer place, at least the units, down to the last decimal;
  // places outside the digits are zeros, so "268" with exponent 0 and two decimals gives integer
  // "2" and fraction "68".
  for (int pos = std::max(d.exponent, 0); pos >= -digits; --pos) {
    const int index = d.exponent - pos;
    const QChar c = (index >= 0 && index < d.digits.size()) ? d.digits[index] : QChar('0');
    (pos >= 0 ? integer : fraction).append(c);
  }
  if (d.digits.isEmpty()) integer = "0";
  QString s = integer;
  if (digits > 0) s += locale.DecimalSeparator + fraction;
  // A value that rounded to nothing gets no minus sign, so -0.001 with two decimals shows "0,00".
  if (value < 0 && !d.digits.isEmpty()) s.prepend('-');
  return s;
}
