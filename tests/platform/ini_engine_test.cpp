#include "platform/ini_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <ostream>

#include "platform/forwarding_file_system.h"
#include "platform/posix_file_system.h"
#include "support/temp_folder.h"

namespace pav::platform {
namespace {

// Counts reads and can make the atomic replacement or the read fail.
class ScriptedFiles : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::optional<Bytes> ReadFile(const std::string& path) override {
    ++reads;
    if (failReads) return std::nullopt;
    return inner_.ReadFile(path);
  }
  bool ReplaceFileAtomically(const std::string& path, const Bytes& bytes) override {
    ++replacements;
    return !failReplacements && inner_.ReplaceFileAtomically(path, bytes);
  }
  int reads = 0;
  int replacements = 0;
  bool failReads = false;
  bool failReplacements = false;
};

struct LineEnding {
  const char* name;
  const char* bytes;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const LineEnding& row, std::ostream* os) {
  *os << row.name;
}

std::string Lines(std::initializer_list<const char*> lines, const std::string& ending) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + ending;
  return text;
}

// One contract for every kind of line ending an existing file may use.
class IniEngineContract : public ::testing::TestWithParam<LineEnding> {
 protected:
  std::string L(std::initializer_list<const char*> lines) { return Lines(lines, GetParam().bytes); }
  std::string Make(const std::string& bytes) { return temp.Write("show.pvx", bytes); }
  std::string Disk() { return temp.Read("show.pvx"); }

  test::TempFolder temp;
  PosixFileSystem posix;
  ScriptedFiles files{posix};
  // Looks at the stamp at every access, so that a change made just before is seen.
  std::unique_ptr<IniEngine> engine =
      std::make_unique<IniEngine>(files, std::chrono::microseconds(0));
};

TEST_P(IniEngineContract, ReadsNamesWithoutRegardToCaseAndOnlyInsideSections) {
  std::string file =
      Make(L({";This is a Pavorel file", "HomeURL=outside", "[Pavix]", "  HomeURL = http://x/a b  ",
              "autohome=Yes", "", "no equals sign", "=nokey", "[Page1]", "URL=first", "url=second",
              "Empty=", "[ page1 ]", "URL=duplicate", "Time=30", "[Straße]", "Schlüssel=1"}));
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"Pavix", "HomeURL", "http://x/a b"},
      {"PAVIX", "homeurl", "http://x/a b"},
      {"Pavix", "AutoHome", "Yes"},
      {"Page1", "URL", "first"},  // first key wins
      {"PAGE1", "Time", ""},      // a repeated section is not read
      {"Page1", "Empty", ""},
      {"Pavix", "no equals sign", ""},
      {"Pavix", "", ""},
      {"Missing", "URL", ""},
      {"Pavix", "Missing", ""},
      {"STRASSE", "x", ""},
      {"STRAßE", "SCHLÜSSEL", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine->ReadString(c.section, c.key, file), c.expected)
        << "[" << c.section << "] " << c.key;
  }
  EXPECT_EQ(engine->ReadString("Pavix", "HomeURL", temp.File("missing.pvx")), "");
}

// The section reads agree with ReadString: what they list is what a key read gives.
TEST_P(IniEngineContract, SectionReadsListWhatKeyReadsSeeInFileOrder) {
  std::string file = Make(
      L({"Outside=1", "[Pavix]", " HomeURL = http://x/ ", "; note", "plain", "AutoHome=Yes",
         "HOMEURL=second", "[Page1]", "URL=a", "Empty=", "[ page1 ]", "URL=duplicate", "[Tool]"}));
  using Keys = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(engine->ReadSection("pavix", file),
            (Keys{{"HomeURL", "http://x/"}, {"AutoHome", "Yes"}}));
  EXPECT_EQ(engine->ReadSection("PAGE1", file), (Keys{{"URL", "a"}, {"Empty", ""}}));
  EXPECT_EQ(engine->ReadSection("Tool", file), Keys{});
  EXPECT_EQ(engine->ReadSection("Missing", file), Keys{});
  EXPECT_EQ(engine->ReadSectionNames(file), (std::vector<std::string>{"Pavix", "Page1", "Tool"}));
  EXPECT_EQ(engine->ReadSectionNames(temp.File("missing.pvx")), std::vector<std::string>{});

  // A long section (past the few keys compared one by one) still keeps each name once.
  std::string text = L({"[Many]"});
  for (int i = 0; i < 40; ++i)
    text += L({("K" + std::to_string(i % 30) + "=" + std::to_string(i)).c_str()});
  file = Make(text);
  const Keys many = engine->ReadSection("Many", file);
  ASSERT_EQ(many.size(), 30u);
  EXPECT_EQ(many[29], (std::pair<std::string, std::string>{"K29", "29"}));

  // A held change is in the parse the reads come from.
  ASSERT_TRUE(engine->WriteString("Many", "K0", "new", file));
  ASSERT_TRUE(engine->WriteString("Added", "A", "1", file));
  EXPECT_EQ(engine->ReadSection("Many", file)[0].second, "new");
  EXPECT_EQ(engine->ReadSectionNames(file), (std::vector<std::string>{"Many", "Added"}));
}

TEST_P(IniEngineContract, WritesPlaceKeysAndSectionsAndKeepEveryUntouchedLine) {
  std::string file = Make(L({";comment", "[Pavix]", "HomeURL = old   ", "  AutoLoop=Yes", "",
                             "; about pages", "[Page1]", "URL=a", "[Page2]", "URL=b"}));
  const std::string e = GetParam().bytes;
  EXPECT_TRUE(engine->WriteString("PAVIX", "homeurl", "new", file));
  EXPECT_EQ(Disk(), L({";comment", "[Pavix]", "HomeURL = new", "  AutoLoop=Yes", "",
                       "; about pages", "[Page1]", "URL=a", "[Page2]", "URL=b"}));

  engine->WriteString("Pavix", "DefaultTime", "10", file);  // after the section's last key
  engine->WriteString("Page1", "Time", "30", file);
  engine->WriteString("Page3", "URL", "c", file);  // a new section goes at the end
  engine->WriteString("Page2", "URL", "b", file);  // the same value: nothing changes
  engine->Flush(file);
  EXPECT_EQ(Disk(), L({";comment", "[Pavix]", "HomeURL = new", "  AutoLoop=Yes", "DefaultTime=10",
                       "", "; about pages", "[Page1]", "URL=a", "Time=30", "[Page2]", "URL=b",
                       "[Page3]", "URL=c"}));
  EXPECT_EQ(engine->ReadString("page3", "url", file), "c");
  EXPECT_EQ(engine->ReadString("Pavix", "HomeURL", file), "new");
}

TEST_P(IniEngineContract, AFileWithoutAFinalLineEndGetsOneBeforeANewLine) {
  const std::string e = GetParam().bytes;
  std::string file = Make("[Pavix]" + e + "HomeURL=x");
  engine->WriteString("Pavix", "AutoHome", "No", file);
  EXPECT_EQ(Disk(), L({"[Pavix]", "HomeURL=x", "AutoHome=No"}));
  file = Make("[Pavix]");  // no line end to follow: a new file's CR LF
  engine->Flush(file);
  engine->WriteString("Page1", "URL", "a", file);
  EXPECT_EQ(Disk(), "[Pavix]\r\n[Page1]\r\nURL=a\r\n");
}

TEST_P(IniEngineContract, DeletingASectionRemovesEveryOccurrenceAndOnlyIts) {
  std::string file = Make(L({";head", "[Page1]", "URL=a", "", "[Page2]", "URL=b", "[page1]",
                             "URL=c", "[Page3]", "URL=d"}));
  EXPECT_TRUE(engine->DeleteSection("PAGE1", file));
  EXPECT_EQ(Disk(), L({";head", "[Page2]", "URL=b", "[Page3]", "URL=d"}));
  EXPECT_EQ(engine->ReadString("Page1", "URL", file), "");
  EXPECT_TRUE(engine->DeleteSection("Nothing", file));
  EXPECT_TRUE(engine->WriteString("Page1", "URL", "z", file));
  engine->Flush(file);
  EXPECT_EQ(Disk(), L({";head", "[Page2]", "URL=b", "[Page3]", "URL=d", "[Page1]", "URL=z"}));
}

TEST_P(IniEngineContract, AWindows1252FileStaysInItsCodePageWhileItCanHoldTheText) {
  const std::string e = GetParam().bytes;
  std::string old = ";\xA9 1999" + e + "[Pavix]" + e + "Title=Caf\xE9" + e;
  std::string file = Make(old);
  EXPECT_EQ(engine->ReadString("Pavix", "Title", file), "Café");
  engine->WriteString("Pavix", "Price", "5 €", file);
  EXPECT_EQ(Disk(), old + "Price=5 \x80" + e);

  engine->WriteString("Pavix", "Name", "Łódź", file);  // Ł is not in the code page
  engine->Flush(file);
  EXPECT_EQ(Disk(),
            ";© 1999" + e + "[Pavix]" + e + "Title=Café" + e + "Price=5 €" + e + "Name=Łódź" + e);
  EXPECT_EQ(engine->ReadString("Pavix", "Title", file), "Café");
}

TEST_P(IniEngineContract, AUtf16FileIsReadAndWrittenAsUtf16) {
  auto utf16 = [](const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  const std::string e = GetParam().bytes;
  const std::string euroLine("\xE9\0=\0\xAC\x20", 6);  // é=€
  std::string file =
      Make("\xFF\xFE" + utf16("[Pavix]" + e + "HomeURL=x" + e) + euroLine + utf16(e));
  EXPECT_EQ(engine->ReadString("Pavix", "HomeURL", file), "x");
  EXPECT_EQ(engine->ReadString("Pavix", "é", file), "€");
  engine->WriteString("Pavix", "HomeURL", "y", file);
  engine->WriteString("Pavix", "Name", "Łódź", file);
  engine->Flush(file);
  EXPECT_EQ(Disk(), "\xFF\xFE" + utf16("[Pavix]" + e + "HomeURL=y" + e) + euroLine + utf16(e) +
                        utf16("Name=") + std::string("\x41\x01\xF3\0d\0\x7A\x01", 8) + utf16(e));
  EXPECT_EQ(engine->ReadString("Pavix", "name", file), "Łódź");
}

TEST_P(IniEngineContract, AFileIsReadOncePerChange) {
  std::string file = Make(L({"[Pavix]", "A=1"}));
  for (int i = 0; i < 1000; ++i) engine->ReadString("Pavix", "A", file);
  EXPECT_EQ(files.reads, 1);

  engine->WriteString("Pavix", "B", "2", file);  // its own write is not read back
  engine->ReadString("Pavix", "B", file);
  EXPECT_EQ(files.reads, 1);

  Make(L({"[Pavix]", "A=changed"}));  // changed behind the engine's back
  EXPECT_EQ(engine->ReadString("Pavix", "A", file), "changed");
  EXPECT_EQ(files.reads, 2);

  engine->Flush(file);
  engine->ReadString("Pavix", "A", file);
  EXPECT_EQ(files.reads, 3);
}

TEST_P(IniEngineContract, AFailedReplacementLeavesTheOldFileWholeAndReadable) {
  std::string old = L({"[Pavix]", "HomeURL=old"});
  std::string file = Make(old);
  files.failReplacements = true;
  EXPECT_FALSE(engine->WriteString("Pavix", "HomeURL", "new", file));
  EXPECT_EQ(Disk(), old);
  EXPECT_EQ(engine->ReadString("Pavix", "HomeURL", file), "old");
  EXPECT_FALSE(engine->WriteString("Page1", "URL", "x", temp.File("new.pvx")));
  EXPECT_FALSE(std::filesystem::exists(temp.File("new.pvx")));
}

TEST_P(IniEngineContract, AFileThatCannotBeReadIsNeverOverwritten) {
  std::string old = L({"[Pavix]", "HomeURL=old"});
  std::string file = Make(old);
  files.failReads = true;
  EXPECT_EQ(engine->ReadString("Pavix", "HomeURL", file), "");
  EXPECT_FALSE(engine->WriteString("Pavix", "HomeURL", "new", file));
  EXPECT_FALSE(engine->DeleteSection("Pavix", file));
  EXPECT_EQ(Disk(), old);
}

INSTANTIATE_TEST_SUITE_P(LineEndings, IniEngineContract,
                         ::testing::Values(LineEnding{"CrLf", "\r\n"}, LineEnding{"Lf", "\n"},
                                           LineEnding{"Cr", "\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

class IniEngineFiles : public ::testing::Test {
 protected:
  test::TempFolder temp;
  PosixFileSystem posix;
  ScriptedFiles files{posix};
  std::unique_ptr<IniEngine> engine =
      std::make_unique<IniEngine>(files, std::chrono::microseconds(0));
};

TEST_F(IniEngineFiles, BetweenStampLooksOnlyWritesThroughThePlatformAreNoticed) {
  IniEngine slow(files, std::chrono::hours(1));
  CoherentFileSystem coherent(files, slow);
  std::string file = temp.Write("show.pvx", "[Pavix]\r\nA=1\r\n");
  EXPECT_EQ(slow.ReadString("Pavix", "A", file), "1");
  temp.Write("show.pvx", "[Pavix]\r\nA=22\r\n");  // another program
  EXPECT_EQ(slow.ReadString("Pavix", "A", file), "1");
  std::string third = "[Pavix]\r\nA=333\r\n";
  coherent.WriteFile(file, Bytes(third.begin(), third.end()));
  EXPECT_EQ(slow.ReadString("Pavix", "A", file), "333");
  temp.Write("show.pvx", "[Pavix]\r\nA=4444\r\n");
  slow.Flush(file);
  EXPECT_EQ(slow.ReadString("Pavix", "A", file), "4444");
}

TEST_F(IniEngineFiles, TheFirstWriteCreatesAUtf8FileWithCrLfLines) {
  std::string file = temp.File("new.pvx");
  EXPECT_TRUE(engine->WriteString("Pavix", "HomeURL", "http://é", file));
  EXPECT_EQ(temp.Read("new.pvx"), "[Pavix]\r\nHomeURL=http://é\r\n");
  EXPECT_TRUE(engine->WriteString("Pavix", "Empty", "", file));
  engine->Flush(file);
  EXPECT_EQ(temp.Read("new.pvx"), "[Pavix]\r\nHomeURL=http://é\r\nEmpty=\r\n");
  EXPECT_TRUE(engine->DeleteSection("Pavix", temp.File("other.pvx")));
  EXPECT_FALSE(std::filesystem::exists(temp.File("other.pvx")));  // a delete creates nothing
}

TEST_F(IniEngineFiles, AUtf16FileCutAfterAnOddByteStillTakesNewLinesOnWholeUnits) {
  std::string file = temp.Write("odd.ini", std::string("\xFF\xFE[\0S\0]\0x", 9));
  ASSERT_TRUE(engine->WriteString("S", "k", "v", file));
  IniEngine fresh(posix);
  EXPECT_EQ(fresh.ReadString("S", "k", file), "v");
  EXPECT_EQ(temp.Read("odd.ini"),
            std::string("\xFF\xFE[\0S\0]\0\xFD\xFF\r\0\n\0k\0=\0v\0\r\0\n\0", 24));
}

TEST_F(IniEngineFiles, TextThatCouldNotBeReadBackIsRefused) {
  std::string file = temp.Write("show.pvx", "[Pavix]\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case refused[] = {
      {"Pavix", "a=b", "1"},  {"Pa]vix", "a", "1"},   {"Pavix", "[a", "1"},   {"Pavix", ";a", "1"},
      {"Pavix", "a", "x\ny"}, {"Pavix", "a", "x\ry"}, {"Pa\nvix", "a", "1"},  {"Pavix", "a\n", "1"},
      {"  ", "a", "1"},       {"Pavix", " ", "1"},    {"Pavix", "a", "\xFF"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(engine->WriteString(c.section, c.key, c.value, file)) << c.key << "=" << c.value;
  }
  EXPECT_EQ(temp.Read("show.pvx"), "[Pavix]\r\n");
}

TEST_F(IniEngineFiles, HeldChangesAreSeenAtOnceAndWrittenAtTheNextFlush) {
  std::string file = temp.File("show.pvx");
  engine->WriteString("Pavix", "A", "1", file);
  for (int i = 2; i <= 100; ++i) engine->WriteString("Page" + std::to_string(i), "URL", "u", file);
  EXPECT_EQ(files.replacements, 1);  // a save costs one replacement, not one per key
  EXPECT_TRUE(engine->HasHeldChanges(file));
  EXPECT_EQ(engine->ReadString("Page100", "URL", file), "u");
  engine->Flush(file);
  EXPECT_EQ(files.replacements, 2);
  IniEngine fresh(posix);
  EXPECT_EQ(fresh.ReadString("Page100", "URL", file), "u");
}

TEST_F(IniEngineFiles, HeldChangesGoToDiskBeforeAnotherFileOrADirectAccessOrTheEnd) {
  std::string a = temp.File("a.ini"), b = temp.File("b.ini");
  CoherentFileSystem coherent(files, *engine);
  engine->WriteString("S", "k", "1", a);
  engine->WriteString("S", "k", "2", a);  // held
  engine->ReadString("S", "k", b);        // another file: a is written first
  EXPECT_EQ(temp.Read("a.ini"), "[S]\r\nk=2\r\n");

  engine->Flush(a);
  engine->WriteString("S", "k", "3", a);
  engine->WriteString("S", "k", "4", a);  // held
  auto direct = coherent.ReadFile(a);
  ASSERT_TRUE(direct);
  EXPECT_EQ(std::string(direct->begin(), direct->end()), "[S]\r\nk=4\r\n");

  engine->WriteString("S", "k", "5", a);  // held until the engine ends
  engine.reset();
  EXPECT_EQ(temp.Read("a.ini"), "[S]\r\nk=5\r\n");
}

TEST_F(IniEngineFiles, ChangesHeldWhileSomeoneElseRewroteTheFileGoOnTopOfTheirs) {
  std::string file = temp.File("show.pvx");
  engine->WriteString("Pavix", "A", "1", file);
  engine->WriteString("Pavix", "B", "2", file);  // held
  temp.Write("show.pvx", ";theirs\r\n[Other]\r\nX=1\r\n");
  engine->WriteString("Pavix", "C", "3", file);
  engine->Flush(file);
  EXPECT_EQ(temp.Read("show.pvx"), ";theirs\r\n[Other]\r\nX=1\r\n[Pavix]\r\nB=2\r\nC=3\r\n");
}

TEST_F(IniEngineFiles, MalformedBytesAfterAUtf8MarkReadAsReplacementsAndStayOnDisk) {
  // Found by the presentation fuzzer: such a value must read the same before and after a
  // save, and the lines no change touches keep their bytes.
  const std::string bytes =
      "\xEF\xBB\xBF[Pavix]\r\nHomeURL=a\x88"
      "b\r\n";
  std::string file = temp.Write("show.pvx", bytes);
  EXPECT_EQ(engine->ReadString("Pavix", "HomeURL", file),
            "a\xEF\xBF\xBD"
            "b");
  ASSERT_TRUE(engine->WriteString("Pavix", "Other", "1", file));
  engine->Flush(file);
  EXPECT_EQ(temp.Read("show.pvx"), bytes + "Other=1\r\n");
  EXPECT_EQ(engine->ReadString("Pavix", "HomeURL", file),
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(IniEngineFiles, AFileRemovedWhileChangesAreHeldIsNotBroughtBack) {
  std::string file = temp.Write("show.pvx", "[Pavix]\r\nA=0\r\n");
  ASSERT_TRUE(engine->WriteString("Pavix", "A", "1", file));  // at once
  ASSERT_TRUE(engine->WriteString("Pavix", "A", "2", file));  // held
  std::filesystem::remove(file);                              // someone removes it
  engine->Flush(file);
  EXPECT_FALSE(std::filesystem::exists(file));
  // A later write that finds no file makes one, as a first write does.
  EXPECT_TRUE(engine->WriteString("Pavix", "A", "3", file));
  EXPECT_EQ(temp.Read("show.pvx"), "[Pavix]\r\nA=3\r\n");
}

TEST_F(IniEngineFiles, AKeyWriteRefusesAReadOnlyFileAndLeavesItWhole) {
  std::string file = temp.Write("show.pvx", "[Pavix]\r\nA=0\r\n");
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_FALSE(engine->WriteString("Pavix", "A", "1", file));
  EXPECT_EQ(temp.Read("show.pvx"), "[Pavix]\r\nA=0\r\n");
  EXPECT_EQ(engine->ReadString("Pavix", "A", file), "0");
  // Clearing the attribute is what makes the file writable again.
  ASSERT_TRUE(posix.ClearAttributes(file));
  EXPECT_TRUE(engine->WriteString("Pavix", "A", "1", file));
  EXPECT_EQ(temp.Read("show.pvx"), "[Pavix]\r\nA=1\r\n");
}

}  // namespace
}  // namespace pav::platform
