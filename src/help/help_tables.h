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
  std::vector<HelpResource> HelpResources;
};

}  // namespace pav::help
