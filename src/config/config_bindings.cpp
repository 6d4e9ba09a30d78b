#include "config/config_bindings.h"

#include <algorithm>
#include <limits>

#include "document/conversions.h"
#include "document/fields.h"

namespace pav::config {

namespace {

std::int32_t ToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

ui::Control& Named(FrmConfig& f, const std::string& name) {
  ui::Control* control = f.Find(name);
  // The tables are fixed at build time and a test walks every rule.
  if (control == nullptr) std::abort();
  return *control;
}

}  // namespace

const std::vector<CheckBinding>& CheckBindings() {
  using M = ConfigModel;
  static const std::vector<CheckBinding> rows = {
      {&FrmConfig::chkAutoHome, [](M& m) -> bool& { return m.presentation.AutoHome; }},
      {&FrmConfig::chkAutoLoop, [](M& m) -> bool& { return m.presentation.AutoLoop; }},
      {&FrmConfig::chkScreenSaveActive,
       [](M& m) -> bool& { return m.screenSaver.ScreenSaveActive; }},
      {&FrmConfig::chkLockOnEnd, [](M& m) -> bool& { return m.screenSaver.LockOnEnd; }},
      {&FrmConfig::chkPrivate, [](M& m) -> bool& { return m.settings.DontUseEMail; }},
      {&FrmConfig::chkReboot, [](M& m) -> bool& { return m.reboot.AutoReboot; }},
      {&FrmConfig::chkForceReboot, [](M& m) -> bool& { return m.reboot.ForceReboot; }},
      {&FrmConfig::chkAutoLogin, [](M& m) -> bool& { return m.reboot.AutoLogin; }},
  };
  return rows;
}

const std::vector<TextBinding>& TextBindings() {
  using M = ConfigModel;
  static const std::vector<TextBinding> rows = {
      {&FrmConfig::txtHomePage, [](M& m) -> std::string& { return m.presentation.HomeURL; }, false},
      {&FrmConfig::txtUserName, [](M& m) -> std::string& { return m.reboot.NTLogin; }, true},
      {&FrmConfig::txtPassword, [](M& m) -> std::string& { return m.reboot.NTPassword; }, true},
      {&FrmConfig::txtDomain, [](M& m) -> std::string& { return m.reboot.NTDomain; }, true},
  };
  return rows;
}

const std::vector<NumberBinding>& NumberBindings() {
  using M = ConfigModel;
  static const std::vector<NumberBinding> rows = {
      {&FrmConfig::txtScreenSaveTimeOut, &FrmConfig::updScreenSaveTimeOut, kDelayRule,
       [](M& m) -> std::int32_t& { return m.screenSaver.ScreenSaveTimeOut; }, 60, false},
      {&FrmConfig::txtDefaultTime, &FrmConfig::updDefaultTime, kDefaultTimeRule,
       [](M& m) -> std::int32_t& { return m.presentation.DefaultTime; }, 1, false},
      {&FrmConfig::txtMaxTime, &FrmConfig::updMaxTime, kMaxTimeRule,
       [](M& m) -> std::int32_t& { return m.presentation.MaxTime; }, 1, false},
      {&FrmConfig::txtRefresh, &FrmConfig::updRefresh, kRefreshRule,
       [](M& m) -> std::int32_t& { return m.presentation.Refresh; }, 1, false},
      {&FrmConfig::txtRebootTimeH, &FrmConfig::updRebootTimeH, kRebootHourRule,
       [](M& m) -> std::int32_t& { return m.reboot.RebootHour; }, 1, true},
      {&FrmConfig::txtRebootTimeM, &FrmConfig::updRebootTimeM, kRebootMinuteRule,
       [](M& m) -> std::int32_t& { return m.reboot.RebootMinute; }, 1, true},
  };
  return rows;
}

const std::vector<EnablingRule>& EnablingRules() {
  static const std::vector<EnablingRule> rows = {
      {&FrmConfig::chkScreenSaveActive,
       {"lblScreenSaveTimeOut", "txtScreenSaveTimeOut", "updScreenSaveTimeOut", "chkLockOnEnd"},
       false},
      {&FrmConfig::chkReboot,
       {"lblRebootTime", "txtRebootTimeH", "updRebootTimeH", "txtRebootTimeM", "updRebootTimeM",
        "chkForceReboot"},
       false},
      {&FrmConfig::chkReboot, {"chkAutoLogin"}, true},
      {&FrmConfig::chkAutoLogin,
       {"lblUserName", "txtUserName", "lblPassword", "txtPassword", "lblDomain", "txtDomain"},
       false},
  };
  return rows;
}

void FillBoundControls(ConfigModel model, FrmConfig& f) {
  for (const CheckBinding& row : CheckBindings()) (f.*row.box).SetChecked(row.value(model));
  for (const TextBinding& row : TextBindings()) (f.*row.box).SetText(row.value(model));
  for (const NumberBinding& row : NumberBindings()) {
    const std::int32_t shown = row.value(model) / row.unit;
    if (row.spinFirst) SetSpinFromNumber(f.*row.spin, row.rule, shown);
    (f.*row.box).SetText(std::to_string(shown));
    if (!row.spinFirst) SetSpinFromNumber(f.*row.spin, row.rule, shown);
  }
}

void KeepBoundControls(ConfigModel model, FrmConfig& f) {
  for (const CheckBinding& row : CheckBindings()) row.value(model) = (f.*row.box).Checked();
  for (const TextBinding& row : TextBindings()) {
    const std::string& text = (f.*row.box).Text();
    row.value(model) = row.trimmed ? document::TrimSpaces(text) : text;
  }
  for (const NumberBinding& row : NumberBindings()) {
    const std::int64_t number = document::ParseInt32((f.*row.box).Text(), 0);
    row.value(model) = ToInt32(number * row.unit);
  }
}

void ApplyEnablingRules(FrmConfig& f, platform::OsKind osKind) {
  for (const EnablingRule& rule : EnablingRules()) {
    const bool on =
        (f.*rule.box).Checked() && (!rule.onWindowsNTOnly || osKind == platform::OsKind::WindowsNT);
    for (const std::string& name : rule.controls) Named(f, name).SetEnabled(on);
  }
}

}  // namespace pav::config
