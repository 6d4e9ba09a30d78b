#include "fleet/preflight.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace pav::fleet {
namespace {

using platform::Bitmap;
using platform::LoadFailure;
using platform::LoadOutcome;

Bitmap Filled(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  Bitmap picture;
  picture.width = width;
  picture.height = height;
  for (int i = 0; i < width * height; ++i) picture.pixels.insert(picture.pixels.end(), {r, g, b});
  return picture;
}

void Paint(Bitmap& picture, int x, int y, unsigned char r, unsigned char g, unsigned char b) {
  auto at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
  picture.pixels[at] = r;
  picture.pixels[at + 1] = g;
  picture.pixels[at + 2] = b;
}

TEST(PreflightClassify, OutcomesAndPicturesNameTheState) {
  struct Case {
    LoadOutcome outcome;
    bool blank;
    PageState state;
  };
  const Case cases[] = {
      {{LoadFailure::None, 0}, false, PageState::Loaded},
      {{LoadFailure::None, 0}, true, PageState::Blank},
      {{LoadFailure::Empty, 0}, false, PageState::Blank},
      {{LoadFailure::HttpStatus, 404}, false, PageState::HttpError},
      {{LoadFailure::HttpStatus, 500}, false, PageState::HttpError},
      {{LoadFailure::HttpStatus, 401}, false, PageState::LoginAsked},
      {{LoadFailure::HttpStatus, 407}, false, PageState::LoginAsked},
      {{LoadFailure::Network, 0}, false, PageState::NetworkError},
      {{LoadFailure::Certificate, 0}, false, PageState::CertificateRefused},
      {{LoadFailure::Refused, 0}, false, PageState::Refused},
      {{LoadFailure::TimedOut, 0}, false, PageState::TimedOut},
      {{LoadFailure::Unresponsive, 0}, false, PageState::NotResponding},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyPage(c.outcome, c.blank), c.state)
        << platform::DescribeLoadOutcome(c.outcome) << " blank " << c.blank;
    EXPECT_EQ(IsBadState(c.state), c.state != PageState::Loaded);
  }
}

TEST(PreflightPictures, BlankMeansOneColourWithinNoise) {
  Bitmap white = Filled(8, 6, 255, 255, 255);
  EXPECT_TRUE(IsBlankPicture(white));
  Paint(white, 7, 5, 240, 250, 245);  // rounding noise
  EXPECT_TRUE(IsBlankPicture(white));
  Paint(white, 3, 2, 0, 0, 0);  // one dark pixel of text is content
  EXPECT_FALSE(IsBlankPicture(white));
  EXPECT_TRUE(IsBlankPicture(Bitmap{}));  // nothing to see
  Bitmap cut = Filled(8, 6, 0, 0, 0);
  cut.pixels.resize(10);
  EXPECT_TRUE(IsBlankPicture(cut));  // not a whole picture
}

TEST(PreflightPictures, ChangeIsTheShareOfPixelsThatDiffer) {
  const Bitmap before = Filled(10, 10, 20, 40, 60);
  Bitmap after = before;
  EXPECT_DOUBLE_EQ(PictureChange(before, after), 0.0);
  Paint(after, 0, 0, 30, 50, 70);  // within the tolerance
  EXPECT_DOUBLE_EQ(PictureChange(before, after), 0.0);
  for (int x = 0; x < 10; ++x) Paint(after, x, 9, 255, 40, 60);
  EXPECT_DOUBLE_EQ(PictureChange(before, after), 0.1);
  EXPECT_DOUBLE_EQ(PictureChange(before, Filled(10, 11, 20, 40, 60)), 1.0);
}

TEST(PreflightJudge, ComparesWithThePreviousPictureAgainstTheThreshold) {
  const PlannedPage page{2, "http://host/a", false, ""};
  Bitmap previous = Filled(10, 10, 255, 255, 255);
  Paint(previous, 5, 5, 0, 0, 0);
  Bitmap now = previous;
  for (int x = 0; x < 10; ++x) Paint(now, x, 0, 0, 0, 200);

  const PageResult same = JudgePage(page, {}, previous, previous, 0.05);
  EXPECT_EQ(same.state, PageState::Loaded);
  EXPECT_FALSE(same.changed);
  EXPECT_DOUBLE_EQ(*same.change, 0.0);

  const PageResult moved = JudgePage(page, {}, now, previous, 0.05);
  EXPECT_TRUE(moved.changed);
  EXPECT_EQ(TileTitle(moved), "2  loaded  changed 10%\nhttp://host/a");
  EXPECT_FALSE(JudgePage(page, {}, now, previous, 0.10).changed);  // at the threshold

  const PageResult first = JudgePage(page, {}, now, std::nullopt, 0.05);
  EXPECT_FALSE(first.change.has_value());
  EXPECT_FALSE(first.changed);

  const PageResult white = JudgePage(page, {}, Filled(10, 10, 255, 255, 255), std::nullopt, 0.05);
  EXPECT_EQ(white.state, PageState::Blank);
  EXPECT_EQ(white.detail, "blank (one colour only)");
  // A failed load's error page is not judged by its picture.
  const PageResult missing =
      JudgePage(page, {LoadFailure::HttpStatus, 404}, Filled(10, 10, 255, 255, 255), {}, 0.05);
  EXPECT_EQ(missing.state, PageState::HttpError);
  EXPECT_EQ(missing.detail, "HTTP 404");
}

TEST(PreflightPlan, TheShowsListsRefuseBeforeAnyLoad) {
  document::Presentation show;
  show.Pages = {{"http://good.example/a"},
                {"  "},
                {"http://elsewhere.example/"},
                {"http://good.example/private/x"}};
  show.Includes = {{"http://good.example/"}};
  show.Excludes = {{"http://good.example/private"}};
  const std::vector<PlannedPage> plan = PlanCheck(show);
  ASSERT_EQ(plan.size(), 3u);  // the page without an address is skipped
  EXPECT_EQ(plan[0].number, 1);
  EXPECT_FALSE(plan[0].refused);
  EXPECT_EQ(plan[1].number, 3);
  EXPECT_TRUE(plan[1].refused);
  EXPECT_EQ(plan[2].number, 4);
  EXPECT_TRUE(plan[2].refused);
  EXPECT_EQ(plan[2].rule, "refused by exclude 1");

  const PageResult refused = JudgePage(plan[1], {}, std::nullopt, std::nullopt, 0.02);
  EXPECT_EQ(refused.state, PageState::Refused);
  EXPECT_EQ(refused.outcome.failure, LoadFailure::Refused);
  EXPECT_TRUE(RefusedByShow(show, "http://elsewhere.example/next"));

  show.AllowRestrictions = false;
  EXPECT_FALSE(PlanCheck(show)[1].refused);
  EXPECT_FALSE(RefusedByShow(show, "http://elsewhere.example/next"));
}

TEST(PreflightArguments, OptionsAndTheirErrors) {
  const CheckRequest none = ParseCheckArguments({"/s"});
  EXPECT_FALSE(none.wanted);

  const CheckRequest plain = ParseCheckArguments({"--check", "/shows/hall.pvx"});
  ASSERT_TRUE(plain.wanted);
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(plain.options.outputFolder, "/shows/hall-check");
  EXPECT_FALSE(plain.options.sizeGiven);

  const CheckRequest full =
      ParseCheckArguments({"--size", "1920x1080", "--check", "show", "--out", "o", "--threshold",
                           "5", "--timeout", "12", "--verbose"});
  EXPECT_EQ(full.error, "");
  EXPECT_EQ(full.options.show, "show");
  EXPECT_EQ(full.options.outputFolder, "o");
  EXPECT_EQ(full.options.width, 1920);
  EXPECT_EQ(full.options.height, 1080);
  EXPECT_TRUE(full.options.sizeGiven);
  EXPECT_DOUBLE_EQ(full.options.threshold, 0.05);
  EXPECT_EQ(full.options.timeoutSeconds, 12);

  const std::pair<std::vector<std::string>, std::string> errors[] = {
      {{"--check"}, "--check needs a value"},
      {{"--check", "a", "--size", "12x"},
       "--size \"12x\" is not WIDTHxHEIGHT in pixels (64 to 16384)"},
      {{"--check", "a", "--size", "20x20"},
       "--size \"20x20\" is not WIDTHxHEIGHT in pixels (64 to 16384)"},
      {{"--check", "a", "--threshold", "101"},
       "--threshold \"101\" is not a percentage from 0 to 100"},
      {{"--check", "a", "--threshold", "x"}, "--threshold \"x\" is not a percentage from 0 to 100"},
      {{"--check", "a", "--timeout", "0"},
       "--timeout \"0\" is not a number of seconds from 1 to 3600"},
      {{"--check", "a", "/s"}, "--check does not take /s"},
      {{"--check", "a", "--check", "b"}, "--check takes one show"},
  };
  for (const auto& [arguments, error] : errors)
    EXPECT_EQ(ParseCheckArguments(arguments).error, error);
  EXPECT_EQ(DefaultOutputFolder("show.v1/hall"), "show.v1/hall-check");
}

TEST(PreflightReport, StatusFileAndExitStatus) {
  CheckReport report;
  report.show = "hall.pvx";
  report.width = 800;
  report.height = 600;
  report.threshold = 0.02;
  report.sheet = "contact-sheet.png";
  PageResult good;
  good.number = 1;
  good.address = "http://host/\"quoted\"";
  good.detail = "loaded";
  good.picture = "pages/a.png";
  good.change = 0.5;
  good.changed = true;
  report.pages.push_back(good);
  EXPECT_EQ(CheckExitStatus(report), 0);  // a change is reported, not a failure

  PageResult missing;
  missing.number = 2;
  missing.address = "http://host/\xff";  // not UTF-8: replaced, not thrown
  missing.state = PageState::HttpError;
  missing.outcome = {LoadFailure::HttpStatus, 404};
  missing.detail = "HTTP 404";
  report.pages.push_back(missing);
  EXPECT_EQ(CheckExitStatus(report), 1);
  EXPECT_EQ(SummaryLine(report), "2 pages: 1 loaded, 1 bad, 1 changed");

  const nlohmann::json doc = nlohmann::json::parse(ReportJson(report));
  EXPECT_EQ(doc["ok"], false);
  EXPECT_EQ(doc["width"], 800);
  EXPECT_EQ(doc["sheet"], "contact-sheet.png");
  ASSERT_EQ(doc["pages"].size(), 2u);
  EXPECT_EQ(doc["pages"][0]["address"], "http://host/\"quoted\"");
  EXPECT_EQ(doc["pages"][0]["state"], "loaded");
  EXPECT_EQ(doc["pages"][0]["change"], 0.5);
  EXPECT_EQ(doc["pages"][0]["changed"], true);
  EXPECT_FALSE(doc["pages"][0].contains("httpStatus"));
  EXPECT_EQ(doc["pages"][1]["state"], "http-error");
  EXPECT_EQ(doc["pages"][1]["bad"], true);
  EXPECT_EQ(doc["pages"][1]["httpStatus"], 404);
  EXPECT_TRUE(doc["pages"][1]["picture"].is_null());
  EXPECT_TRUE(doc["pages"][1]["change"].is_null());
}

TEST(PreflightPictures, FileNamesFollowTheAddress) {
  EXPECT_EQ(PictureFileName("http://a/"), PictureFileName("http://a/"));
  EXPECT_NE(PictureFileName("http://a/"), PictureFileName("http://b/"));
  EXPECT_EQ(PictureFileName("").size(), std::string("page-0123456789abcdef.png").size());
}

}  // namespace
}  // namespace pav::fleet
