// Alerts across a restart of monitoring: a device whose last alert said down
// gets its up alert when it is found up at the first test, is not alerted
// down again, and an alert that could not be spooled is raised again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "monitor_engine.h"
#include "monitor_profile.h"

namespace {

using enginetest::Entry;
using enginetest::FieldText;
using enginetest::ReadLog;

constexpr char kProfile[] =
    "[Profile]\nDescription=Web\nProfileID=4242\nMajorVersion=1\nMinorVersion=1\n[Monitor]\n"
    "HostName=127.0.0.1\nMonitorType=HTTP\nPortID=8080\nPollTime=10\nPollTimeUnit=0\nFailTime=4\nFailTimeUnit=0\n"
    "UpAlarm=1\nDisabled=0\n";

class StartupAlertsTest : public ::testing::Test {
 protected:
  // Starts monitoring on the directory as it is (the status log is kept).
  void Start(const char* startupAlerts = "1") {
    Stop();
    dir_.write("qvm_alrt/qvm_alrt.ini", std::string("[General]\nGenerateStartupAlerts=") + startupAlerts + "\n");
    dir_.write("qvm_alrt/datfiles/lert0000.amp", profile_);
    dispatch_ = std::make_unique<enginetest::RecordingDispatch>();
    probe_ = std::make_unique<enginetest::ScriptedProbe>();
    plugin_ = std::make_unique<CAlertPlugin>(nullptr, dir_.dir().c_str());
    engine_ = std::make_unique<MonitorEngine>(plugin_.get());
    plugin_->SetDeviceList(engine_.get());
    engine_->SetClock([this] { return tick_; }, [this] { return time_; });
    engine_->SetProbe([this](const ProbeTarget& target, std::string& message, const ProbeOptions&) {
      return probe_->Run(target, message);
    });
    engine_->SetAlertDispatch(dispatch_.get());
    engine_->Prepare();
  }
  void Stop() {
    if (engine_) engine_->StopMonitoring();
    if (plugin_) plugin_->SetDeviceList(nullptr);
    engine_.reset();
    plugin_.reset();
  }
  void TearDown() override { Stop(); }
  void TestOnce() {
    for (int n = 0; n < 1000; ++n) {
      if (engine_->RunPass()) return;
      tick_ += 100;
      time_ += 1;
    }
    FAIL() << "no device fell due";
  }
  std::string Shown() {
    DeviceStatus status;
    EXPECT_TRUE(engine_->GetDeviceStatus(plugin_->GetProfiles().at(0), &status));
    return status.statusText;
  }
  // The alert entries ("UP" or "DOWN") of the log, with the profile's id.
  std::vector<std::string> Alerts() {
    std::vector<std::string> alerts;
    for (const Entry& entry : ReadLog(dir_.file("qvm_alrt/qvm_alrt.log"))) {
      const std::string event = FieldText(entry, 4);
      if (event == "UP" || event == "DOWN") alerts.push_back(event + " " + FieldText(entry, 8));
    }
    return alerts;
  }
  // Takes the device down and alerts it: three failed tests past the fail time.
  void GoDown() {
    for (int n = 0; n < 3; ++n) {
      probe_->Push(0, "3 Refused");
      tick_ += 5000;
      time_ += 5;
      TestOnce();
    }
    ASSERT_EQ(Shown(), "Down");
  }

  std::string profile_ = kProfile;
  qvtest::TempDir dir_{"qvstartupalerts"};
  std::unique_ptr<CAlertPlugin> plugin_;
  std::unique_ptr<MonitorEngine> engine_;
  std::unique_ptr<enginetest::ScriptedProbe> probe_;
  std::unique_ptr<enginetest::RecordingDispatch> dispatch_;
  uint64_t tick_ = 5'000'000;
  time_t time_ = 1'700'000'000;
};

TEST_F(StartupAlertsTest, ADeviceAlertedDownBeforeARestartGetsItsUpAlertWhenFoundUp) {
  Start();
  TestOnce();
  GoDown();
  EXPECT_EQ(dispatch_->queued, std::vector<std::string>{"Web down 127.0.0.1 HTTP"});

  Start();  // a restart (the log is all that is left of the last run)
  TestOnce();  // up
  EXPECT_EQ(Shown(), "Up");
  EXPECT_EQ(dispatch_->queued, std::vector<std::string>{"Web up 127.0.0.1 HTTP"});
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"DOWN 4242", "UP 4242"}));

  // Once its up alert is out, a further restart raises nothing.
  Start();
  TestOnce();
  EXPECT_TRUE(dispatch_->queued.empty());
  EXPECT_EQ(Alerts().size(), 2u);
}

TEST_F(StartupAlertsTest, ADeviceStillDownAfterARestartIsNotAlertedDownAgain) {
  Start();
  TestOnce();
  GoDown();
  Start();
  for (int n = 0; n < 3; ++n) probe_->Push(0, "3 Refused");
  TestOnce();
  tick_ += 5000;
  TestOnce();
  tick_ += 5000;
  TestOnce();
  EXPECT_EQ(Shown(), "Down");
  EXPECT_TRUE(dispatch_->queued.empty());
  EXPECT_EQ(Alerts(), std::vector<std::string>{"DOWN 4242"});
  // It comes back: the up alert follows as ever.
  TestOnce();
  EXPECT_EQ(dispatch_->queued, std::vector<std::string>{"Web up 127.0.0.1 HTTP"});
}

TEST_F(StartupAlertsTest, WithoutStartupAlertsARestartRaisesNoUpAlert) {
  Start();
  TestOnce();
  GoDown();
  Start("0");
  TestOnce();
  EXPECT_EQ(Shown(), "Up");
  EXPECT_TRUE(dispatch_->queued.empty());
}

// An alert that cannot be spooled (a full disk) does not count as raised: no
// alert entry, the device stays as it was, and the next test raises it.
TEST_F(StartupAlertsTest, AnAlertThatCannotBeSpooledIsRaisedAgainAtTheNextTest) {
  Start();
  TestOnce();
  dispatch_->spools = false;
  for (int n = 0; n < 3; ++n) {
    probe_->Push(0, "3 Refused");
    tick_ += 5000;
    TestOnce();
  }
  EXPECT_EQ(Shown(), "Down / Verifying");
  EXPECT_TRUE(Alerts().empty());
  dispatch_->spools = true;
  probe_->Push(0, "3 Refused");
  tick_ += 5000;
  TestOnce();
  EXPECT_EQ(Shown(), "Down");
  EXPECT_EQ(Alerts(), std::vector<std::string>{"DOWN 4242"});
  EXPECT_EQ(dispatch_->queued, std::vector<std::string>{"Web down 127.0.0.1 HTTP"});

  // Coming back up is held the same way.
  dispatch_->spools = false;
  TestOnce();
  EXPECT_EQ(Alerts().size(), 1u);
  dispatch_->spools = true;
  TestOnce();
  EXPECT_EQ(Shown(), "Up");
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"DOWN 4242", "UP 4242"}));
}

// With a fail time of 0 a failure is retested at once; while its alert is
// held the device waits a second between tests instead.
TEST_F(StartupAlertsTest, AHeldAlertIsTriedAgainASecondLaterNotAtOnce) {
  const size_t at = profile_.find("FailTime=4");
  profile_.replace(at, 10, "FailTime=0");
  Start();
  TestOnce();
  dispatch_->spools = false;
  probe_->Push(0, "3 Refused");
  TestOnce();
  probe_->Push(0, "3 Refused");
  TestOnce();  // the alert is due and held
  ASSERT_TRUE(Alerts().empty());
  const uint64_t heldAt = tick_;
  dispatch_->spools = true;
  probe_->Push(0, "3 Refused");
  TestOnce();
  EXPECT_GE(tick_ - heldAt, 1000u);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"DOWN 4242"});
}

}  // namespace
