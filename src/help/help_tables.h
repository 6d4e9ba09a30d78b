#pragma once
// The built-in help: the four help pages used as content and the table of resources
// that is extracted into the help folder at start.

#include <string>
#include <vector>

namespace pav::help {

struct HelpResource {
  int number = 0;
  std::string type;       // "HTMLFILE" or "GIFIMG"
  std::string localPath;  // "\"{TempPath}\\Pavix\\index.html\"": quoted, unresolved
};

struct HelpTables {
  std::string HelpFolder = "{TempPath}\\Pavix";
  std::vector<std::string> HelpPages;  // 0 intro, 1 product, 2 link, 3 documentation
  std::string ScreenOffPage;           // black: shown while no page is in its time
  std::vector<HelpResource> HelpResources;
};

// Fills HelpPages (resolved against tempDirectory) and HelpResources (from
// HelpResourceList(), quoted and unresolved).
void BuildHelpTables(HelpTables& tables, const std::string& tempDirectory);
// text with every "{TempPath}\" replaced by tempDirectory.
std::string ResolveTempPath(const std::string& text, const std::string& tempDirectory);

}  // namespace pav::help
