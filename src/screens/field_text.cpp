/*
 * Converts between field values and edit text. SetFieldText turns a parse error into an
 * EDatabaseError, so a caller running it under ReportErrors shows the message.
 */
#include "screens/field_text.h"

#include "controls/locale_settings.h"
#include "controls/value_text.h"
#include "xbase/errors.h"
#include "xbase/table/field.h"

QString FieldText(const TField& field) {
  if (field.IsNull()) return {};
  switch (field.DataType()) {
    case TFieldType::Float:
    // Float and Currency share the locale's number format; any other type uses the field's own
    // string form.
    case TFieldType::Currency: return FormatFloatGeneral(field.AsFloat(), LocaleSettings());
    default: return QString::fromStdString(field.AsString());
  }
}

TFieldText ParseFieldText(const TField& field, const QString& text) {
  const bool empty = text.trimmed().isEmpty();
  switch (field.DataType()) {
    case TFieldType::Float:
    case TFieldType::Currency: {
      // A blank text stores the default TValue, which empties the field instead of storing zero.
      if (empty) return {};
      std::optional<double> value = ParseFloat(text.trimmed(), LocaleSettings());
      // The message quotes the text as it was typed, untrimmed.
      if (!value) return {{}, "'" + text.toStdString() + "' není platné číslo !"};
      return {*value, {}};
    }
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Largeint: {
      if (empty) return {};
      std::optional<int> value = ParseInteger(text.trimmed());
      if (!value) return {{}, "'" + text.toStdString() + "' není platné celé číslo !"};
      // The int is widened to int64_t, so Smallint, Integer and Largeint all receive the same
      // value type.
      return {int64_t{*value}, {}};
    }
    default: return {text.toStdString(), {}};
  }
}

void SetFieldText(TField& field, const QString& text) {
  TFieldText parsed = ParseFieldText(field, text);
  if (!parsed.error.empty()) throw EDatabaseError(parsed.error);
  field.SetValue(parsed.value);
}
