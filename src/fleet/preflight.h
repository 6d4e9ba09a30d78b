#pragma once
// The preflight check of a show ("pavorel --check SHOW"): every page loaded once at the
// screen's size, what became of each, its picture compared with the previous check's, a
// status file a job can read and an exit status a job can test. This part decides; the
// desktop program loads the pages, takes the pictures and draws the contact sheet.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/presentation.h"
#include "platform/platform.h"

namespace pav::fleet {

// ---- what the command line asks ---------------------------------------------------------

struct CheckOptions {
  std::string show;          // the presentation file
  std::string outputFolder;  // the sheet, the status file and pages/; see DefaultOutputFolder
  int width = 1280;          // pixels of the screen the show is checked for
  int height = 1024;
  bool sizeGiven = false;         // --size; otherwise the screen's own size
  double threshold = 0.02;        // share of pixels that may change before a page counts as changed
  int timeoutSeconds = 30;        // a page that has not ended by then has timed out
  int settleMilliseconds = 1500;  // after a load, for late paints before the picture
  bool verbose = false;           // --verbose: every event in the log
};

struct CheckRequest {
  bool wanted = false;  // --check was given
  CheckOptions options;
  std::string error;  // one line naming what is wrong; empty when the request can run
};

// arguments: the command line without the program's name. "--check SHOW" with
// "--out DIR", "--size WxH", "--threshold PERCENT", "--timeout SECONDS"; without
// "--check" nothing is wanted and the other arguments are left to the program.
CheckRequest ParseCheckArguments(const std::vector<std::string>& arguments);

// "/shows/hall.pvx" -> "/shows/hall-check": beside the show, so that the next check of the
// same show finds this one's pictures.
std::string DefaultOutputFolder(const std::string& show);

// ---- the pages to load ------------------------------------------------------------------

struct PlannedPage {
  int number = 0;  // from 1, as the show numbers its pages
  std::string address;
  bool refused = false;  // the show's own lists refuse it: it is not loaded at all
  std::string rule;      // the lists' reason, for the refused ones
};

// Every page of the show, in order; pages without an address are skipped.
std::vector<PlannedPage> PlanCheck(const document::Presentation& show);

// Whether the show's include and exclude lists refuse the address (a redirect, a link),
// as the running program decides.
bool RefusedByShow(const document::Presentation& show, const std::string& address);

// ---- what became of a page --------------------------------------------------------------

enum class PageState : std::uint8_t {
  Loaded,
  HttpError,
  NetworkError,
  CertificateRefused,
  LoginAsked,
  Blank,
  Refused,
  TimedOut,
  NotResponding,
};

// The status file's names: "loaded", "http-error", "network-error", ...
std::string_view PageStateName(PageState state);
inline bool IsBadState(PageState state) {
  return state != PageState::Loaded;
}

// A load's outcome and its picture decide: an answer asking for a login is not a page, and
// a page that loaded but shows one colour only is as blank as an empty document.
PageState ClassifyPage(const platform::LoadOutcome& outcome, bool blankPicture);

// Pictures are platform::Bitmap of 24 bits: packed RGB rows, top row first.
// True when no pixel differs from the first by more than a faint tolerance.
bool IsBlankPicture(const platform::Bitmap& picture);
// The share of pixels (0 to 1) that differ by more than a faint tolerance; pictures of
// different sizes differ entirely.
double PictureChange(const platform::Bitmap& before, const platform::Bitmap& after);

// The picture's file name inside pages/, made from the address, so that a page keeps its
// picture when the show's order changes.
std::string PictureFileName(const std::string& address);

// ---- the report -------------------------------------------------------------------------

struct PageResult {
  int number = 0;
  std::string address;
  PageState state = PageState::Loaded;
  platform::LoadOutcome outcome;
  std::string detail;            // "loaded", "HTTP 404", "refused: no include entry admits it", ...
  std::string picture;           // "pages/<name>.png"; empty when none was taken
  std::optional<double> change;  // none: no earlier picture to compare with
  bool changed = false;          // change beyond the threshold
  std::int64_t loadMs = 0;
};

// The result of a page from its plan, its outcome and its pictures (none for a page that
// was not loaded or whose picture failed).
PageResult JudgePage(const PlannedPage& page, const platform::LoadOutcome& outcome,
                     const std::optional<platform::Bitmap>& picture,
                     const std::optional<platform::Bitmap>& previous, double threshold);

struct CheckReport {
  std::string show;
  int width = 0;
  int height = 0;
  double threshold = 0;
  std::string sheet;  // the contact sheet's file name inside the output folder
  std::vector<PageResult> pages;
};

// Two lines for the page's tile on the contact sheet: "3  HTTP 404" and the address.
std::string TileTitle(const PageResult& page);
// The status file: the show, the size, every page with its state, and "ok".
std::string ReportJson(const CheckReport& report);
// "4 pages: 1 loaded, 3 bad, 0 changed".
std::string SummaryLine(const CheckReport& report);
// 0 when every page loaded, 1 when any page is bad.
int CheckExitStatus(const CheckReport& report);

}  // namespace pav::fleet
