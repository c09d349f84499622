// An NT service device where systemd runs: the engine with the real device
// test watches a unit of a systemd peer on a private bus, goes down when the
// unit stops, starts it again with its restart option, and comes back up.
#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"
#include "monitor_engine.h"
#include "monitor_profile.h"
#include "probe.h"
#include "services/systemd_test_peer.h"

namespace {

using enginetest::FieldText;
using enginetest::ProfileText;
using enginetest::ReadLog;

// PortID 1: restart the service when it goes down.
constexpr char kCron[] =
    "HostName=localhost\nMonitorType=NT Service\nPortID=1\nHostPath=cron\nPollTime=10\nPollTimeUnit=0\n"
    "FailTime=4\nFailTimeUnit=0\nUpAlarm=1\nDisabled=0\n";

class ServiceRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVTEST_REQUIRE_TOOL(qvp::test::SystemdPeer::Available(), "dbus and python3-dbusmock");
    ASSERT_TRUE(peer_.Start(dir_.dir(), {{"cron.service", "Regular background program processing daemon", "active",
                                          "running"}}));
    dir_.write("qvm_alrt/qvm_alrt.ini", "[General]\nGenerateStartupAlerts=0\n");
    dir_.write("qvm_alrt/datfiles/lert0000.amp", ProfileText("Cron", kCron));
    plugin_ = std::make_unique<CAlertPlugin>(nullptr, dir_.dir().c_str());
    engine_ = std::make_unique<MonitorEngine>(plugin_.get());
    plugin_->SetDeviceList(engine_.get());
    engine_->SetClock([this] { return tick_; }, [this] { return time_; });
    engine_->SetProbe([](const ProbeTarget& target, std::string& message, const ProbeOptions& options) {
      return ProbeDevice(target, message, options);
    });
    engine_->SetAlertDispatch(&dispatch_);
    engine_->Prepare();
    profile_ = plugin_->GetProfiles().at(0);
  }
  void TearDown() override {
    if (engine_) engine_->StopMonitoring();
    if (plugin_) plugin_->SetDeviceList(nullptr);
    engine_.reset();
    plugin_.reset();
    peer_.Stop();
  }
  void Advance(uint64_t ms) {
    tick_ += ms;
    time_ += static_cast<time_t>(ms / 1000);
  }
  void TestOnce() {
    for (int n = 0; n < 1000; ++n) {
      if (engine_->RunPass()) return;
      Advance(100);
    }
    FAIL() << "no device fell due";
  }
  std::string StatusText() {
    DeviceStatus status;
    EXPECT_TRUE(engine_->GetDeviceStatus(profile_, &status));
    return status.statusText;
  }

  qvtest::TempDir dir_{"qvservice"};
  qvp::test::SystemdPeer peer_;
  std::unique_ptr<CAlertPlugin> plugin_;
  std::unique_ptr<MonitorEngine> engine_;
  CMonitorProfile* profile_ = nullptr;
  enginetest::RecordingDispatch dispatch_;
  uint64_t tick_ = 5'000'000;
  time_t time_ = 1'700'000'000;
};

TEST_F(ServiceRestartTest, AStoppedUnitGoesDownIsStartedAgainAndComesBackUp) {
  TestOnce();
  EXPECT_EQ(StatusText(), "Up");

  ASSERT_TRUE(peer_.SetUnitState("cron.service", "inactive", "dead"));
  TestOnce();
  EXPECT_EQ(StatusText(), "Down / Verifying");
  EXPECT_EQ(peer_.Property("cron.service", "ActiveState"), "inactive");
  TestOnce();
  EXPECT_EQ(StatusText(), "Down");
  // The down alert's restart has started the unit through the manager.
  EXPECT_EQ(peer_.Property("cron.service", "ActiveState"), "active");
  EXPECT_EQ(FieldText(ReadLog(engine_->statusLog().path()).back(), 4), "RECOVERY");

  TestOnce();
  EXPECT_EQ(StatusText(), "Up");
  EXPECT_EQ(FieldText(ReadLog(engine_->statusLog().path()).back(), 4), "UP");
}

}  // namespace
