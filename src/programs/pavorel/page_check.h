#pragma once
// "pavorel --check SHOW": the preflight check on the real browser engine. Needs a
// QApplication that outlives the call.

#include "fleet/preflight.h"

namespace pav::programs {

// What the check works on, read before any display is opened.
struct CheckInput {
  document::Presentation show;
  std::vector<fleet::PlannedPage> plan;
};

// Reads the show and makes the output folder; false, after one line on stderr, when the
// show cannot be checked (unreadable, no pages, no folder to write into).
bool PrepareCheck(const fleet::CheckOptions& options, CheckInput& input);

// Loads every page, writes the pictures, the contact sheet and the status file into the
// output folder, prints one line per page and a summary; returns the exit status.
int RunPageCheck(fleet::CheckOptions options, const CheckInput& input);

}  // namespace pav::programs
