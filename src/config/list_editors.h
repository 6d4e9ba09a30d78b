#pragma once
// The five list tabs of the configuration dialog: filling them from the presentation and
// the tool bars into working copies, and the buttons that edit the working copies.

#include "config/frm_config.h"

namespace pav::app {
struct Program;
}

namespace pav::config {

void FillConfigLists(app::Program& program);
void WireListEditors(app::Program& program, FrmConfig& form);

}  // namespace pav::config
