#pragma once
// The configuration dialog's tabs, numbered from 1 as the strip numbers them.

namespace pav::config {

constexpr int kTabCount = 8;
constexpr int kTabGeneral = 1, kTabPages = 2, kTabInclude = 3, kTabExclude = 4, kTabToolRun = 5,
              kTabToolNav = 6, kTabReboot = 7, kTabAbout = 8;

}  // namespace pav::config
