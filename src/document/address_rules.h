#pragma once
// The include and exclude lists' decision on one address. Web addresses are compared as
// addresses: an include entry admits an address when the scheme is the same, the host is
// the same name (an entry "*.name" also admits the names below it), the port the same
// number (an entry that stops after its host admits every port) and the path and query
// begin with the entry's, without regard to case; both sides normalised alike. Excludes
// fail closed: an address is refused when any form it can be written in begins with any
// form of the entry. Entries that are no web address (local paths, "about:") stay plain
// prefixes. The program's own pages (the built-in intro and help, about:blank) always pass.

#include <string>
#include <string_view>

#include "document/presentation.h"

namespace pav::document {

enum class FilterRule {
  NoRestrictions,  // AllowRestrictions is off
  ProgramPage,     // one of the program's own pages
  NoIncludeList,   // the include list is empty and no exclude entry refuses it
  Include,         // an include entry admits it (and no exclude entry refuses it)
  NotIncluded,     // the include list has entries and none admits it
  Exclude,         // an exclude entry refuses it
};

struct FilterDecision {
  bool refused = false;
  FilterRule rule = FilterRule::NoRestrictions;
  int entry = 0;           // the deciding entry's number in its list (from 1), or 0
  std::string normalised;  // the address as the filter compared it
};

// programFolder: the folder of the built-in pages; every file inside it passes.
FilterDecision DecideAddress(const document::Presentation& p, std::string_view address,
                             std::string_view programFolder);

// Whether the address is one of the program's own pages: about:blank, or a file inside
// programFolder (as a path or a file: URL, with no ".." segment leaving it).
bool IsProgramPage(std::string_view address, std::string_view programFolder);

// "allowed by include 2", "refused by exclude 1", "refused: no include entry admits it".
std::string DescribeRule(const FilterDecision& d);

}  // namespace pav::document
