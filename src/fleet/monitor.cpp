#include "fleet/monitor.h"

#include <cctype>

#include "app/program.h"
#include "app/startup.h"
#include "document/fields.h"
#include "fleet/metrics_text.h"
#include "platform/log.h"

namespace pav::fleet {

namespace {

using platform::LogLevel;

constexpr const char* kMetricsType = "text/plain; version=0.0.4; charset=utf-8";

platform::HttpAnswer Text(int status, const std::string& type, const std::string& text) {
  return platform::HttpAnswer{status, type, Bytes(text.begin(), text.end())};
}

}  // namespace

MonitoringSettings ReadMonitoringSettings(const settings::StoreContext& ctx) {
  MonitoringSettings s;
  s.address = document::TrimSpaces(settings::ReadRegistrySetting(ctx, "", "MetricsAddress"));
  s.file = document::TrimSpaces(settings::ReadRegistrySetting(ctx, "", "MetricsFile"));
  s.tokenFile = document::TrimSpaces(settings::ReadRegistrySetting(ctx, "", "MetricsTokenFile"));
  return s;
}

std::string ReadToken(platform::FileSystem& files, const std::string& path, std::string& reason) {
  const std::optional<platform::FileStamp> stamp = files.Stamp(path);
  if (!stamp) {
    reason = "cannot read " + path;
    return {};
  }
  if ((stamp->mode & 077) != 0) {
    reason = path + " may be read by others than its owner (make it mode 0600)";
    return {};
  }
  const std::optional<Bytes> bytes = files.ReadFile(path);
  if (!bytes) {
    reason = "cannot read " + path;
    return {};
  }
  // The file as an editor or `echo` leaves it: blanks and a line break around the token.
  std::string trimmed(bytes->begin(), bytes->end());
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!trimmed.empty() && blank(trimmed.back())) trimmed.pop_back();
  std::size_t first = 0;
  while (first < trimmed.size() && blank(trimmed[first])) ++first;
  trimmed.erase(0, first);
  if (trimmed.size() < kShortestToken) {
    reason = path + " holds a token shorter than " + std::to_string(kShortestToken) + " characters";
    return {};
  }
  return trimmed;
}

bool CarriesToken(const std::string& authorization, const std::string& token) {
  const std::string scheme = "Bearer ";
  if (token.empty() || authorization.size() != scheme.size() + token.size() ||
      authorization.compare(0, scheme.size(), scheme) != 0)
    return false;
  // Every character is compared, so the time taken tells nothing of where they differ.
  unsigned char differ = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    differ |= static_cast<unsigned char>(authorization[scheme.size() + i] ^ token[i]);
  return differ == 0;
}

ShowStatus ReadStatus(app::Program& p, Monitor& m) {
  return ReadShowStatus(p, m.version, m.startedAt,
                        m.monitorRuns ? m.monitorRuns() : RunsOnMonitors{});
}

platform::HttpAnswer AnswerStatusRequest(app::Program& p, Monitor& m,
                                         const platform::HttpRequest& request) {
  if (request.method != "GET" && request.method != "HEAD")
    return Text(405, "text/plain", "only GET and HEAD\n");
  const bool trusted = request.fromLoopback || CarriesToken(request.authorization, m.token);
  if (request.path == "/metrics") return Text(200, kMetricsType, MetricsText(ReadStatus(p, m)));
  if (request.path == "/" || request.path == "/status")
    return Text(200, "text/html; charset=utf-8", StatusPageHtml(ReadStatus(p, m), trusted));
  if (request.path == "/thumbnail.png") {
    if (!trusted) return Text(403, "text/plain", "the thumbnail needs the token\n");
    const LocalTime now = p.platform.clock->Now();
    if (m.thumbnail.empty() || now - m.thumbnailAt >= kThumbnailSeconds || now < m.thumbnailAt) {
      std::optional<Bytes> png =
          p.platform.capture ? p.platform.capture->ScreenPng(kThumbnailWidth) : std::nullopt;
      if (!png) return Text(503, "text/plain", "the screen cannot be read\n");
      m.thumbnail = std::move(*png);
      m.thumbnailAt = now;
    }
    return platform::HttpAnswer{200, "image/png", m.thumbnail};
  }
  return Text(404, "text/plain", "not found\n");
}

bool WriteMetricsFile(app::Program& p, Monitor& m) {
  if (m.settings.file.empty() || !p.platform.files) return false;
  const std::string text = MetricsText(ReadStatus(p, m));
  const bool written =
      p.platform.files->ReplaceFileAtomically(m.settings.file, Bytes(text.begin(), text.end()));
  if (!written && !m.fileFailing)
    platform::Log(LogLevel::Warning, "metrics file not written",
                  m.settings.file + "; trying again every " +
                      std::to_string(kMetricsFileIntervalMs / 1000) + " s");
  if (written && m.fileFailing)
    platform::Log(LogLevel::Notice, "metrics file written", m.settings.file);
  m.fileFailing = !written;
  return written;
}

bool PlaysAShow(const app::Program& p) {
  using app::StartMode;
  const StartMode mode = app::ClassifyArgument(p.facts.ArgumentText);
  return mode == StartMode::ScreenSaver || mode == StartMode::FullRun ||
         mode == StartMode::PresentationFile;
}

void StartMonitoring(app::Program& p, Monitor& m) {
  if (m.startedAt == 0) m.startedAt = p.platform.clock->Now();
  if (!PlaysAShow(p)) return;
  m.settings = ReadMonitoringSettings(p.Store());
  if (!m.settings.tokenFile.empty() && p.platform.files) {
    std::string reason;
    m.token = ReadToken(*p.platform.files, m.settings.tokenFile, reason);
    if (m.token.empty())
      platform::Log(LogLevel::Warning, "metrics token refused",
                    reason + "; the thumbnail is shown to this machine only");
  }
  if (!m.settings.address.empty()) {
    std::string error;
    std::optional<settings::ListenAddress> address =
        settings::ParseListenAddress(m.settings.address, error);
    if (!address) {
      platform::Log(LogLevel::Error, "metrics address refused", "MetricsAddress: " + error);
    } else if (!p.platform.statusServer) {
      platform::Log(LogLevel::Error, "metrics address refused", "nothing here can listen");
    } else {
      p.platform.statusServer->onRequest = [&p, &m](const platform::HttpRequest& request) {
        return AnswerStatusRequest(p, m, request);
      };
      if (p.platform.statusServer->Listen(address->host, address->port, error)) {
        address->port = p.platform.statusServer->Port();
        m.listening = address;
        const std::string where =
            (address->host.find(':') != std::string::npos ? "[" + address->host + "]"
                                                          : address->host) +
            ":" + std::to_string(address->port);
        platform::Log(LogLevel::Notice, "metrics listening",
                      where + (address->loopback ? "" : " (open to other machines)"));
      } else {
        platform::Log(LogLevel::Error, "metrics address refused",
                      m.settings.address + ": " + error);
      }
    }
  }
  if (!m.settings.file.empty() && p.platform.timers) {
    WriteMetricsFile(p, m);
    m.fileTimer = p.platform.timers->StartTimer(kMetricsFileIntervalMs, [&p, &m] {
      if (!p.Ended) WriteMetricsFile(p, m);
    });
  }
}

void StopMonitoring(app::Program& p, Monitor& m) {
  if (m.fileTimer && p.platform.timers) p.platform.timers->StopTimer(m.fileTimer);
  m.fileTimer = 0;
  if (m.listening && p.platform.statusServer) {
    p.platform.statusServer->Close();
    p.platform.statusServer->onRequest = nullptr;
  }
  m.listening.reset();
}

}  // namespace pav::fleet
