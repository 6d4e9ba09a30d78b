// Random file bytes loaded as a presentation with the real INI engine, over files in
// memory (the same interface as the disk's).
// Checks: no crash, a load never rewrites a file that holds anything but blanks, the
// lists stay within their limit, and what a save writes reads back as the same model.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/presentation_file.h"
#include "platform/ini_engine.h"
#include "platform/memory_file_system.h"

namespace {

using namespace pav;

// The program's INI engine over files in memory: the same reader, no disk.
struct Harness {
  Harness() {
    platform.files = &files;
    platform.profiles = &ini;
  }
  document::FileAccess Access() { return {platform, shares}; }
  platform::MemoryFileSystem memory;
  platform::IniEngine ini{memory};
  platform::CoherentFileSystem files{memory, ini};
  platform::Platform platform;
  document::ConnectedShares shares;
};

bool IsBlank(const Bytes& bytes) {
  for (unsigned char c : bytes) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The model a save and a load give back: a save writes the options and lists of the model
// and keeps every other key of the file, so only the pages' default times and the default
// file mark differ.
document::Presentation AsSavedAndLoaded(document::Presentation p) {
  for (document::PageItem& page : p.Pages) {
    if (page.UseDefaultTime) page.Time = p.DefaultTime;
  }
  p.IsDefaultFile = false;
  return p;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness h;
  const std::string path = "/show.pvx";
  const Bytes input(data, data + size);
  if (!h.files.WriteFile(path, input)) return 0;

  document::Presentation p;
  p.FilePath = path;
  document::LoadOptions options;
  options.helpPages = {"/h/index.html", "/h/pavorel.html", "/h/link.html", "/h/documentation.html"};
  document::LoadPresentation(h.Access(), p, options);
  if (!IsBlank(input)) Check(h.files.ReadFile(path) == input, "a load rewrote a non-blank file");
  Check(p.Pages.size() <= document::kMaxListEntries, "too many pages");
  Check(!p.HomeURL.empty(), "empty home page");

  const std::string savedPath = std::string("/saved.pvx");
  Check(document::WritePresentationFile(h.Access(), p, savedPath, {}), "save failed");
  document::Presentation reloaded;
  reloaded.FilePath = savedPath;
  document::LoadPresentation(h.Access(), reloaded, options);
  Check(reloaded == AsSavedAndLoaded(p), "a saved presentation read back differently");
  return 0;
}
