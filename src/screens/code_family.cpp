/*
 * Builds one table describing the five code lists and returns the entry for a TCodeTable by
 * position. Entries stand as Groups, Kinds, Subgroups, Makers, Units, and the lookup relies on the
 * enum's values being 0 to 4 in that order.
 */
#include "screens/code_family.h"

#include <array>

namespace {

// TCodeCheck is Always for groups and subgroups, UnlessCancelling for kinds and None for makers
// and units; units also have no editor rows.
std::array<TCodeFamilyMember, 5> Family() {
  // clang-format off
  return {{
      {TCodeTable::Groups, "SortiSkup", "SSK_SKU", "TPrehledSkupSorti", "Přehled skupin sortimentu",
       {{"SSK_SKU", 0}, {"SSK_NAC", 182}, {"SSK_PRO", 0}}, true, true, true, "TSortiSkupEdit",
       "Editace položky skupiny",
       {{"Kód skupiny", "SSK_SKU", 41}, {"Název skupiny", "SSK_NAC", 153}, {"Sazba  provize v %", "SSK_PRO", 57}},
       TCodeCheck::Always, true, true},
      {TCodeTable::Kinds, "SortiDruh", "SDR_SKU", "TPrehledDruhSort", "Druhy sortimentu",
       {{"SDR_SKU", 0}, {"SDR_NAC", 217}}, false, true, false, "TDruhSortiEdit", "Editace druhu sortimentu",
       {{"Číselný kod druhu", "SDR_SKU", 33}, {"Název druhu", "SDR_NAC", 121}}, TCodeCheck::UnlessCancelling, true,
       true},
      {TCodeTable::Subgroups, "SortiPodSkp", "SPK_SKU", "TPrehledPodSkSort", "Podskupiny sortimentu",
       {{"SPK_SKU", 49}, {"SPK_NAC", 205}}, false, true, false, "TSortiPskEdit", "Editace položky podskupiny",
       {{"Kód poskupiny sortimentu", "SPK_SKU", 41}, {"Název podskupiny", "SPK_NAC", 153}}, TCodeCheck::Always, true,
       false},
      {TCodeTable::Makers, "SortiVyrobce", "SVR_CIS", "TPrehledVyrobci", "Přehled výrobců",
       {{"SVR_CIS", 34}, {"SVR_NAC", 210}}, false, true, true, "TSortiVyrobceEdit", "Editace položky výrobce",
       {{"Kód výrobce", "SVR_CIS", 41}, {"Název výrobce", "SVR_NAC", 153}}, TCodeCheck::None, false, false},
      {TCodeTable::Units, "MjeJed", "MJE_TYP", "TPrehledMje", "Přehled měr.jednotek",
       {{"MJE_TYP", 0}, {"MJE_NAC", 0}}, true, false, false, "", "", {}, TCodeCheck::None, false, false},
  }};
  // clang-format on
}

}  // namespace

const TCodeFamilyMember& CodeFamilyMember(TCodeTable table) {
  // Built on the first call only, as a function-local static, so every returned reference stays
  // valid to the end of the program.
  static const std::array<TCodeFamilyMember, 5> family = Family();
  // There is no range check here: the index must be one of the five entries' positions.
  return family[static_cast<size_t>(table)];
}
