/*
 * Decides whether an edit's text is a value of its type and which text the edit shows afterwards,
 * returning both as a pass flag and a text. Strings always pass unchanged and integers are only
 * checked. Floats with a precision, dates and times may be rewritten into the locale's form, and
 * with completion on, dates and times are first completed from the current moment.
 */
#include "controls/text_check.h"

#include "controls/date_completion.h"
#include "controls/locale_settings.h"
#include "controls/value_text.h"

namespace {

TTextCheck CheckDateOrTime(const QString& text, const TTextRules& rules, const TLocaleSettings& locale,
                           const QDateTime& now) {
  const bool date = rules.type == ttDate;
  const QString& blank = date ? rules.blankDate : rules.blankTime;
  // The blank text stands for an empty value, so an empty text passes and is replaced by the
  // blank.
  if (text.isEmpty() || text == blank) return {true, blank};

  if (rules.completeDates) {
    QString completed = text;
    // A time is completed against midnight of the current date. The completed text is returned
    // even when it fails, so the edit shows what completion made of it.
    bool passed = date ? CompleteDate(completed, now, locale)
                       : CompleteTime(completed, QDateTime(now.date(), QTime(0, 0)), locale);
    passed = passed &&
             (date ? ParseDate(completed, locale, now.date()).has_value() : ParseTime(completed, locale).has_value());
    return {passed, completed};
  }
  // Without completion a readable value is rewritten in the locale's form, e.g. a time "8:5"
  // becomes "8:05:00" with H:mm:ss; an unreadable one fails and is returned unchanged.
  if (date) {
    if (auto value = ParseDate(text, locale, now.date())) return {true, FormatDate(*value, locale)};
  } else if (auto value = ParseTime(text, locale)) {
    return {true, FormatTime(*value, locale)};
  }
  return {false, text};
}

}  // namespace

TTextCheck CheckEditText(const QString& text, const TTextRules& rules, const TLocaleSettings& locale,
                         const QDateTime& now) {
  switch (rules.type) {
    case ttString: return {true, text};
    case ttInteger: return {text.isEmpty() || ParseInteger(text).has_value(), text};
    case ttFloat: {
      // A precision of 0 switches float checking off, and an empty float text passes. Otherwise
      // "2,675" with precision 10 and two decimals becomes "2,68".
      if (rules.floatPrecision <= 0 || text.isEmpty()) return {true, text};
      const auto value = ParseFloat(text, locale);
      if (!value) return {false, text};
      return {true, FormatFloatFixed(*value, rules.floatPrecision, rules.floatDigits, locale)};
    }
    case ttDate:
    case ttTime: return CheckDateOrTime(text, rules, locale, now);
  }
  // Reached only for a type value outside the enumerators; its text passes unchanged.
  return {true, text};
}
