/*
 * Completes a partly typed date or time from a reference moment written out in the locale's
 * format. The first two separator-like characters are turned into the target separator, and the
 * missing parts are copied from the reference. Text that cannot be completed is emptied and
 * reported as false. Blank text passes unchanged.
 */
#include "controls/date_completion.h"

#include <algorithm>

#include "controls/locale_settings.h"
#include "controls/value_text.h"

namespace {

bool IsSeparatorLike(QChar c) { return QStringView(u"*+,-./:?").contains(c); }

// `reference` is the reference moment written out ("07.05.2004", "0:00:00");
// its parts after the first and after the second separator fill a day alone
// and a day with month.
bool Complete(QString& text, const QString& reference, QChar separator, int limit, const TLocaleSettings& locale) {
  QString s = text.trimmed();
  if (s.isEmpty()) return true;
  // Truncation happens before the scan: at most 10 characters for a date and 8 for a time.
  s.truncate(limit);

  int first = 0, second = 0;  // 1-based positions, 0 when absent
  // The scan stops at the second separator, so later ones stay as typed and can then fail
  // typedCharactersOk. For example, "7-5" becomes "7.5" with first = 2.
  for (int i = 0; i < s.size() && !second; ++i) {
    if (!IsSeparatorLike(s[i])) continue;
    s[i] = separator;
    (first ? second : first) = i + 1;
  }
  const int length = static_cast<int>(s.size());

  auto isReferenceSeparator = [&](QChar c) { return c == locale.DateSeparator || c == locale.TimeSeparator; };
  // For the reference "07.05.2004", r1 = 2 and r2 = 5, which gives monthAndYear "05.2004" and year
  // "2004".
  const int r1 = int(std::find_if(reference.begin(), reference.end(), isReferenceSeparator) - reference.begin());
  const int r2 = int(std::find_if(reference.begin() + std::min<int>(r1 + 1, static_cast<int>(reference.size())),
                                  reference.end(), isReferenceSeparator) -
                     reference.begin());
  const QString monthAndYear = reference.mid(r1 + 1);
  const QString year = reference.mid(r2 + 1);

  const bool typedCharactersOk = std::all_of(s.begin(), s.end(), [&](QChar c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == locale.DateSeparator || c == locale.TimeSeparator;
  });

  bool passed = true;
  if (!first) {
    if (length == 6) {
      // Six characters with no separator are split two, two and the rest: "070504" becomes
      // "07.05.04".
      s = s.left(2) + separator + s.mid(2, 2) + separator + s.mid(4);
    } else if ((length == 1 || length == 2) && typedCharactersOk) {
      // A lone day is completed: "7" becomes "7.05.2004".
      s += separator + monthAndYear;
    } else {
      passed = false;
    }
  } else if (first == 1) {
    // A leading separator takes the whole reference.
    s = reference;
  } else if (!typedCharactersOk) {
    passed = false;
  } else if (!second) {
    // "7.5" (first = 2, length = 3) becomes "7.5.2004", while "7." becomes "7.05.2004".
    s += first < length ? separator + year : monthAndYear;
  } else if (second == first + 1) {
    // Two separators next to each other, as in "7..", are refused.
    passed = false;
  } else if (second == length) {
    // "7.5." becomes "7.5.2004"; in any other case the text already has all its parts and stays as
    // it is.
    s += year;
  }

  text = passed ? s : QString();
  return passed;
}

}  // namespace

bool CompleteDate(QString& text, const QDateTime& reference, const TLocaleSettings& locale) {
  return Complete(text, FormatDate(reference.date(), locale), locale.DateSeparator, 10, locale);
}

bool CompleteTime(QString& text, const QDateTime& reference, const TLocaleSettings& locale) {
  return Complete(text, FormatTime(reference.time(), locale), locale.TimeSeparator, 8, locale);
}
