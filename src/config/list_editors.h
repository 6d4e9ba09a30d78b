#pragma once
// The five list tabs of the configuration dialog: filling them from the presentation and
// the tool bars into working copies, and the buttons that edit the working copies.

#include "config/dialogs.h"
#include "config/frm_config.h"

namespace pav::config {

void FillConfigLists(DialogParts& parts);
void WireListEditors(DialogParts& parts, FrmConfig& form);

}  // namespace pav::config
