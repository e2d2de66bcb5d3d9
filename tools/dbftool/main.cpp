// dbftool: an administrator's companion for the program's table files. It
// opens tables through the table object, shared and under the lock protocol
// of the shops' programs, so it can run beside them.
//
//   dbftool info FILE                          header facts and the field list
//   dbftool dump FILE [--tag TAG] [--deleted] [--recno]
//                                              the records as UTF-8 TSV
//   dbftool seek FILE TAG KEY [--exact]        the record a key finds
//   dbftool set FILE (--recno N | --tag TAG --key KEY) FIELD=VALUE...
//                                              edits one record
//   dbftool append FILE FIELD=VALUE...         appends one record
//   dbftool check FILE [--index FILE.cdx]      proves an index file sound
//   dbftool check --tree DIR                   every table and index file below DIR
//   dbftool repair FILE [--index FILE.cdx]     mends a table and its index after a crash
//   dbftool reindex FILE INDEX TAG EXPR ...    builds one tag
//
// Every command takes --exclusive to open the table without sharing. Its
// --help states the exit codes: 0 done (check: sound), 1 an error (check:
// unsound), 2 a wrong command line.

#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/command_line.h"
#include "commands.h"
#include "xbase/errors.h"
#include "xbase/platform.h"

namespace {

const char kTool[] = "dbftool";

const char kHelp[] =
    "Použití: dbftool PŘÍKAZ SOUBOR [ARGUMENT]... [VOLBA]...\n"
    "Prohlížení, úpravy, kontrola a oprava tabulek .dbf a jejich indexů .cdx.\n"
    "\n"
    "Tabulku otevírá sdíleně, se zámky pokladních programů prodejen, takže může\n"
    "běžet vedle nich. Spolu s ní otevírá její indexový soubor (stejné jméno\n"
    "s příponou .cdx, nebo --index SOUBOR), takže každý zápis udržuje klíče\n"
    "všech jeho značek. Hodnoty jsou v UTF-8, čísla s desetinnou tečkou, data\n"
    "ve tvaru rrrr-mm-dd. Konfigurační soubor DataSor.ini nečte: tabulky\n"
    "a adresáře dostává na příkazovém řádku.\n"
    "\n"
    "Příkazy:\n"
    "  info SOUBOR                   údaje hlavičky a seznam polí\n"
    "  dump SOUBOR [--tag TAG] [--deleted] [--recno]\n"
    "                                záznamy jako TSV v UTF-8, v pořadí záznamů\n"
    "                                nebo značky TAG\n"
    "  seek SOUBOR TAG KLÍČ [--exact]\n"
    "                                záznam, který klíč ve značce najde\n"
    "  set SOUBOR (--recno N | --tag TAG --key KLÍČ) POLE=HODNOTA...\n"
    "                                upraví jeden záznam pod jeho zámkem\n"
    "  append SOUBOR POLE=HODNOTA...\n"
    "                                připojí jeden záznam\n"
    "  check SOUBOR [--index SOUBOR.cdx]\n"
    "                                prověří každou značku indexového souboru\n"
    "  check --tree ADRESÁŘ          prověří každou tabulku a každý indexový\n"
    "                                soubor pod ADRESÁŘEM\n"
    "  repair SOUBOR [--index SOUBOR.cdx]\n"
    "                                opraví po havárii hlavičku tabulky a každou\n"
    "                                značku jejího indexového souboru\n"
    "  reindex SOUBOR INDEX TAG VÝRAZ [--for VÝRAZ] [--unique] [--descending]\n"
    "                                postaví jednu značku\n"
    "\n"
    "Volby:\n"
    "      --exclusive     otevře tabulku výhradně, bez sdílení\n"
    "      --index SOUBOR  indexový soubor (jinak vlastní .cdx tabulky)\n"
    "  -h, --help          vypíše tuto nápovědu a skončí\n"
    "      --version       vypíše verzi programu a skončí\n"
    "\n"
    "Návratové kódy:\n"
    "  0  příkaz proběhl; check: vše je v pořádku\n"
    "  1  příkaz skončil chybou; check: některý soubor není v pořádku\n"
    "  2  chybný příkazový řádek\n";

}  // namespace

int main(int argc, char** argv) {
  XbIgnoreFileSizeSignal();
  std::vector<std::string> args = cli::Arguments(argc, argv);
  if (std::optional<int> end = cli::AnswerHelpOrVersion(kTool, args, kHelp)) return *end;
  Args a;
  IndexArgs ia;
  try {
    if (args.empty() || args[0].rfind("--", 0) == 0) {
      // An option before the command: the first one is named.
      cli::ParseOptions(args, {});
      throw cli::UsageError("chybí argument PŘÍKAZ");
    }
    const std::string& command = args[0];
    if (IsIndexCommand(command)) ParseIndexArgs(args, ia);
    else if (command == "info" || command == "dump" || command == "seek" || command == "set" || command == "append")
      ParseArgs(args, a);
    else throw cli::UsageError("neznámý příkaz " + cli::Quoted(command));
  } catch (const cli::UsageError& e) {
    return cli::UsageFailure(kTool, e.what());
  }
  try {
    if (ia.command == "check") return ia.tree ? CheckTree(ia.file) : Check(ia);
    if (ia.command == "repair") return Repair(ia);
    if (ia.command == "reindex") return Reindex(ia);
    if (a.command == "info") return Info(a);
    if (a.command == "dump") return Dump(a);
    if (a.command == "seek") return Seek(a);
    return Write(a);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::cerr << "dbftool: " << ErrorWithCauses(e) << "\n";
    return 1;
  }
}
