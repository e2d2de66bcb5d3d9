/*
 * Holds the value as text and reads or writes it through the value_text parsers and formatters
 * with the locale settings in force; every change of the text or of the read-only flag calls
 * NotifyChanged.
 */
#include "controls/memory_field.h"

#include "controls/locale_settings.h"
#include "controls/value_text.h"

TMemoryField::TMemoryField(TLinkKind kind, const QString& text, int maxLength)
    : kind_(kind), text_(text), maxLength_(maxLength) {}

void TMemoryField::SetText(const QString& text) {
  const TLocaleSettings& locale = LocaleSettings();
  const bool empty = text.trimmed().isEmpty();
  bool valid = true;
  // A text of blanks only passes for every kind, and kinds other than these three take any text.
  if (kind_ == TLinkKind::Integer) valid = empty || ParseInteger(text).has_value();
  if (kind_ == TLinkKind::Float) valid = empty || ParseFloat(text, locale).has_value();
  if (kind_ == TLinkKind::Date) valid = empty || ParseDate(text, locale, ControlsNow().date()).has_value();
  if (!valid) throw std::invalid_argument("'" + text.toStdString() + "' is not a valid value");
  Assign(text);
}

// A text that is no number, the empty one included, reads as 0.
double TMemoryField::Number() const { return ParseFloat(text_, LocaleSettings()).value_or(0); }

void TMemoryField::SetNumber(double value) { Assign(FormatFloatGeneral(value, LocaleSettings())); }

// An unreadable or empty text reads as a null QDate; a day and month without a year take the year
// of ControlsNow.
QDate TMemoryField::Date() const { return ParseDate(text_, LocaleSettings(), ControlsNow().date()).value_or(QDate()); }

void TMemoryField::SetDate(const QDate& value) {
  // An invalid date, a null one included, is stored as the empty text.
  Assign(value.isValid() ? FormatDate(value, LocaleSettings()) : QString());
}

void TMemoryField::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  NotifyChanged();
}

bool TMemoryField::Edit() {
  // A read-only field leaves the editing state as it was.
  if (readOnly_) return false;
  editing_ = true;
  return true;
}

void TMemoryField::Assign(const QString& text) {
  text_ = text;
  NotifyChanged();
}
