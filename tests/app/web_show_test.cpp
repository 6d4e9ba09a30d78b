#include "app/web_show.h"

#include <gtest/gtest.h>

#include "app/presentation_io.h"
#include "app/program.h"
#include "app/quit.h"
#include "document/file_commands.h"
#include "document/web_show.h"
#include "platform/digest.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

constexpr const char* kAddress = "https://shows.test/lobby.pvx";
constexpr const char* kMachineKey = "SOFTWARE\\Merovane\\Pavorel";

void Serve(test::RunHarness& h, const std::string& address, const std::string& text,
           const std::string& etag) {
  platform::WebResponse answer;
  answer.status = 200;
  answer.etag = etag;
  answer.body = Bytes(text.begin(), text.end());
  h.sim.web.served[address] = answer;
}

const std::string kShow = "[Pavix]\nShowIntro=No\n[Page1]\nURL=http://one.test/\n";

std::string FileText(test::RunHarness& h, const std::string& path) {
  const std::optional<Bytes> bytes = h.sim.Get().files->ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(missing)");
}

// After a reboot without network, the copy the last run verified plays; a copy changed
// behind the program's back does not.
TEST(WebShow, TheLocalCopyPlaysWithoutNetworkAndOnlyWhenItMatchesItsRecord) {
  test::RunHarness h;
  Serve(h, kAddress, kShow, "\"v1\"");
  h.Start(kAddress);
  h.Seconds(3);
  ASSERT_EQ(h.OnShow(), "http://one.test/") << h.Explain();
  EXPECT_EQ(h.program.presentation.SourceAddress, kAddress);
  const std::string copy = h.program.webShow.paths.copy;
  EXPECT_EQ(h.program.presentation.FilePath, copy);
  EndProgram(h.program);
  // Nothing of the ended program ticks on: not its polls either.
  EXPECT_EQ(h.sim.clock.TimerCount(), 0u);

  h.sim.web.serverDown = true;
  {
    Program again{h.sim.Get()};
    StartProgram(again, kAddress);
    h.Seconds(3);
    EXPECT_EQ(again.presentation.Pages.size(), 1u);
    EXPECT_EQ(h.OnShow(), "http://one.test/") << DescribeShowSource(again);
    EXPECT_EQ(again.webShow.counters.refusals, 1);
    EndProgram(again);
  }

  const std::string tampered = FileText(h, copy) + "[Page2]\r\nURL=http://planted.test/\r\n";
  h.sim.Get().files->WriteFile(copy, Bytes(tampered.begin(), tampered.end()));
  {
    Program again{h.sim.Get()};
    StartProgram(again, kAddress);
    h.Seconds(3);
    EXPECT_TRUE(again.presentation.Pages.empty()) << DescribeShowSource(again);
    EXPECT_FALSE(h.sim.Get().files->Stamp(copy));
    EndProgram(again);
  }
}

// A copy kept by an older version, made before local pages were dropped, has a record that
// matches it; it is not played, since a 304 would keep its file: page for good.
TEST(WebShow, ACopyHoldingALocalPageIsNotPlayedEvenWithAMatchingRecord) {
  test::RunHarness h;
  Serve(h, kAddress, kShow, "\"v1\"");
  h.Start(kAddress);
  h.Seconds(3);
  const document::CopyPaths paths = h.program.webShow.paths;
  EndProgram(h.program);

  const std::string old = FileText(h, paths.copy) + "[Page2]\r\nURL=file:///etc/passwd\r\n";
  const document::CopyRecord record{kAddress, "\"v1\"", "", platform::Sha256Hex(old)};
  const std::string recordText = document::CopyRecordText(record);
  h.sim.Get().files->WriteFile(paths.copy, Bytes(old.begin(), old.end()));
  h.sim.Get().files->WriteFile(paths.record, Bytes(recordText.begin(), recordText.end()));
  h.sim.web.serverDown = true;
  Program again{h.sim.Get()};
  StartProgram(again, kAddress);
  h.Seconds(3);
  EXPECT_TRUE(again.presentation.Pages.empty()) << DescribeShowSource(again);
  EXPECT_FALSE(h.sim.Get().files->Stamp(paths.copy));
  EndProgram(again);
}

// A web show is never written where it came from: Save asks for a local file.
TEST(WebShow, SaveWritesALocalFileAndLeavesTheCopyAlone) {
  test::RunHarness h;
  Serve(h, kAddress, kShow, "\"v1\"");
  h.Start(kAddress);
  h.Seconds(3);
  const std::string copy = h.program.webShow.paths.copy;
  const std::string before = FileText(h, copy);

  const std::string local = h.sim.Root() + "current/kept.pvx";
  h.sim.ExpectSaveFile(local);
  document::FileCommandContext ctx{h.sim.Get(), h.program.presentation, {}};
  ctx.hooks.savePresentation = [&h](const std::string& path) { SavePresentation(h.program, path); };
  document::FileCommand(ctx, document::FileCommandKind::Save);

  ASSERT_FALSE(h.sim.dialogs.log.empty());
  EXPECT_EQ(h.sim.dialogs.log.back(), "SaveFile \"Save As a local file\"");
  EXPECT_EQ(FileText(h, copy), before);
  EXPECT_NE(FileText(h, local).find("URL=http://one.test/"), std::string::npos);
  EXPECT_EQ(h.program.presentation.FilePath, local);
  EXPECT_TRUE(h.program.presentation.SourceAddress.empty());
  // A local file from now on: polls end, and the file is watched.
  h.Seconds(1);
  EXPECT_FALSE(h.program.webShow.active);
  EXPECT_EQ(h.sim.fileWatch.watched, local);
}

// The default presentation setting may name the address: a plain start, the screen saver
// and the configuration mode all play it, and no default file is written for it.
TEST(WebShow, TheDefaultPresentationSettingMayBeAWebAddress) {
  for (const char* arguments : {"", "/s"}) {
    test::RunHarness h;
    h.SetMachineValue(kMachineKey, "DefaultFile", kAddress);
    Serve(h, kAddress, kShow, "\"v1\"");
    h.Start(arguments);
    h.Seconds(5);
    EXPECT_EQ(h.program.presentation.SourceAddress, kAddress) << arguments;
    EXPECT_EQ(h.OnShow(), "http://one.test/") << arguments << "\n" << h.Explain();
    EXPECT_FALSE(h.sim.Get().files->Stamp(kAddress)) << arguments;
  }
}

TEST(WebShow, PlainHttpIsFetchedOnlyWithTheSettingOrAnExpectedHash) {
  const std::string plain = "http://shows.test/lobby.pvx";
  {
    test::RunHarness h;
    Serve(h, plain, kShow, "");
    h.Start(plain);
    h.Seconds(3);
    EXPECT_TRUE(h.sim.web.log.empty());
    EXPECT_EQ(h.program.webShow.lastRefusal.find("plain http"), 0u);
  }
  {
    test::RunHarness h;
    h.SetMachineValue(kMachineKey, "AllowPlainHttp", "Yes");
    Serve(h, plain, kShow, "");
    h.Start(plain);
    h.Seconds(3);
    EXPECT_EQ(h.OnShow(), "http://one.test/") << h.Explain();
  }
}

}  // namespace
}  // namespace pav::app
