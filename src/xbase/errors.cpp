/*
 * Turns the message patterns of errors.h into exceptions. FormatMessage fills them in, ThrowDbf
 * throws a plain EDbfError, and ThrowDbfSystem nests an errno value inside one. ErrorWithCauses
 * walks that nesting back into a single line.
 */
#include "xbase/errors.h"

#include <exception>
#include <system_error>

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A '%' at the end of the pattern is copied as it stands, and so is every marker after the
    // arguments run out: ("%s and %s", {"A"}) gives "A and %s". Extra arguments are dropped.
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd') &&
        next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

void ThrowDbf(std::string_view pattern, std::initializer_list<std::string> args) {
  throw EDbfError(FormatMessage(pattern, args));
}

void ThrowDbfSystem(int error, std::string_view pattern, std::initializer_list<std::string> args) {
  try {
    // The system_error is thrown and caught first so that throw_with_nested finds it as the
    // current exception and stores it inside the EDbfError.
    throw std::system_error(error, std::generic_category());
  } catch (const std::system_error&) {
    std::throw_with_nested(EDbfError(FormatMessage(pattern, args)));
  }
}

std::string ErrorWithCauses(const std::exception& e) {
  std::string text = e.what();
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    text += ": " + ErrorWithCauses(cause);
  } catch (...) {
  }
  return text;
}
