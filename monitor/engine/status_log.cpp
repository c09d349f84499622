// Building and writing status-log entries.
#include "status_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock_text.h"
#include "qv_logstat.h"
#include "qvplatform.h"

namespace {

// The machine's own host name as the sockets library reports it; empty when
// it cannot be had.
std::string ComputerName() {
  char name[257] = "";
  WSADATA sockets{};
  const bool started = WSAStartup(MAKEWORD(2, 2), &sockets) == 0;
  if (!started || gethostname(name, 256) != 0) name[0] = '\0';
  name[256] = '\0';
  if (started) WSACleanup();
  return name;
}

std::string Unsigned(uint32_t value) { return std::to_string(value); }

}  // namespace

StatusLog::StatusLog(std::string path, std::string userName)
    : m_path(std::move(path)), m_userName(std::move(userName)), m_computer(ComputerName()) {}

std::string StatusLog::StatusField(const StatusLogSubject& device) const {
  return Unsigned(static_cast<uint32_t>(device.statusCode)) + " " + device.statusText;
}

void StatusLog::Write(const std::vector<Field>& fields) const {
  std::vector<QVLS_FIELD> entry(fields.size());
  for (size_t n = 0; n < fields.size(); ++n) {
    entry[n].type = fields[n].type;
    lstrcpynA(entry[n].text, fields[n].text.c_str(), sizeof entry[n].text);
  }
  // A log that cannot be written leaves the engine running.
  QVLS_WriteEntryIntoLogStatusFile(nullptr, entry.data(), static_cast<int>(entry.size()), 0, m_path.c_str(), 0);
}

void StatusLog::Hello() const {
  Write({{kFieldComputer, m_computer}, {kFieldEvent, "HELLO"}, {kFieldUser, m_userName}});
}

void StatusLog::Goodbye() const {
  Write({{kFieldComputer, m_computer}, {kFieldEvent, "GOODBYE"}, {kFieldUser, m_userName}});
}

void StatusLog::InitProfile(const StatusLogSubject& device, bool up) const {
  Write({{kFieldComputer, m_computer},
         {kFieldHost, device.host},
         {kFieldKind, device.kindName},
         {kFieldEvent, "INIT"},
         {kFieldState, up ? "UP" : "DOWN"},
         {kFieldDetail, "PROFILE"},
         {kFieldProfileId, Unsigned(device.profileId)},
         {kFieldStatus, StatusField(device)}});
}

void StatusLog::InitDisabled(const StatusLogSubject& device) const {
  Write({{kFieldComputer, m_computer},
         {kFieldHost, device.host},
         {kFieldKind, device.kindName},
         {kFieldEvent, "INIT"},
         {kFieldState, "DISABLED"},
         {kFieldDetail, "PROFILE"},
         {kFieldProfileId, Unsigned(device.profileId)},
         {kFieldStatus, StatusField(device)}});
}

void StatusLog::InitLogFile(const StatusLogSubject& device, bool up, uint32_t previousId) const {
  Write({{kFieldComputer, m_computer},
         {kFieldHost, device.host},
         {kFieldKind, device.kindName},
         {kFieldEvent, "INIT"},
         {kFieldState, up ? "UP" : "DOWN"},
         {kFieldDetail, "LOGFILE"},
         {kFieldTime, Unsigned(previousId)},
         {kFieldProfileId, Unsigned(device.profileId)},
         {kFieldUser, m_userName},
         {kFieldStatus, StatusField(device)}});
}

void StatusLog::StatusResult(const StatusLogSubject& device, bool up, const char* message) const {
  Write({{kFieldComputer, m_computer},
         {kFieldHost, device.host},
         {kFieldKind, device.kindName},
         {kFieldEvent, "STATUS"},
         {kFieldState, up ? "UP" : "DOWN"},
         {kFieldDetail, device.statusText},
         {kFieldProfileId, Unsigned(device.profileId)},
         {kFieldStatus, StatusField(device)},
         {kFieldMessage, message}});
}

void StatusLog::StatusDisabled(const StatusLogSubject& device, const char* message) const {
  Write({{kFieldComputer, m_computer},
         {kFieldHost, device.host},
         {kFieldKind, device.kindName},
         {kFieldEvent, "STATUS"},
         {kFieldState, "DISABLED"},
         {kFieldProfileId, Unsigned(device.profileId)},
         {kFieldStatus, StatusField(device)},
         {kFieldMessage, message}});
}

void StatusLog::Recovery(const StatusLogSubject& device) const {
  Write({{kFieldComputer, m_computer},
         {kFieldHost, device.host},
         {kFieldKind, device.kindName},
         {kFieldEvent, "RECOVERY"},
         {kFieldRecovery, "Restart NT Service"},
         {kFieldProfileId, Unsigned(device.profileId)},
         {kFieldStatus, StatusField(device)}});
}

std::unordered_map<uint32_t, bool> StatusLog::LastAlerts() const {
  std::unordered_map<uint32_t, bool> last;
  HQVLSREADER reader = QVLS_LogStatusFileStartup(m_path.c_str());
  if (reader == nullptr) return last;
  QVLS_ENTRY_FIELD* fields = nullptr;
  int count = 0;
  while (QVLS_ReadEntryFromLogStatusFile(reader, &fields, &count) == 1) {
    // An alert entry: event "UP" or "DOWN" and the profile's id. An INIT
    // entry of a flushed history names the id the profile had before: its
    // last alert goes over to the new id.
    int up = -1;
    bool renamed = false;
    const char* id = nullptr;
    const char* previous = nullptr;
    for (int n = 0; n < count; ++n) {
      const char* text = fields[n].text;
      if (fields[n].type == kFieldEvent) {
        if (std::strcmp(text, "UP") == 0) up = 1;
        if (std::strcmp(text, "DOWN") == 0) up = 0;
        if (std::strcmp(text, "INIT") == 0) renamed = true;
      }
      if (fields[n].type == kFieldDetail && std::strcmp(text, "LOGFILE") != 0) renamed = false;
      if (fields[n].type == kFieldTime && previous == nullptr) previous = text;
      if (fields[n].type == kFieldProfileId && id == nullptr) id = text;
    }
    if (id == nullptr || *id < '0' || *id > '9') {
      QVLS_FreeEntry(fields);
      continue;
    }
    const uint32_t profileId = static_cast<uint32_t>(std::strtoul(id, nullptr, 10));
    if (up >= 0) last[profileId] = up == 1;
    if (renamed && previous != nullptr && *previous >= '1' && *previous <= '9') {
      const auto before = last.find(static_cast<uint32_t>(std::strtoul(previous, nullptr, 10)));
      if (before != last.end() && before->first != profileId) last[profileId] = before->second;
    }
    QVLS_FreeEntry(fields);
  }
  QVLS_LogStatusFileCleanup(reader);
  return last;
}

void StatusLog::Alert(const StatusLogSubject& device, bool up, const char* message,
                      const std::vector<std::string>& channels, time_t resultChangedTime) const {
  std::vector<Field> fields = {{kFieldComputer, m_computer},
                               {kFieldHost, device.host},
                               {kFieldKind, device.kindName},
                               {kFieldEvent, up ? "UP" : "DOWN"},
                               {kFieldState, message}};
  for (const std::string& channel : channels) fields.push_back({kFieldDetail, channel});
  char date[32];
  CalendarText(resultChangedTime, date);
  date[std::strcspn(date, "\r\n")] = '\0';
  fields.push_back({kFieldTime, Unsigned(static_cast<uint32_t>(resultChangedTime)) + " " + date});
  fields.push_back({kFieldProfileId, Unsigned(device.profileId)});
  fields.push_back({kFieldStatus, StatusField(device)});
  Write(fields);
}
