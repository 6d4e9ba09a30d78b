#pragma once
// Following the show's file on disk: a change is read in full first; a file that holds a
// show replaces the running one, whose page on show stays until its time is over and
// gives way to the new show's first page; a file that does not leaves the running show as
// it is and says why. While the configuration dialog has edits of its own, they win: the
// change is read again once the dialog has none.

#include <optional>
#include <string>

#include "document/presentation.h"

namespace pav::app {

struct Program;

// After a load or a save: the version of the file now in FilePath is the one known, and
// the watch is on it (none for a show from the web, whose copy only the program writes).
void FollowPresentationFile(Program& p);
// At the end of the program: no watch, no polls, nothing that still reaches it.
void StopFollowingShow(Program& p);
// The watch noticed something: the file is read again when its stamp changed.
void PresentationFileNoticed(Program& p);
// At each tick: the watch follows a FilePath changed by a file command, and a change held
// for the dialog's edits is read once they are gone.
void LiveReloadTick(Program& p);

// A file read in full as the show would read it; show is none, with the reason, when the
// file holds no show (missing, empty, no pages).
struct ShowRead {
  std::optional<document::Presentation> show;
  std::string why;
};
ShowRead ReadShowFile(Program& p, const std::string& path);

// Puts a show read in full in place of the running one (keeping where it comes from); its
// first page is preloaded at once and comes at the next page boundary. False when the
// configuration dialog's edits hold it back.
bool SwitchToShow(Program& p, document::Presentation show, const std::string& origin);

// One line of the log, for the journal and the run's own account.
void SayAboutShow(Program& p, bool warning, const std::string& event, const std::string& detail);

}  // namespace pav::app
