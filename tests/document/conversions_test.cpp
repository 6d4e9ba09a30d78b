#include "document/conversions.h"

#include <gtest/gtest.h>

namespace pav::document {
namespace {

TEST(Conversions, ParseBoolKnowsTheWordListsAndFallsBackOnTheDefault) {
  struct Case {
    const char* text;
    bool defaultValue;
    bool expected;
  };
  const Case cases[] = {
      {" yes ", false, true}, {"Y", true, true},       {"Y", false, false}, {"", false, false},
      {"", true, true},       {"-1", false, true},     {"On", false, true}, {"tRUE", false, true},
      {"1", false, true},     {"off", true, false},    {"0", true, false},  {"No", true, false},
      {"FALSE", true, false}, {"\tyes", false, false},  // a tab is not a blank here
      {"2", true, true},      {"2", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseBool(c.text, c.defaultValue), c.expected)
        << "'" << c.text << "' with default " << c.defaultValue;
  }
}

TEST(Conversions, ParseInt32ReadsDecimalRoundedHalfToEvenAndHex) {
  struct Case {
    const char* text;
    std::int32_t defaultValue;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"", 10, 10},
      {"abc", 10, 10},
      {" 42 ", 10, 42},
      {"-7", 0, -7},
      {"+7", 0, 7},
      {"2.5", 0, 2},
      {"3.5", 0, 4},
      {"-2.5", 9, -2},
      {"2.51", 0, 3},
      {".5", 9, 0},
      {"7.", 0, 7},
      {"&h0000012C", 0, 300},
      {"&H1f", 0, 31},
      {"&hFFFFFFFF", 0, -1},  // the top bit set: two's complement
      {"&h80000000", 0, INT32_MIN},
      {"&h100000000", 5, 5},  // more than 32 bits
      {"&h", 5, 5},
      {"&hxyz", 5, 5},
      {"2147483647", 0, INT32_MAX},
      {"2147483648", 5, 5},
      {"-2147483648", 0, INT32_MIN},
      {"-2147483649", 5, 5},
      {"2147483647.5", 5, 5},  // rounds beyond the range
      {"12abc", 5, 5},
      {"1 2", 5, 5},
      {"1e3", 5, 5},
      {"1,000", 5, 5},
      {"-", 5, 5},
      {".", 5, 5},
      {"- 1", 5, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInt32(c.text, c.defaultValue), c.expected) << "'" << c.text << "'";
  }
}

TEST(Conversions, ParseInt16KeepsToSixteenBits) {
  EXPECT_EQ(ParseInt16("40000", 2), 2);
  EXPECT_EQ(ParseInt16("32767", 2), 32767);
  EXPECT_EQ(ParseInt16("-32768", 2), -32768);
  EXPECT_EQ(ParseInt16("32767.5", 2), 2);
  EXPECT_EQ(ParseInt16("&h7FFF", 2), 32767);
  EXPECT_EQ(ParseInt16("&hFFFF", 2), 2);  // 65535 as a 32-bit pattern: out of range
  EXPECT_EQ(ParseInt16("&hFFFFFFFF", 2), -1);
  EXPECT_EQ(ParseInt16(" 60 ", 2), 60);
}

TEST(Conversions, LeadingNumberTakesTheNumberAtTheStartAndSkipsBlanks) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"12abc", 12}, {" 1 2 ", 12}, {"abc", 0},     {"", 0},     {"-3.75x", -3.75},
      {"\t7", 7},    {"&h10z", 16}, {"2.5.1", 2.5}, {"- 4", -4}, {"+", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << "'" << c.text << "'";
  }
}

TEST(Conversions, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {{0.5, 0},  {1.5, 2},    {2.5, 2},
                                             {-0.5, 0}, {-1.5, -2},  {-2.5, -2},
                                             {2.49, 2}, {-2.51, -3}, {7, 7}};
  for (auto [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(Conversions, YesNoWritesTheProgramsBooleanWords) {
  EXPECT_EQ(YesNo(true), "Yes");
  EXPECT_EQ(YesNo(false), "No");
  EXPECT_TRUE(ParseBool(YesNo(true), false));
  EXPECT_FALSE(ParseBool(YesNo(false), true));
}

}  // namespace
}  // namespace pav::document
