// Process-wide state of the alerting part of the plug-in.
#include "alert_runtime.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "alert_queues.h"
#include "plugin_helpers.h"
#include "qv_logstat.h"
#include "status_message.h"

namespace {

// The cancel flag's address goes to the mail library, which reads it as a
// byte; every access here is atomic.
alignas(4) BYTE g_testCancel = 0;
std::atomic<bool> g_testRunning[3];
std::atomic<bool> g_alertingDisabled{false};
std::atomic<int> g_retryCount{3};
std::atomic<HWND> g_testStatusWindow{nullptr};
std::atomic<HWND> g_alertErrorsWindow{nullptr};
std::atomic<CEmailAlertQueue*> g_emailQueue{nullptr};
std::atomic<CAudioAlertQueue*> g_audioQueue{nullptr};
std::atomic<CPagerAlertQueue*> g_pagerQueue{nullptr};
std::mutex g_logLock;
std::string g_logPath;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Line breaks and other control characters as blanks: one line for a log
// field or a list row.
std::string OneLine(const char* text) {
  std::string line = Text(text);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return line;
}

std::string ComputerName() {
  char name[257] = "";
  WSADATA sockets{};
  const bool started = WSAStartup(MAKEWORD(2, 2), &sockets) == 0;
  if (!started || gethostname(name, 256) != 0) name[0] = '\0';
  name[256] = '\0';
  if (started) WSACleanup();
  return name;
}

void WriteDroppedEntry(const std::string& logPath, const DroppedAlert& dropped) {
  const bool email = dropped.channel == AlertChannel::Email;
  const std::pair<int, std::string> texts[] = {
      {1, ComputerName()},
      {4, "DROPPED"},
      {5, OneLine(dropped.text)},
      {6, std::string(email ? "email " : "pager ") + OneLine(dropped.recipient)},
      {11, OneLine(dropped.reason)},
      {13, OneLine(dropped.profileName)},
  };
  QVLS_FIELD fields[6];
  for (size_t n = 0; n < 6; ++n) {
    fields[n].type = texts[n].first;
    CopyText(fields[n].text, texts[n].second.c_str());
  }
  if (!QVLS_WriteEntryIntoLogStatusFile(nullptr, fields, 6, 0, logPath.c_str(), 0)) {
    OutputDebugStringA("Dropped alert could not be written to the alert log\r\n");
  }
}

}  // namespace

void SetAlertLogPath(const char* path) {
  std::lock_guard<std::mutex> hold(g_logLock);
  g_logPath = Text(path);
}

std::string DroppedAlertText(const DroppedAlert& dropped) {
  std::string text = Text(dropped.what);
  if (dropped.recipient != nullptr && *dropped.recipient != '\0') text += " (" + OneLine(dropped.recipient) + ")";
  text += ": " + (dropped.reason != nullptr && *dropped.reason != '\0' ? OneLine(dropped.reason) : "no reason known");
  text += " | Alert: " + OneLine(dropped.text);
  return text;
}

void RecordDroppedAlert(const DroppedAlert& dropped) {
  std::string logPath;
  {
    std::lock_guard<std::mutex> hold(g_logLock);
    logPath = g_logPath;
  }
  const std::string text = DroppedAlertText(dropped);
  OutputDebugStringA((text + "\r\n").c_str());
  if (!logPath.empty()) WriteDroppedEntry(logPath, dropped);
  const UINT message = dropped.channel == AlertChannel::Email ? kStatusMessageEmail : kStatusMessagePager;
  CStatusMessage row(kStatusError, static_cast<int>(message), dropped.profileName);
  CopyText(row.text, text.c_str());
  const HWND window = AlertErrorsWindow();
  if (window != nullptr) row.Send(window);
}

const volatile BYTE* AlertTestCancelFlag() { return &g_testCancel; }

bool IsAlertTestCancelled() { return std::atomic_ref<BYTE>(g_testCancel).load() != 0; }

void SetAlertTestCancelled(bool cancelled) { std::atomic_ref<BYTE>(g_testCancel).store(cancelled ? 1 : 0); }

bool IsAlertTestRunning(AlertChannel channel) { return g_testRunning[static_cast<int>(channel)].load(); }

void SetAlertTestRunning(AlertChannel channel, bool running) {
  g_testRunning[static_cast<int>(channel)].store(running);
}

bool IsAlertingDisabled() { return g_alertingDisabled.load(); }
void SetAlertingDisabled(bool disabled) { g_alertingDisabled.store(disabled); }

int AlertRetryCount() { return g_retryCount.load(); }
void SetAlertRetryCount(int count) { g_retryCount.store(count); }

HWND AlertTestStatusWindow() { return g_testStatusWindow.load(); }
void SetAlertTestStatusWindow(HWND window) { g_testStatusWindow.store(window); }
HWND AlertErrorsWindow() { return g_alertErrorsWindow.load(); }
void SetAlertErrorsWindow(HWND window) { g_alertErrorsWindow.store(window); }

AlertQueues GetAlertQueues() {
  AlertQueues queues;
  queues.email = g_emailQueue.load();
  queues.audio = g_audioQueue.load();
  queues.pager = g_pagerQueue.load();
  return queues;
}

void SetAlertQueues(const AlertQueues& queues) {
  g_emailQueue.store(queues.email);
  g_audioQueue.store(queues.audio);
  g_pagerQueue.store(queues.pager);
}

bool StartAlertQueues() {
  const AlertQueues queues = GetAlertQueues();
  bool ok = true;
  if (queues.email != nullptr) ok = queues.email->Start() && ok;
  if (queues.audio != nullptr) ok = queues.audio->Start() && ok;
  if (queues.pager != nullptr) ok = queues.pager->Start() && ok;
  return ok;
}

void StopAlertQueues() {
  const AlertQueues queues = GetAlertQueues();
  if (queues.email != nullptr) queues.email->RequestStop();
  if (queues.audio != nullptr) queues.audio->RequestStop();
  if (queues.pager != nullptr) queues.pager->RequestStop();
  if (queues.email != nullptr) queues.email->Stop();
  if (queues.audio != nullptr) queues.audio->Stop();
  if (queues.pager != nullptr) queues.pager->Stop();
}
