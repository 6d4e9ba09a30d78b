#include "fleet/metrics_text.h"

#include <sstream>

namespace pav::fleet {

namespace {

class Exposition {
 public:
  void Family(const char* name, const char* type, const char* help) {
    out_ << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
  }
  void Sample(const char* name, const std::string& labels, std::int64_t value) {
    out_ << name;
    if (!labels.empty()) out_ << '{' << labels << '}';
    out_ << ' ' << value << '\n';
  }
  std::string Text() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

std::string Label(const char* name, const std::string& value) {
  return std::string(name) + "=\"" + LabelValue(value) + '"';
}

std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string LabelValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '"')
      out += "\\\"";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string MetricsText(const ShowStatus& s) {
  Exposition e;
  e.Family("pavorel_health", "gauge",
           "State of the show on the worst of its monitors: 1 for the state it is in (ok, "
           "degraded, stalled).");
  for (Health h : {Health::Ok, Health::Degraded, Health::Stalled})
    e.Sample("pavorel_health", Label("state", std::string(HealthName(h))), s.health == h ? 1 : 0);
  e.Family("pavorel_page_info", "gauge",
           "The page on show: its number in the show (0 for another page) and address.");
  e.Sample("pavorel_page_info",
           Label("number", std::to_string(s.pageNumber)) + "," + Label("address", s.pageAddress),
           1);
  e.Family("pavorel_pages", "gauge", "Pages the show lists.");
  e.Sample("pavorel_pages", "", s.pageCount);
  e.Family("pavorel_pages_failing", "gauge",
           "Pages whose last load failed, waiting for their next try.");
  e.Sample("pavorel_pages_failing", "", static_cast<std::int64_t>(s.failing.size()));
  e.Family("pavorel_pages_shown_total", "counter", "Pages brought to the front, on every monitor.");
  e.Sample("pavorel_pages_shown_total", "", s.pagesShown);
  e.Family("pavorel_page_loads_failed_total", "counter", "Page loads that failed, by kind.");
  for (std::size_t kind = 1; kind < s.failedByKind.size(); ++kind) {
    const auto failure = static_cast<platform::LoadFailure>(kind);
    e.Sample("pavorel_page_loads_failed_total",
             Label("kind", std::string(FailureKindName(failure))), s.failedByKind[kind]);
  }
  e.Family("pavorel_pages_recovered_total", "counter", "Failing pages that loaded again.");
  e.Sample("pavorel_pages_recovered_total", "", s.recoveredPages);
  e.Family("pavorel_renderer_restarts_total", "counter",
           "Pages whose renderer went away (crashed, or killed when hung or over its memory "
           "ceiling) and was replaced.");
  e.Sample("pavorel_renderer_restarts_total", "", s.rendererRestarts);
  e.Family("pavorel_renderers_hung_total", "counter", "Renderers found stuck in a script.");
  e.Sample("pavorel_renderers_hung_total", "", s.hungRenderers);
  e.Family("pavorel_page_copies_shown_total", "counter",
           "Pages shown from their last-good copy (failing, offline or PlayOffline).");
  e.Sample("pavorel_page_copies_shown_total", "", s.copiesShown);
  e.Family("pavorel_page_copies_saved_total", "counter", "Last-good copies of pages saved.");
  e.Sample("pavorel_page_copies_saved_total", "", s.copiesSaved);
  e.Family("pavorel_page_copies_dropped_total", "counter",
           "Last-good copies removed, the oldest first, to keep their folder within its limit.");
  e.Sample("pavorel_page_copies_dropped_total", "", s.copiesDropped);
  e.Family("pavorel_views_recycled_total", "counter",
           "Views recycled to keep the program and its renderers under their memory ceiling.");
  e.Sample("pavorel_views_recycled_total", "", s.viewsRecycled);
  e.Family("pavorel_last_switch_age_seconds", "gauge",
           "Seconds since a page was last brought to the front (since the start before the "
           "first), on the monitor that waits longest.");
  e.Sample("pavorel_last_switch_age_seconds", "", s.sinceSwitch);
  e.Family("pavorel_monitor_health", "gauge",
           "State of each monitor's run: 1 for the state it is in (ok, degraded, stalled).");
  for (const RunStatus& run : s.runs) {
    for (Health h : {Health::Ok, Health::Degraded, Health::Stalled})
      e.Sample("pavorel_monitor_health",
               Label("monitor", run.monitor) + "," + Label("state", std::string(HealthName(h))),
               run.health == h ? 1 : 0);
  }
  e.Family("pavorel_monitor_last_switch_age_seconds", "gauge",
           "Seconds since each monitor's run last brought a page to the front.");
  for (const RunStatus& run : s.runs)
    e.Sample("pavorel_monitor_last_switch_age_seconds", Label("monitor", run.monitor),
             run.sinceSwitch);
  e.Family("pavorel_monitor_pages_shown_total", "counter",
           "Pages each monitor's run brought to the front.");
  for (const RunStatus& run : s.runs)
    e.Sample("pavorel_monitor_pages_shown_total", Label("monitor", run.monitor), run.pagesShown);
  e.Family("pavorel_show_info", "gauge",
           "The show that plays: its version (a web show's ETag, or the SHA-256 of the file).");
  e.Sample("pavorel_show_info", Label("version", s.showVersion), 1);
  e.Family("pavorel_resident_memory_bytes", "gauge",
           "Resident memory of the program and of its renderers together.");
  e.Sample("pavorel_resident_memory_bytes", Label("process", "program"), s.programBytes);
  e.Sample("pavorel_resident_memory_bytes", Label("process", "renderers"), s.rendererBytes);
  e.Family("pavorel_uptime_seconds", "gauge", "Seconds since the program started.");
  e.Sample("pavorel_uptime_seconds", "", s.uptime);
  return e.Text();
}

std::string StatusPageHtml(const ShowStatus& s, bool withThumbnail) {
  std::ostringstream h;
  const std::string health(HealthName(s.health));
  h << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
    << "<meta http-equiv=\"refresh\" content=\"10\"><title>Pavorel: " << health << "</title>"
    << "<style>body{font-family:sans-serif;margin:1em}td,th{padding:2px 8px;text-align:left}"
    << ".ok{color:#060}.degraded{color:#a60}.stalled{color:#c00}</style></head><body>\n"
    << "<h1>Health: <span id=\"health\" class=\"" << health << "\">" << health << "</span></h1>\n"
    << "<table>\n<tr><th>Page on show</th><td id=\"page\">";
  if (s.pageNumber > 0) h << s.pageNumber << " of " << s.pageCount << ": ";
  h << Html(s.pageAddress) << "</td></tr>\n"
    << "<tr><th>Last switch</th><td id=\"last-switch\">" << s.sinceSwitch
    << " seconds ago</td></tr>\n"
    << "<tr><th>Pages shown</th><td>" << s.pagesShown << "</td></tr>\n"
    << "<tr><th>Shown from a saved copy</th><td id=\"copies-shown\">" << s.copiesShown
    << "</td></tr>\n"
    << "<tr><th>Views recycled for memory</th><td id=\"views-recycled\">" << s.viewsRecycled
    << "</td></tr>\n"
    << "<tr><th>Run state</th><td>" << Html(s.runState)
    << (s.navigationMode ? ", navigation mode" : "") << "</td></tr>\n"
    << "<tr><th>Show</th><td>" << Html(s.showPath) << "</td></tr>\n"
    << "<tr><th>Up for</th><td>" << s.uptime << " seconds</td></tr>\n</table>\n"
    << "<h2>Monitors</h2>\n<table id=\"monitors\">\n<tr><th>Monitor</th><th>Health</th>"
    << "<th>Page on show</th><th>Last switch</th><th>Pages shown</th></tr>\n";
  for (const RunStatus& run : s.runs) {
    const std::string state(HealthName(run.health));
    h << "<tr><td>" << Html(run.monitor) << "</td><td class=\"" << state << "\">" << state
      << "</td><td>" << Html(run.pageAddress) << "</td><td>" << run.sinceSwitch
      << " seconds ago</td><td>" << run.pagesShown << "</td></tr>\n";
  }
  h << "</table>\n<h2>Failing pages</h2>\n";
  if (s.failing.empty()) {
    h << "<p id=\"failing\">None.</p>\n";
  } else {
    h << "<table id=\"failing\">\n<tr><th>Address</th><th>Last "
         "failure</th><th>Failures</th></tr>\n";
    for (const FailingPage& page : s.failing)
      h << "<tr><td>" << Html(page.address) << "</td><td>" << Html(page.reason) << "</td><td>"
        << page.failures << "</td></tr>\n";
    h << "</table>\n";
  }
  if (withThumbnail)
    h << "<h2>Screen</h2>\n<p><img id=\"thumbnail\" src=\"/thumbnail.png\" alt=\"the screen\" "
         "style=\"max-width:100%\"></p>\n";
  h << "<p><a href=\"/metrics\">Metrics</a></p>\n</body></html>\n";
  return h.str();
}

}  // namespace pav::fleet
