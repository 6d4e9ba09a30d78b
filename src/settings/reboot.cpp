#include "settings/reboot.h"

#include "platform/log.h"
#include "settings/registry.h"

namespace pav::settings {

namespace {

constexpr const char* kWinlogon = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

void WriteLogonValue(platform::Platform& p, const std::string& name, const std::string& text) {
  RegistrySetValue(p, RegRoot::LocalMachine, kWinlogon, name, text, RegType::Sz);
}

}  // namespace

void ComputeNextReboot(RebootSettings& reboot, LocalTime now) {
  LocalTime sinceMidnight = now % kSecondsPerDay;
  if (sinceMidnight < 0) sinceMidnight += kSecondsPerDay;
  LocalTime next = now - sinceMidnight + LocalTime{reboot.RebootHour} * 3600 +
                   LocalTime{reboot.RebootMinute} * 60;
  // An hour or minute outside the day still names the next such moment within a day: a
  // time already past is the same time tomorrow, so a restart never comes again at once.
  LocalTime ahead = (next - now) % kSecondsPerDay;
  if (ahead < 0) ahead += kSecondsPerDay;
  reboot.NextRebootAt = now + ahead;
}

bool RebootIfDue(platform::Platform& p, const RebootSettings& reboot, platform::OsKind osKind,
                 LocalTime now, const RebootHooks& hooks) {
  if (!reboot.AutoReboot || now <= reboot.NextRebootAt) return false;
  for (int control = 0; control < 3; ++control) {
    if (hooks.stopBrowser) hooks.stopBrowser(control);
  }
  if (hooks.requestFinish) hooks.requestFinish();
  if (osKind == platform::OsKind::WindowsNT) {
    if (reboot.AutoLogin) ArmAutoLogon(p, reboot);
    EnableShutdownPrivilege(p);
  }
  platform::Log(platform::LogLevel::Notice, "reboot requested",
                reboot.ForceReboot ? "the daily restart, forced" : "the daily restart");
  if (p.shutdown) p.shutdown->RequestRestart(reboot.ForceReboot);
  return true;
}

void ArmAutoLogon(platform::Platform& p, const RebootSettings& reboot) {
  WriteLogonValue(p, "AutoAdminLogon", "1");
  WriteLogonValue(p, "DontDisplayLastUserName", "0");
  // An empty one leaves the system's value as it was.
  if (!reboot.NTDomain.empty()) WriteLogonValue(p, "DefaultDomainName", reboot.NTDomain);
  if (!reboot.NTLogin.empty()) WriteLogonValue(p, "DefaultUserName", reboot.NTLogin);
  if (!reboot.NTPassword.empty()) WriteLogonValue(p, "DefaultPassword", reboot.NTPassword);
}

void EnableShutdownPrivilege(platform::Platform& p) {
  if (!p.shutdown) return;
  // Each step needs the one before; a failure ends the attempt without a word.
  if (!p.shutdown->OpenProcessToken()) return;
  if (!p.shutdown->LookupShutdownPrivilege()) return;
  p.shutdown->AdjustTokenPrivileges();
}

}  // namespace pav::settings
