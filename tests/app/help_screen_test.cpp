// Help on a screen: a user of the built program on a private X server presses
// the panel's Help button, picks Help, Contents on the menu, and presses the
// report viewer's Help button; the page of each opens in the browser of the
// settings (here a script that notes the page it is given).
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "screen_session.h"

namespace {

class HelpOnScreen : public qvtest::ScreenTest {
 protected:
  HelpOnScreen() : ScreenTest({.folder = "qvhelp", .modules = {"HELP"}, .folders = {"program/REPORTS"}}) {}

  void Prepare() override {
    root_.write("browser", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + Path("opened").string() + "\"\n");
    chmod(Path("browser").c_str(), 0755);
    std::string browser = Path("browser").string();
    std::replace(browser.begin(), browser.end(), '/', '\\');
    root_.write("program/QUORVANE.INI", root_.read("program/QUORVANE.INI") + "[Browser]\r\nPath=" + browser + "\r\n");
    root_.write("program/REPORTS/weekly.txt", "Weekly uptime\r\n");
  }

  // Waits until the browser has been given `count` pages; the last one.
  std::string WaitForPage(size_t count) const {
    std::string opened;
    Eventually([&] {
      opened = root_.read("opened");
      return static_cast<size_t>(std::count(opened.begin(), opened.end(), '\n')) >= count;
    });
    if (opened.empty()) return {};
    opened.pop_back();
    return opened.substr(opened.find_last_of('\n') + 1);
  }
  std::string Page(const std::string& name) const { return Path("program/HELP/ENGLISH/PRODUCT/" + name).string(); }
};

TEST_F(HelpOnScreen, HelpButtonsAndTheHelpMenuOpenTheirPages) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT p = server_->Geometry(panel);
  // The Help button of the panel's bar: the panel's page.
  ASSERT_EQ(Click(p.left + 585, p.top + 63), 0);
  EXPECT_EQ(WaitForPage(1), Page("1004.htm")) << program_->Output();
  // Help on the menu bar, then its second item, Contents: the contents page.
  ASSERT_EQ(PickMenuItem(panel, 165, 170, 82), 0);
  EXPECT_EQ(WaitForPage(2), Page("index.htm")) << program_->Output();

  // File, Open Report..., a text report: the viewer; its Help button.
  ASSERT_NE(OpenFromMenu(panel, 20, 40, 205, "Open Report", "0.5"), 0u) << program_->Output();
  ASSERT_NE(Focus("Open Report"), 0u) << program_->Output();
  ASSERT_EQ(Type("weekly.txt", 60), 0);
  ASSERT_EQ(Key("Return"), 0);
  const unsigned long viewer = Focus("weekly.txt");
  ASSERT_NE(viewer, 0u) << program_->Output();
  const RECT v = server_->Geometry(viewer);
  // Help is the last button of the bottom row.
  ASSERT_EQ(Click(v.left + 590, v.top + 420), 0);
  EXPECT_EQ(WaitForPage(3), Page("1037.htm")) << program_->Output();
  Key("Escape");
}

}  // namespace
