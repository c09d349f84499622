// The keyboard on a screen: a user works the built quorvane on a private X
// server with the keys alone. Tab into a radio group changes no choice,
// Alt with a label's letter reaches the field beside it, Tab walks a whole
// profile page and on through the sheet, and Alt, F10 and Alt+letter open the
// panel's menus.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen_session.h"

namespace {

constexpr char kOptionsTitle[] = "Options";
constexpr char kWizardTitle[] = "Add Monitoring and Alerting Profile - Description and Monitor Type";
constexpr char kEditTitle[] = "Edit Monitoring and Alerting Profile";
// The Edit sheet's tab stops with its Disk Space page showing: the page's
// nine, the tab strip, OK and Cancel.
constexpr size_t kEditSheetStops = 12;

class KeyboardOnScreen : public qvtest::ScreenTest {
 protected:
  KeyboardOnScreen() : ScreenTest({.folder = "qvkeys", .modules = qvtest::kMonitoringPlugIn}) {}
  void Prepare() override {
    // A user who mails through MAPI.
    const std::string settings = ReadProgramFile("QUORVANE.INI");
    root_.write("program/QUORVANE.INI", settings + "[eMail]\r\neMailType=MAPI\r\nMAPIProfile=Home\r\n");
  }

  std::string Setting(const std::string& section, const std::string& key) const {
    return qvtest::SettingIn(ReadProgramFile("QUORVANE.INI"), section, key);
  }

  // Tools, Options from the panel's menu with the mouse, its General module.
  unsigned long OpenOptions(unsigned long panel) {
    const unsigned long options = OpenFromMenu(panel, 130, 135, 63, kOptionsTitle);
    if (options == 0) return 0;
    const RECT o = server_->Geometry(options);
    Click(o.left + 40, o.top + 50);   // the General module, on the left
    Click(o.left + 115, o.top + 79);  // its first tab: the keys go to the sheet
    return options;
  }

  // OK pressed: the window closes and the sheet's pages have written their keys.
  void ExpectSaved() {
    EXPECT_TRUE(WaitUntilClosed(kOptionsTitle));
    EXPECT_TRUE(Eventually([&] { return Setting("eMail", "Subject") != "<absent>"; })) << program_->Output();
  }
};

TEST_F(KeyboardOnScreen, TabThroughTheMailPageKeepsTheStoredMailSystem) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  ASSERT_NE(OpenOptions(panel), 0u) << program_->Output();
  // To the E-mail page (the fifth), then Tab into and out of the radio group and on.
  ASSERT_EQ(Keys({"ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab"}, 200, "0.3"), 0);
  ASSERT_EQ(Keys({"Tab", "Tab", "Tab", "shift+Tab", "shift+Tab"}, 150, "0.3"), 0);
  ASSERT_EQ(Key("Return"), 0);
  ExpectSaved();
  EXPECT_EQ(Setting("eMail", "eMailType"), "MAPI") << ReadProgramFile("QUORVANE.INI");
}

TEST_F(KeyboardOnScreen, AltWithALabelsLetterTypesIntoItsField) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  ASSERT_NE(OpenOptions(panel), 0u) << program_->Output();
  ASSERT_EQ(Keys({"ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab"}, 200, "0.3"), 0);
  // "Pr&ofile:" and "S&ubject:" label the fields after them.
  ASSERT_EQ(Key("alt+o"), 0);
  ASSERT_EQ(Type("Work"), 0);
  ASSERT_EQ(Key("alt+u"), 0);
  ASSERT_EQ(Type("Weekly"), 0);
  ASSERT_EQ(Key("Return"), 0);
  ExpectSaved();
  EXPECT_EQ(Setting("eMail", "MAPIProfile"), "Work") << ReadProgramFile("QUORVANE.INI");
  EXPECT_EQ(Setting("eMail", "Subject"), "Weekly");
  EXPECT_EQ(Setting("eMail", "eMailType"), "MAPI");
}

TEST_F(KeyboardOnScreen, TabWalksTheDiskSpacePageAndTheSheet) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  ASSERT_EQ(Click(g.left + 4 + 36, g.top + 41 + 22), 0);  // New: the toolbar's first button
  ASSERT_NE(Focus(kWizardTitle), 0u) << program_->Output();
  Type("Volume C");
  Key("Tab");
  Key("Home");  // Disk Space sorts first
  Key("alt+n");
  // The drive field has the focus; Tab goes on to the free space, the user
  // name, the password and the timing, never back into the drive field.
  Type("C:\\");
  Key("Tab");
  Type("75");
  Key("Tab");
  Type("bob");
  Key("Tab");
  Type("pw");
  Key("Tab");
  Type("45");
  Key("Tab");  // the unit of the poll time
  Key("Tab");
  Type("4");  // the failures before an alert
  // And back again to the drive field, whose text is selected on arrival.
  ASSERT_EQ(Keys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"}, 100, "0.3"), 0);
  Type("D:\\");
  Key("alt+n");  // the Audio page
  Key("alt+n");  // the E-Mail page
  Key("alt+n");  // the Pager page
  Key("Return");  // Finish

  ASSERT_TRUE(WaitForFile(Path("program/qvm_alrt/datfiles/lert0000.amp"))) << program_->Output().substr(0, 4000);
  const std::string text = ReadProgramFile("qvm_alrt/datfiles/lert0000.amp");
  const auto value = [&](const std::string& key) { return qvtest::SettingIn(text, "Monitor", key); };
  EXPECT_EQ(value("MonitorType"), "Disk Space") << text;
  EXPECT_EQ(value("HostName"), "D:\\") << text;
  EXPECT_EQ(value("PortID"), "75");
  EXPECT_EQ(value("UserName"), "bob");
  EXPECT_EQ(value("PollTime"), "45");
  EXPECT_EQ(value("FailTime"), "4") << text;

  // The profile in the Edit sheet (File, Edit Profile): on its Disk Space
  // page Tab goes round the page, the sheet's tabs and buttons, and back.
  const RECT panelRect = server_->Geometry(panel);
  Click(panelRect.right - 60, panelRect.top + 41 + 22);  // the toolbar's empty end: the keys go to the panel
  ASSERT_EQ(Keys({"alt+f", "e"}, 150, "0.3"), 0);
  ASSERT_NE(Focus(kEditTitle), 0u) << program_->Output().substr(0, 4000);
  ASSERT_EQ(Key("ctrl+Tab"), 0);  // the Disk Space page
  ASSERT_EQ(Key("alt+f"), 0);     // "&Free Space"
  Type("80");
  std::vector<std::string> round(kEditSheetStops, "Tab");
  ASSERT_EQ(Keys(round, 100, "0.3"), 0);
  Type("90");  // the free space again, its text selected on arrival
  ASSERT_EQ(Key("Return"), 0);  // OK
  ASSERT_TRUE(WaitUntilClosed(kEditTitle));
  // A new free-space limit asks whether to start the history afresh: yes.
  ASSERT_NE(Focus("Flush History"), 0u) << program_->Output().substr(0, 4000);
  ASSERT_EQ(Key("Return"), 0);
  std::string edited;
  EXPECT_TRUE(Eventually([&] {
    edited = ReadProgramFile("qvm_alrt/datfiles/lert0000.amp");
    return qvtest::SettingIn(edited, "Monitor", "PortID") == "90";
  })) << edited;
}

TEST_F(KeyboardOnScreen, AltF10AndAltLetterOpenThePanelsMenus) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  // A click on the toolbar's empty end: the keys go to the panel, and come
  // back to it whenever the Options window closes.
  Click(g.right - 60, g.top + 41 + 22);
  struct Way {
    const char* name;
    std::vector<std::string> keys;
  };
  const Way ways[] = {
      {"Alt, then the menu's letter and the item's", {"Alt_L", "t", "o"}},
      {"F10, then arrows and Enter", {"F10", "Right", "Right", "Right", "Down", "Return"}},
      {"Alt+F, then arrows and Enter", {"alt+f", "Left", "Left", "Return"}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_EQ(Keys(way.keys, 150, "0.3"), 0);
    const unsigned long options = WaitForWindow(kOptionsTitle);
    ASSERT_NE(options, 0u) << program_->Output().substr(0, 4000);
    Key("Escape");
    ASSERT_TRUE(WaitUntilClosed(kOptionsTitle));
  }
}

}  // namespace
