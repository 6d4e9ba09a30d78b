#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace pav::platform {
namespace {

TEST(TextEncoding, DetectionFollowsTheByteOrderMarkThenUtf8Validity) {
  const std::pair<std::string, TextEncoding> cases[] = {
      {"plain", TextEncoding::Utf8},
      {"caf\xC3\xA9", TextEncoding::Utf8},
      {"\xEF\xBB\xBF[x]", TextEncoding::Utf8Bom},
      {"\xFF\xFE[\0", TextEncoding::Utf16Le},
      {"\xFE\xFF\0[", TextEncoding::Utf16Be},
      {"caf\xE9", TextEncoding::Windows1252},
      {"\xC0\xAF", TextEncoding::Windows1252},      // overlong
      {"\xED\xA0\x80", TextEncoding::Windows1252},  // a surrogate
      {"\xF4\x90\x80\x80", TextEncoding::Windows1252},
      {"", TextEncoding::Utf8},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(DetectEncoding(bytes), expected) << bytes;
  }
}

TEST(TextEncoding, EveryWindows1252ByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string text = DecodeText(all, TextEncoding::Windows1252);
  EXPECT_TRUE(IsValidUtf8(text));
  EXPECT_EQ(EncodeText(text, TextEncoding::Windows1252), all);
  EXPECT_EQ(DecodeText("\x80\x9F", TextEncoding::Windows1252), "€Ÿ");
  EXPECT_EQ(EncodeText("Ł", TextEncoding::Windows1252), std::nullopt);
  EXPECT_EQ(EncodeText("\xFF", TextEncoding::Utf8), std::nullopt);  // not UTF-8 to begin with
}

TEST(TextEncoding, Utf16KeepsSurrogatePairsAndMarksBrokenUnits) {
  std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E
  auto le = EncodeText("a" + clef, TextEncoding::Utf16Le);
  ASSERT_TRUE(le);
  EXPECT_EQ(*le, std::string("a\0\x34\xD8\x1E\xDD", 6));
  EXPECT_EQ(DecodeText(*le, TextEncoding::Utf16Le), "a" + clef);
  auto be = EncodeText("a" + clef, TextEncoding::Utf16Be);
  EXPECT_EQ(DecodeText(*be, TextEncoding::Utf16Be), "a" + clef);
  EXPECT_EQ(DecodeText(std::string("\x34\xD8"
                                   "a\0",
                                   4),
                       TextEncoding::Utf16Le),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(DecodeText(std::string("a\0b", 3), TextEncoding::Utf16Le), "a\xEF\xBF\xBD");
  EXPECT_EQ(DecodeFile("\xFF\xFE" + std::string("h\0i\0", 4)), "hi");
}

TEST(TextEncoding, AsciiFoldingChangesOnlyAsciiLetters) {
  // Bytes of other characters (here "É" and "é" in UTF-8) and the neighbours of the
  // letter ranges ('@', '[', '`', '{') stay as they are.
  EXPECT_EQ(AsciiLowered("HTTP://Ex.COM/\xC3\x89@[`{"), "http://ex.com/\xC3\x89@[`{");
  EXPECT_EQ(AsciiUppered("http://ex.com/\xC3\xA9@[`{"), "HTTP://EX.COM/\xC3\xA9@[`{");
  struct Case {
    const char* text;
    const char* other;
    bool equal;
    bool startsWith;
  };
  for (const Case& c :
       {Case{"Software\\Pavix", "SOFTWARE\\pavix", true, true},
        Case{"http://ex.com/", "HTTP://", false, true}, Case{"http", "http://", false, false},
        Case{"", "", true, true}, Case{"\xC3\x89", "\xC3\xA9", false, false}}) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.text, c.other), c.equal) << c.text << " " << c.other;
    EXPECT_EQ(StartsWithIgnoringAsciiCase(c.text, c.other), c.startsWith)
        << c.text << " " << c.other;
  }
}

TEST(TextEncoding, UpperCaseCoversLatinGreekAndCyrillicLetters) {
  EXPECT_EQ(ToUpperText("abz àéþ ÿ ß"), "ABZ ÀÉÞ Ÿ ß");
  EXPECT_EQ(ToUpperText("ąćłńźž"), "ĄĆŁŃŹŽ");
  EXPECT_EQ(ToUpperText("αβγ ς"), "ΑΒΓ Σ");
  EXPECT_EQ(ToUpperText("привет ё"), "ПРИВЕТ Ё");
  EXPECT_EQ(ToUpperText("1-_÷×"), "1-_÷×");
  EXPECT_EQ(ToUpperText("a\xFF"
                        "b"),
            "A\xFF"
            "B");  // malformed bytes stay as they were
}

}  // namespace
}  // namespace pav::platform
