// Every extracted help page links only to files that were extracted beside it (by bare
// file name) or to absolute web addresses, and together the pages reach every file.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "help/help_files.h"
#include "help/help_resource_list.h"
#include "help/help_resources.h"
#include "help_test_support.h"

namespace pav::help {
namespace {

bool IsWebAddress(const std::string& ref) {
  return ref.rfind("https://", 0) == 0 || ref.rfind("http://", 0) == 0 ||
         ref.rfind("mailto:", 0) == 0;
}

// The targets of href="", src="" and CSS url() in a page, without "#fragment".
std::vector<std::string> References(const std::string& html) {
  static const std::regex kRef(
      R"re((?:href|src)\s*=\s*"([^"]*)"|url\(\s*['"]?([^'")]+)['"]?\s*\))re", std::regex::icase);
  std::vector<std::string> refs;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kRef); it != std::sregex_iterator();
       ++it) {
    std::string ref = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    std::size_t hash = ref.find('#');
    if (hash != std::string::npos) ref.erase(hash);
    if (!ref.empty()) refs.push_back(ref);
  }
  return refs;
}

// The black page shown while no page of a show is in its time: extracted with the help,
// but no topic of it.
constexpr const char* kScreenOffPage = "screen-off.html";

class HelpLinksTest : public ::testing::Test {
 protected:
  HelpLinksTest() {
    platform.files = &files;
    platform.resources = &resources;
    document::ConnectedShares shares;
    HelpTables tables;
    BuildHelpTables(tables, temp.Path() + "/");
    ExtractHelp({platform, shares}, tables, temp.Path() + "/");
    extracted = testing::FilesIn(temp.File("Pavix"));
    for (const std::string& name : extracted) {
      if (name.ends_with(".html") && name != kScreenOffPage)
        pages[name] = temp.Read("Pavix/" + name);
    }
  }
  bool Extracted(const std::string& name) { return extracted.count(name) > 0; }

  pav::test::TempFolder temp;
  platform::PosixFileSystem files;
  std::set<std::string> extracted;
  EmbeddedResources resources;
  platform::Platform platform;
  std::map<std::string, std::string> pages;
};

TEST_F(HelpLinksTest, EveryLinkOfEveryPageResolvesToAnExtractedFileOrTheWeb) {
  ASSERT_EQ(pages.size(), 21u);
  for (const auto& [page, html] : pages) {
    for (const std::string& ref : References(html)) {
      if (IsWebAddress(ref)) continue;
      EXPECT_EQ(ref.find_first_of("/\\:"), std::string::npos) << page << " refers to " << ref;
      EXPECT_TRUE(Extracted(ref)) << page << " refers to the missing file " << ref;
    }
  }
}

TEST_F(HelpLinksTest, FromTheStartPageEveryPageIsReachedAndEveryPictureShown) {
  std::set<std::string> reached{"index.html"};
  std::vector<std::string> todo{"index.html"};
  while (!todo.empty()) {
    std::string page = todo.back();
    todo.pop_back();
    for (const std::string& ref : References(pages[page])) {
      if (IsWebAddress(ref) || !reached.insert(ref).second) continue;
      if (ref.ends_with(".html")) todo.push_back(ref);
    }
  }
  for (const HelpResourceEntry& entry : HelpResourceList()) {
    if (entry.fileName == kScreenOffPage) continue;
    EXPECT_TRUE(reached.count(std::string(entry.fileName)))
        << entry.fileName << " is never reached";
  }
}

TEST_F(HelpLinksTest, EveryTopicPageLinksBackToTheContentsAndTheContentsToEveryPage) {
  std::vector<std::string> contents = References(pages["documentation.html"]);
  std::set<std::string> listed(contents.begin(), contents.end());
  for (const auto& [page, html] : pages) {
    if (page == "documentation.html") continue;
    EXPECT_TRUE(listed.count(page)) << "the contents do not list " << page;
    std::vector<std::string> refs = References(html);
    EXPECT_NE(std::find(refs.begin(), refs.end(), "documentation.html"), refs.end())
        << page << " does not link to the contents";
  }
}

}  // namespace
}  // namespace pav::help
