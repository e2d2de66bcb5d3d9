/*
 * Appends one event per line to a log, and reads such a log back into a ShopLog. The reader sorts
 * each line by its first word. J lines are indexed by document number, so that an S line marks its
 * sale's stock as posted only when the AFTER values agree. C and R lines keep only the last value
 * per card. Bad, repeated or unknown lines go to `errors`, and reading carries on.
 */
#include "shop_log.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

// Append mode lets later runs add to the same file instead of truncating it.
ShopLogWriter::ShopLogWriter(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
  if (!file_) throw std::runtime_error("cannot write the log " + path);
}

ShopLogWriter::~ShopLogWriter() { std::fclose(file_); }

void ShopLogWriter::Line(const std::string& text) {
  std::fputs((text + "\n").c_str(), file_);
  // Flushing after every line means a killed process leaves only whole lines.
  std::fflush(file_);
}

ShopLog ReadShopLog(const std::string& path) {
  ShopLog log;
  log.file = path;
  std::ifstream in(path);
  // An unreadable file still yields a ShopLog: the loop then reads nothing, and this is its only
  // error.
  if (!in) log.errors.push_back("cannot read " + path);
  std::map<std::string, size_t> saleByDok;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "#") {
      std::string word;
      s >> word >> log.store;
    } else if (kind == "J") {
      SaleEntry e;
      s >> e.dok >> e.kav >> e.ind >> e.kus >> e.before >> e.after >> e.rad;
      if (!s || saleByDok.count(e.dok)) log.errors.push_back("bad or repeated line: " + line);
      // A repeated DOK is still kept, and the map then points at the later entry, so a following S
      // line is matched against that one.
      saleByDok[e.dok] = log.sales.size();
      log.sales.push_back(e);
    } else if (kind == "S") {
      std::string dok;
      int64_t after = 0;
      s >> dok >> after;
      auto it = saleByDok.find(dok);
      // For example, "J D1 … 5 7 …" followed by "S D1 7" marks the sale posted, while "S D1 6" is
      // reported as an error.
      if (!s || it == saleByDok.end() || log.sales[it->second].after != after)
        log.errors.push_back("stock line without its journal line: " + line);
      else log.sales[it->second].stockPosted = true;
    } else if (kind == "C") {
      std::string kav;
      CardEdit c;
      s >> kav >> c.req >> c.maj;
      if (!s) log.errors.push_back("bad line: " + line);
      log.lastCardEdit[kav] = c;
    } else if (kind == "R") {
      std::string kav, ean, name;
      s >> kav >> ean;
      // The name is the rest of the line because names contain spaces.
      std::getline(s >> std::ws, name);
      if (!s || name.empty()) log.errors.push_back("bad line: " + line);
      CardRename& r = log.lastRename[kav];
      r.name = name;
      // A "-" keeps the bar code of an earlier rename of the same card.
      if (ean != "-") r.ean = ean;
      ++log.renames;
    } else if (kind == "F") {
      // This drops the leading "F ".
      log.renameFaults.push_back(line.substr(2));
    } else if (kind == "H") {
      ++log.holds;
    } else if (kind == "X") {
      ++log.givenUp;
    } else if (!kind.empty()) {
      log.errors.push_back("unknown line: " + line);
    }
  }
  return log;
}
