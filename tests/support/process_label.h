#pragma once
// A test that starts another process carries the CTest label `process`
// (tests/test_labels.cmake); CTest runs the others with
// TAMORIX_TEST_LABEL=unit. The helpers that start a process call this first,
// so that a test missing from that list fails and says where it belongs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

inline void ExpectLabelledProcess() {
  const char* label = std::getenv("TAMORIX_TEST_LABEL");
  if (label && std::string_view(label) == "unit")
    ADD_FAILURE() << "This test starts another process: list it under process in tests/test_labels.cmake";
}
