#pragma once
// The table of examples in docs/navigation-filter.md, read as test cases: the document
// and the tests of the filter (core, desktop backend, pavorel-tool) share one source.

#include <fstream>
#include <string>
#include <vector>

namespace pav::test {

struct FilterRow {
  int line = 0;  // in the document, for failure messages
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
  std::string address;
  std::string decision;  // as DescribeRule() says it
};

namespace detail {

inline std::vector<std::string> CodeSpans(const std::string& cell) {
  std::vector<std::string> spans;
  std::size_t open = cell.find('`');
  while (open != std::string::npos) {
    const std::size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(cell.substr(open + 1, close - open - 1));
    open = cell.find('`', close + 1);
  }
  return spans;
}

inline std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 1;
  while (start < line.size()) {
    std::size_t bar = line.find('|', start);
    if (bar == std::string::npos) break;
    cells.push_back(Trim(line.substr(start, bar - start)));
    start = bar + 1;
  }
  return cells;
}

}  // namespace detail

inline std::string FilterTablePath() {
  return std::string(PAVOREL_DOCS) + "/navigation-filter.md";
}

// The rows of the table whose header begins "| Includes | Excludes | Address | Decision |".
inline std::vector<FilterRow> ReadFilterTable(const std::string& path = FilterTablePath()) {
  std::ifstream in(path);
  std::vector<FilterRow> rows;
  std::string line;
  int number = 0;
  bool inTable = false;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("| Includes | Excludes | Address | Decision |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    if (line.rfind("|---", 0) == 0) continue;
    const std::vector<std::string> cells = detail::Cells(line);
    if (cells.size() < 4) continue;
    FilterRow row;
    row.line = number;
    row.includes = detail::CodeSpans(cells[0]);
    row.excludes = detail::CodeSpans(cells[1]);
    const auto address = detail::CodeSpans(cells[2]);
    row.address = address.empty() ? std::string() : address.front();
    row.decision = cells[3];
    rows.push_back(row);
  }
  return rows;
}

}  // namespace pav::test
