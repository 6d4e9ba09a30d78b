#include "scenario.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "app/commands.h"
#include "app/program.h"
#include "app/quit.h"
#include "app/run_states.h"
#include "app/startup.h"
#include "app/trace.h"
#include "display/navigation_mode.h"
#include "display/page_cycling.h"
#include "document/fields.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"
#include "settings/registry.h"

namespace pav::sim {

namespace {

struct ScriptError {
  std::string message;
};

// Words split at blanks; "a quoted word" may hold blanks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      word = text.substr(i + 1, (close == std::string::npos ? text.size() : close) - i - 1);
      i = close == std::string::npos ? text.size() : close + 1;
    } else {
      const size_t blank = text.find(' ', i);
      word = text.substr(i, (blank == std::string::npos ? text.size() : blank) - i);
      i = blank == std::string::npos ? text.size() : blank;
    }
    out.push_back(word);
  }
  return out;
}

std::string Rest(const std::string& line, size_t words) {
  size_t pos = 0;
  for (size_t i = 0; i < words; ++i) {
    pos = line.find_first_not_of(' ', pos);
    if (pos == std::string::npos) return "";
    pos = line.find(' ', pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(' ', pos);
  return pos == std::string::npos ? "" : line.substr(pos);
}

std::int64_t Milliseconds(const std::string& text) {
  try {
    if (text.size() > 2 && text.substr(text.size() - 2) == "ms")
      return std::stoll(text.substr(0, text.size() - 2));
    if (text.size() > 1 && text.back() == 's')
      return std::stoll(text.substr(0, text.size() - 1)) * 1000;
    if (text.size() > 1 && text.back() == 'm')
      return std::stoll(text.substr(0, text.size() - 1)) * 60000;
    if (text.size() > 1 && text.back() == 'h')
      return std::stoll(text.substr(0, text.size() - 1)) * 3600000;
    if (text.size() > 1 && text.back() == 'd')
      return std::stoll(text.substr(0, text.size() - 1)) * 86400000;
  } catch (...) {
  }
  throw ScriptError{"not a duration: " + text + " (write 500ms, 30s, 5m, 2h or 1d)"};
}

int Number(const std::string& text) {
  try {
    size_t used = 0;
    int n = std::stoi(text, &used);
    if (used == text.size()) return n;
  } catch (...) {
  }
  throw ScriptError{"not a number: " + text};
}

platform::RegRoot RootOf(const std::string& name) {
  if (name == "HKCU") return platform::RegRoot::CurrentUser;
  if (name == "HKLM") return platform::RegRoot::LocalMachine;
  throw ScriptError{"root must be HKCU or HKLM: " + name};
}

app::RunState StateOf(const std::string& name) {
  for (app::RunState s : {app::RunState::INIT, app::RunState::NAVIGATE, app::RunState::WAITTIME,
                          app::RunState::WAITSAVER, app::RunState::CONFIG,
                          app::RunState::WAITCONFIG, app::RunState::FINPROG}) {
    if (app::RunStateName(s) == name) return s;
  }
  throw ScriptError{"no run state " + name};
}

int KeyCode(const std::string& name) {
  static const std::map<std::string, int> keys = {
      {"Escape", app::kKeyEscape}, {"F1", app::kKeyF1}, {"F4", app::kKeyF4},
      {"F10", app::kKeyF10},       {"Enter", 13},       {"Space", 32}};
  auto it = keys.find(name);
  if (it != keys.end()) return it->second;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
  throw ScriptError{"unknown key " + name};
}

platform::sim::SimBrowsers::ScriptedLoad ScriptedLoadOf(const std::vector<std::string>& w) {
  using Answer = platform::sim::SimBrowsers::Answer;
  using platform::LoadFailure;
  static const std::map<std::string, Answer> answers = {
      {"loads", Answer::Loads}, {"silent", Answer::Silent}, {"streams", Answer::Streams}};
  static const std::map<std::string, LoadFailure> failures = {
      {"network", LoadFailure::Network},
      {"certificate", LoadFailure::Certificate},
      {"refused", LoadFailure::Refused},
      {"empty", LoadFailure::Empty}};
  const std::string& how = w[2];
  if (auto a = answers.find(how); a != answers.end()) return {a->second, {}};
  if (auto f = failures.find(how); f != failures.end())
    return {Answer::Fails, platform::LoadOutcome{f->second, 0}};
  if (how == "http") {
    const int status = w.size() > 3 ? Number(w[3]) : 0;
    if (status < 400 || status > 599) throw ScriptError{"http needs a status from 400 to 599"};
    return {Answer::Fails, platform::LoadOutcome{LoadFailure::HttpStatus, status}};
  }
  throw ScriptError{
      "load ADDRESS loads|silent|streams|network|http STATUS|certificate|refused|empty"};
}

class Session {
 public:
  Session() {
    app::RecordSeamCalls(program_, seamLog_);
    program_.seams.setAddressText = [this](const std::string& t) { addressBox_ = t; };
    program_.seams.log = [this](const std::string& line) {
      programLog_.push_back(platform::sim::FormatLocalTime(sim_.clock.Now()) + " " + line);
    };
  }

  // Runs one command; returns what it printed.
  std::vector<std::string> Run(const std::string& rawLine,
                               const std::vector<std::string>& content) {
    out_.clear();
    const std::string line = Expand(rawLine);
    const std::vector<std::string> w = Words(line);
    const std::string& cmd = w[0];
    auto need = [&](size_t n) {
      if (w.size() < n + 1) throw ScriptError{cmd + " needs " + std::to_string(n) + " argument(s)"};
    };
    if (cmd == "start") {
      app::StartProgram(program_, Rest(line, 1));
      sim_.Drain();
    } else if (cmd == "file") {
      need(1);
      std::string text;
      for (const auto& c : content) text += Expand(c) + "\r\n";
      sim_.Get().files->WriteFile(w[1], Bytes(text.begin(), text.end()));
    } else if (cmd == "reg") {
      // reg HKCU KEY NAME = VALUE
      need(4);
      const size_t eq = line.find(" = ");
      if (eq == std::string::npos) throw ScriptError{"reg ROOT KEY NAME = VALUE"};
      settings::RegistrySetValue(sim_.Get(), RootOf(w[1]), w[2], w[3], line.substr(eq + 3),
                                 platform::RegType::Sz);
    } else if (cmd == "oskind") {
      need(1);
      sim_.system.SetOsKind(Number(w[1]));
    } else if (cmd == "clock") {
      need(2);
      int y, mo, d, h, mi, s;
      if (std::sscanf((w[1] + " " + w[2]).c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) !=
          6)
        throw ScriptError{"clock YYYY-MM-DD HH:MM:SS"};
      sim_.SetClock(platform::sim::LocalTimeOf(y, mo, d, h, mi, s));
    } else if (cmd == "run") {
      need(1);
      sim_.FastForward(Milliseconds(w[1]));
    } else if (cmd == "watch") {
      // Runs for a while and prints each change of the page on show, with its time.
      need(1);
      Watch(Milliseconds(w[1]));
    } else if (cmd == "tick") {
      sim_.FastForward(200LL * (w.size() > 1 ? Number(w[1]) : 1));
    } else if (cmd == "jump") {
      need(1);
      sim_.clock.AdvanceMs(Milliseconds(w[1]));
    } else if (cmd == "until") {
      need(1);
      const app::RunState target = StateOf(w[1]);
      const std::int64_t limit = w.size() > 2 ? Milliseconds(w[2]) : 3600000;
      std::int64_t spent = 0;
      while (program_.run.State != target && spent < limit && !program_.Ended) {
        sim_.FastForward(200);
        spent += 200;
      }
      if (program_.run.State != target) throw ScriptError{"state " + w[1] + " not reached"};
    } else if (cmd == "mouse") {
      need(2);
      sim_.MoveMouse({Number(w[1]), Number(w[2])});
    } else if (cmd == "key") {
      need(1);
      int shift = 0;
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "shift")
          shift |= app::kShiftMask;
        else if (w[i] == "ctrl")
          shift |= app::kCtrlMask;
        else if (w[i] == "alt")
          shift |= app::kAltMask;
        else
          throw ScriptError{"modifier must be shift, ctrl or alt: " + w[i]};
      }
      program_.frmMain.window.UserKeyDown(KeyCode(w[1]), shift);
      sim_.Drain();
    } else if (cmd == "command") {
      need(1);
      Command(w[1]);
      sim_.Drain();
    } else if (cmd == "navigate" || cmd == "complete") {
      need(2);
      auto* control = sim_.browsers.Control(Number(w[1]));
      if (!control) throw ScriptError{"no browser control " + w[1]};
      const bool topLevel = !(w.size() > 3 && w[3] == "frame");
      if (cmd == "navigate") {
        const bool cancel = control->RaiseBeforeNavigate(w[2], topLevel);
        Print(std::string("cancel ") + (cancel ? "yes" : "no"));
      } else {
        control->RaiseDocumentComplete(w[2], topLevel);
      }
      sim_.Drain();
    } else if (cmd == "hang") {
      need(1);
      sim_.browsers.neverComplete.insert(w[1]);
    } else if (cmd == "load") {
      // load ADDRESS loads|silent|streams|network|http STATUS|certificate|refused|empty
      need(2);
      sim_.browsers.scriptedLoads[w[1]] = ScriptedLoadOf(w);
    } else if (cmd == "autocomplete") {
      need(1);
      sim_.browsers.autoComplete = w[1] == "on";
    } else if (cmd == "network") {
      need(1);
      if (w[1] == "fails")
        sim_.network.connected = std::nullopt;
      else
        sim_.network.connected = w[1] == "on";
    } else if (cmd == "answer") {
      need(2);
      Answer(w);
    } else if (cmd == "close") {
      need(1);
      const ui::CloseMode mode = w[1] == "system" ? ui::CloseMode::System
                                 : w[1] == "user" ? ui::CloseMode::User
                                                  : throw ScriptError{"close system|user"};
      const bool closed = program_.frmMain.window.RequestClose(mode);
      Print(std::string("closed ") + (closed ? "yes" : "no"));
    } else if (cmd == "configclose") {
      need(1);
      app::ConfigDialogClosed(program_, w[1] != "box");
    } else if (cmd == "hidebutton") {
      need(2);
      auto& list = w[1] == "run" ? program_.toolbars.RunButtons : program_.toolbars.NavButtons;
      const int index = Number(w[2]);
      if (index < 0 || index >= static_cast<int>(list.size()))
        throw ScriptError{"no button " + w[2]};
      list[static_cast<size_t>(index)].Visible = false;
      program_.seams.layoutToolBars();
    } else if (cmd == "mark") {
      // What was logged so far counts as printed.
      browserLogPrinted_ = sim_.browsers.log.size();
      seamLogPrinted_ = seamLog_.size();
      programLogPrinted_ = programLog_.size();
      shellPrinted_ = sim_.shell.log.size();
      shutdownPrinted_ = sim_.shutdown.log.size();
      screenSaverPrinted_ = sim_.screenSaver.log.size();
    } else if (cmd == "print") {
      need(1);
      PrintWhat(w);
    } else {
      throw ScriptError{"unknown command " + cmd};
    }
    return out_;
  }

  std::string Expand(const std::string& text) const {
    return document::ReplaceAll(text, "$ROOT/", sim_.Root());
  }
  std::string Hide(const std::string& text) const {
    return document::ReplaceAll(text, sim_.Root(), "$ROOT/");
  }

 private:
  void Print(const std::string& text) {
    std::istringstream in(Hide(text));
    for (std::string l; std::getline(in, l);) out_.push_back(l);
  }

  void Watch(std::int64_t ms) {
    auto shown = [this] {
      auto* front = sim_.browsers.Front();
      return front ? front->LocationURL() : std::string("nothing");
    };
    std::string last = shown();
    for (std::int64_t spent = 0; spent < ms && !program_.Ended; spent += 200) {
      sim_.FastForward(200);
      const std::string now = shown();
      if (now == last) continue;
      last = now;
      Print(platform::sim::FormatLocalTime(sim_.clock.Now()).substr(11) + " on show " + now);
    }
  }

  void Command(const std::string& name) {
    static const std::map<std::string, std::function<void(app::Program&)>> commands = {
        {"Play", app::PlayCommand},
        {"Pause", app::PauseCommand},
        {"Previous", app::PreviousCommand},
        {"Next", app::NextCommand},
        {"Quit", app::QuitCommand},
        {"Config", app::ConfigCommand},
        {"Navigation", display::NavigationCommand},
        {"Help", display::HelpCommand},
        {"Home", [](app::Program& p) {
           display::HomeCommand(p.slots, p.frmMain.WebBrowser, p.platform, p.presentation.HomeURL);
         }}};
    auto it = commands.find(name);
    if (it == commands.end()) throw ScriptError{"unknown command name " + name};
    it->second(program_);
  }

  void Answer(const std::vector<std::string>& w) {
    if (w[1] == "password") {
      const std::int64_t during = w.size() > 4 && w[3] == "during" ? Milliseconds(w[4]) : 0;
      sim_.ExpectPassword(w[2] == "right", during);
      return;
    }
    if (w[1] == "message") {
      static const std::map<std::string, platform::MessageAnswer> answers = {
          {"yes", platform::MessageAnswer::Yes},
          {"no", platform::MessageAnswer::No},
          {"ok", platform::MessageAnswer::Ok},
          {"cancel", platform::MessageAnswer::Cancel}};
      auto it = answers.find(w[2]);
      if (it == answers.end()) throw ScriptError{"answer message yes|no|ok|cancel"};
      sim_.ExpectMessageBox(it->second);
      return;
    }
    throw ScriptError{"answer password|message ..."};
  }

  // Lines of a log not printed before.
  void PrintNew(const std::vector<std::string>& log, size_t& printed,
                const std::string& filter = "") {
    for (; printed < log.size(); ++printed) {
      if (filter.empty() || log[printed].find(filter) != std::string::npos) Print(log[printed]);
    }
  }

  void PrintWhat(const std::vector<std::string>& w) {
    const std::string& what = w[1];
    if (what == "state") {
      Print(app::DescribeRun(program_));
    } else if (what == "slots") {
      Print(app::DescribeSlots(program_));
    } else if (what == "show") {
      auto* front = sim_.browsers.Front();
      Print("on show " + (front ? front->LocationURL() : std::string("nothing")));
    } else if (what == "address") {
      Print("address box " + (addressBox_.empty() ? std::string("(empty)") : addressBox_));
    } else if (what == "time") {
      Print(platform::sim::FormatLocalTime(sim_.clock.Now()));
    } else if (what == "cursor") {
      Print("cursor display count " + std::to_string(sim_.cursor.displayCount) +
            (sim_.cursor.displayCount >= 0 ? " (shown)" : " (hidden)"));
    } else if (what == "browsers") {
      PrintNew(sim_.browsers.log, browserLogPrinted_, w.size() > 2 ? w[2] : "");
    } else if (what == "log") {
      PrintNew(programLog_, programLogPrinted_);
    } else if (what == "health") {
      Print(app::DescribeHealth(program_));
    } else if (what == "seams") {
      PrintNew(seamLog_, seamLogPrinted_);
    } else if (what == "shell") {
      PrintNew(sim_.shell.log, shellPrinted_);
    } else if (what == "shutdown") {
      PrintNew(sim_.shutdown.log, shutdownPrinted_);
    } else if (what == "screensaver") {
      PrintNew(sim_.screenSaver.log, screenSaverPrinted_);
    } else if (what == "unexpected") {
      for (const auto& u : sim_.Unexpected()) Print(u);
    } else if (what == "reg") {
      if (w.size() < 5) throw ScriptError{"print reg ROOT KEY NAME"};
      const std::string value = settings::RegistryGetValue(sim_.Get(), RootOf(w[2]), w[3], w[4]);
      Print(w[4] + " = " + (value.empty() ? "(missing)" : value));
    } else if (what == "dump") {
      Print(sim_.Dump());
    } else {
      throw ScriptError{"print what? " + what};
    }
  }

  help::EmbeddedResources resources_;
  platform::sim::SimPlatform sim_{&resources_};
  app::Program program_{sim_.Get()};
  std::vector<std::string> seamLog_;
  std::vector<std::string> programLog_;
  size_t programLogPrinted_ = 0;
  std::string addressBox_;
  std::vector<std::string> out_;
  size_t browserLogPrinted_ = 0, seamLogPrinted_ = 0, shellPrinted_ = 0, shutdownPrinted_ = 0,
         screenSaverPrinted_ = 0;
};

struct Step {
  int lineNumber;
  std::string line;
  std::vector<std::string> content;   // "| " lines of a file command
  std::vector<std::string> expected;  // "> " lines
};

std::vector<Step> Parse(const std::string& script) {
  std::vector<Step> steps;
  std::istringstream in(script);
  int number = 0;
  bool inFile = false;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inFile) {
      if (line == "end") {
        inFile = false;
      } else if (line.rfind("| ", 0) == 0 || line == "|") {
        steps.back().content.push_back(line.size() > 2 ? line.substr(2) : "");
      } else {
        throw ScriptError{"line " + std::to_string(number) +
                          ": file content lines begin with \"| \""};
      }
      continue;
    }
    const std::string trimmed = document::TrimSpaces(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (line.rfind(">", 0) == 0) {
      if (steps.empty())
        throw ScriptError{"line " + std::to_string(number) + ": expectation before any command"};
      steps.back().expected.push_back(line.size() > 2 ? line.substr(2) : "");
      continue;
    }
    steps.push_back(Step{number, trimmed, {}, {}});
    if (Words(trimmed)[0] == "file") inFile = true;
  }
  if (inFile) throw ScriptError{"a file command without its \"end\""};
  return steps;
}

std::string Diff(const Step& step, const std::vector<std::string>& actual) {
  std::ostringstream out;
  out << "line " << step.lineNumber << ": " << step.line << "\n  expected:\n";
  for (const auto& e : step.expected) out << "    > " << e << "\n";
  out << "  actual:\n";
  for (const auto& a : actual) out << "    > " << a << "\n";
  return out.str();
}

}  // namespace

ScenarioResult RunScenario(const std::string& script, bool check) {
  ScenarioResult result;
  std::vector<Step> steps;
  try {
    steps = Parse(script);
  } catch (const ScriptError& e) {
    return ScenarioResult{false, "", e.message + "\n"};
  }
  Session session;
  for (const Step& step : steps) {
    std::vector<std::string> printed;
    try {
      printed = session.Run(step.line, step.content);
    } catch (const ScriptError& e) {
      result.passed = false;
      result.report =
          "line " + std::to_string(step.lineNumber) + ": " + step.line + "\n  " + e.message + "\n";
      return result;
    }
    for (const auto& l : printed) result.output += "> " + l + "\n";
    if (check && printed != step.expected) {
      result.passed = false;
      result.report = Diff(step, printed);
      return result;
    }
  }
  // A script that expects no output at all would pass whatever the program did.
  const bool expectsSomething =
      std::any_of(steps.begin(), steps.end(), [](const Step& s) { return !s.expected.empty(); });
  if (check && !expectsSomething) {
    result.passed = false;
    result.report = "the script expects no output, so it checks nothing\n";
  }
  return result;
}

}  // namespace pav::sim
