// Monitoring killed (SIGKILL) while many devices that failed together have
// their alerts raised: every alert entry the status log holds has its alert
// in a spool file, and after the restart every device's down alert is there.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "alert_plugin.h"
#include "alert_queues.h"
#include "engine_test_support.h"
#include "monitor_engine.h"
#include "test_files.h"

extern char** environ;

namespace {

constexpr int kDevices = 40;

std::string Profile(int n) {
  const std::string number = std::to_string(n);
  return "[Profile]\nDescription=Dev" + number + "\nProfileID=" + std::to_string(7000 + n) +
         "\nMajorVersion=1\nMinorVersion=1\n[Monitor]\nHostName=host" + number +
         ".test\nMonitorType=HTTP\nPortID=80\nPollTime=10\nPollTimeUnit=0\nFailTime=4\nFailTimeUnit=0\nUpAlarm=1\n"
         "Disabled=0\n[AlertConfig]\naudio=0\nemail=1\npager=0\n[Email]\nMessage=<mt>\nAddress=ops@example.org\n"
         "ProfileName=Dev" + number + "\nSubject=<mt>\nTestMode=0\n";
}

// The helper, killed `delayMs` after its devices began to fail.
void RunAndKill(const std::string& dir, int delayMs) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string program = QV_ALERT_CRASH_HELPER;
  const std::string count = std::to_string(kDevices);
  char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), const_cast<char*>(count.c_str()),
                  nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  ASSERT_EQ(spawned, 0);
  FILE* out = fdopen(pipeFds[0], "r");
  char line[64] = "";
  const bool failing = std::fgets(line, sizeof line, out) != nullptr;
  if (failing) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  std::fclose(out);
  ASSERT_TRUE(failing) << "the helper ended before its devices failed";
}

// The profile names of the spooled e-mail alerts.
std::multiset<std::string> Spooled(const std::string& spoolDir) {
  std::multiset<std::string> names;
  CEmailAlertQueue reader(spoolDir.c_str());
  for (const std::string& file : reader.ListSpoolFiles()) {
    const std::string path = spoolDir + "/" + file;
    if (!CEmailAlert::IsValidFile(path.c_str())) {
      ADD_FAILURE() << "incomplete spool file " << file;
      continue;
    }
    CEmailAlert alert(path.c_str());
    names.insert(alert.GetProfileName() != nullptr ? alert.GetProfileName() : "");
  }
  return names;
}

TEST(AlertCrashTest, EveryLoggedAlertIsSpooledAndARestartLosesNone) {
  for (int round = 0; round < 6; ++round) {
    qvtest::TempDir dir("qvalertcrash");
    dir.write("qvm_alrt/qvm_alrt.ini", "[General]\nGenerateStartupAlerts=1\n");
    char name[32];
    for (int n = 0; n < kDevices; ++n) {
      std::snprintf(name, sizeof name, "qvm_alrt/datfiles/lert%04d.amp", n);
      dir.write(name, Profile(n));
    }
    RunAndKill(dir.dir(), round * 7);
    if (HasFatalFailure()) return;

    const std::string spool = dir.file("qvm_alrt/queue");
    std::multiset<std::string> spooled = Spooled(spool);
    int logged = 0;
    for (const enginetest::Entry& entry : enginetest::ReadLog(dir.file("qvm_alrt/qvm_alrt.log"))) {
      if (enginetest::FieldText(entry, 4) != "DOWN") continue;
      ++logged;
      const std::string host = enginetest::FieldText(entry, 2);
      const std::string profile = "Dev" + host.substr(4, host.find('.') - 4);
      EXPECT_GE(spooled.count(profile), 1u) << "round " << round << ": " << profile << " logged, not spooled";
    }

    // The restart: every device, still down, ends up with its down alert.
    {
      CAlertPlugin plugin(nullptr, dir.dir().c_str());
      MonitorEngine engine(&plugin);
      plugin.SetDeviceList(&engine);
      uint64_t tick = 9'000'000;
      time_t now = 1'800'000'000;
      engine.SetClock([&] { return tick; }, [&] { return now; });
      engine.SetProbe([](const ProbeTarget&, std::string& message, const ProbeOptions&) {
        message = "10061 Connection refused";
        return 0;
      });
      engine.Prepare();
      plugin.GetEmailQueue()->StartWithoutThread();
      for (int pass = 0; pass < kDevices * 20; ++pass) {
        engine.RunPass();
        tick += 1000;
        now += 1;
      }
      engine.StopMonitoring();
      plugin.SetDeviceList(nullptr);
    }
    spooled = Spooled(spool);
    for (int n = 0; n < kDevices; ++n) {
      EXPECT_GE(spooled.count("Dev" + std::to_string(n)), 1u) << "round " << round << ": Dev" << n << " lost";
    }
    // A device whose alert was logged is not alerted twice.
    int doubled = 0;
    for (int n = 0; n < kDevices; ++n) doubled += spooled.count("Dev" + std::to_string(n)) > 1 ? 1 : 0;
    EXPECT_LE(doubled, 1) << "round " << round << " (" << logged << " logged before the kill)";
  }
}

}  // namespace
