// The URL test: the page is fetched through "WININET.DLL" and must not be the
// server's own error page. The whole fetch ends at the test's deadline, and a
// failed test names why: the time-out, the server's status and reason, or the
// internet client's error.
#include <cstring>
#include <string>

#include "probe_deadline.h"
#include "probe_kinds.h"
#include "probe_libraries.h"

namespace {

constexpr char kAgent[] = "SiteMap";
constexpr char kAcceptAll[] = "Accept: */*\r\n";
constexpr char kErrorPage[] = "<html><head><title>Error ";
constexpr size_t kErrorPageSize = sizeof kErrorPage - 1;
constexpr DWORD kReadSize = 1024;
constexpr size_t kDetailSize = 160;  // at most this much of the client's own words

// Bounds each wait of the fetch (connect, each send, each wait for data) by
// what is left of the deadline; the whole fetch is bounded by a DeadlineWatch.
void LimitWaits(const WinInetLibrary& inet, HINTERNET session, DWORD ms) {
  if (inet.setOption == nullptr) return;
  DWORD value = ms == 0 ? 1 : ms;  // 0 would mean no limit at all
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    inet.setOption(session, option, &value, sizeof value);
  }
}

const char* ClientErrorWords(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_INVALID_URL:
      return "The URL is invalid";
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
      return "The URL does not use a recognized protocol";
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return "Cannot Resolve Address";
    case ERROR_INTERNET_CANNOT_CONNECT:
      return "Cannot connect to host";
    case ERROR_INTERNET_CONNECTION_ABORTED:
      return "The connection with the server was ended";
    case ERROR_INTERNET_CONNECTION_RESET:
      return "The connection with the server was reset";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
      return "The server returned an invalid response";
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_INVALID_CERT:
      return "The server's certificate is not trusted";
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
      return "The secure channel failed";
    default:
      return "The page could not be fetched";
  }
}

// "<error> <words> (<the client's own words>)" for a failed call of the
// internet client; its detail on one line.
std::string ClientError(const WinInetLibrary& inet, DWORD error) {
  std::string text = std::to_string(error) + " " + ClientErrorWords(error);
  char detail[512] = "";
  DWORD size = sizeof detail;
  DWORD code = 0;
  if (inet.getLastResponseInfo(&code, detail, &size) && size > 0 && size < sizeof detail) {
    std::string words(detail, size);
    for (char& c : words) {
      if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    if (words.size() > kDetailSize) words.resize(kDetailSize);
    text += " (" + words + ")";
  }
  return text;
}

// "<status> <reason>" of the response: the server's own words on its error
// page. A page that looks like an error page under a status of success is
// named as such.
std::string ErrorPageText(const WinInetLibrary& inet, HINTERNET url) {
  DWORD status = 0;
  char reason[128] = "";
  if (inet.queryInfo != nullptr) {
    DWORD size = sizeof status;
    if (!inet.queryInfo(url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) status = 0;
    size = sizeof reason;
    if (!inet.queryInfo(url, HTTP_QUERY_STATUS_TEXT, reason, &size, nullptr) || size >= sizeof reason) size = 0;
    reason[size] = '\0';
  }
  if (status >= 400) return std::to_string(status) + (reason[0] != '\0' ? " " + std::string(reason) : "");
  return "4 The server sent its error page" +
         (status != 0 ? " (" + std::to_string(status) + (reason[0] != '\0' ? " " + std::string(reason) : "") + ")"
                      : std::string());
}

// The start of the page: reads until enough is there to tell an error page,
// the page ends, or 1024 bytes have come. False when a read fails.
bool ReadPageStart(const WinInetLibrary& inet, HINTERNET url, std::string* page) {
  char buffer[kReadSize];
  while (page->size() < kErrorPageSize) {
    DWORD got = 0;
    if (!inet.readFile(url, buffer, kReadSize - static_cast<DWORD>(page->size()), &got)) return false;
    if (got == 0) break;  // the end of the page
    page->append(buffer, got);
  }
  return true;
}

}  // namespace

int ProbeUrl(const ProbeTarget& target, std::string& message, const ProbeOptions& options) {
  ProbeStop& stop = *options.stop;
  const std::shared_ptr<const WinInetLibrary> inet = WinInetBinding();
  if (!inet) {
    message = "5 Internet client not available";
    return 0;
  }
  if (stop.Over()) return 0;
  const HINTERNET session = inet->open(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (session == nullptr) {
    message = ClientError(*inet, GetLastError());
    return 0;
  }
  LimitWaits(*inet, session, stop.RemainingMs());
  // The stop closes the session at the deadline or on request, which ends a
  // pending fetch at once.
  if (!stop.Attach(session)) {
    inet->closeHandle(session);
    if (stop.Expired() && !stop.Requested()) message = kUrlTimedOut;
    return 0;
  }
  int up = 0;
  std::string down;  // why the page is down; empty for a time-out
  // A failed call's error, named at once (before another call of the client
  // replaces its words); a call cut off by the deadline is a time-out.
  auto failed = [&] {
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNET_TIMEOUT && !stop.Over()) down = ClientError(*inet, error);
  };
  {
    DeadlineWatch watch(stop);
    const HINTERNET url = inet->openUrl(session, target.host.c_str(), kAcceptAll, static_cast<DWORD>(-1),
                                        INTERNET_FLAG_RAW_DATA, 0);
    if (url == nullptr) {
      failed();
    } else {
      std::string page;
      if (!ReadPageStart(*inet, url, &page)) {
        failed();
      } else if (page.compare(0, kErrorPageSize, kErrorPage) == 0) {
        down = ErrorPageText(*inet, url);
      } else {
        up = 1;
      }
      inet->closeHandle(url);  // already closed with the session when the stop came: only fails
    }
  }
  if (stop.Detach()) inet->closeHandle(session);
  if (stop.Requested()) return 0;  // nobody wants this result
  if (up == 1) return 1;
  message = down.empty() ? kUrlTimedOut : down;
  return 0;
}
