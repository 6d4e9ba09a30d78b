#pragma once
// The configuration dialog's menus and the file commands run from it.

#include "config/dialogs.h"
#include "config/frm_config.h"
#include "document/file_commands.h"

namespace pav::config {

// FileCommand with the dialog's and the program's steps around it.
void RunFileCommand(DialogParts& parts, document::FileCommandKind kind);
void WireFileMenu(DialogParts& parts, FrmConfig& form);

}  // namespace pav::config
