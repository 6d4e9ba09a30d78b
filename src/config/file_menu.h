#pragma once
// The configuration dialog's menus and the file commands run from it.

#include "config/frm_config.h"
#include "document/file_commands.h"

namespace pav::app {
struct Program;
}

namespace pav::config {

// FileCommand with the dialog's and the program's steps around it.
void RunFileCommand(app::Program& program, document::FileCommandKind kind);
void WireFileMenu(app::Program& program, FrmConfig& form);

}  // namespace pav::config
