#pragma once
// Every setting of the store, declared once: its key (the value name under the settings
// keys, and the key in the presentation file's "Pavix" section), its type, its default as
// the store would hold it, when it is read and where a save puts it. The defaults of
// Settings and RebootSettings, the start-up reader (LoadSettings) and the machine-wide
// writer (WriteMachineWideSettings) are made from it.

#include <string>
#include <variant>
#include <vector>

#include "settings/settings.h"

namespace pav::settings {

enum class SettingType {
  Text,
  YesNo,         // "Yes"/"No" (and the other spellings ParseBool knows)
  YesOrDeleted,  // read as YesNo; a false value is deleted rather than written "No"
  Number,        // a 16-bit number, blanks around it ignored
  Folder,        // a folder path, kept with a trailing separator
  TimeOfDay,     // "H:M" into RebootHour and RebootMinute, written "HH:MM"
  Secret,        // the logon password: only its protected binary form is stored
};

enum class SavedIn {
  MachineKey,             // a save writes it under the machine key
  MachineKeyWhenMissing,  // the start writes the default there when nothing is stored
  PresentationFile,       // the presentation writer saves it into the file
  NotSaved,               // set by an administrator (or a presentation file) only
};

enum class ReadWhen { Always, OnWindowsNT, WhenSnapOn };

// The member a row reads into; RebootTime (TimeOfDay) fills two members and names neither.
struct RebootTimeMembers {};
using SettingMember =
    std::variant<std::string Settings::*, bool Settings::*, std::int16_t Settings::*,
                 MouseMoveAction Settings::*, std::string RebootSettings::*, bool RebootSettings::*,
                 RebootTimeMembers>;

struct SettingRow {
  const char* key;
  SettingType type;
  const char* defaultText;
  ReadWhen when;
  SavedIn saved;
  SettingMember member;
};

// In the order LoadSettings reads them.
const std::vector<SettingRow>& SettingTable();

}  // namespace pav::settings

namespace pav::settings {

// What a row reads into: either struct may be absent (the defaults of one struct).
struct SettingTargets {
  Settings* settings = nullptr;
  RebootSettings* reboot = nullptr;
};

// Sets the row's member from the stored text (a Secret row takes the clear text); an empty
// or unreadable text gives the row's default.
void ApplyStoredText(const SettingRow& row, const std::string& text, SettingTargets targets);
// The text a save stores for the row (a Secret row gives the clear text; an empty text
// deletes the value).
std::string StoredTextOf(const SettingRow& row, const Settings& settings,
                         const RebootSettings& reboot);

}  // namespace pav::settings
