// The SNMP agent set up from the Options window on a screen: a user checks the
// SNMP page's box and presses OK, agrees to restart SNMP, and a manager on
// loopback reads the program's variables through a real snmpd; unchecking it
// again takes them away. The layer's service "SNMP" runs qvagent with a
// private snmpd (its configuration in the test folder, including the folder
// the program writes its snippet to).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "loopback_peers.h"
#include "qvplatform.h"
#include "screen_session.h"

namespace {

constexpr char kRoot[] = ".1.3.6.1.4.1.99999.40";  // the product's root

class SnmpOnScreen : public qvtest::ScreenTest {
 protected:
  SnmpOnScreen()
      : ScreenTest({.folder = "qvsnmp",
                    .modules = {"qvagent"},
                    .tools = {{"/usr/sbin/snmpd", "snmpd"}, {"/usr/bin/snmpget", "snmp"}}}) {}

  void Prepare() override {
    port_ = qvtest::FreeUdpPort();
    root_.write("snmpd/persist/.keep", "");
    root_.write("snmpd/conf.d/.keep", "");
    root_.write("snmpd/snmpd.conf", "agentaddress udp:127.0.0.1:" + std::to_string(port_) +
                                        "\nrocommunity public 127.0.0.1\nincludeDir " + Path("snmpd/conf.d").string() +
                                        "\n");
  }
  void TearDown() override {
    // The service stops qvagent and its snmpd with it.
    if (server_ != nullptr) {
      qvp::SetStateDirectory(Path("home/state").string().c_str());
      SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
      if (SC_HANDLE service = manager != nullptr ? OpenServiceA(manager, "SNMP", SERVICE_ALL_ACCESS) : nullptr) {
        SERVICE_STATUS status{};
        for (int i = 0; i < kPatience * 10; ++i) {
          if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_STOPPED) break;
          if (status.dwCurrentState == SERVICE_RUNNING) ControlService(service, SERVICE_CONTROL_STOP, &status);
          Sleep(100);
        }
        DeleteService(service);
        CloseServiceHandle(service);
      }
      if (manager != nullptr) CloseServiceHandle(manager);
      qvp::SetStateDirectory(nullptr);
    }
    ScreenTest::TearDown();
  }

  std::vector<std::string> SnmpEnvironment() const {
    return {"QV_SNMPD_CONF=" + Path("snmpd/snmpd.conf").string(),
            "QV_SNMPD_CONF_DIR=" + Path("snmpd/conf.d").string(),
            "SNMP_PERSISTENT_DIR=" + Path("snmpd/persist").string(), "MIBS=", "MIBDIRS=/nonexistent",
            "QV_KERNEL_NAMESPACE=snmpscreen" + std::to_string(getpid())};
  }

  // snmpget of root.2.0 on loopback: its one line of output.
  std::string Get() const {
    const std::string command = "MIBS= MIBDIRS=/nonexistent /usr/bin/snmpget -v2c -c public -On -t 1 -r 0 127.0.0.1:" +
                                std::to_string(port_) + " " + kRoot + ".2.0 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char chunk[512];
      for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
      pclose(pipe);
    }
    return out;
  }

  // Checks or clears the SNMP page's box in a fresh Options window with OK,
  // then answers Yes to restarting SNMP.
  void ToggleOnTheSnmpPage(unsigned long panel, int pagesAhead) {
    const unsigned long options = OpenFromMenu(panel, 130, 135, 63, "Options");
    ASSERT_NE(options, 0u) << program_->Output();
    const RECT o = server_->Geometry(options);
    ASSERT_EQ(Click(o.left + 200, o.top + 30), 0);
    std::vector<std::string> keys(static_cast<size_t>(pagesAhead), "ctrl+Tab");
    keys.insert(keys.end(), {"Tab", "space", "Return"});
    ASSERT_EQ(Keys(keys, 200, "0.3"), 0);
    ASSERT_NE(WaitForWindow("Quorvane SNMP Agent"), 0u) << program_->Output();
    ASSERT_EQ(Key("Return"), 0);  // Yes, restart
    ASSERT_TRUE(WaitUntilClosed("Quorvane SNMP Agent"));
  }

  int port_ = 0;
};

TEST_F(SnmpOnScreen, RegisteringAnswersTheProgramsVariablesAndUnregisteringTakesThemAway) {
  const unsigned long panel = StartToPanel(SnmpEnvironment());
  ASSERT_NE(panel, 0u) << program_->Output();
  const std::filesystem::path snippet = Path("snmpd/conf.d/quorvane.conf");

  // The seventh page, SNMP: its box, OK, Yes.
  ASSERT_NO_FATAL_FAILURE(ToggleOnTheSnmpPage(panel, 6));
  ASSERT_TRUE(WaitForFile(snippet));
  const std::string socketLine = "agentXSocket " + Path("home/state").string() + "/qvagent.sock";
  EXPECT_NE(root_.read("snmpd/conf.d/quorvane.conf").find(socketLine), std::string::npos);
  std::string answer;
  EXPECT_TRUE(Eventually([&] {
    answer = Get();
    return answer.find("STRING: \"2\"") != std::string::npos;
  })) << answer << root_.read("home/state/services/SNMP.log");

  // The window opens on the SNMP page again: its box cleared, OK, Yes.
  ASSERT_NO_FATAL_FAILURE(ToggleOnTheSnmpPage(panel, 0));
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(snippet); }));
  EXPECT_TRUE(Eventually([&] {
    answer = Get();
    return answer.find("No Such Object") != std::string::npos;
  })) << answer << root_.read("home/state/services/SNMP.log");
}

}  // namespace
