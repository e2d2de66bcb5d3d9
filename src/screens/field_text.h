#pragma once
// Moving values between a card's fields and the editor's edits as text: a
// number in the locale's form (decimal comma), and back, a numeric field
// parsing the text with the locale's decimal separator.

#include <QString>
#include <string>

#include "xbase/table/field.h"

// The field's value as an edit shows it; empty for an empty field.
QString FieldText(const TField& field);
// The value `text` gives the field: a text field takes it unchanged; a
// numeric field is emptied (no value) by an empty text. A text that is not
// a number for a numeric field gives `error` naming it ("'x' není platné
// číslo !") and no value.
struct TFieldText {
  TValue value;
  std::string error;
};
TFieldText ParseFieldText(const TField& field, const QString& text);
// Stores `text` into the field as ParseFieldText reads it; its error is
// raised.
void SetFieldText(TField& field, const QString& text);
