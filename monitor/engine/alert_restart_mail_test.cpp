// A device alerted down before monitoring restarted, and up at the first test
// after it, gets its up alert as a mail: through the profile's alert
// configuration, the plug-in's e-mail spool queue and the mail library, to a
// scripted SMTP server on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "alert_queues.h"
#include "alert_runtime.h"
#include "alert_senders.h"
#include "engine_test_support.h"
#include "monitor_engine.h"
#include "scripted_smtp.h"
#include "smtp_mail_control.h"
#include "test_files.h"

namespace {

constexpr char kProfile[] =
    "[Profile]\nDescription=Web\nProfileID=4243\nMajorVersion=1\nMinorVersion=1\n[Monitor]\n"
    "HostName=127.0.0.1\nMonitorType=HTTP\nPortID=8080\nPollTime=10\nPollTimeUnit=0\nFailTime=4\nFailTimeUnit=0\n"
    "UpAlarm=1\nDisabled=0\n"
    "[AlertConfig]\naudio=0\nemail=1\npager=0\n"
    "[Email]\nMessage=<mt>\nAddress=Ops Team <ops@example.org>\nProfileName=Web\nSubject=Web alert\nTestMode=0\n";

class AlertRestartMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAlertSenders();
    SetAlertingDisabled(false);
    dir_.write("qvm_alrt/qvm_alrt.ini", "[General]\nGenerateStartupAlerts=1\nAlertRetryCount=3\n");
    dir_.write("qvm_alrt/datfiles/lert0000.amp", kProfile);
  }
  void TearDown() override {
    Stop();
    qvui::smtp::SetMailSettingsPathForTests(nullptr);
  }
  void Start() {
    Stop();
    probe_ = std::make_unique<enginetest::ScriptedProbe>();
    plugin_ = std::make_unique<CAlertPlugin>(nullptr, dir_.dir().c_str());
    engine_ = std::make_unique<MonitorEngine>(plugin_.get());
    plugin_->SetDeviceList(engine_.get());
    engine_->SetClock([this] { return tick_; }, [this] { return time_; });
    engine_->SetProbe([this](const ProbeTarget& target, std::string& message, const ProbeOptions&) {
      return probe_->Run(target, message);
    });
    engine_->Prepare();
    // The test delivers the spool itself, pass by pass.
    plugin_->GetEmailQueue()->StartWithoutThread();
  }
  void Stop() {
    if (engine_) engine_->StopMonitoring();
    if (plugin_) plugin_->SetDeviceList(nullptr);
    engine_.reset();
    plugin_.reset();
  }
  void TestOnce() {
    for (int n = 0; n < 1000; ++n) {
      if (engine_->RunPass()) return;
      tick_ += 100;
      time_ += 1;
    }
    FAIL() << "no device fell due";
  }
  // Delivers the spooled mail to a fresh server; its message text.
  std::string DeliverMail() {
    qvtest::SmtpServer server(qvtest::SmtpScript{});
    qvtest::WriteMailSettings(dir_.file("QUORVANE.INI"), server.address(), "", "", "Quorvane Report");
    qvui::smtp::SetMailSettingsPathForTests(dir_.file("QUORVANE.INI").c_str());
    CEmailAlertQueue* queue = plugin_->GetEmailQueue();
    if (queue->RunOnce() != CEmailAlertQueue::Pass::Delivered) return "(nothing delivered)";
    if (!server.WaitForData()) return "(no message)";
    return server.Data();
  }

  qvtest::TempDir dir_{"qvrestartmail"};
  std::unique_ptr<CAlertPlugin> plugin_;
  std::unique_ptr<MonitorEngine> engine_;
  std::unique_ptr<enginetest::ScriptedProbe> probe_;
  uint64_t tick_ = 5'000'000;
  time_t time_ = 1'700'000'000;
};

TEST_F(AlertRestartMailTest, ADeviceDownBeforeARestartAndUpAfterItGetsItsUpMail) {
  Start();
  TestOnce();
  for (int n = 0; n < 3; ++n) {
    probe_->Push(0, "10061 Connection refused");
    tick_ += 5000;
    time_ += 5;
    TestOnce();
  }
  const std::string down = DeliverMail();
  EXPECT_NE(down.find("is Down at"), std::string::npos) << down;

  Start();  // monitoring restarts; the device answers again
  TestOnce();
  const std::string up = DeliverMail();
  EXPECT_NE(up.find("The device 127.0.0.1 (Type: HTTP) is Up at"), std::string::npos) << up;
  EXPECT_NE(up.find("To: ops@example.org"), std::string::npos) << up;
}

}  // namespace
