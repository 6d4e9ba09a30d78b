#pragma once
// The status of a show in Prometheus's text exposition format (what a scrape of /metrics
// and node_exporter's textfile collector read) and as a small HTML page for people.

#include <string>

#include "fleet/show_status.h"

namespace pav::fleet {

std::string MetricsText(const ShowStatus& status);

// The page links the screen's thumbnail only where it may be shown (asked from this machine
// or with the token).
std::string StatusPageHtml(const ShowStatus& status, bool withThumbnail);

// A label value as the text format writes it: backslash, double quote and line feed escaped.
std::string LabelValue(const std::string& text);

}  // namespace pav::fleet
