#pragma once
// The presentation file: reading it into the model, writing the model back, and the
// default presentation text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/paths.h"
#include "document/presentation.h"
#include "platform/platform.h"

namespace pav::document {

// One INI section as a save writes it: name and keys in order.
struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};

struct LoadOptions {
  bool snap = false;                     // the snapshot option: DefaultTime is 1
  std::int32_t screenSaveTimeOut = 300;  // the default of MaxTime
  std::string defaultPresentationPath;
  std::vector<std::string> helpPages;  // for the default text of an empty .PVX file
  std::function<void()> afterLoad;     // refills an open configuration dialog
  // The program fills an empty .PVX file with the default text; a load that only shows
  // (pavorel-tool pvx show) writes nothing.
  bool fillBlankFile = true;
};

// Reads the file at p.FilePath into p. A missing file loads as an empty presentation; an
// empty or blank .PVX file first gets the default text, any other file is never written.
void LoadPresentation(FileAccess fs, Presentation& p, const LoadOptions& options);

// An empty or blank .PVX file: the one kind a load fills with the default text.
bool IsBlankPresentationFile(FileAccess fs, const std::string& path);

// Whether some line of the file ends with a line feed alone (as Linux editors write it).
// The reader ends lines at carriage returns only, so such a file shows at most its first
// section; ConvertLineEnds mends it.
bool HasLineFeedsAlone(FileAccess fs, const std::string& path);
// The notice for such a file: what is wrong and the two ways to mend it.
std::string LineFeedsAloneNotice(const std::string& path);
// Rewrites the file with every line ended by CR LF (a lone CR or LF becomes CR LF), in one
// atomic step; the bytes are otherwise kept. False when it could not be read or written.
bool ConvertLineEnds(FileAccess fs, const std::string& path);

struct SaveContent {
  std::string webSiteAddress;            // the third comment line
  std::int16_t onMouseMove = 0;          // written into "Pavix"
  std::vector<IniSection> toolSections;  // ToolRun..., ToolNav..., ToolNavURL, in order
};

// The complete text of a saved file: comment lines, options, pages, includes, excludes,
// then the tool sections, each line ended by CR LF.
std::string PresentationFileText(const Presentation& p, const SaveContent& content);

// Writes the complete file in one step (the old file stays whole when it fails), then makes
// path the FilePath and clears Changed. Returns false, changing neither, when the file could
// not be written.
bool WritePresentationFile(FileAccess fs, Presentation& p, const std::string& path,
                           const SaveContent& content);

// The eight lines of the default presentation, from the four help page paths.
std::vector<std::string> DefaultPresentationLines(const std::vector<std::string>& helpPages);
// 0 when every step succeeded, 1 when any failed.
int WriteTextLines(FileAccess fs, const std::string& path, const std::vector<std::string>& lines);
void WriteDefaultPresentation(FileAccess fs, const std::string& path,
                              const std::vector<std::string>& helpPages);

}  // namespace pav::document
