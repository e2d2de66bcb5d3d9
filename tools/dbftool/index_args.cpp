// What the index commands share: their command line, and opening the table
// and index files without the table object.

#include <filesystem>

#include "cli/command_line.h"
#include "commands.h"
#include "xbase/cdx/expression_key_source.h"
#include "xbase/dbf_file.h"
#include "xbase/errors.h"
#include "xbase/file_names.h"

// These three commands have their arguments parsed into IndexArgs by ParseIndexArgs; main sends
// every other known command to ParseArgs.
bool IsIndexCommand(const std::string& command) {
  return command == "check" || command == "reindex" || command == "repair";
}

// args[0] is the command, and the option table is built per command. Only reindex accepts --for,
// --unique and --descending, and it takes its index file as an operand. check and repair take the
// index file through --index, and only check accepts --tree. RequireOperands then enforces four
// operands for reindex and one otherwise.
void ParseIndexArgs(const std::vector<std::string>& args, IndexArgs& a) {
  a.command = args.at(0);
  bool reindex = a.command == "reindex";
  std::vector<cli::Option> options = {{"--exclusive", nullptr, &a.exclusive}};
  if (reindex) {
    options.push_back({"--for", &a.filter});
    options.push_back({"--unique", nullptr, &a.unique});
    options.push_back({"--descending", nullptr, &a.descending});
  } else {
    options.push_back({"--index", &a.index});
  }
  if (a.command == "check") options.push_back({"--tree", nullptr, &a.tree});
  std::vector<std::string> operands = cli::ParseOptions({args.begin() + 1, args.end()}, options);
  // check FILE; check --tree DIR; repair FILE; reindex FILE INDEX TAG EXPR
  if (reindex) {
    cli::RequireOperands(operands, {"SOUBOR", "INDEX", "TAG", "VÝRAZ"});
    a.index = operands[1];
    a.tag = operands[2];
    a.expr = operands[3];
  } else {
    cli::RequireOperands(operands, {a.tree ? "ADRESÁŘ" : "SOUBOR"});
  }
  // This is tested after all options are read, so the order they were given in makes no
  // difference.
  if (a.tree && (!a.index.empty() || a.exclusive))
    throw cli::UsageError("volbu " + cli::Quoted("--tree") + " nelze spojit s volbou " + cli::Quoted("--index") +
                          " ani " + cli::Quoted("--exclusive"));
  a.file = operands[0];
}

void OpenTableFile(XbDbfFile& table, const IndexArgs& a, bool writable) {
  XbDbfFile::Options options;
  options.shared = !a.exclusive;
  options.writable = writable;
  options.protocol = TXbLockProtocol::ClipLock;  // the shops' programs' index locks
  table.Open(a.file, options);
}

// An empty name gives the table's own index: its path with the extension replaced, so
// /d/SOR0000.DBF gives /d/SOR0000.cdx before case resolution. A name without an extension gets
// .cdx. A name without '/' is looked up in the table's directory, so INDEX becomes <table
// dir>/INDEX.cdx.
std::string IndexFilePath(const XbDbfFile& table, const std::string& name) {
  std::filesystem::path tablePath(table.FileName());
  if (name.empty()) return ResolveCase(std::filesystem::path(tablePath).replace_extension(".cdx").string());
  std::string path = NativePath(name);
  if (!HasExtension(path)) path += ".cdx";
  if (path.find('/') == std::string::npos) path = (tablePath.parent_path() / path).string();
  return ResolveFileName(path);
}

// Wraps the strict factory so that an expression it cannot compile yields a null key source
// instead of throwing. The message is stored under key and filter joined by a newline, the same
// key RebuildTags looks up. Only the pointer is captured, so the map must outlive the factory.
XbKeySourceFactory TolerantKeySources(const XbDbfFile& table, std::map<std::string, std::string>* failures) {
  XbKeySourceFactory strict = ExpressionKeySources(table);
  return [strict, failures](const std::string& keyExpr, const std::string& filterExpr) {
    try {
      return strict(keyExpr, filterExpr);
    } catch (const EDbfExpression& e) {
      if (failures) (*failures)[keyExpr + '\n' + filterExpr] = e.what();
      return std::unique_ptr<XbKeySource>();
    }
  };
}
