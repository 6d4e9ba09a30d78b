// Random file bytes, then a random series of reads, writes, deletes, listings and
// flushes, on a file system in memory (the same interface as the disk's). Checked: a stored key
// reads back (in memory and from disk), and a write changes no line but the one it replaces (a
// delete only removes lines).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "document/ini.h"
#include "platform/ini_engine.h"
#include "platform/memory_file_system.h"

namespace {

using namespace pav;

// Reads the fuzzer's bytes as a little script.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  bool Empty() const { return pos >= size; }
  std::uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  std::string Bytes(std::size_t n) {
    n = std::min(n, size - std::min(pos, size));
    std::string s(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    return s;
  }
  // Mostly names that exist in the seed files, sometimes raw bytes.
  std::string Name() {
    static const char* const kNames[] = {"Pavix", "page1", "PAGE2", "URL", "HomeURL",  " Time ",
                                         "Café",  "é",     "x",     "",    "Include1", "a b"};
    std::uint8_t b = Byte();
    if (b < 200) return kNames[b % std::size(kNames)];
    return Bytes(Byte() % 8);
  }
};

// The files live in memory: no disk, no fsync, thousands of inputs a second.
std::string Disk(platform::FileSystem& files, const std::string& path) {
  std::optional<Bytes> bytes = files.ReadFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> Pieces(const std::string& bytes) {
  std::vector<std::string> pieces;
  std::string current;
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (!current.empty()) pieces.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) pieces.push_back(current);
  return pieces;
}

std::size_t CommonLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      next[j] = a[i] == b[j] ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
    }
    std::swap(row, next);
  }
  return row[0];
}

// Line checks hold for byte-oriented files whose encoding a change kept.
bool LinesComparable(const std::string& before, const std::string& after) {
  auto encoding = platform::DetectEncoding(before);
  return platform::CodeUnitSize(encoding) == 1 && encoding == platform::DetectEncoding(after);
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  Input in{data, size};
  const std::string file = "/f.ini";
  const std::string other = "/g.ini";
  platform::MemoryFileSystem memory;
  std::size_t fileSize = in.Byte() | (std::size_t(in.Byte()) << 8);
  const std::string initial = in.Bytes(fileSize);
  memory.WriteFile(file, Bytes(initial.begin(), initial.end()));

  platform::IniEngine engine(memory, std::chrono::microseconds(0));
  platform::CoherentFileSystem coherent(memory, engine);
  platform::Platform p;
  p.files = &coherent;
  p.profiles = &engine;

  for (int steps = 0; !in.Empty() && steps < 64; ++steps) {
    std::uint8_t op = in.Byte() % 6;
    const std::string& target = in.Byte() % 8 == 0 ? other : file;
    std::string section = in.Name(), key = in.Name();
    if (op == 0) {
      document::IniRead(p, section, key, target);
    } else if (op == 1 || op == 2) {
      std::string value = op == 1 ? in.Name() : in.Bytes(in.Byte() % 32);
      engine.Flush(target);
      std::string before = Disk(memory, target);
      if (!engine.WriteString(section, key, value, target)) continue;
      Check(engine.ReadString(section, key, target) == Trim(value), "written value in memory");
      engine.Flush(target);
      std::string after = Disk(memory, target);
      Check(engine.ReadString(section, key, target) == Trim(value), "written value on disk");
      if (LinesComparable(before, after)) {
        auto old = Pieces(before);
        Check(CommonLines(old, Pieces(after)) + 1 >= old.size(), "write kept other lines");
      }
    } else if (op == 3) {
      engine.Flush(target);
      std::string before = Disk(memory, target);
      engine.DeleteSection(section, target);
      Check(engine.ReadString(section, key, target).empty(), "deleted section is gone");
      engine.Flush(target);
      std::string after = Disk(memory, target);
      if (LinesComparable(before, after)) {
        auto now = Pieces(after);
        Check(CommonLines(Pieces(before), now) == now.size(), "delete only removed lines");
      }
    } else if (op == 4) {
      document::IniListSections(p, target, ",");
    } else {
      document::IniFlush(p, target);
    }
  }
  return 0;
}
