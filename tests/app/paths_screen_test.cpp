// Paths a user types on this machine: a Disk Space profile given a Linux
// folder in the wizard, on a private X server with the keys alone, stores a
// path that reads back as typed.
#include <string>

#include <gtest/gtest.h>

#include "screen_session.h"

namespace {

constexpr char kWizardTitle[] = "Add Monitoring and Alerting Profile - Description and Monitor Type";

class PathsOnScreen : public qvtest::ScreenTest {
 protected:
  PathsOnScreen() : ScreenTest({.folder = "qvpaths", .modules = qvtest::kMonitoringPlugIn}) {}
};

TEST_F(PathsOnScreen, ALinuxFolderTypedOnTheDiskSpacePageIsStoredWithItsOwnSeparator) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  ASSERT_EQ(Click(g.left + 4 + 36, g.top + 41 + 22), 0);  // New: the toolbar's first button
  ASSERT_NE(Focus(kWizardTitle), 0u) << program_->Output();
  Type("Temporary files");
  Key("Tab");
  Key("Home");  // Disk Space sorts first
  Key("alt+n");
  Type("/tmp");  // the drive field has the focus
  Key("alt+n");  // the Audio page
  Key("alt+n");  // the E-Mail page
  Key("alt+n");  // the Pager page
  Key("Return");  // Finish

  ASSERT_TRUE(WaitForFile(Path("program/qvm_alrt/datfiles/lert0000.amp"))) << program_->Output().substr(0, 4000);
  const std::string text = ReadProgramFile("qvm_alrt/datfiles/lert0000.amp");
  EXPECT_EQ(qvtest::SettingIn(text, "Monitor", "MonitorType"), "Disk Space") << text;
  // Not "/tmp\": a '\' after a Linux path names no folder on this machine.
  EXPECT_EQ(qvtest::SettingIn(text, "Monitor", "HostName"), "/tmp/") << text;
}

}  // namespace
