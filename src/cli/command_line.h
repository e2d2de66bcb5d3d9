#pragma once
// The command line of every executable of the program, as Linux tools keep
// it: --help (or -h) prints what the tool does, its options, its exit codes
// and where it reads its configuration on standard output and ends with 0;
// --version prints the program's version (one number, set by the build) the
// same way; an unknown option, an option without its argument or a wrong
// operand is named on standard error in one line, followed by a pointer to
// --help, and ends with exit code 2. Options are words that start with
// "--" (the tools have no one-letter options but -h, so "-5" is an operand);
// they may stand before, between or after the operands; "--opt=value" is
// "--opt value"; after "--" every argument is an operand. Plain C++, no Qt: the Qt programs answer --help
// before a display is needed.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// The exit code of a wrong command line.
constexpr int kUsageExit = 2;

// One option of a tool: with `value` it takes an argument and stores it
// there; otherwise it is a switch that sets `flag`.
struct Option {
  std::string name;  // "--ini"
  std::string* value = nullptr;
  bool* flag = nullptr;
};

// A wrong command line; the text names what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The texts of a wrong command line.
std::string Quoted(const std::string& text);             // „text“
std::string UnknownOption(const std::string& option);    // neznámá volba „--x“
std::string MissingArgument(const std::string& option);  // volba „--ini“ vyžaduje argument
std::string ExtraOperand(const std::string& operand);    // nadbytečný argument „x“

// The operands of `args`, after every option of `options` took its switch
// or its argument. Throws UsageError for an unknown option, an option
// without its argument (an empty one counts as none), or an argument given
// to a switch.
std::vector<std::string> ParseOptions(const std::vector<std::string>& args, const std::vector<Option>& options);

// Throws UsageError unless there is one operand for each of `names` (the
// words of the usage line, e.g. "ADRESÁŘ"): "chybí argument ADRESÁŘ" for
// the first one missing, ExtraOperand for the first one too many.
void RequireOperands(const std::vector<std::string>& operands, const std::vector<std::string>& names);

// The program's version, from the build.
const char* Version();

// "--help"/"-h" or "--version" among the arguments (before a "--"): prints
// `help`, or "TOOL (Tamorix) VERSION", on standard output and returns the
// exit code (0). Nothing when neither was asked for.
std::optional<int> AnswerHelpOrVersion(const std::string& tool, const std::vector<std::string>& args,
                                       const std::string& help);

// Prints "TOOL: MESSAGE" and the pointer to "TOOL --help" on standard error
// and returns kUsageExit.
int UsageFailure(const std::string& tool, const std::string& message);

// The arguments of main() after the program's name.
inline std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace cli
