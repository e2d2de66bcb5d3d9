// Tamorix: the catalogue program of the shops, with its window. Its
// configuration is DataSor.ini (next to the executable, or the system's);
// the command line holds only --help and --version, answered before a
// display is needed.

#include <QApplication>

#include "app/czech_translations.h"
#include "app/program.h"
#include "cli/command_line.h"
#include "data/config_file.h"
#include "xbase/platform.h"

namespace {

// The help text; the system configuration path is spliced in from SystemConfigFile, so the text is
// built on each call rather than held as a constant.
std::string Help() {
  return "Použití: tamorix [VOLBA]\n"
         "Centrální katalog zboží řetězce prodejen a jeho přenos do prodejen.\n"
         "\n"
         "Program s oknem: karty zboží a jejich varianty, ceny, číselníky, přenos\n"
         "katalogu do prodejen („F10 Přenos“), načtení nových variant a sestava\n"
         "zásob. Data jsou tabulky .dbf s indexy .cdx na sdíleném disku, které\n"
         "zároveň používají pokladní programy prodejen. Vše ostatní určuje\n"
         "konfigurační soubor DataSor.ini; jiné volby příkazový řádek nemá.\n"
         "\n"
         "Volby:\n"
         "  -h, --help     vypíše tuto nápovědu a skončí\n"
         "      --version  vypíše verzi programu a skončí\n"
         "\n"
         "Konfigurace:\n"
         "  DataSor.ini vedle programu; není-li tam, " +
         SystemConfigFile() +
         ".\n"
         "  Oddíl [DataSor]: Sklad, CestaData, CestaPrivate, CestaImport, LoginForm;\n"
         "  oddíl [Disky] převádí písmena jednotek z cest prodejen (F=/mnt/data).\n"
         "\n"
         "Návratové kódy:\n"
         "  0  program skončil (zavřením hlavního okna, nebo při startu se zprávou)\n"
         "  2  chybný příkazový řádek\n";
}

}  // namespace

int main(int argc, char** argv) {
  XbIgnoreFileSizeSignal();
  std::vector<std::string> args = cli::Arguments(argc, argv);
  // Help and version are answered before a QApplication exists, so they work without a display; a
  // returned value is the exit code.
  if (std::optional<int> end = cli::AnswerHelpOrVersion("tamorix", args, Help())) return *end;
  try {
    // Neither options nor operands are accepted: anything besides help and version raises
    // UsageError, which is reported through UsageFailure before any window is made.
    cli::RequireOperands(cli::ParseOptions(args, {}), {});
  } catch (const cli::UsageError& e) {
    return cli::UsageFailure("tamorix", e.what());
  }
  // The QApplication is created only here, after the command line has been checked.
  QApplication app(argc, argv);
  // The result is ignored: without the catalogue Qt's own texts stay English and the program still
  // runs.
  InstallCzechTranslations();
  return RunProgram();
}
