// pavorel-tool filter against the documented table of the navigation filter: each row's
// lists written as a presentation file, each row's address decided by the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "programs/tool_process.h"
#include "support/filter_table.h"
#include "support/temp_folder.h"

namespace pav::test {
namespace {

std::string ShowWithLists(const FilterRow& row) {
  std::string text = "[Pavix]\r\nAllowRestrictions=Yes\r\n";
  for (std::size_t i = 0; i < row.includes.size(); ++i)
    text += "[Include" + std::to_string(i + 1) + "]\r\nURL=" + row.includes[i] + "\r\n";
  for (std::size_t i = 0; i < row.excludes.size(); ++i)
    text += "[Exclude" + std::to_string(i + 1) + "]\r\nURL=" + row.excludes[i] + "\r\n";
  return text;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// The entry a decision names ("refused by exclude 2"), as written in the row.
std::string NamedEntry(const FilterRow& row) {
  for (const std::string list : {"by include ", "by exclude "}) {
    const std::size_t at = row.decision.find(list);
    if (at == std::string::npos) continue;
    const std::size_t n = std::stoul(row.decision.substr(at + list.size()));
    const auto& entries = list == "by include " ? row.includes : row.excludes;
    return n >= 1 && n <= entries.size() ? entries[n - 1] : "?";
  }
  return {};
}

TEST(FilterCommand, PrintsTheDecisionAndTheDecidingEntryForEveryRowOfTheDocumentedTable) {
  TempFolder folder;
  const std::vector<FilterRow> rows = ReadFilterTable();
  ASSERT_FALSE(rows.empty());
  for (const FilterRow& row : rows) {
    const std::string show = folder.Write("show.pvx", ShowWithLists(row));
    const ToolResult r = RunTool({"filter", show, row.address});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> fields = Fields(r.out.substr(0, r.out.find('\n')));
    ASSERT_EQ(fields.size(), 4u) << r.out;
    EXPECT_EQ(fields[0], row.decision) << "line " << row.line << ": " << row.address;
    EXPECT_EQ(fields[1], NamedEntry(row)) << "line " << row.line;
    EXPECT_EQ(fields[3], row.address);
  }
}

TEST(FilterCommand, DecidesEachAddressOnItsOwnLineAndWritesNothing) {
  TempFolder folder;
  const std::string empty = folder.Write("empty.pvx", "");
  const ToolResult r = RunTool({"filter", empty, "http://a.test/", "http://B.test//x"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "allowed: no include list, no exclude entry\t\thttp://a.test:80/\thttp://a.test/\n"
            "allowed: no include list, no exclude entry\t\thttp://b.test:80/x\thttp://B.test//x\n");
  EXPECT_EQ(folder.Read("empty.pvx"), "") << "an empty show got the default text";
}

TEST(FilterCommand, RefusesMissingArgumentsAndAShowItCannotRead) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  for (const Case& c : {Case{{"filter"}, 2, "usage: filter SHOW ADDRESS..."},
                        Case{{"filter", folder.File("show.pvx")}, 2, "usage"},
                        Case{{"filter", folder.File("none.pvx"), "http://a/"}, 1, "cannot read"},
                        Case{{"filter", folder.Path(), "http://a/"}, 1, "cannot read"}}) {
    const ToolResult r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace
}  // namespace pav::test
