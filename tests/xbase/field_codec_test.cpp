/*
 * Table-driven checks of codec::FormatNumber, which writes a double as fixed-point text with a
 * given count of decimals, and codec::ParseNumber, which reads stored number text back as an
 * optional double.
 */
#include "xbase/field_codec.h"

#include <gtest/gtest.h>

// 2.675 lies just below 2.675 in binary, yet 2.68 is expected; a negative value that rounds to
// zero, such as -0.001 or -0.0, loses its sign; 999.995 carries into a new digit as 1000.00.
TEST(FieldCodec, FormatsFixedPointRoundingHalfAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {0, 2, "0.00"},        {7, 0, "7"},           {1234.5, 2, "1234.50"}, {2.675, 2, "2.68"},
      {-2.675, 2, "-2.68"},  {0.125, 2, "0.13"},    {-0.001, 2, "0.00"},    {999.995, 2, "1000.00"},
      {12345678, 0, "12345678"}, {0.5, 0, "1"},    {-1.5, 0, "-2"},        {1e20, 1, "100000000000000000000.0"},
      {0.0001, 3, "0.000"},  {3.14159, 4, "3.1416"}, {-0.0, 2, "0.00"},     {-7, 1, "-7.0"},
      {999999999999999, 0, "999999999999999"},      {1e15, 0, "1000000000000000"},
      // Sixteen or seventeen digits read back as the double: it is rounded to fifteen first.
      {0.1 + 0.2, 17, "0.30000000000000000"},       {1234567890.1234567, 5, "1234567890.12346"},
      {0.30000000000000004, 1, "0.3"},              {1.0000000000000002, 16, "1.0000000000000000"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(codec::FormatNumber(c.value, c.decimals), c.text) << c.value;
}

TEST(FieldCodec, ParsesStoredNumbersAndRejectsGarbage) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Blank or empty text is a valid zero, and blanks are allowed only around the number, never
  // inside it (so "1 2" fails). A lone sign, a lone point or a dangling exponent fails.
  const Case cases[] = {
      {"", true, 0},       {"      ", true, 0}, {"   -2360.20", true, -2360.2},
      {"12", true, 12},    {"+5", true, 5},     {" .5", true, 0.5},
      {"1e3", true, 1000}, {"20.0 ", true, 20}, {"12a", false, 0},
      {"*****", false, 0}, {"-", false, 0},     {"1.2.3", false, 0},
      {"1 2", false, 0},   {".", false, 0},     {"1e", false, 0},
  };
  for (const Case& c : cases) {
    auto v = codec::ParseNumber(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
    // The value is compared only when both sides agree on success, so a mismatch in has_value
    // never dereferences an empty optional.
    if (v && c.ok) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
  }
}
