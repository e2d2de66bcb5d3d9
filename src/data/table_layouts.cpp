/*
 * Describes every table the program opens, each as one TableLayout: its object name, its file,
 * whether it lies in the data directory or is a store's own, its index file with tags (name, key
 * expression, unique flag, progress label), the tag selected after opening, and its fields in
 * declaration order. The small helpers build FieldDecl values of the usual kinds and widths. Build
 * assembles the layouts once into the static list of AllTableLayouts, and TableLayoutOf finds one
 * by object name. A store table's file and index names are prefixes, which FileFor and
 * IndexFileFor complete with a store code.
 */
#include "data/table_layouts.h"

#include <stdexcept>

namespace {

// One declared field; the helpers below name the usual kinds and sizes.
FieldDecl Field(const std::string& name, FieldKind kind, int width, int decimals, const std::string& label,
                const std::string& display) {
  // Members not set here (the calculated flag, the lookup names, editFormat, displayWidth) keep
  // their defaults; callers set them on the returned copy.
  FieldDecl f;
  f.name = name;
  f.kind = kind;
  f.width = width;
  f.decimals = decimals;
  f.label = label;
  f.displayFormat = display;
  return f;
}

// Only a string's width reaches AddField when a table object is declared; numeric fields pass 0
// there, so their widths and decimals serve the layout alone.
FieldDecl Str(const std::string& name, int width, const std::string& label = {}) {
  return Field(name, FieldKind::String, width, 0, label, {});
}
FieldDecl Num(const std::string& name, FieldKind kind, int width, int decimals, const std::string& label = {},
              const std::string& display = {}) {
  return Field(name, kind, width, decimals, label, display);
}
// Prices and values: N 12.2.
FieldDecl Price(const std::string& name, const std::string& label = {}, const std::string& display = {}) {
  return Num(name, FieldKind::Float, 12, 2, label, display);
}
// Integers are N 8.0; small integers are N 4.0. TypeLetter gives both 'N', so only the width and
// decimals tell them apart.
FieldDecl Int(const std::string& name, const std::string& label = {}) {
  return Num(name, FieldKind::Integer, 8, 0, label);
}
FieldDecl Small(const std::string& name, const std::string& label = {}) {
  return Num(name, FieldKind::Smallint, 4, 0, label);
}
FieldDecl Bool(const std::string& name, const std::string& label = {}, const std::string& display = {}) {
  // A logical field is one character and a date eight, the fixed dBase widths of the types 'L' and
  // 'D'.
  return Field(name, FieldKind::Boolean, 1, 0, label, display);
}
FieldDecl DateField(const std::string& name, const std::string& label = {}, const std::string& display = {}) {
  return Field(name, FieldKind::Date, 8, 0, label, display);
}
FieldDecl Calculated(const std::string& name, const std::string& label) {
  // Width 0 because the value is never read from the file. DeclareTableObject declares it as a
  // calculated field, and the data module's CalcFields handlers fill it.
  FieldDecl f = Num(name, FieldKind::Float, 0, 0, label);
  f.calculated = true;
  return f;
}

// Display formats: the logical fields' two texts, and money with thousands grouping and two
// decimals.
const char* const kAnoNe = "Ano; Ne";
const char* const kMoney = "#,##0.00";

// Integer columns named by the prefix and a two-digit number, e.g. "SOR_S" with i = 3 gives
// SOR_S03 and i = 12 gives SOR_S12. labels must hold to - from + 1 entries, indexed by i - from.
// This is the exact shape SumStoreColumns matches: prefix plus two digits from 01 to 15.
std::vector<FieldDecl> StockColumns(const std::string& prefix, int from, int to,
                                    const std::vector<std::string>& labels) {
  std::vector<FieldDecl> out;
  for (int i = from; i <= to; ++i) {
    std::string n = std::to_string(i);
    out.push_back(Int(prefix + (i < 10 ? "0" : "") + n, labels[i - from]));
  }
  return out;
}

// Concatenates the field lists, keeping their order.
void Append(std::vector<FieldDecl>& to, const std::vector<FieldDecl>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The layouts are tables laid out by hand, in columns.
// clang-format off
TableLayout MasterCards() {
  // Of the five tags, only KAV is unique. KAV is the selected tag that OpenCardsInKavOrder uses.
  // The rebuild builds the tags in this order, the first into a side file that then takes the
  // index file's name, and shows each label in its progress window.
  TableLayout t{"Sor0000", "SOR0000.DBF", TableDir::Data, "Sor0000.cdx",
                {{"KAV", "SOR_KAV", true, "Tabulka položek sortimentu - dle karty"},
                 {"NAC", "UPPER(SOR_NAC)", false, "Tabulka položek sortimentu - dle názvu"},
                 {"KDO", "UPPER(SOR_KDO)", false, "Tabulka položek sortimentu - dle kódu dodavatele"},
                 {"KVY", "UPPER(SOR_KVY)", false, "Tabulka položek sortimentu - dle kódu vyrobce"},
                 {"PC1", "SOR_PC1", false, "Tabulka položek sortimentu - dle ceny"}},
                "KAV",
                {}};
  FieldDecl pc1 = Price("SOR_PC1", "PC Ceník A", kMoney);
  // The edit format drops the thousands grouping that the display format kMoney adds.
  pc1.editFormat = "###0.00";
  t.fields = {Str("SOR_KAV", 6, "Karta"),
              Str("SOR_NAC", 30, "Název"),
              pc1,
              Price("SOR_PC2", "PC Ceník B"),
              Price("SOR_PC3", "PC Ceník  C"),
              Price("SOR_PC4", "PC Ceník D"),
              Price("SOR_PC5", "PC Ceník D"),
              Num("SOR_DAN", FieldKind::Float, 5, 1, "DPH %"),
              Bool("SOR_SKL", "Skl.pol.", kAnoNe),
              Bool("SOR_OLD", "Vyřazeno", kAnoNe),
              Str("SOR_SKU", 3, "Skup."),
              Str("SOR_VYR", 3, "Výrobce"),
              Str("SOR_MJE", 2, "MJ"),
              Num("SOR_HMO", FieldKind::Float, 10, 3, "Hmot."),
              Num("SOR_OBJ", FieldKind::Float, 10, 3, "Objem"),
              Small("SOR_BAL", "Balení"),
              Str("SOR_DRU", 3, "Druh"),
              Str("SOR_PSK", 3, "Podskupina"),
              Str("SOR_EAN", 13, "EAN"),
              Str("SOR_POZ", 30, "Poz."),
              Int("SOR_MIN", "Min.zas."),
              Num("SOR_SLE", FieldKind::Float, 6, 2, "Max.sleva."),
              Str("SOR_KDO", 10, "Kod.dodav."),
              Str("SOR_KVY", 10, "Kód výr."),
              Int("SOR_BLO", "Na profor."),
              Int("SOR_REQ", "Objedn."),
              Bool("SOR_KOM", "", kAnoNe)};
  // SOR_S01 to SOR_S10 come before the calculated total, and SOR_S11 to SOR_S15 after SOR_OTV. The
  // sum finds its columns by name, so this split does not change the total.
  Append(t.fields, StockColumns("SOR_S", 1, 10,
                                {"Zás.S1", "Zás.S2", "Zás.S3", "Zás. S4", "Zás.S5", "Zás. S6", "Zás. S7", "Zás.S8",
                                 "Zás. S9", "Zás.S10"}));
  t.fields.push_back(Calculated("SOR_STA", "Zas.cel."));
  t.fields.push_back(Num("SOR_OTV", FieldKind::Float, 10, 3, "Dod to obch  bal."));
  Append(t.fields, StockColumns("SOR_S", 11, 15, {"Zás S11", "Zás. S12", "Zás. S13", "Zás S14", "Zás S15"}));
  return t;
}

TableLayout MasterVariants() {
  // One unique tag on card plus variant: 6 + 3 = 9 characters of key per record.
  TableLayout t{"Skl0000", "SKL0000.DBF", TableDir::Data, "Skl0000.cdx", {{"KAV", "SKL_KAV + SKL_IND", true, "Tabulka stavů skladu"}}, "KAV", {}};
  t.fields = {Str("SKL_KAV", 6, "Karta"),
              Str("SKL_IND", 3, "Var."),
              Price("SKL_SNC", "Nák.cena", kMoney),
              Int("SKL_POC", "Poč.roku"),
              Str("SKL_MEN", 3, "Měna"),
              Num("SKL_KUR", FieldKind::Float, 8, 3, "Kurz"),
              Str("SKL_POZ", 30, "Poznámka"),
              Int("SKL_POP", "Poč. roku"),
              Int("SKL_STP", "Účetní stav")};
  Append(t.fields, StockColumns("SKL_S", 1, 10,
                                {"Zas. S1", "Zas.S2", "Zas. S3", "Zas. S4", "Zas. S5", "Zas. S6", "Zas. S7", "Zas.S8",
                                 "Zas. S9", "Zas. S10"}));
  t.fields.push_back(Calculated("SKL_STA", "Stav.cel."));
  Append(t.fields, StockColumns("SKL_S", 11, 15, {"Zas. S11", "Zas. S12", "Zas. S13", "Zas. S14", "Zas. S15"}));
  return t;
}

TableLayout StoreList() {
  // No index file, no tags and no labels. The table is only opened and read in file order.
  TableLayout t{"Ces0000", "CES0000.DBF", TableDir::Data, "", {}, "", {}};
  t.fields = {Str("SOR_NAC", 20), Str("SOR_CES", 40), Str("SOR_TYP", 1),
              Str("SOR_JED", 4),  Str("SOR_SOR", 7),  Str("SOR_SKL", 7)};
  return t;
}

TableLayout GroupPrices() {
  // Both tags cover the same two fields in opposite order and neither is unique. No tag is
  // selected after opening.
  TableLayout t{"Cep0000", "CEP0000.DBF", TableDir::Data, "Cep0000.cdx",
                {{"SKU", "CEP_SKU+CEP_KAV", false, "Tabulka cen skupiny - dle skupiny"},
                 {"KAV", "CEP_KAV+CEP_SKU", false, "Tabulka cen skupiny - dle karty"}},
                "",
                {}};
  t.fields = {Str("CEP_SKU", 3, "Skup."), Str("CEP_KAV", 6, "Karta"), Str("CEP_NAC", 30, "Název"),
              Price("CEP_PC1", "Cena", kMoney)};
  return t;
}

// A plain code list in the data directory, without index file or tags.
TableLayout CodeList(const std::string& object, const std::string& file, std::vector<FieldDecl> fields) {
  TableLayout t{object, file, TableDir::Data, "", {}, "", std::move(fields)};
  return t;
}

TableLayout Users() {
  // Of the users' fields, only the code is given a display width (3).
  FieldDecl kod = Str("USR_KOD", 3, "Kód");
  kod.displayWidth = 3;
  TableLayout t{"Uzivatele", "USR0000.DBF", TableDir::Data, "", {}, "", {}};
  // USR_LNA holds 10 characters, the length SignOnByName cuts a longer operating-system name to.
  // The password is also 10 characters.
  t.fields = {kod,
              Str("USR_LNA", 10, "Přihl.jméno"),
              Str("USR_PSW", 10, "Heslo"),
              Str("USR_INI", 2, "Inic."),
              Str("USR_GRP", 3, "Skup."),
              Str("USR_NAC", 20, "Příjmení, jméno,tit.")};
  return t;
}

TableLayout AccessRules() {
  // Its index file takes part in the rebuild, which first checks that Urs0000.dbf is in the data
  // directory.
  TableLayout t{"UziPrava", "URS0000.DBF", TableDir::Data, "Urs0000.cdx", {{"URT", "URS_URT+URS_KOD", false, "Pravidla přístupu - dle úlohy "}}, "URT", {}};
  t.fields = {Str("URS_KOD", 3, "Uživatel"), Str("URS_URT", 3, "Úloha"), Small("URS_URS", "Stat.")};
  return t;
}

TableLayout StoreCards() {
  // A store table. With store code "0003", FileFor gives Sor0003.dbf and IndexFileFor gives
  // Sor0003.cdx. Unlike the master cards, the KAV tag here is not unique, so PrecPolCalcFields
  // takes the first card of a number. SOR_STA is a stored integer here, not calculated.
  TableLayout t{"Sortiment", "Sor", TableDir::Store, "Sor", {{"KAV", "SOR_KAV", false, ""}}, "KAV", {}};
  t.fields = {Str("SOR_KAV", 6),  Str("SOR_NAC", 30), Price("SOR_PC1"), Price("SOR_PC2"),
              Price("SOR_PC3"),   Price("SOR_PC4"),   Price("SOR_PC5"), Int("SOR_STA"),
              Num("SOR_DAN", FieldKind::Float, 5, 1), Bool("SOR_SKL"), Bool("SOR_OLD"), Str("SOR_SKU", 3),
              Int("SOR_BLO"),     Int("SOR_REQ"),     Str("SOR_VYR", 3), Str("SOR_MJE", 2),
              Num("SOR_HMO", FieldKind::Float, 10, 3), Num("SOR_OBJ", FieldKind::Float, 10, 3),
              Small("SOR_BAL"),   Str("SOR_DRU", 3),  Str("SOR_PSK", 3), Str("SOR_EAN", 13),
              Str("SOR_POZ", 30), Int("SOR_MAJ"),     Int("SOR_PUJ"),    Bool("SOR_KOM"),
              Price("SOR_PLO"),   DateField("SOR_PPO"), Int("SOR_MIN"),  Num("SOR_SLE", FieldKind::Float, 6, 2),
              Str("SOR_KDO", 10), Str("SOR_KVY", 10), Num("SOR_OTV", FieldKind::Float, 10, 3)};
  return t;
}

TableLayout StoreVariants() {
  // File and index name prefix "Skl", e.g. Skl0003.dbf with Skl0003.cdx. Its tag keys on card plus
  // variant, not unique.
  TableLayout t{"Sklad", "Skl", TableDir::Store, "Skl", {{"KAV", "SKL_KAV+SKL_IND", false, ""}}, "KAV", {}};
  t.fields = {Str("SKL_KAV", 6), Str("SKL_IND", 3), Price("SKL_SNC"), Int("SKL_POC"), Int("SKL_STA"),
              Str("SKL_MEN", 3), Num("SKL_KUR", FieldKind::Float, 8, 3), Str("SKL_POZ", 30), Int("SKL_POP"),
              Int("SKL_STP")};
  return t;
}

TableLayout RepricingHeaders() {
  // Index prefix PRH with one tag DO1. No tag is selected after opening.
  TableLayout t{"PrecHlav", "PRH", TableDir::Store, "PRH", {{"DO1", "PRH_DO1", false, ""}}, "", {}};
  t.fields = {DateField("PRH_DAT", "Datum", "dd.mm.yyyy"),
              Str("PRH_KDY", 5, "Čas"),
              Str("PRH_DO1", 10, "Doklad"),
              Str("PRH_DO2", 10, "Cislo zdroje"),
              Str("PRH_POB", 4, "Zdroj"),
              Str("PRH_POP", 40, "Popis"),
              Price("PRH_ZNC", "Změna NC", kMoney),
              Price("PRH_ZPC", "Změna PC", kMoney),
              Str("PRH_EDT", 1, "Edit"),
              Str("PRH_PRN", 1, "Přen."),
              Str("PRH_REF", 2, "Ref.")};
  return t;
}

TableLayout RepricingItems() {
  // Items are opened in document order through the DO1 tag of their PRP index file.
  TableLayout t{"PrecPol", "PRP", TableDir::Store, "PRP", {{"DO1", "PRP_DO1", false, ""}}, "DO1", {}};
  t.fields = {Str("PRP_DO1", 10, "Doklad"),
              Str("PRP_KAV", 6, "Karta"),
              Str("PRP_IND", 3, "Var."),
              Str("PRP_OPE", 3, "Ope"),
              Int("PRP_RAD", "Řad.den."),
              Num("PRP_KUS", FieldKind::Float, 10, 3, "Zasoba"),
              Price("PRP_ZNC", "Změna NC"),
              Price("PRP_ZPC", "Změna PC"),
              Num("PRP_DPH", FieldKind::Float, 5, 1, "DPH %")};
  // Five old sale prices PRP_PS1 to PRP_PS5, then five new ones PRP_PC1 to PRP_PC5, all money
  // fields.
  for (int i = 1; i <= 5; ++i)
    t.fields.push_back(Price("PRP_PS" + std::to_string(i), "Stará PC" + std::to_string(i), kMoney));
  for (int i = 1; i <= 5; ++i)
    t.fields.push_back(Price("PRP_PC" + std::to_string(i), "Nová PC" + std::to_string(i), kMoney));
  Append(t.fields, {Str("PRP_REF", 2, "Ref."), DateField("PRP_DAT", "Datum"), Str("PRP_KDY", 5, "Čas"),
                    Str("PRP_PRN", 1, "Přenos"), Str("PRN_EDT", 1, "Editace")});
  // A non-empty lookupTable makes DeclareTableObject declare this field as a lookup.
  // PrecPolCalcFields fills it with the SOR_NAC of the store card whose SOR_KAV equals PRP_KAV.
  FieldDecl name = Str("PRP_NAC", 40, "Název položky");
  name.lookupTable = "Sortiment";
  name.lookupKey = "SOR_KAV";
  name.lookupResult = "SOR_NAC";
  name.lookupSource = "PRP_KAV";
  t.fields.push_back(name);
  return t;
}

TableLayout Journal() {
  // Store journal: prefix Den, index prefix DEN, tag KAV on card plus variant, selected after
  // opening.
  TableLayout t{"Denik", "Den", TableDir::Store, "DEN", {{"KAV", "DEN_KAV+DEN_IND", false, ""}}, "KAV", {}};
  t.fields = {Int("DEN_RAD", "ID Kod"),
              DateField("DEN_DAT", "Datum", "dd.mm.yyyy"),
              Str("DEN_KDY", 5, "Čas"),
              Str("DEN_DOK", 10, "Doklad"),
              Str("DEN_KAV", 6, "Karta"),
              Str("DEN_IND", 3, "Var."),
              Str("DEN_OPE", 3, "Ope."),
              Int("DEN_KUS", "Kusy"),
              Price("DEN_HPC", "Hod. PC", kMoney),
              Price("DEN_HNC", "Hod. NC", kMoney),
              Num("DEN_DAN", FieldKind::Float, 5, 1, "DPH"),
              Num("DEN_ZAS", FieldKind::Float, 10, 3, "Zásoba"),
              Str("DEN_REF", 2, "Ref."),
              Num("DEN_POZ", FieldKind::Float, 10, 2, "Pozn."),
              Str("DEN_PRN", 1, "Přen.")};
  return t;
}

TableLayout Counters() {
  // No index file. The counters are declared from the table below rather than one helper call
  // each.
  TableLayout t{"Ciselnik", "Cis", TableDir::Store, "", {}, "", {}};
  struct C { const char* name; bool integer; const char* label; };
  const C fields[] = {
      {"CIS_ODB", true, "Odběratelé"}, {"CIS_DEN", true, "Deník"},     {"CIS_PRD", false, "Dodávky"},
      {"CIS_VYD", false, "Výdejky"},   {"CIS_PRI", false, "Příjemky"}, {"CIS_FAK", false, "Faktury"},
      {"CIS_SML", false, ""},          {"CIS_FIN", false, ""},         {"CIS_UCE", false, "Učtenky"},
      {"CIS_VCT", false, "Výčetky"},   {"CIS_PRF", false, ""},         {"CIS_DOB", false, ""},
      {"CIS_VRD", false, "Vratky"},    {"CIS_PRC", false, "Přecenění"}, {"CIS_INV", false, "Inventury"},
      {"CIS_OBJ", false, "Objednávky"}, {"CIS_DEP", true, ""},         {"CIS_PPD", false, ""},
      {"CIS_VPU", false, ""},          {"CIS_PPU", false, ""},         {"CIS_VRP", false, ""},
      {"CIS_ZPD", true, ""},           {"CIS_PUJ", false, ""},         {"CIS_VRA", false, ""},
      {"CIS_FAO", false, "Odprodej"},  {"CIS_FAN", false, "Nájem"},    {"CIS_POD", false, "Podklady"},
      {"CIS_FAI", false, "Fakt inter."}, {"CIS_ZVY", false, "Zakázky  výdejky"},
      {"CIS_ZFA", false, "Zakázky faktury"}, {"CIS_ZFI", false, "Zakázky fak. int."},
      {"CIS_PIN", false, "Půjčovna inv."}, {"CIS_PPR", false, "Půjčovna přec."},
      {"CIS_FAL", false, "Faktury volné"}, {"CIS_NAB", false, "Nabídky"}, {"CIS_OBD", false, "Obj.dodav."},
  };
  // Of the 36 counters, four (CIS_ODB, CIS_DEN, CIS_DEP, CIS_ZPD) are N 8.0 integers. The rest are
  // 10-character strings.
  for (const C& c : fields) t.fields.push_back(c.integer ? Int(c.name, c.label) : Str(c.name, 10, c.label));
  return t;
}

// One layout for each of the 17 table objects of the data module. Every object name occurs once,
// so the first match in TableLayoutOf is the only one. The master and data-directory tables come
// first, the store tables after them.
std::vector<TableLayout> Build() {
  std::vector<TableLayout> all = {MasterCards(), MasterVariants(), StoreList(), GroupPrices()};
  all.push_back(CodeList("SortiSkup", "SSK0000.DBF",
                         {Str("SSK_SKU", 3, "Skup."), Str("SSK_NAC", 30, "Název skupiny"), Small("SSK_POR"),
                          Num("SSK_PRO", FieldKind::Float, 6, 2, "Provize  %", kMoney)}));
  all.push_back(CodeList("SortiDruh", "SDR0000.DBF",
                         {Str("SDR_SKU", 3, "Druh"), Str("SDR_NAC", 30, "Název druhu"), Small("SDR_POR", "Řaz.")}));
  all.push_back(CodeList("SortiPodSkp", "SPK0000.DBF",
                         {Str("SPK_SKU", 3, "Pod.Skp."), Str("SPK_NAC", 30, "Název  podskupiny"), Small("SPK_POR")}));
  all.push_back(CodeList("SortiVyrobce", "SVR0000.DBF",
                         {Str("SVR_CIS", 3, "Kód"), Str("SVR_NAC", 30, "Název výrobce"), Small("SVR_POR", "Poř.")}));
  all.push_back(CodeList("MjeJed", "MJE0000.DBF", {Str("MJE_TYP", 2, "Zrk."), Str("MJE_NAC", 25, "Název měrné jednotky")}));
  all.push_back(Users());
  all.push_back(AccessRules());
  all.push_back(StoreCards());
  all.push_back(StoreVariants());
  all.push_back(RepricingHeaders());
  all.push_back(RepricingItems());
  all.push_back(Journal());
  all.push_back(Counters());
  return all;
}

// clang-format on
}  // namespace

// The dBase type letter: every numeric kind (float, integer, small integer) is 'N' and differs
// only in width and decimals.
char FieldDecl::TypeLetter() const {
  switch (kind) {
    case FieldKind::String: return 'C';
    case FieldKind::Boolean: return 'L';
    case FieldKind::Date: return 'D';
    default: return 'N';
  }
}

// A data-directory table's file already carries its full name. A store table's is completed, e.g.
// "Cis" with "0003" gives Cis0003.dbf.
std::string TableLayout::FileFor(const std::string& storeCode) const {
  return dir == TableDir::Data ? file : file + storeCode + ".dbf";
}

// A table without an index file keeps the empty name, as Counters does. A store table's prefix is
// completed, e.g. "PRH" with "0003" gives PRH0003.cdx.
std::string TableLayout::IndexFileFor(const std::string& storeCode) const {
  if (indexFile.empty() || dir == TableDir::Data) return indexFile;
  return indexFile + storeCode + ".cdx";
}

// The first field of that exact name (case counts), or nullptr when the layout has none. A pointer
// into a layout from AllTableLayouts stays valid for the program's lifetime.
const FieldDecl* TableLayout::Find(const std::string& fieldName) const {
  for (const FieldDecl& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const std::vector<TableLayout>& AllTableLayouts() {
  // Built on the first call only; the standard guarantees a single initialisation of a
  // function-local static even under concurrent first calls.
  static const std::vector<TableLayout> all = Build();
  return all;
}

// A linear search by exact object name. An unknown name raises std::out_of_range naming it, as
// TData::Table does for its objects.
const TableLayout& TableLayoutOf(const std::string& object) {
  for (const TableLayout& t : AllTableLayouts())
    if (t.object == object) return t;
  throw std::out_of_range("no table object " + object);
}
