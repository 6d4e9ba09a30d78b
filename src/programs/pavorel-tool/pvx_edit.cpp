// pavorel-tool pvx new/add-page/set-page/remove-page/move-page/include/exclude/set/
// fix-line-ends: builds and changes a presentation file from a script. Each verb loads
// the file as the program does (writing nothing), changes the model and saves it with the
// program's own file writer; the file's other "Pavix" keys and its tool bar sections are
// kept. No store is opened and nothing is registered.

#include "programs/pavorel-tool/pvx_edit.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "document/conversions.h"
#include "document/fields.h"
#include "document/ini.h"
#include "document/presentation_file.h"
#include "document/schedule.h"
#include "platform/ini_document.h"
#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "platform/text_encoding.h"

namespace pav::tool {
namespace {

using FileUse = platform::PosixFileSystem::FileUse;
using document::IniSection;
using document::Presentation;

// The address the program writes into a saved file's third comment line.
constexpr const char* kWebSiteAddress = "https://pavorel.example.org/";

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool pvx: %s\n", message.c_str());
  return code;
}

struct Files {
  Files() {
    platform.files = &files;
    platform.profiles = &ini;
  }
  document::FileAccess Access() { return {platform, shares}; }

  platform::PosixFileSystem disk;
  platform::IniEngine ini{disk};
  platform::CoherentFileSystem files{disk, ini};
  platform::Platform platform;
  document::ConnectedShares shares;
};

// The request after the verb: positional words and "--name value" options (flags have
// no value).
struct Request {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
};

struct VerbShape {
  std::vector<const char*> words;    // the positional arguments' names
  std::vector<const char*> options;  // "--url" takes a value; "--default-time!" is a flag
};

std::string CheckShape(const VerbShape& shape, const std::vector<std::string>& args,
                       Request& request) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i].starts_with("--")) {
      request.words.push_back(args[i]);
      continue;
    }
    bool known = false;
    for (std::string option : shape.options) {
      const bool flag = option.ends_with("!");
      if (flag) option.pop_back();
      if (option != args[i]) continue;
      known = true;
      if (request.options.count(option)) return "give " + option + " once";
      if (!flag && i + 1 >= args.size()) return option + " needs a value";
      request.options[option] = flag ? "" : args[++i];
    }
    if (!known) return "unknown option '" + args[i] + "'";
  }
  if (request.words.size() != shape.words.size()) {
    std::string expected;
    for (const char* word : shape.words) expected += std::string(" ") + word;
    return "expected" + expected;
  }
  if (request.words[0].empty()) return "the file name must not be empty";
  return {};
}

// A whole number from low to high, or none.
std::optional<std::int32_t> Number(const std::string& text, std::int64_t low, std::int64_t high) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<bool> YesOrNo(const std::string& text) {
  const std::string upper = document::ToUpper(text);
  if (upper == "YES" || upper == "TRUE") return true;
  if (upper == "NO" || upper == "FALSE") return false;
  return std::nullopt;
}

// An address as a file line can hold it.
std::string CheckAddress(const std::string& url) {
  if (document::TrimSpaces(url).empty()) return "the address must not be empty";
  if (!platform::IniDocument::CanStore("Pavix", "URL", url)) {
    return "the address must be one line of UTF-8 text";
  }
  return {};
}

// What a save must carry over from the file besides the model: its tool bar sections and
// its mouse setting (the model keeps the other "Pavix" keys itself).
struct Kept {
  document::SaveContent content;
};

Kept KeptFrom(Files& files, const std::string& file) {
  Kept kept;
  kept.content.webSiteAddress = kWebSiteAddress;
  const document::IniKeys options = document::IniReadSection(files.platform, "Pavix", file);
  kept.content.onMouseMove = static_cast<std::int16_t>(
      document::ParseInt32(document::IniValue(options, "OnMouseMove"), 0));
  for (const std::string& name : document::IniReadSectionNames(files.platform, file)) {
    if (document::ToUpper(name).starts_with("TOOL")) {
      kept.content.toolSections.push_back(
          {name, document::IniReadSection(files.platform, name, file)});
    }
  }
  return kept;
}

// A "Pavix" key the model does not hold as a field: set among the kept options.
void SetOtherOption(Presentation& p, const std::string& key, const std::string& value) {
  for (auto& [name, old] : p.OtherOptions) {
    if (document::ToUpper(name) == document::ToUpper(key)) {
      old = value;
      return;
    }
  }
  p.OtherOptions.emplace_back(key, value);
}

// One editing verb: its shape and what it does to the model; the
// result is an error of the arguments (exit 2) or empty.
struct EditVerb {
  const char* name;
  const char* usage;
  VerbShape shape;
  std::function<std::string(Presentation&, const Request&)> change;
};

// A list position from 1 to count (or count + 1 where one may be added at the end).
std::string Position(const std::string& text, std::size_t count, std::int32_t& index,
                     const char* what) {
  auto number = Number(text, 1, static_cast<std::int64_t>(count));
  if (!number) {
    return std::string(what) + " '" + text + "' is not a number from 1 to " + std::to_string(count);
  }
  index = *number - 1;
  return {};
}

std::string PageTime(const Request& r, document::PageItem& page) {
  if (r.options.count("--time") && r.options.count("--default-time")) {
    return "give one of --time and --default-time";
  }
  if (auto time = r.options.find("--time"); time != r.options.end()) {
    auto seconds = Number(time->second, 1, 2147483647);
    if (!seconds) return "--time '" + time->second + "' is not a number of seconds";
    page.UseDefaultTime = false;
    page.Time = *seconds;
  } else if (r.options.count("--default-time")) {
    page.UseDefaultTime = true;
  }
  return {};
}

// The page's showing times: each given option sets its key (an empty value removes it); a
// value the program could not read is refused here rather than ignored at each load.
std::string PageSchedule(const Request& r, document::PageItem& page) {
  struct Option {
    const char* option;
    const char* key;
    std::string document::PageSchedule::*field;
  };
  const Option options[] = {{"--days", "ShowDays", &document::PageSchedule::Days},
                            {"--times", "ShowTimes", &document::PageSchedule::Times},
                            {"--dates", "ShowDates", &document::PageSchedule::Dates}};
  for (const auto& [option, key, field] : options) {
    auto given = r.options.find(option);
    if (given == r.options.end()) continue;
    const std::string value = document::TrimSpaces(given->second);
    if (std::string why = document::ScheduleValueProblem(key, value); !why.empty()) {
      return std::string(option) + ": " + why;
    }
    if (!platform::IniDocument::CanStore("Page1", key, value)) {
      return std::string(option) + " must be one line of UTF-8 text";
    }
    page.Schedule.*field = value;
  }
  return {};
}

std::string AddPage(Presentation& p, const Request& r) {
  if (p.Pages.size() >= document::kMaxListEntries) return "the presentation has the most pages";
  document::PageItem page{r.words[1], true, p.DefaultTime};
  if (std::string e = CheckAddress(page.URL); !e.empty()) return e;
  if (std::string e = PageTime(r, page); !e.empty()) return e;
  if (std::string e = PageSchedule(r, page); !e.empty()) return e;
  std::int32_t at = static_cast<std::int32_t>(p.Pages.size());
  if (auto where = r.options.find("--at"); where != r.options.end()) {
    if (std::string e = Position(where->second, p.Pages.size() + 1, at, "--at"); !e.empty()) {
      return e;
    }
  }
  p.Pages.insert(p.Pages.begin() + at, page);
  return {};
}

std::string SetPage(Presentation& p, const Request& r) {
  std::int32_t index = 0;
  if (std::string e = Position(r.words[1], p.Pages.size(), index, "page"); !e.empty()) return e;
  if (r.options.empty()) return "give --url, --time, --default-time, --days, --times or --dates";
  document::PageItem& page = p.Pages[static_cast<std::size_t>(index)];
  if (auto url = r.options.find("--url"); url != r.options.end()) {
    if (std::string e = CheckAddress(url->second); !e.empty()) return e;
    page.URL = url->second;
  }
  if (std::string e = PageTime(r, page); !e.empty()) return e;
  return PageSchedule(r, page);
}

std::string RemovePage(Presentation& p, const Request& r) {
  std::int32_t index = 0;
  if (std::string e = Position(r.words[1], p.Pages.size(), index, "page"); !e.empty()) return e;
  p.Pages.erase(p.Pages.begin() + index);
  return {};
}

std::string MovePage(Presentation& p, const Request& r) {
  std::int32_t from = 0, to = 0;
  if (std::string e = Position(r.words[1], p.Pages.size(), from, "page"); !e.empty()) return e;
  if (std::string e = Position(r.words[2], p.Pages.size(), to, "page"); !e.empty()) return e;
  document::PageItem page = p.Pages[static_cast<std::size_t>(from)];
  p.Pages.erase(p.Pages.begin() + from);
  p.Pages.insert(p.Pages.begin() + to, page);
  return {};
}

std::function<std::string(Presentation&, const Request&)> AddAddress(bool include) {
  return [include](Presentation& p, const Request& r) -> std::string {
    auto& list = include ? p.Includes : p.Excludes;
    if (list.size() >= document::kMaxListEntries) return "the list has the most entries";
    if (std::string e = CheckAddress(r.words[1]); !e.empty()) return e;
    list.push_back({r.words[1]});
    return {};
  };
}

std::function<std::string(Presentation&, const Request&)> RemoveAddress(bool include) {
  return [include](Presentation& p, const Request& r) -> std::string {
    auto& list = include ? p.Includes : p.Excludes;
    std::int32_t index = 0;
    if (std::string e = Position(r.words[1], list.size(), index, "entry"); !e.empty()) return e;
    list.erase(list.begin() + index);
    return {};
  };
}

constexpr const char* kSettableKeys =
    "HomeURL, AutoHome, AutoLoop, DefaultTime, MaxTime, Refresh, RestrictAllRequests, "
    "ShowIntro, ScreenOff, WaitComplete, AllowRestrictions, PlayOffline, FirstPage";

// The show's own keys: those of the model go through it, the others are kept keys.
std::string SetOption(Presentation& p, const Request& r) {
  const std::string key = document::ToUpper(r.words[1]);
  const std::string& value = r.words[2];
  auto flag = [&](bool& field) -> std::string {
    auto yes = YesOrNo(value);
    if (!yes) return r.words[1] + " takes Yes or No, not '" + value + "'";
    field = *yes;
    return {};
  };
  auto otherFlag = [&]() -> std::string {
    auto yes = YesOrNo(value);
    if (!yes) return r.words[1] + " takes Yes or No, not '" + value + "'";
    SetOtherOption(p, r.words[1], document::YesNo(*yes));
    return {};
  };
  auto number = [&](std::int64_t low, std::int32_t& field) -> std::string {
    auto n = Number(value, low, 2147483647);
    if (!n) {
      return r.words[1] + " takes a number from " + std::to_string(low) + ", not '" + value + "'";
    }
    field = *n;
    return {};
  };
  if (key == "HOMEURL") {
    if (std::string e = CheckAddress(value); !e.empty()) return e;
    p.HomeURL = value;
    return {};
  }
  if (key == "AUTOHOME") return flag(p.AutoHome);
  if (key == "AUTOLOOP") return flag(p.AutoLoop);
  if (key == "DEFAULTTIME") return number(1, p.DefaultTime);
  if (key == "MAXTIME") return number(0, p.MaxTime);
  if (key == "REFRESH") return number(0, p.Refresh);
  if (key == "RESTRICTALLREQUESTS") return flag(p.RestrictAllRequests);
  if (key == "SHOWINTRO") return flag(p.ShowIntro);
  if (key == "SCREENOFF") {
    if (document::ToUpper(value) == "BLACK") {
      p.ScreenOff = document::ScreenOffMode::Black;
    } else if (document::ToUpper(value) == "POWEROFF") {
      p.ScreenOff = document::ScreenOffMode::PowerOff;
    } else {
      return "ScreenOff takes Black or PowerOff, not '" + value + "'";
    }
    return {};
  }
  // Kept as the file's own keys: the writer writes the model's option fields only.
  if (key == "WAITCOMPLETE" || key == "ALLOWRESTRICTIONS" || key == "PLAYOFFLINE") {
    return otherFlag();
  }
  if (key == "FIRSTPAGE") {
    std::int32_t first = 1;
    if (std::string e = number(1, first); !e.empty()) return e;
    SetOtherOption(p, r.words[1], std::to_string(first));
    return {};
  }
  return "unknown key '" + r.words[1] + "' (" + kSettableKeys + ")";
}

const std::vector<EditVerb>& EditVerbs() {
  static const std::vector<EditVerb> verbs = {
      {"add-page",
       "pvx add-page FILE URL [--time SECONDS] [--at N] [--days D] [--times T] [--dates R]",
       {{"FILE", "URL"}, {"--time", "--at", "--days", "--times", "--dates"}},
       AddPage},
      {"set-page",
       "pvx set-page FILE N [--url URL] [--time SECONDS | --default-time] [--days D] "
       "[--times T] [--dates R]",
       {{"FILE", "N"}, {"--url", "--time", "--default-time!", "--days", "--times", "--dates"}},
       SetPage},
      {"remove-page", "pvx remove-page FILE N", {{"FILE", "N"}, {}}, RemovePage},
      {"move-page", "pvx move-page FILE FROM TO", {{"FILE", "FROM", "TO"}, {}}, MovePage},
      {"include add", "pvx include add FILE URL", {{"FILE", "URL"}, {}}, AddAddress(true)},
      {"include remove", "pvx include remove FILE N", {{"FILE", "N"}, {}}, RemoveAddress(true)},
      {"exclude add", "pvx exclude add FILE URL", {{"FILE", "URL"}, {}}, AddAddress(false)},
      {"exclude remove", "pvx exclude remove FILE N", {{"FILE", "N"}, {}}, RemoveAddress(false)},
      {"set", "pvx set FILE KEY VALUE", {{"FILE", "KEY", "VALUE"}, {}}, SetOption},
  };
  return verbs;
}

// Loads, changes and saves; the file is untouched when anything fails.
int Edit(const EditVerb& verb, const std::vector<std::string>& args) {
  Request request;
  if (std::string e = CheckShape(verb.shape, args, request); !e.empty()) {
    return Fail(2, std::string(verb.name) + ": " + e + " (usage: " + verb.usage + ")");
  }
  const std::string& file = request.words[0];
  Files files;
  if (std::string problem = files.disk.Problem(file, FileUse::Replace); !problem.empty()) {
    return Fail(1, "cannot write '" + file + "': " + problem);
  }
  // Rewriting such a file would drop every section the reader does not see.
  if (document::HasLineFeedsAlone(files.Access(), file)) {
    return Fail(1, file +
                       " has lines ended by line feeds alone; run 'pavorel-tool pvx "
                       "fix-line-ends " +
                       file + "' first");
  }
  Presentation p;
  p.FilePath = file;
  document::LoadOptions options;
  options.fillBlankFile = false;
  document::LoadPresentation(files.Access(), p, options);
  const Kept kept = KeptFrom(files, file);
  if (std::string e = verb.change(p, request); !e.empty()) {
    return Fail(2, std::string(verb.name) + ": " + e);
  }
  if (!document::WritePresentationFile(files.Access(), p, file, kept.content)) {
    return Fail(1, "could not write '" + file + "': " + files.disk.Problem(file, FileUse::Replace));
  }
  return 0;
}

int New(const std::vector<std::string>& args) {
  Request request;
  if (std::string e = CheckShape({{"FILE"}, {"--home"}}, args, request); !e.empty()) {
    return Fail(2, "new: " + e + " (usage: pvx new FILE [--home URL])");
  }
  const std::string& file = request.words[0];
  Files files;
  if (files.disk.Exists(file)) return Fail(1, "'" + file + "' already exists");
  Presentation p;
  p.HomeURL = "about:blank";
  if (auto home = request.options.find("--home"); home != request.options.end()) {
    if (std::string e = CheckAddress(home->second); !e.empty()) return Fail(2, "new: " + e);
    p.HomeURL = home->second;
  }
  document::SaveContent content;
  content.webSiteAddress = kWebSiteAddress;
  if (!document::WritePresentationFile(files.Access(), p, file, content)) {
    return Fail(1, "could not write '" + file + "': " + files.disk.Problem(file, FileUse::Replace));
  }
  return 0;
}

int FixLineEnds(const std::vector<std::string>& args) {
  Request request;
  if (std::string e = CheckShape({{"FILE"}, {}}, args, request); !e.empty()) {
    return Fail(2, "fix-line-ends: " + e + " (usage: pvx fix-line-ends FILE)");
  }
  const std::string& file = request.words[0];
  Files files;
  if (std::string problem = files.disk.Problem(file, FileUse::Replace); !problem.empty()) {
    return Fail(1, "cannot write '" + file + "': " + problem);
  }
  if (!document::ConvertLineEnds(files.Access(), file)) {
    return Fail(1, "could not write '" + file + "'");
  }
  return 0;
}

}  // namespace

const char* PvxEditUsage() {
  return "  pvx new FILE [--home URL]        write a new presentation with no pages\n"
         "  pvx add-page FILE URL [--time SECONDS] [--at N] [--days D] [--times T] [--dates R]\n"
         "  pvx set-page FILE N [--url URL] [--time SECONDS | --default-time]\n"
         "                     [--days D] [--times T] [--dates R]\n"
         "  pvx remove-page FILE N\n"
         "  pvx move-page FILE FROM TO\n"
         "  pvx include add|remove FILE URL|N\n"
         "  pvx exclude add|remove FILE URL|N\n"
         "  pvx set FILE KEY VALUE           HomeURL, AutoHome, AutoLoop, DefaultTime, MaxTime,\n"
         "                                   Refresh, RestrictAllRequests, ShowIntro, ScreenOff,\n"
         "                                   WaitComplete, AllowRestrictions, PlayOffline,\n"
         "                                   FirstPage\n"
         "  pvx fix-line-ends FILE           end every line with CR LF, so every section reads";
}

std::optional<int> RunPvxEdit(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "new") return New(rest);
  if (args[0] == "fix-line-ends") return FixLineEnds(rest);
  for (const EditVerb& verb : EditVerbs()) {
    const std::string name = verb.name;
    if (name == args[0]) return Edit(verb, rest);
    // "include add", "exclude remove": two words.
    if (args.size() >= 2 && name == args[0] + " " + args[1]) {
      return Edit(verb, std::vector<std::string>(args.begin() + 2, args.end()));
    }
  }
  if (args[0] == "include" || args[0] == "exclude") {
    return Fail(
        2, args[0] + " needs add or remove (usage: pvx " + args[0] + " add|remove FILE URL|N)");
  }
  return std::nullopt;
}

}  // namespace pav::tool
