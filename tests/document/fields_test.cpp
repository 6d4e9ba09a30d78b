#include "document/fields.h"

#include <gtest/gtest.h>

namespace pav::document {
namespace {

struct FieldCase {
  const char* text;
  int n;
  const char* separator;
  const char* expected;
};

TEST(Fields, NthFieldCutsAtEverySeparatorAndCountsEmptyFields) {
  const FieldCase cases[] = {
      {"/S 123", 2, " ", "123"},  {"/P  123", 2, " ", ""},  // two blanks: the second field is empty
      {"/P  123", 3, " ", "123"}, {"a,b,c", 3, ",", "c"},
      {"a,b,c,", 3, ",", "c"},  // a final separator is not doubled
      {"a,b,c", 4, ",", ""},      {"a::b::c", 2, "::", "b"},
      {"", 1, ",", ""},           {"abc", 1, "", ""},
      {"abc", 0, ",", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NthField(c.text, c.n, c.separator), c.expected)
        << "'" << c.text << "' field " << c.n << " at '" << c.separator << "'";
  }
}

TEST(Fields, NthQuotedFieldKeepsSeparatorsAndQuotesInsideQuotes) {
  const FieldCase cases[] = {
      {"\"C:\\My Shows\\a.pvx\" /x", 1, " ", "\"C:\\My Shows\\a.pvx\""},
      {"\"C:\\My Shows\\a.pvx\" /x", 2, " ", "/x"},
      {"prog \"a b\" c", 2, " ", "\"a b\""},
      {"prog \"a b\" c", 3, " ", "c"},
      {"\"unclosed a b", 1, " ", ""},  // the appended separator falls inside the quotes
      {"a b", 1, " ", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NthQuotedField(c.text, c.n, c.separator, "\""), c.expected)
        << "'" << c.text << "' field " << c.n;
  }
}

TEST(Fields, ReplaceAllReplacesLeftToRightWithoutRescanning) {
  EXPECT_EQ(ReplaceAll("aXbXc", "X", "YY"), "aYYbYYc");
  EXPECT_EQ(ReplaceAll("XX", "X", "X"), "XX");
  EXPECT_EQ(ReplaceAll("", "X", "Y"), "");
  EXPECT_EQ(ReplaceAll("abc", "", "Y"), "abc");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");  // occurrences do not overlap
  EXPECT_EQ(ReplaceAll("{TempPath}\\help", "{TempPath}\\", "/tmp/p/"), "/tmp/p/help");
  EXPECT_EQ(ReplaceAll("x", "x", "xx"), "xx");
}

TEST(Fields, CaseAndBlankHelpersHandleAccentedLettersAndOnlySpaces) {
  EXPECT_EQ(ToUpper("pavix été ÿ"), "PAVIX ÉTÉ Ÿ");
  EXPECT_TRUE(EqualsIgnoreCase("Page1", "PAGE1"));
  EXPECT_TRUE(EqualsIgnoreCase("Éa", "éA"));
  EXPECT_FALSE(EqualsIgnoreCase("Page1", "Page2"));
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");  // only spaces are blanks here
  EXPECT_EQ(TrimSpaces("   "), "");
}

}  // namespace
}  // namespace pav::document
