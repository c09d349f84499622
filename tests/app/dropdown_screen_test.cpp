// Drop-down lists on a screen: a user of the built quorvane on a private X
// server drops the lists of the profile wizard's monitor kind and of the
// report viewer's font face and size with the mouse and picks from them. The
// list must show its rows, take the pick and drop from a click on the
// control's right end, where its button is.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qvplatform/ui.h"
#include "screen_session.h"

namespace {

constexpr char kWizardTitle[] = "Add Monitoring and Alerting Profile - Description and Monitor Type";

// The rows of a dropped list as the screen shows them: found from the band of
// the highlighted (selected) row in one column of the list.
struct Band {
  int top = 0;     // screen y of the highlighted row's first line
  int height = 0;  // a row's height
  int Row(int rows_below) const { return top + rows_below * height + height / 2; }
};

class DropDownOnScreen : public qvtest::ScreenTest {
 protected:
  DropDownOnScreen()
      : ScreenTest({.folder = "qvdropdown",
                    .modules = qvtest::kMonitoringPlugIn,
                    .folders = {"snapshots", "program/REPORTS"}}) {}
  void Prepare() override {
    std::string report;
    for (int i = 1; i <= 12; ++i) report += "Weekly uptime line " + std::to_string(i) + "\r\n";
    root_.write("program/REPORTS/weekly.txt", report);
  }

  // The highlighted row in the column x between y0 and y1 as the screen shows it now.
  std::optional<Band> BandNow(int x, int y0, int y1) {
    const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t lit = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    const std::vector<uint32_t> column = server_->Grab(RECT{x, y0, x + 1, y1});
    const auto first = std::find(column.begin(), column.end(), lit);
    const auto end = std::find_if(first, column.end(), [&](uint32_t p) { return p != lit; });
    if (end - first <= 4) return std::nullopt;
    return Band{y0 + static_cast<int>(first - column.begin()), static_cast<int>(end - first)};
  }
  // The same, once it shows.
  std::optional<Band> HighlightedRow(int x, int y0, int y1) {
    std::optional<Band> band;
    Eventually([&] { return (band = BandNow(x, y0, y1)).has_value(); });
    return band;
  }

  // How many dark (text) pixels a row of the dropped list shows.
  int DarkPixels(int left, int right, int top, int bottom) {
    int dark = 0;
    for (uint32_t p : server_->Grab(RECT{left, top, right, bottom}))
      if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++dark;
    return dark;
  }

  std::string ReportSetting(const std::string& key) const {
    return qvtest::SettingIn(ReadProgramFile("QUORVANE.INI"), "Report", key);
  }
};

TEST_F(DropDownOnScreen, TheWizardsKindIsPickedFromItsDroppedOwnerDrawnList) {
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  ASSERT_EQ(Click(g.left + 4 + 36, g.top + 41 + 22), 0);  // New: the toolbar's first button
  const unsigned long wizard = Focus(kWizardTitle);
  ASSERT_NE(wizard, 0u) << program_->Output();
  const RECT w = server_->Geometry(wizard);
  Click(w.left + 200, w.top + 70);  // the description
  Type("Intranet web");

  // The kind control spans x 98-398, y 108-128 of the wizard; a click on its
  // right end (the drop button) drops the list below it, Ping highlighted.
  ASSERT_EQ(Click(w.left + 392, w.top + 118), 0);
  const std::optional<Band> ping = HighlightedRow(w.left + 250, w.top + 129, w.top + 360);
  ASSERT_TRUE(ping) << "no list dropped from the button\n" << program_->Output().substr(0, 3000);
  // The owner draws every row: the rows above Ping show their names.
  for (int up = 1; up <= 6; ++up) {
    const int top = ping->top - up * ping->height;
    EXPECT_GT(DarkPixels(w.left + 100, w.left + 390, top, top + ping->height), 20)
        << "row " << up << " above Ping is empty";
  }
  // HTTP is six rows above Ping in the sorted list.
  ASSERT_EQ(Click(w.left + 200, ping->Row(-6)), 0);
  ASSERT_EQ(Key("alt+n"), 0);  // after the pick, in the order of the X events
  // The HTTP page (template 16013) follows, not Ping's (114).
  EXPECT_TRUE(WaitForFile(Path("snapshots/dialog_16013.png"))) << program_->Output().substr(0, 3000);
  EXPECT_FALSE(std::filesystem::exists(Path("snapshots/dialog_114.png")));
}

TEST_F(DropDownOnScreen, KindsBelowTheDroppedRowsAreReachedWithTheListsScrollBar) {
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  ASSERT_EQ(Click(g.left + 4 + 36, g.top + 41 + 22), 0);
  const unsigned long wizard = Focus(kWizardTitle);
  ASSERT_NE(wizard, 0u) << program_->Output();
  const RECT w = server_->Geometry(wizard);
  Click(w.left + 200, w.top + 70);
  Type("Remote shell");
  ASSERT_EQ(Click(w.left + 392, w.top + 118), 0);
  const std::optional<Band> ping = HighlightedRow(w.left + 250, w.top + 129, w.top + 360);
  ASSERT_TRUE(ping) << program_->Output().substr(0, 3000);
  // Ping is the last row shown; the bar's lower arrow, at the list's bottom right, scrolls four rows.
  // (One xdotool call: a second move to where the pointer already is would wait for a motion that never comes.)
  ASSERT_EQ(Xdotool({"mousemove", "--sync", std::to_string(w.left + 390), std::to_string(ping->top + ping->height - 4),
                     "click", "--repeat", "4", "--delay", "150", "1", "sleep", "0.3"}),
            0);
  std::optional<Band> moved;
  ASSERT_TRUE(Eventually([&] {
    moved = BandNow(w.left + 250, w.top + 129, w.top + 360);
    return moved && moved->top == ping->top - 4 * ping->height;
  })) << "the list did not scroll";
  // POP3, RWHOIS, SMTP, Telnet: Telnet is now the last row.
  ASSERT_EQ(Click(w.left + 200, moved->Row(4)), 0);
  ASSERT_EQ(Key("alt+n"), 0);
  EXPECT_TRUE(WaitForFile(Path("snapshots/dialog_16016.png"))) << program_->Output().substr(0, 3000);
}

TEST_F(DropDownOnScreen, TheViewersFontSizeAndFaceAreChangedWithTheMouse) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  // File, Open Report..., the report by name.
  ASSERT_NE(OpenFromMenu(panel, 20, 40, 205, "Open Report", "0.5"), 0u) << program_->Output();
  ASSERT_NE(Focus("Open Report"), 0u) << program_->Output();
  ASSERT_EQ(Type("weekly.txt", 60), 0);
  ASSERT_EQ(Key("Return"), 0);
  const unsigned long viewer = Focus("weekly.txt");
  ASSERT_NE(viewer, 0u) << program_->Output();
  const RECT v = server_->Geometry(viewer);

  // The size control spans x 260-308, y 35-53 of the viewer: its right end drops the sizes, 8 highlighted.
  ASSERT_EQ(Click(v.left + 302, v.top + 44), 0);
  const std::optional<Band> eight = HighlightedRow(v.left + 280, v.top + 54, v.top + 300);
  ASSERT_TRUE(eight) << "no list of sizes dropped\n" << program_->Output().substr(0, 3000);
  EXPECT_GT(DarkPixels(v.left + 262, v.left + 306, eight->top - eight->height, eight->top), 3) << "the row of 6";
  // 4, 6, 8, 9, 10, 11, 12: twelve is four rows below eight.
  ASSERT_EQ(Click(v.left + 275, eight->Row(4)), 0);
  EXPECT_TRUE(Eventually([&] { return ReportSetting("FontSize") == "12"; })) << ReportSetting("FontSize");

  // The face control spans x 50-212: a row next to Courier (the face of a plain text) is another face.
  ASSERT_EQ(Click(v.left + 206, v.top + 44), 0);
  const std::optional<Band> courier = HighlightedRow(v.left + 120, v.top + 54, v.top + 400);
  ASSERT_TRUE(courier) << "no list of faces dropped\n" << program_->Output().substr(0, 3000);
  const int other = courier->top - courier->height > v.top + 55 ? courier->Row(-1) : courier->Row(1);
  ASSERT_EQ(Click(v.left + 120, other), 0);
  EXPECT_TRUE(Eventually([&] {
    const std::string face = ReportSetting("FontFace");
    return face != "<absent>" && face != "Courier" && !face.empty();
  })) << ReportSetting("FontFace");
  EXPECT_EQ(ReportSetting("FontSize"), "12");  // the size stays

  // One Tab from the face reaches the size (no second stop beside a drop-down); Down takes the next size.
  ASSERT_EQ(Keys({"Tab", "Down"}), 0);
  EXPECT_TRUE(Eventually([&] { return ReportSetting("FontSize") == "14"; })) << ReportSetting("FontSize");
}

}  // namespace
