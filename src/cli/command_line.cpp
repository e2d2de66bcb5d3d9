/*
 * Parses a tool's arguments into operands while filling each Option's target, checks the operand
 * count, and answers --help and --version. It also builds the Czech usage messages, each quoted
 * with „ and “. AnswerHelpOrVersion scans the raw arguments on its own, so --help is answered even
 * when the rest of the command line would fail ParseOptions. ParseOptions and RequireOperands
 * report faults by throwing UsageError, and UsageFailure writes one such message to standard error
 * and returns kUsageExit.
 */
#include "cli/command_line.h"

#include <iostream>

namespace cli {

std::string Quoted(const std::string& text) { return "„" + text + "“"; }
std::string UnknownOption(const std::string& option) { return "neznámá volba " + Quoted(option); }
std::string MissingArgument(const std::string& option) { return "volba " + Quoted(option) + " vyžaduje argument"; }
std::string ExtraOperand(const std::string& operand) { return "nadbytečný argument " + Quoted(operand); }

std::vector<std::string> ParseOptions(const std::vector<std::string>& args, const std::vector<Option>& options) {
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Everything after "--" is an operand, even words that start with "--"; the "--" itself is
    // dropped.
    if (arg == "--") {
      operands.insert(operands.end(), args.begin() + i + 1, args.end());
      break;
    }
    // The tools have no one-letter options: "-", "-5" or an expression such
    // as "-SOR_CEN" is an operand.
    if (arg.rfind("--", 0) != 0) {
      operands.push_back(arg);
      continue;
    }
    // The name ends at the first '=', so "--ini=a=b" gives the value "a=b"; with no '=', substr(0,
    // npos) keeps the whole word as the name.
    size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    const Option* option = nullptr;
    // There is no break, so when two entries share a name the last one is used.
    for (const Option& o : options)
      if (o.name == name) option = &o;
    if (!option) throw UsageError(UnknownOption(name));
    // An Option without `value` is a switch, and its `flag` pointer is written.
    if (!option->value) {
      if (equals != std::string::npos) throw UsageError("volba " + Quoted(name) + " nemá argument");
      *option->flag = true;
    } else if (equals != std::string::npos) {
      *option->value = arg.substr(equals + 1);
    } else {
      // The next word is taken as it is, so in "--ini --help" the value of --ini is "--help".
      if (i + 1 >= args.size()) throw UsageError(MissingArgument(name));
      *option->value = args[++i];
    }
    // The value is already stored when this throws; "--ini=" and "--ini ''" both count as missing.
    if (option->value && option->value->empty()) throw UsageError(MissingArgument(name));
  }
  return operands;
}

void RequireOperands(const std::vector<std::string>& operands, const std::vector<std::string>& names) {
  // With names {"A", "B"} and one operand, the message names "B", the first one missing.
  if (operands.size() < names.size()) throw UsageError("chybí argument " + names[operands.size()]);
  if (operands.size() > names.size()) throw UsageError(ExtraOperand(operands[names.size()]));
}

const char* Version() { return TAMORIX_VERSION; }

std::optional<int> AnswerHelpOrVersion(const std::string& tool, const std::vector<std::string>& args,
                                       const std::string& help) {
  for (const std::string& arg : args) {
    // "-- --help" is not a request for help, which matches ParseOptions, where it would be an
    // operand.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      // `help` is printed as given, so it must end with its own newline.
      std::cout << help << std::flush;
      return 0;
    }
    if (arg == "--version") {
      std::cout << tool << " (Tamorix) " << Version() << "\n" << std::flush;
      return 0;
    }
  }
  return std::nullopt;
}

int UsageFailure(const std::string& tool, const std::string& message) {
  std::cerr << tool << ": " << message << "\nZkuste " << Quoted(tool + " --help") << ".\n";
  return kUsageExit;
}

}  // namespace cli
