#include "app/web_show.h"

#include "app/live_reload.h"
#include "app/program.h"
#include "document/ini.h"
#include "document/web_show.h"
#include "document/web_show_filter.h"
#include "platform/log.h"

namespace pav::app {

namespace {

// Without a copy to play, a failed first fetch is tried again soon.
constexpr int kFirstFetchRetrySeconds = 30;

std::string_view AsText(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

document::FetchPolicy PolicyOf(const Program& p) {
  document::FetchPolicy policy;
  policy.allowPlainHttp = p.settings.AllowPlainHttp;
  return policy;
}

void Refused(Program& p, const std::string& reason) {
  WebShow& web = p.webShow;
  ++web.counters.refusals;
  // Said once per reason: a server down for a day is one line, not one a poll.
  if (reason == web.lastRefusal) return;
  web.lastRefusal = reason;
  SayAboutShow(
      p, true, "web show refused",
      web.address.fetchAddress + ": " + reason + "; the running show and its local copy stay");
}

void Schedule(Program& p, int seconds) {
  WebShow& web = p.webShow;
  if (web.polling) p.platform.timers->StopTimer(web.pollTimer);
  web.pollTimer = p.platform.timers->StartTimer(seconds * 1000, [&p] { PollWebShow(p); });
  web.polling = true;
}

// A new version: kept as the staging file, read in full from it, and only then made the
// local copy and switched to.
void TakeNewVersion(Program& p, const document::FetchDecision& decision,
                    const platform::WebResponse& response) {
  WebShow& web = p.webShow;
  platform::FileSystem& files = *p.platform.files;
  ++web.counters.parses;
  if (!files.ReplaceFileAtomically(web.paths.staging, BytesOf(decision.showText))) {
    Refused(p, "the new version could not be written to " + web.paths.staging);
    return;
  }
  document::IniFlush(p.platform, web.paths.staging);
  ShowRead read = ReadShowFile(p, web.paths.staging);
  files.DeleteFile(web.paths.staging);
  document::IniFlush(p.platform, web.paths.staging);
  if (!read.show) {
    Refused(p, read.why);
    return;
  }
  const document::CopyRecord record{web.address.fetchAddress, response.etag, response.lastModified,
                                    decision.sha256};
  if (!files.ReplaceFileAtomically(web.paths.copy, BytesOf(decision.showText)) ||
      !files.ReplaceFileAtomically(web.paths.record, BytesOf(document::CopyRecordText(record)))) {
    Refused(p, "the local copy could not be written");
    return;
  }
  document::IniFlush(p.platform, web.paths.copy);
  web.record = record;
  p.showVersion = record.etag;
  web.lastRefusal.clear();
  ++web.counters.changes;
  if (!decision.dropped.empty()) {
    std::string list;
    for (const std::string& item : decision.dropped) list += (list.empty() ? "" : ", ") + item;
    SayAboutShow(p, true, "web show keys ignored",
                 web.address.fetchAddress + " may not set: " + list);
  }
  p.liveReload.known = p.platform.files->Stamp(web.paths.copy);
  SwitchToShow(p, std::move(*read.show), web.address.fetchAddress);
}

}  // namespace

// A copy: the text is often FilePath itself, which this replaces.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool BeginWebShow(Program& p, std::string text) {
  WebShow& web = p.webShow;
  std::string why;
  const std::optional<document::ShowAddress> address = document::ParseShowAddress(text, &why);
  const std::string cache = p.platform.system ? p.platform.system->CacheFolder() : std::string();
  if (!address || cache.empty()) {
    SayAboutShow(p, true, "web show unusable",
                 text + ": " + (address ? "there is no cache folder for its local copy" : why));
    p.presentation.FilePath.clear();
    return false;
  }
  web = WebShow{};
  web.active = true;
  web.address = *address;
  web.paths = document::CopyPathsFor(cache, address->fetchAddress);
  p.presentation.FilePath = web.paths.copy;
  p.presentation.SourceAddress = text;
  platform::FileSystem& files = *p.platform.files;
  const std::optional<Bytes> copy = files.ReadFile(web.paths.copy);
  const std::optional<Bytes> recordBytes = files.ReadFile(web.paths.record);
  if (!copy) return true;
  const std::optional<document::CopyRecord> record =
      recordBytes ? document::ParseCopyRecord(AsText(*recordBytes)) : std::nullopt;
  // A copy kept by an older version may hold what today's filter drops (a file: page); it
  // is fetched again rather than played, since a 304 would keep it for good.
  const bool filtered = document::FilterWebShow(AsText(*copy)).text == AsText(*copy);
  if (record && filtered &&
      document::CopyMatchesRecord(AsText(*copy), *record, address->fetchAddress)) {
    web.record = *record;
    p.showVersion = record->etag;
    SayAboutShow(p, false, "web show", text + ": playing the local copy until the server answers");
    return true;
  }
  // Changed behind the program's back: it is not played, and the next fetch replaces it.
  SayAboutShow(
      p, true, "web show copy refused",
      web.paths.copy +
          " does not match its record, or holds what a web show may not set; it is not played");
  files.DeleteFile(web.paths.copy);
  files.DeleteFile(web.paths.record);
  return true;
}

void StartWebShowPolling(Program& p) {
  WebShow& web = p.webShow;
  if (!web.active || p.platform.web == nullptr) return;
  const std::string why = document::WhyNotFetched(web.address, PolicyOf(p));
  if (!why.empty()) {
    Refused(p, why);
    return;
  }
  PollWebShow(p);
}

void PollWebShow(Program& p) {
  WebShow& web = p.webShow;
  if (!web.active || p.Ended) return;
  // The transfer ends by its own timer; one that never said so is not waited for forever.
  const LocalTime now = p.platform.clock->Now();
  const LocalTime limit = 2 * PolicyOf(p).timeoutMs / 1000;
  if (web.inFlight && now - web.inFlightSince < limit) return;
  web.inFlight = true;
  web.inFlightSince = now;
  ++web.counters.requests;
  p.platform.web->Get(
      document::RequestFor(web.address, web.record, PolicyOf(p)),
      [&p](const platform::WebResponse& response) { WebShowAnswered(p, response); });
  // The next poll counts from this one: a slow answer does not shift the rhythm.
  const int seconds = document::PollSecondsOf(p.settings.PollSeconds);
  Schedule(p, web.record.address.empty() ? std::min(seconds, kFirstFetchRetrySeconds) : seconds);
}

void WebShowAnswered(Program& p, const platform::WebResponse& response) {
  WebShow& web = p.webShow;
  web.inFlight = false;
  if (!web.active || p.Ended) return;
  const document::FetchDecision decision =
      document::DecideOnResponse(response, web.address, web.record, PolicyOf(p));
  switch (decision.verdict) {
    case document::FetchVerdict::Unchanged:
      ++web.counters.unchanged;
      if (!web.lastRefusal.empty()) {
        web.lastRefusal.clear();
        SayAboutShow(p, false, "web show", web.address.fetchAddress + " answers again, unchanged");
      }
      break;
    case document::FetchVerdict::Refused:
      Refused(p, decision.reason);
      break;
    case document::FetchVerdict::Changed:
      TakeNewVersion(p, decision, response);
      break;
  }
}

void EndWebShow(Program& p) {
  WebShow& web = p.webShow;
  if (web.polling) p.platform.timers->StopTimer(web.pollTimer);
  web.polling = false;
  web.active = false;
  p.showVersion.clear();
}

}  // namespace pav::app
