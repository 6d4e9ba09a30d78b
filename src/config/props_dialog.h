#pragma once
// The properties dialog: one entry of a working copy, chosen by the dialog state's
// PropsMode and index, edited modally over the configuration dialog.

#include <string>

#include "config/dialogs.h"
#include "config/frm_props.h"
#include "document/presentation.h"

namespace pav::config {

// Lowers the configuration dialog, shows the properties dialog modal for the entry that
// the state names, and raises the configuration windows again once it has closed.
void RunPropsDialog(DialogParts& parts);
// Fills the controls from the entry, by mode.
void OpenProps(DialogParts& parts, FrmProps& form);
// What the include and exclude lists as edited (the open entry as its address box says)
// decide on address: "refused by exclude 2: http://host:80/path"; empty for no address.
std::string TryAddressResult(DialogParts& parts, const std::string& entryText,
                             const std::string& address);
// What the page's showing times as typed mean: at any time, at these times, or which key
// does not read and why.
std::string ScheduleCheckText(const document::PageSchedule& schedule);
// Writes the controls into the entry, by mode.
void P_KeepProps(DialogParts& parts, FrmProps& form);

}  // namespace pav::config
