#include "help/help_files.h"

#include <cstddef>

#include "help/help_tables.h"

namespace pav::help {
namespace {

std::string StripSurroundingQuotes(const std::string& path) {
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    return path.substr(1, path.size() - 2);
  }
  return path;
}

}  // namespace

std::string ResourceFilePath(const HelpResource& resource, const std::string& tempDirectory) {
  return StripSurroundingQuotes(ResolveTempPath(resource.localPath, tempDirectory));
}

void ExtractHelp(document::FileAccess fs, const HelpTables& tables,
                 const std::string& tempDirectory) {
  document::MakeDirectoryPath(fs, ResolveTempPath(tables.HelpFolder, tempDirectory));
  platform::Resources* resources = fs.platform.resources;
  if (resources == nullptr) return;
  for (const HelpResource& resource : tables.HelpResources) {
    std::optional<Bytes> bytes = resources->Load(resource.number, resource.type);
    if (!bytes) continue;
    // WriteFile truncates, so an older, longer file of the same name is replaced whole.
    fs.platform.files->WriteFile(ResourceFilePath(resource, tempDirectory), *bytes);
  }
}

void RemoveHelp(document::FileAccess fs, const HelpTables& tables,
                const std::string& tempDirectory) {
  for (const HelpResource& resource : tables.HelpResources) {
    std::string path = ResourceFilePath(resource, tempDirectory);
    fs.platform.files->ClearAttributes(path);
    document::DeleteFile(fs, path);
  }
  document::RemoveDirectory(fs, ResolveTempPath(tables.HelpFolder, tempDirectory));
}

bool IsUnchangedDefaultPresentation(const document::Presentation& p, const HelpTables& tables) {
  const std::vector<std::string>& help = tables.HelpPages;
  if (help.empty() || p.HomeURL != help[0]) return false;
  for (std::size_t i = 1; i <= p.Pages.size(); ++i) {
    const document::PageItem& page = p.Pages[i - 1];
    if (i >= help.size() || page.URL != help[i] || !page.UseDefaultTime) return false;
  }
  return true;
}

void RemoveDefaultPresentationIfUnchanged(document::FileAccess fs, const document::Presentation& p,
                                          const HelpTables& tables, const std::string& ownPath) {
  if (p.FilePath.empty() || p.FilePath != ownPath) return;
  if (!IsUnchangedDefaultPresentation(p, tables)) return;
  fs.platform.files->ClearAttributes(p.FilePath);
  document::DeleteFile(fs, p.FilePath);
}

}  // namespace pav::help
