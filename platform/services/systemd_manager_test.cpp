// The manager where systemd runs: the system's units through a systemd peer
// on a private bus, the unit file of a service the layer creates, a hung bus,
// and a service program that systemd starts and stops.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/services_test_support.h"
#include "services/systemd_bus.h"
#include "services/systemd_test_peer.h"

int ListenQuietly(const std::string& path);  // testdata/hung_socket.cpp

namespace {

using qvp::test::SystemdPeer;
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SystemdNames, UnitNamesAndStates) {
  using namespace qvp::services::systemd;
  EXPECT_EQ(UnitName("ssh"), "ssh.service");
  EXPECT_EQ(UnitName("ssh.service"), "ssh.service");
  EXPECT_EQ(UnitName("getty@tty1"), "getty@tty1.service");
  for (const char* bad : {"", "a b", "a/b", "a\nb"}) EXPECT_EQ(UnitName(bad), "") << bad;
  EXPECT_EQ(ServiceName("ssh.service"), "ssh");

  const struct {
    const char* active;
    const char* sub;
    DWORD state;
  } table[] = {
      {"active", "running", SERVICE_RUNNING},        {"active", "exited", SERVICE_RUNNING},
      {"reloading", "reload", SERVICE_RUNNING},      {"inactive", "dead", SERVICE_STOPPED},
      {"failed", "failed", SERVICE_STOPPED},         {"activating", "start", SERVICE_START_PENDING},
      {"deactivating", "stop", SERVICE_STOP_PENDING},
  };
  for (const auto& row : table) {
    const SERVICE_STATUS status = StatusOf(row.active, row.sub);
    EXPECT_EQ(status.dwCurrentState, row.state) << row.active << "/" << row.sub;
    EXPECT_EQ(status.dwControlsAccepted, row.state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0u) << row.active;
  }
}

class SystemdManager : public qvp::test::ServiceTest {
 protected:
  void SetUp() override {
    QVTEST_REQUIRE_TOOL(SystemdPeer::Available(), "dbus and python3-dbusmock");
    ASSERT_TRUE(peer_.Start(dir_.path(), {{"ssh.service", "OpenBSD Secure Shell server", "active", "running"},
                                          {"cron.service", "Regular background program processing daemon",
                                           "inactive", "dead"},
                                          {"getty.target", "Login Prompts", "active", "active"}},
                            {"apache2.service", "systemd-fsck@.service"}));
    ServiceTest::SetUp();
    set_up_ = true;
  }
  void TearDown() override {
    if (set_up_) ServiceTest::TearDown();
    peer_.Stop();
  }
  bool set_up_ = false;

  DWORD State(const char* name) {
    SC_HANDLE h = Open(name, SERVICE_QUERY_STATUS);
    SERVICE_STATUS status{};
    const bool ok = h != nullptr && QueryServiceStatus(h, &status);
    if (h != nullptr) CloseServiceHandle(h);
    return ok ? status.dwCurrentState : 0;
  }

  SystemdPeer peer_;
};

TEST_F(SystemdManager, TheUnitsFillTheServiceList) {
  // As the NT Service page asks: a small buffer first, then one of the size needed.
  DWORD needed = 0, returned = 0, resume = 0;
  std::vector<char> buffer(36);
  EXPECT_FALSE(EnumServicesStatusA(manager_, SERVICE_WIN32, SERVICE_STATE_ALL,
                                   reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data()), 36, &needed, &returned,
                                   &resume));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(returned, 0u);
  ASSERT_GT(needed, 0u);
  buffer.assign(36 + needed, 0);
  needed += 36;
  auto* entries = reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data());
  resume = 0;
  ASSERT_TRUE(EnumServicesStatusA(manager_, SERVICE_WIN32, SERVICE_STATE_ALL, entries, needed, &needed, &returned,
                                  &resume));
  // Services only (the target is not one), also one installed but not loaded;
  // no template.
  ASSERT_EQ(returned, 3u);
  EXPECT_STREQ(entries[0].lpServiceName, "apache2");
  EXPECT_STREQ(entries[0].lpDisplayName, "apache2");
  EXPECT_EQ(entries[0].ServiceStatus.dwCurrentState, SERVICE_STOPPED);
  EXPECT_STREQ(entries[1].lpServiceName, "cron");
  EXPECT_STREQ(entries[1].lpDisplayName, "Regular background program processing daemon");
  EXPECT_EQ(entries[1].ServiceStatus.dwCurrentState, SERVICE_STOPPED);
  EXPECT_STREQ(entries[2].lpServiceName, "ssh");
  EXPECT_EQ(entries[2].ServiceStatus.dwCurrentState, SERVICE_RUNNING);

  // One that is not loaded is loaded when it is opened.
  SC_HANDLE apache = Open("apache2");
  ASSERT_NE(apache, nullptr) << GetLastError();
  SERVICE_STATUS status{};
  EXPECT_TRUE(QueryServiceStatus(apache, &status));
  EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
  CloseServiceHandle(apache);

  ASSERT_TRUE(EnumServicesStatusA(manager_, SERVICE_WIN32, SERVICE_ACTIVE, entries, static_cast<DWORD>(buffer.size()), &needed, &returned,
                                  nullptr));
  ASSERT_EQ(returned, 1u);
  EXPECT_STREQ(entries[0].lpServiceName, "ssh");

  char display[100];
  DWORD size = sizeof display;
  ASSERT_TRUE(GetServiceDisplayNameA(manager_, "ssh", display, &size));
  EXPECT_STREQ(display, "OpenBSD Secure Shell server");
  size = sizeof display;
  ASSERT_TRUE(GetServiceKeyNameA(manager_, "openbsd secure shell server", display, &size));
  EXPECT_STREQ(display, "ssh");
}

TEST_F(SystemdManager, StatusFollowsTheUnitAndStartAndStopReachIt) {
  EXPECT_EQ(State("ssh"), SERVICE_RUNNING);
  EXPECT_EQ(State("ssh.service"), SERVICE_RUNNING);
  const struct {
    const char* active;
    const char* sub;
    DWORD state;
  } table[] = {{"inactive", "dead", SERVICE_STOPPED},
               {"activating", "start", SERVICE_START_PENDING},
               {"deactivating", "stop-sigterm", SERVICE_STOP_PENDING},
               {"failed", "failed", SERVICE_STOPPED},
               {"active", "running", SERVICE_RUNNING}};
  for (const auto& row : table) {
    ASSERT_TRUE(peer_.SetUnitState("ssh.service", row.active, row.sub));
    EXPECT_EQ(State("ssh"), row.state) << row.active;
  }

  EXPECT_EQ(Open("nosuch"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));

  SC_HANDLE cron = Open("cron", SERVICE_ALL_ACCESS);
  ASSERT_NE(cron, nullptr);
  SERVICE_STATUS status{};
  EXPECT_FALSE(ControlService(cron, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
  EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
  ASSERT_TRUE(StartServiceA(cron, 0, nullptr)) << GetLastError();
  EXPECT_EQ(peer_.Property("cron.service", "ActiveState"), "active");
  EXPECT_EQ(State("cron"), SERVICE_RUNNING);
  EXPECT_FALSE(StartServiceA(cron, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
  EXPECT_FALSE(ControlService(cron, SERVICE_CONTROL_PAUSE, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SERVICE_CONTROL));
  ASSERT_TRUE(ControlService(cron, SERVICE_CONTROL_STOP, &status)) << GetLastError();
  EXPECT_EQ(peer_.Property("cron.service", "ActiveState"), "inactive");
  EXPECT_EQ(State("cron"), SERVICE_STOPPED);

  // A unit that fails as it starts is a start that did not come about.
  ASSERT_TRUE(peer_.SetFailsToStart("cron.service", true));
  EXPECT_FALSE(StartServiceA(cron, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROCESS_ABORTED));
  CloseServiceHandle(cron);

  // The system's own units are not the layer's to delete.
  SC_HANDLE ssh = Open("ssh", SERVICE_ALL_ACCESS);
  ASSERT_NE(ssh, nullptr);
  EXPECT_FALSE(DeleteService(ssh));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseServiceHandle(ssh);
}

TEST_F(SystemdManager, AnAutomaticServiceBecomesAnEnabledUnitAndGoesAgain) {
  // A program path with a blank and characters systemd would expand.
  const fs::path folder = fs::path(dir_.path()) / "Pro gram$HOME %n";
  fs::create_directories(folder);
  const fs::path program = folder / "service_program";
  fs::copy_file(QVTEST_SERVICE_PROGRAM, program);
  const std::string command_line = "\"" + program.string() + "\" /service";
  SC_HANDLE service = CreateServiceA(manager_, "Quorvane40", "Quorvane v4.0 Real-Time Service 100%",
                                     SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS,
                                     SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, command_line.c_str(), nullptr,
                                     nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(service, nullptr) << GetLastError() << "\n" << ReadAll(dir_.path() + "/peer.log");
  const std::string unit_file = peer_.unit_dir() + "/Quorvane40.service";
  ASSERT_TRUE(fs::exists(unit_file));
  const std::string text = ReadAll(unit_file);
  EXPECT_NE(text.find("WantedBy=multi-user.target"), std::string::npos) << text;
  EXPECT_NE(text.find("Description=Quorvane v4.0 Real-Time Service 100%%\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"--qv-service=Quorvane40\""), std::string::npos) << text;
  EXPECT_EQ(peer_.Property("Quorvane40.service", "UnitFileState"), "enabled");
  EXPECT_EQ(Create("Quorvane40"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_EXISTS));

  alignas(QUERY_SERVICE_CONFIGA) char buffer[1024];
  DWORD needed = 0;
  ASSERT_TRUE(QueryServiceConfigA(service, reinterpret_cast<LPQUERY_SERVICE_CONFIGA>(buffer), sizeof buffer, &needed));
  const auto* config = reinterpret_cast<LPQUERY_SERVICE_CONFIGA>(buffer);
  EXPECT_EQ(config->dwServiceType, SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS);
  EXPECT_EQ(config->dwStartType, SERVICE_AUTO_START);
  EXPECT_STREQ(config->lpBinaryPathName, command_line.c_str());
  EXPECT_STREQ(config->lpDisplayName, "Quorvane v4.0 Real-Time Service 100%");

  // systemd's own tools take the file: it verifies, and enables for boot.
  if (access("/usr/bin/systemd-analyze", X_OK) == 0 && access("/usr/bin/systemctl", X_OK) == 0) {
    const std::string verify = "/usr/bin/systemd-analyze verify --man=no '" + unit_file + "' >'" + dir_.path() +
                               "/verify.log' 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << ReadAll(dir_.path() + "/verify.log");
    const std::string enable =
        "/usr/bin/systemctl --root='" + dir_.path() + "' enable Quorvane40.service >/dev/null 2>&1";
    EXPECT_EQ(std::system(enable.c_str()), 0);
    EXPECT_TRUE(fs::is_symlink(peer_.unit_dir() + "/multi-user.target.wants/Quorvane40.service"));
  } else {
    QVTEST_REQUIRE_TOOL(false, "systemd (systemd-analyze, systemctl)");
  }

  // The start argument waits for the program, which takes it when systemd starts it.
  LPCSTR arguments[] = {"0"};
  ASSERT_TRUE(StartServiceA(service, 1, arguments)) << GetLastError();
  EXPECT_EQ(peer_.Property("Quorvane40.service", "ActiveState"), "active");
  EXPECT_EQ(ReadAll(qvp::StateDirectory() + "/services/Quorvane40.args"), std::string("0", 2));

  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  ASSERT_TRUE(DeleteService(service)) << GetLastError();
  EXPECT_FALSE(fs::exists(unit_file));
  EXPECT_FALSE(fs::exists(qvp::StateDirectory() + "/services/Quorvane40.args"));
  CloseServiceHandle(service);
  EXPECT_EQ(Open("Quorvane40"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
}

// A manager that stops answering fails the call at its time-out, and the
// handle's further calls at once.
TEST_F(SystemdManager, AManagerThatHangsFailsTheCallInTime) {
  SC_HANDLE cron = Open("cron", SERVICE_ALL_ACCESS);
  ASSERT_NE(cron, nullptr);
  ASSERT_TRUE(peer_.HangFor(40));
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(Open("ssh"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT));
  SERVICE_STATUS status{};
  EXPECT_FALSE(QueryServiceStatus(cron, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_REQUEST_TIMEOUT));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
  CloseServiceHandle(cron);
}

// A bus that takes the connection and never answers fails the call in time.
TEST(SystemdBus, AHungOrMissingBusIsAFailedCallNotAHang) {
  qvp::test::TestDir dir;
  const std::string path = dir.path() + "/hung";
  const int listener = ListenQuietly(path);
  ASSERT_GE(listener, 0);

  const struct {
    std::string bus;
    DWORD error;
  } table[] = {{"unix:path=" + path, ERROR_SERVICE_REQUEST_TIMEOUT},
               {"unix:path=" + dir.path() + "/none", RPC_S_SERVER_UNAVAILABLE}};
  for (const auto& row : table) {
    SetEnvironmentVariableA("QV_SYSTEMD_BUS", row.bus.c_str());
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), row.error) << row.bus;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30)) << row.bus;
  }
  SetEnvironmentVariableA("QV_SYSTEMD_BUS", nullptr);
  close(listener);
}

// The layer's service program as systemd runs it: no manager of the layer
// started it; its start argument waits in the file, SIGTERM stops it.
TEST_F(SystemdManager, SystemdStartsAndStopsTheServiceProgram) {
  ASSERT_TRUE(fs::create_directories(qvp::StateDirectory() + "/services") ||
              fs::exists(qvp::StateDirectory() + "/services"));
  {
    std::ofstream args(qvp::StateDirectory() + "/services/Svc.args");
    args << std::string("0\0second", 8) << '\0';
  }
  const pid_t pid = SystemdPeer::Spawn({QVTEST_SERVICE_PROGRAM, "/service", "--qv-service=Svc"},
                                       {"INVOCATION_ID=0123456789abcdef", "QV_STATE_DIR=" + qvp::StateDirectory()},
                                       dir_.path() + "/program.log");
  ASSERT_GT(pid, 0);
  const std::string record = qvp::StateDirectory() + "/program-Svc.txt";
  ASSERT_TRUE(SystemdPeer::WaitFor([&] { return ReadAll(record).find("arg second") != std::string::npos; }))
      << ReadAll(dir_.path() + "/program.log");
  EXPECT_NE(ReadAll(record).find("arg Svc\narg 0\narg second\n"), std::string::npos) << ReadAll(record);
  EXPECT_FALSE(fs::exists(qvp::StateDirectory() + "/services/Svc.args"));
  // SIGTERM may come before the service has its handler: the stop waits for it.
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadAll(dir_.path() + "/program.log");
  EXPECT_NE(ReadAll(record).find("control 1"), std::string::npos) << ReadAll(record);
}

}  // namespace
