// The watch on a test's deadline for calls that block where no wait of the
// test's own can see the deadline: a fetch inside the internet client (a
// peer that sends a byte now and then keeps each single wait short) and a
// host name look-up. A thread of its own waits for the deadline or for the
// watched call's end, whichever comes first; at the deadline it expires the
// stop, which closes what the test attached to it, and cancels the test
// thread's synchronous look-up. Without a thread (none could be started) the
// calls' own time-outs still hold.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "probe.h"

class DeadlineWatch {
 public:
  // `testThread`: a handle of the thread whose look-up the deadline cancels,
  // or null.
  explicit DeadlineWatch(ProbeStop& stop, HANDLE testThread = nullptr) : m_stop(stop), m_testThread(testThread) {
    try {
      m_thread = std::thread([this] { Watch(); });
    } catch (...) {
    }
  }
  ~DeadlineWatch() {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_done = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }
  DeadlineWatch(const DeadlineWatch&) = delete;
  DeadlineWatch& operator=(const DeadlineWatch&) = delete;

 private:
  void Watch() {
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_changed.wait_until(hold, m_stop.deadline(), [this] { return m_done; })) return;
    hold.unlock();
    m_stop.Expire();
    if (m_testThread != nullptr) CancelSynchronousIo(m_testThread);
  }

  ProbeStop& m_stop;
  const HANDLE m_testThread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_done = false;
  std::thread m_thread;  // last: it starts once everything above is there
};
