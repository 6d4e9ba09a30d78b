#include "scenario.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "app/commands.h"
#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/quit.h"
#include "app/run_states.h"
#include "app/startup.h"
#include "app/trace.h"
#include "config/config_dialog.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "display/page_cycling.h"
#include "document/fields.h"
#include "fleet/metrics_text.h"
#include "fleet/monitor.h"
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
    const Call call{line, Words(line), content};
    const ScriptCommand* command = Find(call.w[0]);
    if (command == nullptr) throw ScriptError{"unknown command " + call.w[0]};
    if (call.w.size() < command->arguments + 1) {
      throw ScriptError{std::string("usage: ") + command->name + " " + command->shape};
    }
    command->handler(*this, call);
    // A path the program or the script used that leaves the root is the script's error.
    const auto& escapes = sim_.FileEscapes();
    if (escapes.size() > escapesSeen_) {
      const std::string path = escapes[escapesSeen_];
      escapesSeen_ = escapes.size();
      throw ScriptError{"the path " + path + " leaves $ROOT (relative paths count from " +
                        "$ROOT/current/)"};
    }
    return out_;
  }

  // One command word: the arguments it needs at least, their shape for the error, and
  // what it does.
  struct Call {
    const std::string& line;
    std::vector<std::string> w;  // w[0] is the command word
    const std::vector<std::string>& content;
  };
  struct ScriptCommand {
    const char* name;
    std::size_t arguments;
    const char* shape;
    std::function<void(Session&, const Call&)> handler;
  };

  static const ScriptCommand* Find(const std::string& name) {
    static const std::vector<ScriptCommand> table = {
        {"start", 0, "ARGS", [](Session& s, const Call& c) { s.Start(c); }},
        {"second", 0, "ARGS", [](Session& s, const Call& c) { s.SecondCopy(c); }},
        {"file", 1, "PATH, then \"| line\"... and \"end\"",
         [](Session& s, const Call& c) { s.WriteScriptFile(c); }},
        {"serve", 1, "ADDRESS [etag TAG] [type TYPE], then \"| line\"... and \"end\"",
         [](Session& s, const Call& c) { s.Serve(c); }},
        {"webfail", 2, "ADDRESS network|certificate|timeout|toolarge|redirects|http STATUS",
         [](Session& s, const Call& c) { s.WebFail(c); }},
        {"server", 1, "down|up", [](Session& s, const Call& c) { s.Server(c); }},
        {"reg", 4, "ROOT KEY NAME = VALUE", [](Session& s, const Call& c) { s.SetReg(c); }},
        {"oskind", 1, "N",
         [](Session& s, const Call& c) { s.sim_.system.SetOsKind(Number(c.w[1])); }},
        {"clock", 2, "YYYY-MM-DD HH:MM:SS", [](Session& s, const Call& c) { s.SetClock(c); }},
        {"run", 1, "DURATION",
         [](Session& s, const Call& c) { s.sim_.FastForward(Milliseconds(c.w[1])); }},
        {"watch", 1, "DURATION", [](Session& s, const Call& c) { s.Watch(Milliseconds(c.w[1])); }},
        {"tick", 0, "[N]",
         [](Session& s, const Call& c) {
           s.sim_.FastForward(200LL * (c.w.size() > 1 ? Number(c.w[1]) : 1));
         }},
        {"jump", 1, "DURATION",
         [](Session& s, const Call& c) { s.sim_.clock.AdvanceMs(Milliseconds(c.w[1])); }},
        {"until", 1, "STATE [DURATION]", [](Session& s, const Call& c) { s.Until(c); }},
        {"mouse", 2, "X Y",
         [](Session& s, const Call& c) {
           s.sim_.MoveMouse({Number(c.w[1]), Number(c.w[2])});
         }},
        {"key", 1, "NAME [shift] [ctrl] [alt]", [](Session& s, const Call& c) { s.Key(c); }},
        {"command", 1, "NAME",
         [](Session& s, const Call& c) {
           s.Command(c.w[1]);
           s.sim_.Drain();
         }},
        {"navigate", 2, "SLOT ADDRESS [frame]", [](Session& s, const Call& c) { s.Navigate(c); }},
        {"complete", 2, "SLOT ADDRESS [frame]", [](Session& s, const Call& c) { s.Navigate(c); }},
        {"hang", 1, "ADDRESS",
         [](Session& s, const Call& c) { s.sim_.browsers.neverComplete.insert(c.w[1]); }},
        {"load", 2, "ADDRESS loads|silent|streams|network|http STATUS|certificate|refused|empty",
         [](Session& s, const Call& c) {
           s.sim_.browsers.scriptedLoads[c.w[1]] = ScriptedLoadOf(c.w);
         }},
        {"autocomplete", 1, "on|off",
         [](Session& s, const Call& c) { s.sim_.browsers.autoComplete = c.w[1] == "on"; }},
        {"network", 1, "on|off|fails", [](Session& s, const Call& c) { s.Network(c); }},
        {"answer", 2, "password|message|open|save ...",
         [](Session& s, const Call& c) { s.Answer(c.w); }},
        {"close", 1, "system|user", [](Session& s, const Call& c) { s.Close(c); }},
        {"configclose", 1, "ok|cancel|box", [](Session& s, const Call& c) { s.ConfigClose(c); }},
        {"type", 2, "CONTROL TEXT", [](Session& s, const Call& c) { s.Type(c); }},
        {"choose", 2, "LIST ITEM", [](Session& s, const Call& c) { s.Choose(c); }},
        {"click", 1, "CONTROL", [](Session& s, const Call& c) { s.Click(c); }},
        {"hidebutton", 2, "run|nav INDEX", [](Session& s, const Call& c) { s.HideButton(c); }},
        {"hover", 2, "run|nav INDEX", [](Session& s, const Call& c) { s.Hover(c); }},
        {"association", 1, "none | CLASS COMMAND",
         [](Session& s, const Call& c) { s.Association(c); }},
        {"picture", 2, "PATH|NAME W H | PATH|NAME broken",
         [](Session& s, const Call& c) { s.PictureFile(c); }},
        {"window", 2, "HANDLE W H | HANDLE gone",
         [](Session& s, const Call& c) { s.ForeignWindow(c); }},
        {"mark", 0, "", [](Session& s, const Call&) { s.Mark(); }},
        {"print", 1, "WHAT", [](Session& s, const Call& c) { s.PrintWhat(c.w); }},
    };
    for (const ScriptCommand& entry : table) {
      if (name == entry.name) return &entry;
    }
    return nullptr;
  }

  void Start(const Call& c) {
    monitor_.startedAt = sim_.clock.Now();
    app::StartProgram(program_, Rest(c.line, 1));
    if (!program_.Ended) fleet::StartMonitoring(program_, monitor_);
    sim_.Drain();
  }

  // Another copy started while this one runs: it finds this one's main window and ends.
  void SecondCopy(const Call& c) {
    if (!program_.frmMain.window.loaded || program_.Ended) {
      throw ScriptError{"second needs the first copy running (start it first)"};
    }
    auto& others = sim_.windows.otherInstanceCaptions;
    others.push_back(program_.frmMain.window.Caption());
    app::Program second{sim_.Get()};
    app::StartProgram(second, Rest(c.line, 1));
    others.pop_back();
    Print(std::string("second copy ") + (second.Ended ? "ended" : "still running"));
    if (!second.Ended) throw ScriptError{"the second copy did not end"};
  }

  void WriteScriptFile(const Call& c) {
    std::string text;
    for (const auto& line : c.content) text += Expand(line) + "\r\n";
    platform::FileSystem& files = *sim_.Get().files;
    const Bytes bytes(text.begin(), text.end());
    bool written = files.WriteFile(c.w[1], bytes);
    // A file may go into a folder the program makes only later (the saved copies').
    const std::size_t slash = c.w[1].rfind('/');
    if (!written && sim_.FileEscapes().size() == escapesSeen_ && slash != std::string::npos &&
        slash > 0 && files.CreateDirectory(c.w[1].substr(0, slash)))
      written = files.WriteFile(c.w[1], bytes);
    if (!written && sim_.FileEscapes().size() == escapesSeen_) {
      throw ScriptError{"could not write " + Hide(c.w[1])};
    }
    // As the kernel would tell a watch on the file.
    sim_.fileWatch.Changed(c.w[1]);
  }

  // A show on the simulated web server: its lines joined by line feeds, as a Linux editor
  // writes them.
  void Serve(const Call& c) {
    platform::WebResponse answer;
    answer.status = 200;
    for (std::size_t i = 2; i + 1 < c.w.size(); i += 2) {
      if (c.w[i] == "etag") {
        answer.etag = c.w[i + 1];
      } else if (c.w[i] == "type") {
        answer.contentType = c.w[i + 1];
      } else {
        throw ScriptError{"serve ADDRESS [etag TAG] [type TYPE]"};
      }
    }
    std::string text;
    for (const auto& line : c.content) text += Expand(line) + "\n";
    answer.body = Bytes(text.begin(), text.end());
    sim_.web.served[c.w[1]] = answer;
  }

  void WebFail(const Call& c) {
    static const std::map<std::string, platform::WebFailure> kinds = {
        {"network", platform::WebFailure::Network},
        {"certificate", platform::WebFailure::Certificate},
        {"timeout", platform::WebFailure::TimedOut},
        {"toolarge", platform::WebFailure::TooLarge},
        {"redirects", platform::WebFailure::Redirects}};
    platform::WebResponse answer;
    if (c.w[2] == "http" && c.w.size() > 3) {
      answer.status = Number(c.w[3]);
    } else if (auto it = kinds.find(c.w[2]); it != kinds.end()) {
      answer.failure = it->second;
    } else {
      throw ScriptError{"webfail ADDRESS network|certificate|timeout|toolarge|redirects|http N"};
    }
    sim_.web.served[c.w[1]] = answer;
  }

  void Server(const Call& c) {
    if (c.w[1] != "down" && c.w[1] != "up") throw ScriptError{"usage: server down|up"};
    sim_.web.serverDown = c.w[1] == "down";
  }

  void SetReg(const Call& c) {
    const size_t eq = c.line.find(" = ");
    if (eq == std::string::npos) throw ScriptError{"usage: reg ROOT KEY NAME = VALUE"};
    settings::RegistrySetValue(sim_.Get(), RootOf(c.w[1]), c.w[2], c.w[3], c.line.substr(eq + 3),
                               platform::RegType::Sz);
  }

  void SetClock(const Call& c) {
    int y, mo, d, h, mi, sec;
    if (std::sscanf((c.w[1] + " " + c.w[2]).c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi,
                    &sec) != 6)
      throw ScriptError{"usage: clock YYYY-MM-DD HH:MM:SS"};
    sim_.SetClock(platform::sim::LocalTimeOf(y, mo, d, h, mi, sec));
  }

  void Until(const Call& c) {
    const app::RunState target = StateOf(c.w[1]);
    const std::int64_t limit = c.w.size() > 2 ? Milliseconds(c.w[2]) : 3600000;
    std::int64_t spent = 0;
    while (program_.run.State != target && spent < limit && !program_.Ended) {
      sim_.FastForward(200);
      spent += 200;
    }
    if (program_.run.State != target) throw ScriptError{"state " + c.w[1] + " not reached"};
  }

  void Key(const Call& c) {
    int shift = 0;
    for (size_t i = 2; i < c.w.size(); ++i) {
      if (c.w[i] == "shift")
        shift |= app::kShiftMask;
      else if (c.w[i] == "ctrl")
        shift |= app::kCtrlMask;
      else if (c.w[i] == "alt")
        shift |= app::kAltMask;
      else
        throw ScriptError{"modifier must be shift, ctrl or alt: " + c.w[i]};
    }
    program_.frmMain.window.UserKeyDown(KeyCode(c.w[1]), shift);
    sim_.Drain();
  }

  void Navigate(const Call& c) {
    auto* control = sim_.browsers.Control(Number(c.w[1]));
    if (!control) throw ScriptError{"no browser control " + c.w[1]};
    const bool topLevel = !(c.w.size() > 3 && c.w[3] == "frame");
    if (c.w[0] == "navigate") {
      const bool cancel = control->RaiseBeforeNavigate(c.w[2], topLevel);
      Print(std::string("cancel ") + (cancel ? "yes" : "no"));
    } else {
      control->RaiseDocumentComplete(c.w[2], topLevel);
    }
    sim_.Drain();
  }

  void Network(const Call& c) {
    if (c.w[1] == "fails")
      sim_.network.connected = std::nullopt;
    else
      sim_.network.connected = c.w[1] == "on";
  }

  void Close(const Call& c) {
    const ui::CloseMode mode = c.w[1] == "system" ? ui::CloseMode::System
                               : c.w[1] == "user" ? ui::CloseMode::User
                                                  : throw ScriptError{"usage: close system|user"};
    const bool closed = program_.frmMain.window.RequestClose(mode);
    Print(std::string("closed ") + (closed ? "yes" : "no"));
  }

  // The dialog ends as its user ends it: OK keeps and saves, Cancel drops the edits, the
  // close box closes it; in each case the dialog is unloaded.
  void ConfigClose(const Call& c) {
    if (!config::ConfigDialogLoaded(program_.config))
      throw ScriptError{"no configuration dialog is open"};
    if (c.w[1] == "ok")
      config::cmdOK_Click(program_.dialogParts);
    else if (c.w[1] == "cancel")
      config::cmdCancel_Click(program_.dialogParts);
    else if (c.w[1] == "box")
      config::CloseConfigWindow(program_.dialogParts, "frmConfig");
    else
      throw ScriptError{"usage: configclose ok|cancel|box"};
    sim_.Drain();
  }

  // A control of the dialog on top: the properties dialog while it is shown, else the
  // configuration dialog. "name" or "name(index)" for a control array.
  ui::Control& DialogControl(const std::string& word) {
    std::string name = word;
    int index = -1;
    if (std::size_t open = word.find('('); open != std::string::npos && word.back() == ')') {
      name = word.substr(0, open);
      index = Number(word.substr(open + 1, word.size() - open - 2));
    }
    for (ui::Window* form : {static_cast<ui::Window*>(program_.config.frmProps.get()),
                             static_cast<ui::Window*>(program_.config.frmConfig.get())}) {
      if (form == nullptr || !form->loaded) continue;
      if (ui::Control* control = form->Find(name, index)) return *control;
    }
    throw ScriptError{"no control " + word + " in an open dialog"};
  }

  void Type(const Call& c) {
    auto* box = dynamic_cast<ui::TextBox*>(&DialogControl(c.w[1]));
    if (box == nullptr) throw ScriptError{c.w[1] + " is not a text box"};
    box->UserType(c.w[2]);
    sim_.Drain();
  }

  void Choose(const Call& c) {
    auto* list = dynamic_cast<ui::ListBox*>(&DialogControl(c.w[1]));
    if (list == nullptr) throw ScriptError{c.w[1] + " is not a list"};
    const auto& items = list->Items();
    auto it = std::find(items.begin(), items.end(), c.w[2]);
    if (it == items.end()) throw ScriptError{"no item \"" + c.w[2] + "\" in " + c.w[1]};
    list->UserSelect(static_cast<int>(it - items.begin()));
    sim_.Drain();
  }

  void Click(const Call& c) {
    ui::Control& control = DialogControl(c.w[1]);
    if (auto* button = dynamic_cast<ui::Button*>(&control)) {
      button->Click();
    } else if (auto* check = dynamic_cast<ui::CheckBox*>(&control)) {
      check->UserClick();
    } else if (auto* option = dynamic_cast<ui::OptionButton*>(&control)) {
      option->UserClick();
    } else if (auto* item = dynamic_cast<ui::MenuItem*>(&control)) {
      item->Click();
    } else {
      throw ScriptError{c.w[1] + " cannot be clicked"};
    }
    sim_.Drain();
  }

  void HideButton(const Call& c) {
    auto& list = c.w[1] == "run" ? program_.toolbars.RunButtons : program_.toolbars.NavButtons;
    const int index = Number(c.w[2]);
    if (index < 0 || index >= static_cast<int>(list.size()))
      throw ScriptError{"no button " + c.w[2]};
    list[static_cast<size_t>(index)].Visible = false;
    program_.seams.layoutToolBars();
  }

  // The pointer over a tool bar button: the bar's own mouse-move event, which shows its tip.
  void Hover(const Call& c) {
    toolbars::ToolBarWindows& bars = program_.toolbars.Windows;
    const bool run = c.w[1] == "run";
    if (!run && c.w[1] != "nav") throw ScriptError{"usage: hover run|nav INDEX"};
    auto* buttons = run ? (bars.frmToolRun ? &bars.frmToolRun->btnToolRun : nullptr)
                        : (bars.frmToolNav ? &bars.frmToolNav->btnToolNav : nullptr);
    const int index = Number(c.w[2]);
    if (!buttons || index < 0 || index >= static_cast<int>(buttons->size()))
      throw ScriptError{"no " + c.w[1] + " button " + c.w[2] + " (is the program started?)"};
    (*buttons)[static_cast<std::size_t>(index)]->UserMouseMove();
    sim_.Drain();
  }

  // The program the system opens web pages with: its class and open command, or none.
  void Association(const Call& c) {
    if (c.w[1] == "none") {
      sim_.system.webPageClass.clear();
      sim_.system.webPageOpenCommand.clear();
      return;
    }
    if (c.w.size() < 3) throw ScriptError{"usage: association none | CLASS COMMAND"};
    sim_.system.webPageClass = c.w[1];
    sim_.system.webPageOpenCommand = Rest(c.line, 2);
  }

  // A picture file (or an embedded picture, by name) of a size, or one that does not decode.
  void PictureFile(const Call& c) {
    // As the program names it: an absolute path ($ROOT/...) or an embedded picture's name.
    const std::string& path = c.w[1];
    if (c.w[2] == "broken") {
      sim_.pictures.undecodable.insert(path);
      return;
    }
    if (c.w.size() < 4) throw ScriptError{"usage: picture PATH|NAME W H | PATH|NAME broken"};
    sim_.pictures.undecodable.erase(path);
    sim_.pictures.sizes[path] = {Number(c.w[2]), Number(c.w[3])};
  }

  // A window of another program (the screen-saver settings' preview monitor), or its end.
  void ForeignWindow(const Call& c) {
    const std::int64_t handle = Number(c.w[1]);
    if (c.w[2] == "gone") {
      sim_.windows.RemoveForeignWindow(handle);
      return;
    }
    if (c.w.size() < 4) throw ScriptError{"usage: window HANDLE W H | HANDLE gone"};
    sim_.windows.AddForeignWindow(handle, {Number(c.w[2]), Number(c.w[3])});
  }

  static std::string DescribePicture(const std::optional<platform::Picture>& picture) {
    if (!picture) return "no picture";
    return picture->source + " " + std::to_string(picture->widthPx) + "x" +
           std::to_string(picture->heightPx);
  }

  void PrintButtons(const std::string& bar) {
    toolbars::ToolBarWindows& bars = program_.toolbars.Windows;
    const bool run = bar == "run";
    if (!run && bar != "nav") throw ScriptError{"usage: print buttons run|nav"};
    auto* buttons = run ? (bars.frmToolRun ? &bars.frmToolRun->btnToolRun : nullptr)
                        : (bars.frmToolNav ? &bars.frmToolNav->btnToolNav : nullptr);
    if (!buttons) throw ScriptError{"no " + bar + " bar (is the program started?)"};
    const auto& list = run ? program_.toolbars.RunButtons : program_.toolbars.NavButtons;
    for (std::size_t i = 0; i < buttons->size() && i < list.size(); ++i) {
      const ui::Image& image = *(*buttons)[i];
      Print(std::to_string(i) + " " + list[i].Name + (image.Visible() ? "" : " hidden") + ": " +
            DescribePicture(image.GetPicture()));
    }
  }

  void PrintPreview() {
    preview::frmPreview& f = program_.frmPreview;
    if (!f.loaded) {
      Print("preview not running");
      return;
    }
    Print("preview picture " + std::to_string(f.current) + " on show");
    for (int i = 1; i <= 3; ++i) {
      Print("picture " + std::to_string(i) + ": " + DescribePicture(f.imgPreview(i).GetPicture()));
    }
  }

  void Mark() {
    // What was logged so far counts as printed.
    browserLogPrinted_ = sim_.browsers.log.size();
    seamLogPrinted_ = seamLog_.size();
    programLogPrinted_ = programLog_.size();
    shellPrinted_ = sim_.shell.log.size();
    shutdownPrinted_ = sim_.shutdown.log.size();
    screenSaverPrinted_ = sim_.screenSaver.log.size();
    dialogsPrinted_ = sim_.dialogs.log.size();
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
        {"Navigation", app::NavigationCommand},
        {"Help", app::HelpCommand},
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
    if (w[1] == "open" || w[1] == "save") {
      // The path the user picks in the next file dialog; "cancel" cancels it.
      const std::string path = w[2] == "cancel" ? std::string() : w[2];
      if (w[1] == "open")
        sim_.ExpectOpenFile(path);
      else
        sim_.ExpectSaveFile(path);
      return;
    }
    if (w[1] == "props") {
      AnswerProps(w);
      return;
    }
    throw ScriptError{"answer password|message|open|save|props ..."};
  }

  // The next properties dialog: text typed into its boxes, in order, then OK or Cancel.
  void AnswerProps(const std::vector<std::string>& w) {
    const std::string& close = w.back();
    if (w.size() < 3 || w.size() % 2 != 1 || (close != "ok" && close != "cancel"))
      throw ScriptError{"usage: answer props [TEXTBOX TEXT]... ok|cancel"};
    std::vector<std::pair<std::string, std::string>> typed;
    const config::FrmProps design;  // the names are checked now, not inside the dialog
    for (std::size_t i = 2; i + 1 < w.size(); i += 2) {
      if (dynamic_cast<ui::TextBox*>(design.Find(w[i])) == nullptr)
        throw ScriptError{w[i] + " is not a text box of the properties dialog"};
      typed.emplace_back(w[i], w[i + 1]);
    }
    sim_.windows.ExpectModal("frmProps", [typed, ok = close == "ok"](ui::Window& window) {
      for (const auto& [name, text] : typed) {
        static_cast<ui::TextBox*>(window.Find(name))->UserType(text);
      }
      auto& form = static_cast<config::FrmProps&>(window);
      (ok ? form.cmdOK : form.cmdCancel).Click();
    });
  }

  // A file's lines (CR LF, CR or LF end a line), all or the first few.
  void PrintFile(const std::string& path, int lines) {
    std::optional<Bytes> bytes = sim_.Get().files->ReadFile(path);
    if (!bytes) {
      if (sim_.FileEscapes().size() > escapesSeen_) return;  // reported after the command
      throw ScriptError{"no file " + Hide(path)};
    }
    std::string text(bytes->begin(), bytes->end());
    std::size_t start = 0;
    for (int printed = 0; start < text.size() && printed != lines; ++printed) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      Print(text.substr(start, end - start).empty() ? "(blank)" : text.substr(start, end - start));
      start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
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
    } else if (what == "source") {
      Print(app::DescribeShowSource(program_));
    } else if (what == "web") {
      PrintNew(sim_.web.log, webPrinted_);
    } else if (what == "health") {
      Print(app::DescribeHealth(program_));
    } else if (what == "seams") {
      PrintNew(seamLog_, seamLogPrinted_);
    } else if (what == "shell") {
      PrintNew(sim_.shell.log, shellPrinted_);
    } else if (what == "shutdown") {
      PrintNew(sim_.shutdown.log, shutdownPrinted_);
    } else if (what == "buttons") {
      if (w.size() < 3) throw ScriptError{"usage: print buttons run|nav"};
      PrintButtons(w[2]);
    } else if (what == "tip") {
      const auto& tip = program_.toolbars.Windows.frmHelpTip;
      Print(tip && tip->Visible() ? "tip \"" + tip->lblHelpTip.Caption() + "\"" : "no tip");
    } else if (what == "preview") {
      PrintPreview();
    } else if (what == "screensaver") {
      PrintNew(sim_.screenSaver.log, screenSaverPrinted_);
    } else if (what == "unexpected") {
      for (const auto& u : sim_.Unexpected()) Print(u);
    } else if (what == "reg") {
      if (w.size() < 5) throw ScriptError{"print reg ROOT KEY NAME"};
      const std::string value = settings::RegistryGetValue(sim_.Get(), RootOf(w[2]), w[3], w[4]);
      Print(w[4] + " = " + (value.empty() ? "(missing)" : value));
    } else if (what == "windows") {
      // The program's visible windows, front to back, with their captions.
      for (ui::Window* window : sim_.windows.ZOrder()) {
        if (window->Visible()) Print(window->Name() + " \"" + window->Caption() + "\"");
      }
    } else if (what == "dialogs") {
      PrintNew(sim_.dialogs.log, dialogsPrinted_);
    } else if (what == "file") {
      if (w.size() < 3) throw ScriptError{"print file PATH [LINES]"};
      PrintFile(w[2], w.size() > 3 ? Number(w[3]) : -1);
    } else if (what == "metrics") {
      PrintMetrics(w.size() > 2 ? w[2] : "");
    } else if (what == "dump") {
      Print(sim_.Dump());
    } else {
      throw ScriptError{"print what? " + what};
    }
  }

  // The samples of the metrics text (its comment lines left out), only those holding text.
  void PrintMetrics(const std::string& text) {
    std::istringstream lines(
        fleet::MetricsText(fleet::ReadShowStatus(program_, monitor_.version, monitor_.startedAt)));
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("#") && line.find(text) != std::string::npos) Print(line);
    }
  }

  help::EmbeddedResources resources_;
  platform::sim::SimPlatform sim_{&resources_};
  app::Program program_{sim_.Get()};
  fleet::Monitor monitor_;
  std::vector<std::string> seamLog_;
  std::vector<std::string> programLog_;
  size_t programLogPrinted_ = 0;
  std::string addressBox_;
  std::vector<std::string> out_;
  size_t browserLogPrinted_ = 0, seamLogPrinted_ = 0, shellPrinted_ = 0, shutdownPrinted_ = 0,
         screenSaverPrinted_ = 0, dialogsPrinted_ = 0, webPrinted_ = 0;
  size_t escapesSeen_ = 0;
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
    const std::string word = Words(trimmed)[0];
    if (word == "file" || word == "serve") inFile = true;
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
