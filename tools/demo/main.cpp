// tamorix-demo DIR [--cards N] [--stores N]: writes the demo data set and its
// DataSor.ini into DIR; the options make a smaller (or larger) chain for
// tests, with N master cards and N stores.

#include <iostream>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "demo_data.h"

namespace {

const char kTool[] = "tamorix-demo";

// The option ranges given here, 0 to 999999 cards and 1 to 14 stores, are the bounds main passes
// to Count; a change to either needs the other.
const char kHelp[] =
    "Použití: tamorix-demo ADRESÁŘ [VOLBA]...\n"
    "Zapíše ukázková data řetězce prodejen a jejich DataSor.ini do ADRESÁŘE.\n"
    "\n"
    "Ukázková data jsou úplná sada tabulek programu tamorix: centrální katalog\n"
    "s variantami, číselníky a uživatele (ADRESÁŘ/data), vlastní tabulky každé\n"
    "prodejny (ADRESÁŘ/stores) a sadu k načtení nových variant (ADRESÁŘ/import).\n"
    "Soubory, které tam už jsou, nahradí. Zapsaný ADRESÁŘ/DataSor.ini ukazuje\n"
    "na tato data; programy ho čtou, když leží vedle nich nebo je zadán volbou\n"
    "--ini.\n"
    "\n"
    "Volby:\n"
    "      --cards N   počet karet katalogu, 0 až 999999 (jinak 5000)\n"
    "      --stores N  počet prodejen, 1 až 14 (jinak 3)\n"
    "  -h, --help      vypíše tuto nápovědu a skončí\n"
    "      --version   vypíše verzi programu a skončí\n"
    "\n"
    "Návratové kódy:\n"
    "  0  data jsou zapsána\n"
    "  1  data nelze zapsat\n"
    "  2  chybný příkazový řádek\n";

// The number of an option, from `low` to `high`; throws cli::UsageError.
int Count(const std::string& option, const std::string& text, int low, int high) {
  // std::stoi throws when there are no digits or the value is outside int, and both cases land on
  // the same usage error below. used == text.size() rejects trailing text: "12x" parses as 12 with
  // used 2, so it fails.
  try {
    size_t used = 0;
    int value = std::stoi(text, &used);
    if (used == text.size() && value >= low && value <= high) return value;
  } catch (const std::exception&) {
  }
  throw cli::UsageError("neplatný počet " + cli::Quoted(text) + " u volby " + cli::Quoted(option) + " (" +
                        std::to_string(low) + " až " + std::to_string(high) + ")");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = cli::Arguments(argc, argv);
  // When this returns a value, help or version has already been answered, and main exits with it
  // before any operand is required.
  if (std::optional<int> end = cli::AnswerHelpOrVersion(kTool, args, kHelp)) return *end;
  DemoSize size;
  std::string dir;
  try {
    std::string cards, stores;
    // An option that is not given stays empty, and DemoSize then keeps its default of 5000 cards
    // and 3 stores.
    std::vector<std::string> operands = cli::ParseOptions(args, {{"--cards", &cards}, {"--stores", &stores}});
    cli::RequireOperands(operands, {"ADRESÁŘ"});
    dir = operands[0];
    if (!cards.empty()) size.cards = Count("--cards", cards, 0, 999999);
    if (!stores.empty()) size.stores = Count("--stores", stores, 1, 14);
  } catch (const cli::UsageError& e) {
    // Every command-line error ends here, before any file is written.
    return cli::UsageFailure(kTool, e.what());
  }
  // Any std::exception from writing becomes exit code 1, as the help text lists.
  try {
    WriteDemoData(dir, size);
  } catch (const std::exception& e) {
    std::cerr << "tamorix-demo: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Ukázková data jsou zapsána v " << dir << "\n";
  return 0;
}
