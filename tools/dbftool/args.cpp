/*
 * Fills Args from the command line of the record commands and opens the named table for them.
 * ParseArgs offers each command only its own options and checks its operands. OpenTable then
 * resolves the file name, falls back to a same-named .cdx beside the table, and opens read-only
 * for info and dump under ClipLock.
 */
#include <unistd.h>

#include <cstdlib>

#include "cli/command_line.h"
#include "commands.h"
#include "xbase/file_names.h"
#include "xbase/table/dbf_table.h"

void ParseArgs(const std::vector<std::string>& args, Args& a) {
  a.command = args.at(0);
  const std::string& c = a.command;
  std::string recno;
  std::vector<cli::Option> options = {{"--exclusive", nullptr, &a.exclusive}};
  if (c != "append") options.push_back({"--index", &a.index});
  if (c == "seek") options.push_back({"--exact", nullptr, &a.exact});
  // For dump, --recno is a flag that adds a column. For set, it takes a value, read into the local
  // string and converted below.
  if (c == "dump" || c == "set") options.push_back({"--tag", &a.tag});
  if (c == "dump") {
    options.push_back({"--deleted", nullptr, &a.deleted});
    options.push_back({"--recno", nullptr, &a.recnoColumn});
  }
  if (c == "set") {
    options.push_back({"--key", &a.key});
    options.push_back({"--recno", &recno});
  }
  std::vector<std::string> operands = cli::ParseOptions({args.begin() + 1, args.end()}, options);
  if (c == "info" || c == "dump") {
    cli::RequireOperands(operands, {"SOUBOR"});
  } else if (c == "seek") {
    cli::RequireOperands(operands, {"SOUBOR", "TAG", "KLÍČ"});
    a.tag = operands[1];
    a.key = operands[2];
  } else {  // set, append
    // This branch covers set and append, which need the file plus at least one assignment.
    if (operands.empty()) throw cli::UsageError("chybí argument SOUBOR");
    for (size_t i = 1; i < operands.size(); ++i) {
      size_t equals = operands[i].find('=');
      if (equals == std::string::npos)
        throw cli::UsageError("argument " + cli::Quoted(operands[i]) + " není tvaru POLE=HODNOTA");
      // The split is made at the first '=', so "NAME=a=b" assigns "a=b" to NAME.
      a.assignments.emplace_back(operands[i].substr(0, equals), operands[i].substr(equals + 1));
    }
    if (a.assignments.empty()) throw cli::UsageError("chybí argument POLE=HODNOTA");
  }
  // The text must be entirely a positive decimal number: "12x" stops strtol at 'x', and "0" is
  // rejected.
  if (!recno.empty()) {
    char* end = nullptr;
    a.recno = std::strtol(recno.c_str(), &end, 10);
    if (*end != '\0' || a.recno <= 0) throw cli::UsageError("neplatné číslo záznamu " + cli::Quoted(recno));
  }
  // Set needs exactly one way to find its record. --recno 5 alone passes, and --tag with --key
  // passes. --recno combined with --tag fails the first comparison, and --tag without --key fails
  // the second.
  if (c == "set" && ((a.recno > 0) != a.tag.empty() || a.tag.empty() != a.key.empty()))
    throw cli::UsageError("zadejte buď --recno N, nebo --tag TAG spolu s --key KLÍČ");
  // operands[0] is present by now, since every branch above demanded at least one operand.
  a.file = operands[0];
}

void OpenTable(TDbfTable& table, const Args& a, bool showDeleted) {
  std::string path = ResolveFileName(a.file);
  // Without any slash, npos + 1 wraps to 0, leaving an empty database name and the whole path as
  // the table name.
  size_t slash = path.find_last_of('/');
  table.SetDatabaseName(path.substr(0, slash + 1));
  table.SetTableName(path.substr(slash + 1));
  std::string index = a.index;
  if (index.empty()) {
    // The extension is stripped only when the last dot follows the last slash, so /d/x.y/TAB keeps
    // its full name as the base.
    std::string base = path.substr(0, path.find_last_of('.') > slash ? path.find_last_of('.') : path.size());
    std::string sameNamed = ResolveFileName(base + ".cdx");
    // The same-named index is used only if the file exists; otherwise the table opens without one.
    if (::access(sameNamed.c_str(), F_OK) == 0) index = sameNamed;
  }
  if (!index.empty()) table.IndexFiles = {index};
  table.SetIndexName(a.tag);
  table.Exclusive = a.exclusive;
  table.SetReadOnly(a.command == "info" || a.command == "dump");
  table.SetLockProtocol(TXbLockProtocol::ClipLock);
  table.SetUseDeleted(showDeleted);
  table.Open();
}
