#pragma once
// A program on the simulated platform with the configuration dialog at hand, and the
// actions of a person using it: click, type, leave a box, answer the next prompt.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "config/config_dialog.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"

namespace pav::config::testing {

class ConfigTest : public ::testing::Test {
 protected:
  help::EmbeddedResources resources;
  platform::sim::SimPlatform sim{&resources};
  app::Program program{sim.Get()};

  ConfigTest() {
    program.presentation.FilePath = sim.Root() + "show.pvx";
    // A save registers the screen saver in SYSTEM.INI there, not in the current folder.
    program.facts.WindowsDirectory = sim.Root();
    program.settings.EMail = "someone@example.org";
    program.run.State = app::RunState::WAITCONFIG;
    for (int i = 0; i < 3; ++i) {
      program.frmMain.WebBrowser[static_cast<size_t>(i)] =
          sim.browsers.Create(program.frmMain.window, i);
    }
  }
  // The visible slot's browser shows an address, as after a navigation.
  void ShowPage(const std::string& address) {
    program.frmMain.WebBrowser[static_cast<size_t>(program.slots.VisibleSlot)]->Navigate(address);
    sim.Drain();
  }

  FrmConfig& Form() { return *program.config.frmConfig; }
  ConfigState& State() { return program.config.state; }

  void Open() {
    OpenConfigDialog(program.dialogParts);
    sim.Drain();
  }
  void Click(ui::Button& b) {
    b.Click();
    sim.Drain();
  }
  void Click(ui::CheckBox& c) {
    c.UserClick();
    sim.Drain();
  }
  void Click(ui::OptionButton& o) {
    o.UserClick();
    sim.Drain();
  }
  void Click(ui::PictureBox& t) {
    t.Click();
    sim.Drain();
  }
  void Click(ui::Label& l) {
    l.Click();
    sim.Drain();
  }
  void Click(ui::MenuItem& m) {
    m.Click();
    sim.Drain();
  }
  void Select(ui::ListBox& l, int line) {
    l.UserSelect(line);
    sim.Drain();
  }
  void DoubleClick(ui::ListBox& l, int line) {
    l.UserDoubleClick(line);
    sim.Drain();
  }
  void Type(ui::TextBox& box, const std::string& text) {
    if (box.onGotFocus) box.onGotFocus();
    box.UserType(text);
    sim.Drain();
  }
  void Leave(ui::TextBox& box) {
    if (box.onLostFocus) box.onLostFocus();
    sim.Drain();
  }
  // What the properties dialog does when it is shown next.
  void ExpectProps(std::function<void(FrmProps&)> run) {
    sim.windows.ExpectModal("frmProps", [run](ui::Window& w) { run(static_cast<FrmProps&>(w)); });
  }

  void SetPages(const std::vector<std::string>& urls) {
    program.presentation.Pages.clear();
    for (const auto& u : urls) program.presentation.Pages.push_back({u, true, 10});
  }
  std::vector<std::string> WorkUrls() const {
    std::vector<std::string> out;
    for (const auto& p : program.config.state.WorkPages) out.push_back(p.URL);
    return out;
  }
};

}  // namespace pav::config::testing
