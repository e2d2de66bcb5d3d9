#pragma once
// The main window's "F2 Nový" and "F4 Oprava": the card editor is filled,
// shown over `mainWindow`, and on "Zapiš" the card (and a new card's first
// variant "01") is checked and written into the master tables while the
// editor is still open. A value the card cannot take (an empty name, a
// card number that is not six digits or is taken, a number field whose text
// is no number or too wide for its column) is refused with a message and
// the focus on its field; the editor stays open with everything typed. An
// error while writing is shown with its own text and the record that was
// not posted is cancelled, so nothing half-filled stays in edit or insert
// state; what was posted until then stays written.

#include <string>

class QWidget;
class TData;

// Proposes the number of a new card: the highest six-digit card number + 1
// ("000001" in an empty catalogue; nothing after "999999" or when the card
// index cannot be read). Read through a table object of its own, so the
// browse view's order and position stay as they are.
std::string NextCardNumber(const TData& data);
// New card, its number proposed (the user may type another).
void NewCardCommand(TData& data, QWidget* mainWindow);
// Changes the card that is current in Sor0000, locked with retries between
// "Zapiš" and the post; the number, the VAT rate and the stock fields are
// never written. When another program changed the card's written fields
// while the editor was open, "Zapiš" asks before overwriting them
// ("Karta byla mezitím změněna jiným programem. Přepsat?"); Cancel writes
// nothing and leaves the editor open.
void EditCardCommand(TData& data, QWidget* mainWindow);
