#pragma once
// The inputs of the card editor (TSorEdit), one row each: which control
// shows which field, where it stands and what the form shows at first. The
// editor builds its pages from these rows; the card commands fill the
// controls from a card and write the card back through them.
//
// The rows stand page after page, each page top-down, which is also the
// window's Tab order after its buttons ("Varianty NC " excepted: it shares
// the place of the purchase price and comes just before it).

#include <span>
#include <string_view>

#include "controls/text_check.h"

// The pages: "Základní údaje", "Ostatní údaje", "Ceny".
enum class TCardPage { Basic, Other, Prices };

struct TCardField {
  enum Kind { Edit, CheckBox };
  Kind kind;
  int number;  // the control EditOrvet<number> or CheckBox<number>
  // The field it shows and writes: a field of the card, or SKL_SNC of the
  // first variant of a new card.
  const char* field;
  TCardPage page;
  int row;            // the line on its page, 0 at the top
  const char* label;  // an edit's label, a check box's caption
  TEditType type;     // the rest are an edit's: its type,
  int maxLength;      // at most this many characters (0: any),
  int width;          // its width,
  const char* text;   // and the text the form shows at first
};

// Every row, in the order above.
std::span<const TCardField> CardFields();
// The row of the control that shows `field`; throws std::out_of_range for
// a field the editor does not show.
const TCardField& CardFieldOf(std::string_view field);
