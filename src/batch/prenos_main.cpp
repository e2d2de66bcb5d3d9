// tamorix-prenos [--ini FILE] [--password-file FILE]: the transfer of the
// catalogue to every store ("F10 Přenos") without a display, for the shops'
// evening run. It reads DataSor.ini next to itself, or the system's when
// there is none there (or the --ini FILE), binds the master tables as the
// program's start-up does, and signs on: with LoginForm=1 by name and
// password, typed on the terminal (the password without echo) or read from
// the --password-file FILE (first line the name, second line the password;
// refused unless only its owner may read it), checked as the sign-on dialog
// checks them; otherwise by the operating-system name (never a dialog). It
// then runs the very same transfer, prints every message to standard error
// and a summary per store to standard output. Its --help states the exit
// codes:
//   0  the transfer ran to its end;
//   1  it was ended by an error (or could not start);
//   2  a wrong command line;
//   3  it ran to its end, but some cards were left for the next run: a
//      shop's program held their records longer than the transfer waits
//      (each such card is named on standard error and in the summary).

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "batch/console_sign_on.h"
#include "batch/prenos_console.h"
#include "cli/command_line.h"
#include "data/config_file.h"
#include "data/data_module.h"
#include "data/drive_map.h"
#include "data/text_functions.h"
#include "operations/transfer.h"
#include "xbase/file_names.h"
#include "xbase/ini_file.h"
#include "xbase/platform.h"
#include "xbase/table/dbf_table.h"

namespace {

const char kTool[] = "tamorix-prenos";

std::string Help() {
  return "Použití: tamorix-prenos [VOLBA]...\n"
         "Noční přenos katalogu zboží do všech prodejen řetězce, bez okna.\n"
         "\n"
         "Týž přenos jako „F10 Přenos“ programu tamorix: chybějící karty a varianty\n"
         "založí v prodejnách, popisné údaje karet přepíše, změněné ceny přecení\n"
         "dokladem s řádky deníku a zásoby prodejen vrátí do centrálních tabulek.\n"
         "Přihlásí se jménem uživatele systému, při LoginForm=1 jménem a heslem\n"
         "zadanými na terminálu nebo ze souboru --password-file. Průběh a zprávy\n"
         "píše na standardní chybový výstup, souhrn každé prodejny na standardní\n"
         "výstup. Kartu, kterou program prodejny drží déle, než přenos čeká,\n"
         "ponechá pro příští přenos a vypíše ji.\n"
         "\n"
         "Volby:\n" +
         SignOnOptionsHelp() +
         "\n"
         "Návratové kódy:\n"
         "  0  přenos doběhl do konce\n"
         "  1  přenos nezačal, nebo ho ukončila chyba\n"
         "  2  chybný příkazový řádek\n"
         "  3  přenos doběhl, ale některé karty zůstávají pro příští přenos\n"
         "     (držel je program prodejny)\n";
}

// The settings of DataSor.ini, with the program's defaults.
void ReadIni(TData& data, const std::string& path) {
  IniFile file(path);
  data.StoreCode = file.ReadString("DataSor", "Sklad", "0000");
  data.DataPath = file.ReadString("DataSor", "CestaData", TData::kDevelopmentDataPath);
  data.PrivatePath = file.ReadString("DataSor", "CestaPrivate", TData::kDevelopmentPrivatePath);
  data.ImportPath = file.ReadString("DataSor", "CestaImport", TData::kDevelopmentDataPath);
  data.LoginFormEnabled = file.ReadBool("DataSor", "LoginForm", false);
}

// Sor0000 open in card-number order, Skl0000 and Ces0000 bound, as at start-up.
void BindMasterTables(TData& data) {
  data.Sor0000.SetTableName("Sor0000");
  data.Sor0000.SetDatabaseName(data.DataPath);
  data.Sor0000.Open();
  data.Sor0000.OpenIndexFile(data.DataFile("Sor0000.cdx"));
  data.Sor0000.SelectTag("KAV");
  data.Sor0000.First();
  data.Skl0000.SetDatabaseName(data.DataPath);
  data.Skl0000.SetTableName("SKL0000");
  data.Ces0000.SetDatabaseName(data.DataPath);
  data.Uzivatele.SetDatabaseName(data.DataPath);
}

void PrintSummary(const TStoreSummary& s) {
  std::cout << s.code << " " << s.name << ": ";
  if (s.skipped) {
    std::cout << "přeskočen\n";
    return;
  }
  std::cout << "nové karty " << s.cardsCreated << ", upravené karty " << s.cardsUpdated << ", přeceněné karty "
            << s.cardsRepriced << ", nové varianty " << s.variantsCreated << ", řádky deníku " << s.journalRows
            << ", doklad " << (s.document.empty() ? "-" : s.document) << "\n";
  for (const TLeftCard& card : s.leftCards) std::cout << LeftCardLine(s.code, card) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  XbIgnoreFileSizeSignal();
  std::vector<std::string> args = cli::Arguments(argc, argv);
  if (std::optional<int> end = cli::AnswerHelpOrVersion(kTool, args, Help())) return *end;
  std::string ini, passwordFile;
  try {
    cli::RequireOperands(cli::ParseOptions(args, {{"--ini", &ini}, {"--password-file", &passwordFile}}), {});
  } catch (const cli::UsageError& e) {
    return cli::UsageFailure(kTool, e.what());
  }
  std::string exeDir = ProgramDirectory();
  if (ini.empty()) ini = ConfigFileFor(exeDir);
  TConsoleUi ui;
  if (!std::filesystem::exists(ini)) {
    ui.Message("Konfigurační soubor " + ini + " nenalezen !");
    return 1;
  }
  TDbfTable::LoadAliases("/etc/xbase.cfg");
  LoadDriveMap(ini);

  TData data(ui, exeDir);
  ReadIni(data, ini);
  data.DataPath = TrimControls(data.DataPath);
  if (!data.DataFileExists("Sor0000.dbf")) {
    ui.Message("Nejsou dostupné datové soubory na " + data.DataPath);
    return 1;
  }
  try {
    BindMasterTables(data);
    // LoginForm=1: name and password. Otherwise the system name; without
    // a users table the transfer runs without a user, as start-up does.
    if (data.LoginFormEnabled) {
      if (!SignOnAtConsole(data, passwordFile)) return 1;
    } else if (data.DataFileExists("USR0000.dbf")) {
      data.SignOnByName();
      if (ui.loginDialogAsked) {
        ui.Message("Uživatel " + TData::CurrentUserName() + " není v tabulce uživatelů " +
                   data.DataFile("USR0000.dbf"));
        return 1;
      }
    }
  } catch (const std::exception& e) {
    ui.Error(e.what());
    return 1;
  }

  TTransfer transfer(data);
  bool done = transfer.Button5Click();
  for (const TStoreSummary& s : transfer.summaries) PrintSummary(s);
  if (!done) return 1;
  return transfer.CardsLeft() ? 3 : 0;
}
