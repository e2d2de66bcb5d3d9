/*
 * Holds the card editor's rows as one constant table, page after page and top-down on each page,
 * and hands them out all at once or by the field they show. The editor walks CardFields() to
 * build, order and wire its controls, while CardFieldOf finds the row, and so the control number,
 * that shows one field.
 */
#include "screens/card_fields.h"

#include <stdexcept>
#include <string>

namespace {

using enum TCardPage;
constexpr TCardField::Kind E = TCardField::Edit;
constexpr TCardField::Kind C = TCardField::CheckBox;

// Control numbers do not follow the rows: EditOrvet4 is the last edit of the first page and
// EditOrvet12 the last of the second, which is where the editor turns the page. Only the check box
// rows' label, number, page and row are read when the check boxes are built.
constexpr TCardField kFields[] = {
    {E, 1, "SOR_KAV", Basic, 0, "Císlo položky skladu ( 6 čísel ) ", ttString, 6, 65, ""},
    {E, 3, "SOR_NAC", Basic, 1, "Název", ttString, 30, 217, ""},
    {E, 2, "SOR_VYR", Basic, 2, "Výrobce", ttString, 3, 57, ""},
    {E, 5, "SOR_DAN", Basic, 3, "Sazba DPH", ttInteger, 0, 41, "19"},
    {E, 6, "SOR_MJE", Basic, 4, "Měrná jednotka", ttString, 2, 57, "ks"},
    {E, 7, "SOR_OBJ", Basic, 5, "Objem v m3", ttFloat, 0, 89, "0"},
    {E, 8, "SOR_HMO", Basic, 6, "Hmotnost v kg", ttFloat, 0, 89, "0"},
    {E, 20, "SOR_MIN", Basic, 7, "Minimální zásoba na skladě", ttInteger, 0, 65, "0"},
    {E, 4, "SOR_BAL", Basic, 8, "Počet kusů v základním balení", ttInteger, 0, 65, "1"},

    {E, 9, "SOR_DRU", Other, 0, "Druh sortimentu", ttString, 3, 57, "000"},
    {E, 10, "SOR_SKU", Other, 1, "Skupina sortimentu", ttString, 3, 57, "000"},
    {E, 11, "SOR_PSK", Other, 2, "Podskupina", ttString, 3, 57, "000"},
    {E, 19, "SOR_EAN", Other, 3, "EAN", ttString, 13, 113, ""},
    {C, 1, "SOR_SKL", Other, 4, "Skladová položka", ttString, 0, 0, ""},
    {C, 2, "SOR_OLD", Other, 5, "Vyřazeno z prodeje", ttString, 0, 0, ""},
    {C, 3, "SOR_KOM", Other, 6, "Komisní zboží", ttString, 0, 0, ""},
    {E, 22, "SOR_KDO", Other, 7, "Kód dodavatele", ttString, 10, 97, ""},
    {E, 23, "SOR_KVY", Other, 8, "Kód výrobce", ttString, 10, 97, ""},
    {E, 24, "SOR_OTV", Other, 9, "Přepoč. koef. dod na obch.bal.", ttString, 0, 89, ""},
    {E, 12, "SOR_POZ", Other, 10, "Pozn.", ttString, 30, 217, ""},

    {E, 13, "SKL_SNC", Prices, 0, "Nákupní cena", ttFloat, 0, 89, ""},
    {E, 14, "SOR_PC1", Prices, 1, "Prodejní cena A", ttFloat, 0, 89, "0"},
    {E, 15, "SOR_PC2", Prices, 2, "Prodejní cena B", ttFloat, 0, 89, "0"},
    {E, 16, "SOR_PC3", Prices, 3, "Cena 3", ttFloat, 0, 89, "0"},
    {E, 17, "SOR_PC4", Prices, 4, "Cena 4", ttFloat, 0, 89, "0"},
    {E, 18, "SOR_PC5", Prices, 5, "Cena 5", ttFloat, 0, 89, "0"},
    {E, 21, "SOR_SLE", Prices, 6, "Max.sleva v % od ceník. ceny", ttString, 0, 65, "99.99"},
};

}  // namespace

// The span covers the whole array, so its order is the build order and the Tab order.
std::span<const TCardField> CardFields() { return kFields; }

const TCardField& CardFieldOf(std::string_view field) {
  // Comparing a string_view with a const char* compares the text, not the pointers; each field
  // name stands in one row only, so the first match is the only one.
  for (const TCardField& f : kFields)
    if (field == f.field) return f;
  // Any name not in the table ends here, for example a card column the editor has no control for.
  throw std::out_of_range("The card editor shows no field " + std::string(field));
}
