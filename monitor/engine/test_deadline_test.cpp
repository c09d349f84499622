// Device tests against real peers that answer too slowly: every test ends at
// its deadline, so that a few such devices never keep the workers from the
// others, and a down URL says why in its alert.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "monitor_engine.h"
#include "monitor_profile.h"
#include "probe_test_peers.h"

namespace {

using enginetest::Entry;
using enginetest::FieldText;
using enginetest::ProfileText;
using enginetest::ReadLog;

std::string Monitor(const std::string& kind, const std::string& host, int port) {
  return "HostName=" + host + "\nMonitorType=" + kind + "\nPortID=" + std::to_string(port) +
         "\nPollTime=30\nPollTimeUnit=0\nFailTime=1\nFailTimeUnit=1\nUpAlarm=1\nDisabled=0\n";
}

std::string Key(const std::string& host, int port) { return host + " " + std::to_string(port); }

// One test's outcome as the probe gave it to the engine.
struct Tested {
  int result = -1;
  std::string message;
};

class TestDeadline : public ::testing::Test {
 protected:
  void Load(const std::vector<std::string>& monitors, const std::string& general) {
    dir_.write("qvm_alrt/qvm_alrt.ini", "[General]\n" + general);
    for (size_t n = 0; n < monitors.size(); ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "qvm_alrt/datfiles/lert%04zu.amp", n);
      dir_.write(name, ProfileText("device " + std::to_string(n), monitors[n]));
    }
    plugin_ = std::make_unique<CAlertPlugin>(nullptr, dir_.dir().c_str());
    engine_ = std::make_unique<MonitorEngine>(plugin_.get());
    plugin_->SetDeviceList(engine_.get());
    // The real device probes; each outcome is recorded by host.
    engine_->SetProbe([this](const ProbeTarget& target, std::string& message, const ProbeOptions& options) {
      const int result = ProbeDevice(target, message, options);
      std::lock_guard<std::mutex> hold(lock_);
      tested_[Key(target.host, target.port)].push_back({result, message});
      changed_.notify_all();
      return result;
    });
    engine_->SetAlertDispatch(&dispatch_);
  }
  void TearDown() override {
    if (engine_) engine_->StopMonitoring();
    if (plugin_) plugin_->SetDeviceList(nullptr);
    engine_.reset();
  }

  qvtest::TempDir dir_{"qvdeadline"};
  std::unique_ptr<CAlertPlugin> plugin_;
  std::unique_ptr<MonitorEngine> engine_;
  enginetest::RecordingDispatch dispatch_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::string, std::vector<Tested>> tested_;  // by host and port, guarded by lock_
};

// Ten URL devices whose servers send one byte a second come first in the
// list, and thirty healthy devices after them; two workers. Each slow test
// ends at the connect time, down with the time-out text, so every healthy
// device is tested (and logged) while the slow ones still trickle.
class SlowPeers : public TestDeadline {
 protected:
  std::vector<std::unique_ptr<probetest::TricklePeer>> trickles_;
  std::vector<std::unique_ptr<probetest::AcceptingPeer>> healthy_;
};

TEST_F(SlowPeers, TricklingUrlsNeverStarveThePoolOfWorkers) {
  constexpr int kSlow = 10;
  constexpr int kHealthy = 30;
  std::vector<std::string> monitors;
  std::vector<std::string> slowUrls;
  for (int n = 0; n < kSlow; ++n) {
    trickles_.push_back(std::make_unique<probetest::TricklePeer>());
    slowUrls.push_back(trickles_.back()->url());
    monitors.push_back(Monitor("URL", slowUrls.back(), 0));
  }
  std::vector<std::string> healthy;
  for (int n = 0; n < kHealthy; ++n) {
    healthy_.push_back(std::make_unique<probetest::AcceptingPeer>());
    healthy.push_back(Key("127.0.0.1", healthy_.back()->port()));
    monitors.push_back(Monitor("HTTP", "127.0.0.1", healthy_.back()->port()));
  }
  // The connect time (2 s) is longer than the pause between two bytes, so
  // that no single wait of a slow test ever times out.
  Load(monitors, "GenerateStartupAlerts=0\nThread=2\nMaxConnectTime=2\n");
  engine_->SetClock([] { return static_cast<uint64_t>(GetTickCount64()); }, [] { return std::time(nullptr); });
  ASSERT_TRUE(engine_->Start());

  auto done = [&] {
    for (const std::string& key : healthy) {
      if (tested_.count(key) == 0) return false;
    }
    for (const std::string& url : slowUrls) {
      if (tested_.count(Key(url, 0)) == 0) return false;
    }
    return true;
  };
  {
    // A guard against a hang, not a measure of speed: the slow tests alone
    // would hold both workers for a minute each.
    std::unique_lock<std::mutex> hold(lock_);
    ASSERT_TRUE(changed_.wait_for(hold, std::chrono::seconds(90), done))
        << "devices tested: " << tested_.size() << " of " << kSlow + kHealthy;
    for (const std::string& key : healthy) EXPECT_EQ(tested_[key].front().result, 1) << key;
    for (const std::string& url : slowUrls) {
      const Tested& first = tested_[Key(url, 0)].front();
      EXPECT_EQ(first.result, 0) << url;
      EXPECT_EQ(first.message, kUrlTimedOut) << url;
    }
  }
  engine_->StopMonitoring();
  // The first tests are in the status log; only a test that had just
  // returned when monitoring stopped (one per worker at most) says nothing.
  int initUp = 0;
  int initDown = 0;
  for (const Entry& entry : ReadLog(engine_->statusLog().path())) {
    if (FieldText(entry, 4) != "INIT") continue;
    (FieldText(entry, 5) == "UP" ? initUp : initDown) += 1;
  }
  EXPECT_LE(initUp, kHealthy);
  EXPECT_LE(initDown, kSlow);
  EXPECT_GE(initUp + initDown, kHealthy + kSlow - 2);
}

// A URL device that goes down raises its down alert with the cause as the
// alert's test message: the connection's failure, or the time-out.
TEST_F(TestDeadline, UrlDownAlertNamesTheCause) {
  probetest::TricklePeer trickle;
  const std::string refused = "http://127.0.0.1:" + std::to_string(probetest::ClosedPort()) + "/";
  struct Case {
    std::string url;
    std::string cause;  // the start of the alert's test message
  };
  const Case cases[] = {{refused, "12029 Cannot connect to host"}, {trickle.url(), kUrlTimedOut}};
  std::vector<std::string> monitors;
  for (const Case& c : cases) monitors.push_back(Monitor("URL", c.url, 0));
  Load(monitors, "GenerateStartupAlerts=1\nThread=1\nMaxConnectTime=1\n");
  uint64_t tick = 9'000'000;
  time_t now = 1'700'000'000;
  engine_->SetClock([&tick] { return tick; }, [&now] { return now; });
  engine_->Prepare();
  // Each device fails twice, more than the fail time (one minute) apart.
  for (int pass = 0; pass < 2000 && dispatch_.queued.size() < std::size(cases); ++pass) {
    if (!engine_->RunPass()) {
      tick += 1000;
      now += 1;
    }
  }
  ASSERT_EQ(dispatch_.queued.size(), std::size(cases));
  std::map<std::string, std::string> alerted;  // the alert entry's message by host
  for (const Entry& entry : ReadLog(engine_->statusLog().path())) {
    if (FieldText(entry, 4) == "DOWN") alerted[FieldText(entry, 2)] = FieldText(entry, 5);
  }
  for (const Case& c : cases) {
    ASSERT_EQ(alerted.count(c.url), 1u) << c.url;
    EXPECT_EQ(alerted[c.url].compare(0, c.cause.size(), c.cause), 0) << c.url << ": " << alerted[c.url];
  }
}

}  // namespace
