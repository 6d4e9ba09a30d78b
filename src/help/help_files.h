#pragma once
// Extracting the help into the help folder at start and removing it at the end, with the
// default presentation when the user never changed it.

#include <string>

#include "document/paths.h"
#include "document/presentation.h"
#include "help/help_tables.h"

namespace pav::help {

// Creates the help folder and writes every resource of the table into it; each file
// afterwards holds exactly the resource's bytes. Failures are skipped silently.
void ExtractHelp(document::FileAccess fs, const HelpTables& tables,
                 const std::string& tempDirectory);
// Deletes every file of the table and then the folder, when it is empty.
void RemoveHelp(document::FileAccess fs, const HelpTables& tables,
                const std::string& tempDirectory);
// True when the presentation is still the default one written from the help pages.
bool IsUnchangedDefaultPresentation(const document::Presentation& p, const HelpTables& tables);
// Deletes the presentation's file when it is the program's own default file (ownPath) and
// still holds the default presentation. A file the user named is never deleted, whatever
// it holds.
void RemoveDefaultPresentationIfUnchanged(document::FileAccess fs, const document::Presentation& p,
                                          const HelpTables& tables, const std::string& ownPath);
// A resource's local path made usable: placeholder resolved, one pair of quotes removed.
std::string ResourceFilePath(const HelpResource& resource, const std::string& tempDirectory);

}  // namespace pav::help
