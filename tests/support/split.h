#pragma once
// A text cut at every `at` (no part left out, empty ones too).

#include <string>
#include <vector>

inline std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == at) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}
