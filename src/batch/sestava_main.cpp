// tamorix-sestava: the current stock report written to a PDF or HTML file
// without a display and without the question of the menu command, for the
// evening job after the transfer. The configuration is DataSor.ini next to
// the program, or the system's when there is none there, or the file given
// with --ini. With LoginForm=1 it signs on
// by name and password, typed on the terminal (the password without echo)
// or read from the --password-file FILE (first line the name, second line
// the password; refused unless only its owner may read it), checked as the
// sign-on dialog checks them; otherwise nobody signs on.
//
//   tamorix-sestava --pdf FILE | --html FILE [--ini FILE] [--password-file FILE]
//
// Exit code 0 when the file is written, 1 with a message on standard error
// otherwise, 2 for a wrong command line.

#include <QGuiApplication>
#include <QLocale>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/czech_translations.h"
#include "batch/console_sign_on.h"
#include "batch/sestava_console_ui.h"
#include "cli/command_line.h"
#include "data/config_file.h"
#include "data/data_module.h"
#include "data/drive_map.h"
#include "data/text_functions.h"
#include "operations/stock_report_command.h"
#include "reports/report_composer.h"
#include "reports/report_files.h"
#include "reports/stock_report.h"
#include "xbase/file_names.h"
#include "xbase/ini_file.h"
#include "xbase/platform.h"

namespace {

const char kTool[] = "tamorix-sestava";

std::string Help() {
  return "Použití: tamorix-sestava (--pdf SOUBOR | --html SOUBOR) [VOLBA]...\n"
         "Celková sestava aktuální zásoby na skladě do souboru PDF nebo HTML, bez okna.\n"
         "\n"
         "Táž sestava jako „Sestavy“ → „Celková sestava aktualní zásoby na skladě“\n"
         "programu tamorix, bez otázky, zda byly načteny zásoby prodejen: večerní\n"
         "úloha ji spouští po přenosu (tamorix-prenos), který zásoby načte. Při\n"
         "LoginForm=1 se přihlásí jménem a heslem zadanými na terminálu nebo ze\n"
         "souboru --password-file; jinak se nikdo nepřihlašuje. Chyby píše na\n"
         "standardní chybový výstup.\n"
         "\n"
         "Volby:\n"
         "      --pdf SOUBOR            zapíše sestavu do SOUBORU ve formátu PDF\n"
         "      --html SOUBOR           zapíše sestavu do SOUBORU ve formátu HTML\n" +
         SignOnOptionsHelp() +
         "\n"
         "Návratové kódy:\n"
         "  0  soubor je zapsán\n"
         "  1  sestavu nelze sestavit nebo zapsat\n"
         "  2  chybný příkazový řádek\n";
}

struct Options {
  std::string pdf, html, ini, passwordFile;
};

// The options of the command line; throws cli::UsageError.
Options ParseArguments(const std::vector<std::string>& args) {
  Options o;
  cli::RequireOperands(
      cli::ParseOptions(
          args, {{"--pdf", &o.pdf}, {"--html", &o.html}, {"--ini", &o.ini}, {"--password-file", &o.passwordFile}}),
      {});
  if (o.pdf.empty() == o.html.empty())
    throw cli::UsageError("zadejte právě jednu z voleb " + cli::Quoted("--pdf") + " a " + cli::Quoted("--html"));
  return o;
}

// DataSor.ini read as the program reads it: the store code, the data
// directory and whether sign-on asks for a password. False after its
// message when the file is missing.
bool ReadConfiguration(TData& data, const std::string& ini, std::ostream& err) {
  std::string resolved = ResolveFileName(ini);
  if (!std::filesystem::exists(resolved)) {
    err << "Konfigurační soubor " << ini << " nenalezen !\n";
    return false;
  }
  IniFile file(resolved);
  data.StoreCode = file.ReadString("DataSor", "Sklad", "0000");
  data.DataPath = TrimControls(file.ReadString("DataSor", "CestaData", TData::kDevelopmentDataPath));
  data.ImportPath = file.ReadString("DataSor", "CestaImport", TData::kDevelopmentDataPath);
  data.LoginFormEnabled = file.ReadBool("DataSor", "LoginForm", false);
  LoadDriveMap(resolved);
  return true;
}

int Run(const Options& o) {
  TSestavaConsoleUi ui(std::cerr);
  std::string exeDir = ProgramDirectory();
  TData data(ui, exeDir);
  if (!ReadConfiguration(data, o.ini.empty() ? ConfigFileFor(exeDir) : o.ini, std::cerr)) return 1;
  if (!data.DataFileExists("Sor0000.dbf")) {
    std::cerr << "Nejsou dostupné datové soubory na " << data.DataPath << "\n";
    return 1;
  }
  TDbfTable::LoadAliases("/etc/xbase.cfg");
  data.Sor0000.SetDatabaseName(data.DataPath);
  data.Sor0000.SetTableName("Sor0000");
  data.Skl0000.SetDatabaseName(data.DataPath);
  data.Skl0000.SetTableName("SKL0000");

  TDataSestavy report;
  report.DecimalSeparator = QLocale().decimalPoint().at(0).toLatin1();
  try {
    if (data.LoginFormEnabled && !SignOnAtConsole(data, o.passwordFile)) return 1;
    OpenReportTables(data, report.Sor0000, report.Skl0000);
    TReportDocument doc = ComposeReport(report.Sestavy.JobTitle, report.Sestavy.OnPrint);
    CloseReportTables(report.Sor0000, report.Skl0000);
    if (!o.pdf.empty()) WriteReportPdf(doc, o.pdf);
    else WriteReportHtml(doc, o.html);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// Qt's own notes (about the runtime directory, a painter that could not
// start) are not for the evening job's log: its messages are the program's.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) std::cerr << text.toStdString() << "\n";
}

int main(int argc, char** argv) {
  XbIgnoreFileSizeSignal();
  std::vector<std::string> args = cli::Arguments(argc, argv);
  if (std::optional<int> end = cli::AnswerHelpOrVersion(kTool, args, Help())) return *end;
  Options options;
  try {
    options = ParseArguments(args);
  } catch (const cli::UsageError& e) {
    return cli::UsageFailure(kTool, e.what());
  }
  // No display is needed: fonts and pages come from the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietQtMessages);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  InstallCzechTranslations();
  if (QLocale::system().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  return Run(options);
}
