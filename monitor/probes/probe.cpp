// ProbeDevice: the test of a device chosen by its kind; and the stop request
// with the test's deadline.
#include "probe.h"

#include <algorithm>
#include <optional>

#include "monitor_type.h"
#include "probe_kinds.h"
#include "probe_libraries.h"

ProbeStop::ProbeStop() : m_wake(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

ProbeStop::~ProbeStop() {
  if (m_wake != nullptr) CloseHandle(m_wake);
}

void ProbeStop::Request() {
  m_requested.store(true, std::memory_order_release);
  Interrupt();
}

void ProbeStop::SetDeadline(DWORD ms) { m_deadline = Clock::now() + std::chrono::milliseconds(ms); }

void ProbeStop::Expire() {
  m_expired.store(true, std::memory_order_release);
  Interrupt();
}

bool ProbeStop::Expired() const {
  return m_expired.load(std::memory_order_acquire) || Clock::now() >= m_deadline;
}

DWORD ProbeStop::RemainingMs(DWORD cap) const {
  if (Over()) return 0;
  if (m_deadline == Clock::time_point::max()) return cap;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return static_cast<DWORD>(std::min<long long>(left, cap));
}

void ProbeStop::Interrupt() {
  void* handle = nullptr;
  SOCKET s = INVALID_SOCKET;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    handle = m_handle;
    m_handle = nullptr;
    s = m_socket;
    m_socket = INVALID_SOCKET;
  }
  if (m_wake != nullptr) SetEvent(m_wake);
  // The test no longer owns what was attached (Detach answers false), so
  // closing it here, outside the lock, races with nothing.
  if (s != INVALID_SOCKET) closesocket(s);
  if (handle == nullptr) return;
  if (const std::shared_ptr<const WinInetLibrary> inet = WinInetBinding()) inet->closeHandle(handle);
}

bool ProbeStop::Attach(void* internetHandle) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (Over()) return false;
  m_handle = internetHandle;
  return true;
}

bool ProbeStop::Detach() {
  std::lock_guard<std::mutex> hold(m_lock);
  const bool ours = m_handle != nullptr;
  m_handle = nullptr;
  return ours;
}

bool ProbeStop::AttachSocket(SOCKET s) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (Over()) return false;
  m_socket = s;
  return true;
}

bool ProbeStop::DetachSocket() {
  std::lock_guard<std::mutex> hold(m_lock);
  const bool ours = m_socket != INVALID_SOCKET;
  m_socket = INVALID_SOCKET;
  return ours;
}

int ProbeDevice(const ProbeTarget& target, std::string& message, const ProbeOptions& options) {
  if (target.kind < MONITOR_TYPE_FIRST || target.kind > MONITOR_TYPE_LAST) {
    message = "5 Unsupported Monitor Type";
    return 0;
  }
  // Every test has a stop, and its deadline starts now.
  std::optional<ProbeStop> own;
  ProbeOptions run = options;
  if (run.stop == nullptr) run.stop = &own.emplace();
  if (run.stop->Requested()) return 0;
  run.stop->SetDeadline(run.maxConnectTimeMs);
  switch (target.kind) {
    case MONITOR_DISK_SPACE:
      return ProbeDiskSpace(target, message);
    case MONITOR_DNS:
      return ProbeDns(target, message, run);
    case MONITOR_NT_SERVICE:
      return ProbeService(target, message);
    case MONITOR_ODBC:
      return ProbeOdbc(target, run);
    case MONITOR_PING:
      return ProbePing(target, message, run);
    case MONITOR_URL:
      return ProbeUrl(target, message, run);
    default:
      return ProbeTcpConnect(target, message, run);  // the twelve service kinds
  }
}
