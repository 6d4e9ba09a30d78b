#include "app/trace.h"

#include <sstream>
#include <utility>

#include "app/program.h"

namespace pav::app {

namespace {

const char* YesNoText(bool b) {
  return b ? "yes" : "no";
}

template <typename... Args>
std::function<void(Args...)> Logged(std::vector<std::string>& log, std::string name,
                                    std::function<void(Args...)> inner) {
  return [&log, name = std::move(name), inner = std::move(inner)](Args... args) {
    log.push_back(name);
    if (inner) inner(args...);
  };
}

}  // namespace

std::string DescribeRun(const Program& p) {
  std::ostringstream out;
  const RunControl& r = p.run;
  out << "state " << (r.State == RunState::None ? "(none)" : std::string(RunStateName(r.State)))
      << ", navigation " << (r.NavigationMode ? "on" : "off") << ", page "
      << p.presentation.CurrentPage << " of " << p.presentation.Pages.size()
      << (p.Ended ? ", ended" : "");
  return out.str();
}

std::string DescribeSlots(const Program& p) {
  std::ostringstream out;
  const display::SlotTable& s = p.slots;
  out << "visible " << s.VisibleSlot << ", next " << s.NextSlot << ", spare " << s.SpareSlot;
  for (int i = 0; i < display::kSlotCount; ++i) {
    out << "\nslot " << i << ": " << (s.SlotAddress[i].empty() ? "-" : s.SlotAddress[i]) << " time "
        << s.SlotTime[i] << " ready " << YesNoText(s.SlotReady[i]);
  }
  return out.str();
}

std::string DescribeHealth(const Program& p) {
  std::ostringstream out;
  const display::HealthCounters& c = p.health.counters;
  out << "failed loads " << c.failedLoads << ", timed out " << c.timedOutLoads << ", recovered "
      << c.recoveredPages << ", renderers lost " << c.lostRenderers << ", hung " << c.hungRenderers
      << ", views recycled " << c.recycledViews << ", failing pages " << p.health.retries.size();
  for (const auto& [address, retry] : p.health.retries) {
    out << "\nfailing " << address << " (" << platform::DescribeLoadOutcome(retry.last) << ") x"
        << retry.failures;
  }
  return out.str();
}

std::string DescribeShowSource(const Program& p) {
  std::ostringstream out;
  const WebShow& web = p.webShow;
  if (!web.active) {
    out << "local file " << p.presentation.FilePath << ", " << p.presentation.Pages.size()
        << " pages";
    return out.str();
  }
  const WebShowCounters& c = web.counters;
  out << "web show " << web.address.fetchAddress << ", " << p.presentation.Pages.size()
      << " pages; requests " << c.requests << ", unchanged " << c.unchanged << ", changes "
      << c.changes << ", refusals " << c.refusals << ", parses " << c.parses << "; version "
      << (web.record.etag.empty() ? "(no ETag)" : web.record.etag) << " sha256 "
      << (web.record.sha256.empty() ? "(none)" : web.record.sha256.substr(0, 12));
  return out.str();
}

void RecordSeamCalls(Program& p, std::vector<std::string>& log) {
  Seams& s = p.seams;
  s.buildToolBars = Logged<>(log, "buildToolBars", s.buildToolBars);
  s.layoutToolBars = Logged<>(log, "layoutToolBars", s.layoutToolBars);
  s.extractHelp = Logged<>(log, "extractHelp", s.extractHelp);
  s.removeHelp = Logged<>(log, "removeHelp", s.removeHelp);
  s.createHelpTip = Logged<>(log, "createHelpTip", s.createHelpTip);
  s.destroyHelpTip = Logged<>(log, "destroyHelpTip", s.destroyHelpTip);
  s.hideHelpTip = Logged<>(log, "hideHelpTip", s.hideHelpTip);
  s.showConfig = Logged<>(log, "showConfig", s.showConfig);
  s.raiseConfigWindows = Logged<>(log, "raiseConfigWindows", s.raiseConfigWindows);
  s.refillConfig = Logged<>(log, "refillConfig", s.refillConfig);
  s.takePageSnapshot = Logged<>(log, "takePageSnapshot", s.takePageSnapshot);
  auto bar = [&log](std::string name, std::function<void(bool)> inner) {
    return [&log, name = std::move(name), inner = std::move(inner)](bool visible) {
      log.push_back(name + (visible ? " yes" : " no"));
      if (inner) inner(visible);
    };
  };
  s.setRunBarVisible = bar("setRunBarVisible", s.setRunBarVisible);
  s.setNavBarVisible = bar("setNavBarVisible", s.setNavBarVisible);
  auto inner = s.closeWindow;
  s.closeWindow = [&log, inner](const std::string& form) {
    log.push_back("closeWindow " + form);
    if (inner) inner(form);
  };
  auto preview = s.startPreview;
  s.startPreview = [&log, preview](std::int64_t parent) {
    log.push_back("startPreview " + std::to_string(parent));
    if (preview) preview(parent);
  };
}

}  // namespace pav::app
