#include "settings/setting_table.h"

#include <type_traits>

#include "document/conversions.h"
#include "document/fields.h"
#include "document/paths.h"
#include "settings/reboot.h"

namespace pav::settings {

template <typename M>
struct MemberTraits;
template <typename Value, typename Class>
struct MemberTraits<Value Class::*> {
  using Owner = Class;
};

const std::vector<SettingRow>& SettingTable() {
  using T = SettingType;
  using S = SavedIn;
  using W = ReadWhen;
  static const std::vector<SettingRow> table = {
      {"EMail", T::Text, "", W::Always, S::MachineKey, &Settings::EMail},
      {"DontUseEMail", T::YesNo, "No", W::Always, S::MachineKey, &Settings::DontUseEMail},
      {"EMailRegistered", T::YesOrDeleted, "No", W::Always, S::MachineKey,
       &Settings::EMailRegistered},
      {"SpecialURL", T::Text, "about:NavigationCanceled,", W::Always, S::MachineKeyWhenMissing,
       &Settings::SpecialURL},
      {"AutoReboot", T::YesNo, "No", W::Always, S::MachineKey, &RebootSettings::AutoReboot},
      {"ForceReboot", T::YesNo, "No", W::Always, S::MachineKey, &RebootSettings::ForceReboot},
      {"RebootTime", T::TimeOfDay, "0:0", W::Always, S::MachineKey, RebootTimeMembers{}},
      {"AutoLogin", T::YesNo, "No", W::OnWindowsNT, S::MachineKey, &RebootSettings::AutoLogin},
      {"NTDomain", T::Text, "", W::OnWindowsNT, S::MachineKey, &RebootSettings::NTDomain},
      {"NTLogin", T::Text, "", W::OnWindowsNT, S::MachineKey, &RebootSettings::NTLogin},
      {"NTPassword", T::Secret, "", W::OnWindowsNT, S::MachineKey, &RebootSettings::NTPassword},
      {"Snap", T::YesNo, "No", W::Always, S::NotSaved, &Settings::Snap},
      {"SnapPath", T::Folder, "", W::WhenSnapOn, S::NotSaved, &Settings::SnapPath},
      {"WindowState", T::Number, "2", W::Always, S::NotSaved, &Settings::WindowState},
      {"OnMouseMove", T::Number, "0", W::Always, S::PresentationFile, &Settings::OnMouseMove},
      {"PollSeconds", T::Number, "300", W::Always, S::NotSaved, &Settings::PollSeconds},
      {"AllowPlainHttp", T::YesNo, "No", W::Always, S::NotSaved, &Settings::AllowPlainHttp},
      {"RendererMemoryMB", T::Number, "0", W::Always, S::NotSaved, &Settings::RendererMemoryMB},
      {"ProgramMemoryMB", T::Number, "0", W::Always, S::NotSaved, &Settings::ProgramMemoryMB},
      {"EveryMonitor", T::YesNo, "Yes", W::Always, S::NotSaved, &Settings::EveryMonitor},
      {"MonitorShows", T::Text, "", W::Always, S::NotSaved, &Settings::MonitorShows},
  };
  return table;
}

namespace {

std::string TwoDigits(std::int32_t number) {
  std::string text = std::to_string(number);
  return text.size() < 2 ? "0" + text : text;
}

template <typename Owner>
Owner* OwnerIn(SettingTargets targets);
template <>
Settings* OwnerIn<Settings>(SettingTargets targets) {
  return targets.settings;
}
template <>
RebootSettings* OwnerIn<RebootSettings>(SettingTargets targets) {
  return targets.reboot;
}

template <typename Owner>
const Owner& OwnerOf(const Settings& settings, const RebootSettings& reboot) {
  if constexpr (std::is_same_v<Owner, Settings>) {
    (void)reboot;
    return settings;
  } else {
    (void)settings;
    return reboot;
  }
}

std::int16_t NumberOf(const SettingRow& row, const std::string& text) {
  return document::ParseInt16(document::TrimSpaces(text), document::ParseInt16(row.defaultText, 0));
}

}  // namespace

void ApplyStoredText(const SettingRow& row, const std::string& stored, SettingTargets targets) {
  const std::string& text = stored.empty() ? std::string(row.defaultText) : stored;
  std::visit(
      [&](auto member) {
        using Member = decltype(member);
        if constexpr (std::is_same_v<Member, RebootTimeMembers>) {
          if (targets.reboot == nullptr) return;
          const RebootTime time = ParseRebootTime(text);
          targets.reboot->RebootHour = time.hour;
          targets.reboot->RebootMinute = time.minute;
        } else {
          auto* owner = OwnerIn<typename MemberTraits<Member>::Owner>(targets);
          if (owner == nullptr) return;
          auto& value = owner->*member;
          using Value = std::remove_reference_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, bool>) {
            value = document::ParseBool(text, document::ParseBool(row.defaultText, false));
          } else if constexpr (std::is_same_v<Value, std::int16_t>) {
            value = NumberOf(row, text);
          } else if constexpr (std::is_same_v<Value, MouseMoveAction>) {
            value = static_cast<MouseMoveAction>(NumberOf(row, text));
          } else if (row.type == SettingType::Folder) {
            value = document::AddTrailingBackslash(text);
          } else {
            value = text;
          }
        }
      },
      row.member);
}

std::string StoredTextOf(const SettingRow& row, const Settings& settings,
                         const RebootSettings& reboot) {
  return std::visit(
      [&](auto member) -> std::string {
        using Member = decltype(member);
        if constexpr (std::is_same_v<Member, RebootTimeMembers>) {
          return TwoDigits(reboot.RebootHour) + ":" + TwoDigits(reboot.RebootMinute);
        } else {
          const auto& value =
              OwnerOf<typename MemberTraits<Member>::Owner>(settings, reboot).*member;
          using Value = std::remove_cv_t<std::remove_reference_t<decltype(value)>>;
          if constexpr (std::is_same_v<Value, bool>) {
            if (row.type == SettingType::YesOrDeleted) return value ? "Yes" : "";
            return document::YesNo(value);
          } else if constexpr (std::is_same_v<Value, std::int16_t>) {
            return std::to_string(value);
          } else if constexpr (std::is_same_v<Value, MouseMoveAction>) {
            return std::to_string(StoredNumber(value));
          } else {
            return value;
          }
        }
      },
      row.member);
}

Settings::Settings() {
  for (const SettingRow& row : SettingTable()) ApplyStoredText(row, "", {this, nullptr});
}

RebootSettings::RebootSettings() {
  for (const SettingRow& row : SettingTable()) ApplyStoredText(row, "", {nullptr, this});
}

}  // namespace pav::settings
