// One test of one monitored device, chosen by its monitor kind: free disk
// space, a DNS answer, an NT service's state, an ODBC log-on, an ICMP echo, a
// web page fetch or a TCP connection.
//
// A test works on a copy of the device's settings (ProbeTarget), taken by the
// engine under its own lock, so that an edit of the profile during a test
// never reaches the test. Every network test (TCP connect, DNS, ping, URL)
// has a deadline for the whole test, the engine's connect time: whatever
// the peer does (a server that sends one byte a second included), the test
// ends down at its deadline with its time-out text. A test also ends early,
// as down, once its ProbeStop has been requested. No test polls: its waits
// end at the deadline, or at once when the stop closes what they wait on.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "qvplatform.h"

// What a test needs of a device. Texts are kept whole, however long.
struct ProbeTarget {
  int kind = 0;           // monitor kind 1-18 (MonitorType)
  std::string host;       // address or name, drive or UNC path, data source name, or URL
  int port = 0;           // TCP/UDP port; free-space threshold in MB for disk space
  std::string userName;   // ODBC log-on user; the account for a UNC disk path
  std::string password;   // its password
  std::string hostPath;   // the NT service's name
  int lastResult = 1;     // raw result of the previous test (a starting service keeps it)
};

// A request to end a running test, and the test's deadline. The engine keeps
// one per running test and may call Request from any thread; the test then
// ends as soon as it can (a pending web fetch is cut off at once, a socket
// wait wakes) and reports down. Expire does the same when the deadline has
// come. A ProbeStop serves one test at a time.
class ProbeStop {
 public:
  using Clock = std::chrono::steady_clock;

  ProbeStop();
  ~ProbeStop();
  ProbeStop(const ProbeStop&) = delete;
  ProbeStop& operator=(const ProbeStop&) = delete;

  // The result is no longer wanted (the engine stops or takes the device).
  void Request();
  bool Requested() const { return m_requested.load(std::memory_order_acquire); }

  // The test's deadline: `ms` from now. Expired once it has passed or Expire
  // was called (by the thread that watches a fetch's deadline).
  void SetDeadline(DWORD ms);
  void Expire();
  bool Expired() const;
  // Requested or expired: the test is over.
  bool Over() const { return Requested() || Expired(); }
  // What is left of the deadline, at most `cap`; 0 once the test is over.
  DWORD RemainingMs(DWORD cap = 0xFFFFFFFFu) const;
  Clock::time_point deadline() const { return m_deadline; }

  // For the tests themselves: a handle of the internet client that Request
  // and Expire close, so that a blocking fetch ends. Attach answers false
  // (and attaches nothing) when the test is over already. Detach answers
  // whether the handle is still the caller's to close (false: it was closed).
  bool Attach(void* internetHandle);
  bool Detach();
  // The same for a socket: closing it wakes a wait on it at once (socket
  // values are not reused soon, so a late call on it only fails).
  bool AttachSocket(SOCKET s);
  bool DetachSocket();
  // Signalled once the test is over (for waits on kernel objects).
  HANDLE wakeEvent() const { return m_wake; }

 private:
  void Interrupt();

  std::atomic<bool> m_requested{false};
  std::atomic<bool> m_expired{false};
  Clock::time_point m_deadline = Clock::time_point::max();
  HANDLE m_wake = nullptr;
  std::mutex m_lock;
  void* m_handle = nullptr;
  SOCKET m_socket = INVALID_SOCKET;
};

struct ProbeOptions {
  // The deadline of the whole test: [General] MaxConnectTime in milliseconds,
  // which the engine holds to the device's poll interval at most.
  DWORD maxConnectTimeMs = 20000;
  DWORD dnsWaitMs = 5000;          // how long a DNS test waits for its answer
  ProbeStop* stop = nullptr;       // optional stop request
};

// Runs the test of the device's kind. Answers 1 (up) or 0 (down) and, for a
// failure, sets `message` to "<code> <text>" (the caller fills it with "0 OK"
// before; a test that does not set it leaves it alone). Kinds outside 1-18
// give "5 Unsupported Monitor Type". A URL test that fails names why: its
// time-out (kUrlTimedOut), the server's status and reason, or the internet
// client's error. Safe on many threads at once; ICMP tests run one at a time.
int ProbeDevice(const ProbeTarget& target, std::string& message, const ProbeOptions& options = {});

// The message of a URL test cut off at its deadline.
inline constexpr char kUrlTimedOut[] = "12002 The operation timed out";
