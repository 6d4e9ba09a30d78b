#include "fleet/preflight.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "document/address_rules.h"

namespace pav::fleet {

namespace {

// Colour noise that anti-aliasing, a caret or a compressor's rounding leaves.
constexpr int kChannelTolerance = 24;

bool ParseInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return ParseInt(std::string_view(text).substr(0, x), width) &&
         ParseInt(std::string_view(text).substr(x + 1), height) && width >= 64 && height >= 64 &&
         width <= 16384 && height <= 16384;
}

bool ParsePercent(const std::string& text, double& share) {
  char* end = nullptr;
  const double percent = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(percent >= 0 && percent <= 100))
    return false;
  share = percent / 100;
  return true;
}

bool Differs(const unsigned char* a, const unsigned char* b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(a[c]) - int(b[c])) > kChannelTolerance) return true;
  return false;
}

bool IsPictureWhole(const platform::Bitmap& picture) {
  return picture.bitsPerPixel == 24 && picture.width > 0 && picture.height > 0 &&
         picture.pixels.size() ==
             static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
}

std::string DescribeState(PageState state, const platform::LoadOutcome& outcome) {
  switch (state) {
    case PageState::LoginAsked:
      return "login asked (HTTP " + std::to_string(outcome.httpStatus) + ")";
    case PageState::Blank:
      return outcome.failure == platform::LoadFailure::Empty ? "blank (empty document)"
                                                             : "blank (one colour only)";
    default:
      return platform::DescribeLoadOutcome(outcome);
  }
}

}  // namespace

CheckRequest ParseCheckArguments(const std::vector<std::string>& arguments) {
  CheckRequest request;
  if (std::find(arguments.begin(), arguments.end(), "--check") == arguments.end()) return request;
  request.wanted = true;
  CheckOptions& o = request.options;
  auto fail = [&request](const std::string& line) {
    request.error = line;
    return request;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    const bool takesValue = name == "--check" || name == "--out" || name == "--size" ||
                            name == "--threshold" || name == "--timeout";
    if (!takesValue) {
      if (name == "--verbose") {
        o.verbose = true;
        continue;
      }
      return fail("--check does not take " + name);
    }
    if (i + 1 >= arguments.size()) return fail(name + " needs a value");
    const std::string& value = arguments[++i];
    if (name == "--check") {
      if (!o.show.empty()) return fail("--check takes one show");
      o.show = value;
    } else if (name == "--out") {
      o.outputFolder = value;
    } else if (name == "--size") {
      if (!ParseSize(value, o.width, o.height))
        return fail("--size \"" + value + "\" is not WIDTHxHEIGHT in pixels (64 to 16384)");
      o.sizeGiven = true;
    } else if (name == "--threshold") {
      if (!ParsePercent(value, o.threshold))
        return fail("--threshold \"" + value + "\" is not a percentage from 0 to 100");
    } else if (!ParseInt(value, o.timeoutSeconds) || o.timeoutSeconds < 1 ||
               o.timeoutSeconds > 3600) {
      return fail("--timeout \"" + value + "\" is not a number of seconds from 1 to 3600");
    }
  }
  if (o.show.empty()) return fail("--check needs the presentation file to check");
  if (o.outputFolder.empty()) o.outputFolder = DefaultOutputFolder(o.show);
  return request;
}

std::string DefaultOutputFolder(const std::string& show) {
  const std::size_t slash = show.find_last_of('/');
  const std::size_t dot = show.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? show.substr(0, dot) : show) + "-check";
}

std::vector<PlannedPage> PlanCheck(const document::Presentation& show) {
  std::vector<PlannedPage> plan;
  for (std::size_t i = 0; i < show.Pages.size(); ++i) {
    const std::string& address = show.Pages[i].URL;
    if (address.find_first_not_of(" \t") == std::string::npos) continue;
    PlannedPage page;
    page.number = static_cast<int>(i) + 1;
    page.address = address;
    if (show.AllowRestrictions) {
      const document::FilterDecision decision = document::DecideAddress(show, address, {});
      page.refused = decision.refused;
      if (decision.refused) page.rule = document::DescribeRule(decision);
    }
    plan.push_back(page);
  }
  return plan;
}

bool RefusedByShow(const document::Presentation& show, const std::string& address) {
  return show.AllowRestrictions && document::DecideAddress(show, address, {}).refused;
}

std::string_view PageStateName(PageState state) {
  switch (state) {
    case PageState::Loaded:
      return "loaded";
    case PageState::HttpError:
      return "http-error";
    case PageState::NetworkError:
      return "network-error";
    case PageState::CertificateRefused:
      return "certificate-refused";
    case PageState::LoginAsked:
      return "login-asked";
    case PageState::Blank:
      return "blank";
    case PageState::Refused:
      return "refused";
    case PageState::TimedOut:
      return "timed-out";
    case PageState::NotResponding:
      return "not-responding";
  }
  return "unknown";
}

PageState ClassifyPage(const platform::LoadOutcome& outcome, bool blankPicture) {
  using platform::LoadFailure;
  switch (outcome.failure) {
    case LoadFailure::None:
      return blankPicture ? PageState::Blank : PageState::Loaded;
    case LoadFailure::HttpStatus:
      return outcome.httpStatus == 401 || outcome.httpStatus == 407 ? PageState::LoginAsked
                                                                    : PageState::HttpError;
    case LoadFailure::Network:
      return PageState::NetworkError;
    case LoadFailure::Certificate:
      return PageState::CertificateRefused;
    case LoadFailure::Refused:
      return PageState::Refused;
    case LoadFailure::Empty:
      return PageState::Blank;
    case LoadFailure::TimedOut:
      return PageState::TimedOut;
    case LoadFailure::Unresponsive:
      return PageState::NotResponding;
  }
  return PageState::NetworkError;
}

bool IsBlankPicture(const platform::Bitmap& picture) {
  if (!IsPictureWhole(picture)) return true;
  const unsigned char* first = picture.pixels.data();
  for (std::size_t i = 3; i < picture.pixels.size(); i += 3)
    if (Differs(first, picture.pixels.data() + i)) return false;
  return true;
}

double PictureChange(const platform::Bitmap& before, const platform::Bitmap& after) {
  if (!IsPictureWhole(before) || !IsPictureWhole(after) || before.width != after.width ||
      before.height != after.height)
    return 1.0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < before.pixels.size(); i += 3)
    if (Differs(before.pixels.data() + i, after.pixels.data() + i)) ++changed;
  return static_cast<double>(changed) / static_cast<double>(before.pixels.size() / 3);
}

std::string PictureFileName(const std::string& address) {
  // FNV-1a: stable across runs and machines, unlike std::hash.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : address) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "page-%016llx.png", static_cast<unsigned long long>(hash));
  return name;
}

PageResult JudgePage(const PlannedPage& page, const platform::LoadOutcome& outcome,
                     const std::optional<platform::Bitmap>& picture,
                     const std::optional<platform::Bitmap>& previous, double threshold) {
  PageResult result;
  result.number = page.number;
  result.address = page.address;
  if (page.refused) {
    result.outcome = platform::LoadOutcome{platform::LoadFailure::Refused, 0};
    result.state = PageState::Refused;
    result.detail = page.rule;
    return result;
  }
  result.outcome = outcome;
  // A page that loaded but could not be photographed is judged by its load alone.
  result.state = ClassifyPage(outcome, outcome.Loaded() && picture && IsBlankPicture(*picture));
  result.detail = DescribeState(result.state, outcome);
  if (picture && previous) {
    result.change = PictureChange(*previous, *picture);
    result.changed = *result.change > threshold;
  }
  return result;
}

std::string TileTitle(const PageResult& page) {
  std::string title = std::to_string(page.number) + "  " + page.detail;
  if (page.changed)
    title += "  changed " + std::to_string(static_cast<int>(std::lround(*page.change * 100))) + "%";
  return title + "\n" + page.address;
}

std::string ReportJson(const CheckReport& report) {
  nlohmann::ordered_json pages = nlohmann::ordered_json::array();
  for (const PageResult& page : report.pages) {
    nlohmann::ordered_json entry;
    entry["number"] = page.number;
    entry["address"] = page.address;
    entry["state"] = PageStateName(page.state);
    entry["bad"] = IsBadState(page.state);
    entry["detail"] = page.detail;
    if (page.outcome.failure == platform::LoadFailure::HttpStatus)
      entry["httpStatus"] = page.outcome.httpStatus;
    entry["picture"] =
        page.picture.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(page.picture);
    entry["change"] = page.change ? nlohmann::ordered_json(*page.change) : nlohmann::ordered_json();
    entry["changed"] = page.changed;
    entry["loadMs"] = page.loadMs;
    pages.push_back(std::move(entry));
  }
  nlohmann::ordered_json doc;
  doc["show"] = report.show;
  doc["width"] = report.width;
  doc["height"] = report.height;
  doc["threshold"] = report.threshold;
  doc["ok"] = CheckExitStatus(report) == 0;
  doc["sheet"] = report.sheet;
  doc["pages"] = std::move(pages);
  // Replaced, not thrown: an address is the show's text and need not be valid UTF-8.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string SummaryLine(const CheckReport& report) {
  std::size_t bad = 0, changed = 0;
  for (const PageResult& page : report.pages) {
    if (IsBadState(page.state)) ++bad;
    if (page.changed) ++changed;
  }
  return std::to_string(report.pages.size()) +
         " pages: " + std::to_string(report.pages.size() - bad) + " loaded, " +
         std::to_string(bad) + " bad, " + std::to_string(changed) + " changed";
}

int CheckExitStatus(const CheckReport& report) {
  for (const PageResult& page : report.pages)
    if (IsBadState(page.state)) return 1;
  return 0;
}

}  // namespace pav::fleet
