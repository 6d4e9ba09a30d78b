#include "config/config_bindings.h"

#include <gtest/gtest.h>

#include "config_fixture.h"

namespace pav::config {
namespace {

// A form alone and the parts of the program it edits.
struct BoundForm {
  document::Presentation presentation;
  settings::Settings settings;
  settings::ScreenSaverSettings screenSaver;
  settings::RebootSettings reboot;
  FrmConfig form;
  ConfigModel Model() { return {presentation, settings, screenSaver, reboot}; }
};

TEST(ConfigBindings, EveryCheckBoxFillsAndKeepsItsOwnValueOnly) {
  for (std::size_t i = 0; i < CheckBindings().size(); ++i) {
    BoundForm b;
    ConfigModel model = b.Model();
    for (const CheckBinding& row : CheckBindings()) row.value(model) = false;
    const CheckBinding& row = CheckBindings()[i];
    row.value(model) = true;
    FillBoundControls(model, b.form);
    for (const CheckBinding& other : CheckBindings())
      EXPECT_EQ((b.form.*other.box).Checked(), &other == &row) << (b.form.*other.box).Name();

    (b.form.*row.box).SetChecked(false);
    (b.form.*CheckBindings()[(i + 1) % CheckBindings().size()].box).SetChecked(true);
    KeepBoundControls(model, b.form);
    for (const CheckBinding& other : CheckBindings()) {
      const bool expected = &other == &CheckBindings()[(i + 1) % CheckBindings().size()];
      EXPECT_EQ(other.value(model), expected) << (b.form.*other.box).Name();
    }
  }
}

TEST(ConfigBindings, EveryTextBoxFillsAndKeepsItsOwnValue) {
  BoundForm b;
  ConfigModel model = b.Model();
  int n = 0;
  for (const TextBinding& row : TextBindings()) row.value(model) = " stored " + std::to_string(n++);
  FillBoundControls(model, b.form);
  n = 0;
  for (const TextBinding& row : TextBindings()) {
    EXPECT_EQ((b.form.*row.box).Text(), " stored " + std::to_string(n++));
    (b.form.*row.box).SetText("  typed " + (b.form.*row.box).Name() + "  ");
  }
  KeepBoundControls(model, b.form);
  for (const TextBinding& row : TextBindings()) {
    const std::string typed = "typed " + (b.form.*row.box).Name();
    EXPECT_EQ(row.value(model), row.trimmed ? typed : "  " + typed + "  ");
  }
}

TEST(ConfigBindings, EveryNumberBoxShowsItsValueInItsUnitAndKeepsWhatIsTyped) {
  BoundForm b;
  ConfigModel model = b.Model();
  int n = 3;
  for (const NumberBinding& row : NumberBindings()) row.value(model) = (n++) * row.unit;
  FillBoundControls(model, b.form);
  n = 3;
  for (const NumberBinding& row : NumberBindings()) {
    EXPECT_EQ((b.form.*row.box).Text(), std::to_string(n++)) << (b.form.*row.box).Name();
    (b.form.*row.box).SetText(std::to_string(n + 10));
  }
  KeepBoundControls(model, b.form);
  n = 3;
  for (const NumberBinding& row : NumberBindings()) {
    ++n;
    EXPECT_EQ(row.value(model), (n + 10) * row.unit) << (b.form.*row.box).Name();
  }
}

TEST(ConfigBindings, EachEnablingRuleFollowsItsCheckBox) {
  for (const EnablingRule& rule : EnablingRules()) {
    for (bool checked : {false, true}) {
      for (platform::OsKind os : {platform::OsKind::Other, platform::OsKind::WindowsNT}) {
        BoundForm b;
        for (const EnablingRule& other : EnablingRules()) (b.form.*other.box).SetChecked(true);
        (b.form.*rule.box).SetChecked(checked);
        ApplyEnablingRules(b.form, os);
        const bool expected =
            checked && (!rule.onWindowsNTOnly || os == platform::OsKind::WindowsNT);
        for (const std::string& name : rule.controls) {
          ASSERT_NE(b.form.Find(name), nullptr) << name;
          EXPECT_EQ(b.form.Find(name)->Enabled(), expected)
              << (b.form.*rule.box).Name() << " " << checked << " " << name;
        }
      }
    }
  }
}

class ConfigBindingsInTheDialog : public config::testing::ConfigTest {};

TEST_F(ConfigBindingsInTheDialog, CancelAfterEditingEveryBoundControlLeavesTheModelAsItWas) {
  program.facts.OsKind = platform::OsKind::WindowsNT;
  const document::Presentation presentation = program.presentation;
  const settings::Settings settingsBefore = program.settings;
  const settings::ScreenSaverSettings screenSaver = program.screenSaver;
  const settings::RebootSettings reboot = program.reboot;
  Open();
  for (const CheckBinding& row : CheckBindings()) Click(Form().*row.box);
  for (const TextBinding& row : TextBindings()) Type(Form().*row.box, "edited");
  for (const NumberBinding& row : NumberBindings()) Type(Form().*row.box, "7");
  Click(Form().cmdCancel);
  EXPECT_FALSE(ConfigDialogLoaded(program.config));
  EXPECT_EQ(program.presentation.HomeURL, presentation.HomeURL);
  EXPECT_EQ(program.presentation.AutoHome, presentation.AutoHome);
  EXPECT_EQ(program.presentation.AutoLoop, presentation.AutoLoop);
  EXPECT_EQ(program.presentation.DefaultTime, presentation.DefaultTime);
  EXPECT_TRUE(program.settings == settingsBefore);
  EXPECT_TRUE(program.screenSaver == screenSaver);
  EXPECT_TRUE(program.reboot == reboot);
}

}  // namespace
}  // namespace pav::config
