#include "help/help_tables.h"

#include <string_view>

#include "document/fields.h"
#include "document/paths.h"
#include "help/help_resource_list.h"

namespace pav::help {
namespace {

constexpr std::string_view kTempPathPlaceholder = "{TempPath}\\";
constexpr std::string_view kHelpPageFiles[] = {"index.html", "pavorel.html", "link.html",
                                               "documentation.html"};

// The resource's path inside the help folder, quoted and with the placeholder kept, so the
// table stays valid when the temporary folder is only known later.
std::string QuotedLocalPath(const std::string& helpFolder, std::string_view fileName) {
  return "\"" + helpFolder + "\\" + std::string(fileName) + "\"";
}

}  // namespace

std::string ResolveTempPath(const std::string& text, const std::string& tempDirectory) {
  return document::ReplaceAll(text, std::string(kTempPathPlaceholder), tempDirectory);
}

void BuildHelpTables(HelpTables& tables, const std::string& tempDirectory) {
  // The folder is resolved before the file name is joined, so the separator added is the
  // one the temporary folder itself uses ("/" on Linux, "\" on Windows).
  const std::string folder = ResolveTempPath(tables.HelpFolder, tempDirectory);
  tables.HelpPages.clear();
  for (std::string_view file : kHelpPageFiles) {
    tables.HelpPages.push_back(document::JoinPath(folder, std::string(file)));
  }
  tables.ScreenOffPage = document::JoinPath(folder, "screen-off.html");
  tables.HelpResources.clear();
  for (const HelpResourceEntry& entry : HelpResourceList()) {
    tables.HelpResources.push_back({entry.number, std::string(entry.type),
                                    QuotedLocalPath(tables.HelpFolder, entry.fileName)});
  }
}

}  // namespace pav::help
