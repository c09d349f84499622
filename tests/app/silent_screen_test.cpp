// What a person started never ends in silence, on a screen: a report whose
// browser cannot start says so (and the panel offers the text viewer);
// commands with nothing to act on are greyed on the menu and the toolbar; a
// print to a PDF file says where the file went; an alert report's progress
// window shows its words from its first moment.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entry_format.h"
#include "qvplatform.h"
#include "screen_session.h"

namespace {

class SilentOnScreen : public qvtest::ScreenTest {
 protected:
  SilentOnScreen()
      : ScreenTest({.folder = "qvsilentscreen", .folders = {"program/REPORTS", "pdf", "snapshots"}}) {}

  // Whether text in the window text colour (black) is drawn in the rectangle:
  // an enabled label has it, a greyed one is drawn in grey.
  bool BlackTextIn(const RECT& r) {
    for (uint32_t pixel : server_->Grab(r))
      if ((pixel & 0xFFFFFF) == 0) return true;
    return false;
  }

  // The inside of the toolbar's button `index` (0 New ... 5 Schedule), from
  // the panel's corner, its frame left out.
  static RECT ButtonInside(const RECT& g, int index) {
    static const int kLeft[] = {4, 78, 152, 226, 312, 386};
    const int left = g.left + 4 + kLeft[index];
    return RECT{left + 5, g.top + 49, left + 65, g.top + 77};
  }

  // Opens the report through File > Open Report... with the name typed.
  void OpenReport(unsigned long panel, const std::string& name) {
    ASSERT_NE(OpenFromMenu(panel, 20, 40, 205, "Open Report", "0.5"), 0u) << program_->Output();
    ASSERT_NE(Focus("Open Report"), 0u) << program_->Output();
    ASSERT_EQ(Type(name, 60), 0);
    ASSERT_EQ(Key("Return"), 0);
  }

  // Opens an HTML report with `browser` as the browser: the message names
  // the browser, and Yes shows the report in the text viewer.
  void BrowserFailsAndTheViewerShows(const std::string& browser) {
    UseBrowser(browser);
    root_.write("program/REPORTS/weekly.htm", "<html><body>Weekly uptime</body></html>\r\n");
    const unsigned long panel = StartToPanel();
    ASSERT_NE(panel, 0u) << program_->Output();
    OpenReport(panel, "weekly.htm");
    const std::string said = "MessageBox [Quorvane] The browser could not be started";
    ASSERT_TRUE(program_->WaitForOutput(said, kPatience)) << program_->Output();
    const std::string output = program_->Output();
    const std::string box = output.substr(output.find(said), 600);
    EXPECT_NE(box.find(browser), std::string::npos) << box;
    EXPECT_NE(box.find("text viewer"), std::string::npos) << box;
    ASSERT_EQ(Key("Return"), 0);  // Yes
    ASSERT_NE(Focus("weekly.htm"), 0u) << program_->Output();
    Key("Escape");
    EXPECT_TRUE(WaitUntilClosed("weekly.htm"));
  }

  // The monitoring plug-in with one profile (id 700) and a status log of
  // `entries` entries of it from the last hour.
  void WriteMonitorAndLog(int entries) {
    Install(qvtest::kMonitoringPlugIn);
    Install({"libqv_report.so", "qv_report.pl", "Style.ini", "qvm_alrt"});  // the report engine, its templates
    root_.write("program/qvm_alrt/datfiles/lert0000.amp",
                "[Profile]\r\nDescription=Web server\r\nProfileID=700\r\nMajorVersion=1\r\nMinorVersion=1\r\n"
                "[Monitor]\r\nHostName=127.0.0.1\r\nMonitorType=PING\r\nDisabled=1\r\n");
    std::string log;
    const uint32_t start = static_cast<uint32_t>(std::time(nullptr)) - 3600;
    for (int i = 0; i < entries; ++i) {
      QVLS_FIELD fields[7] = {{1, "BOX"}, {2, "h1"}, {3, "PING"}, {4, "STATUS"}, {5, "UP"}, {8, "700"}, {10, "0 Up"}};
      log += qvls::EncodeEntry(fields, 7, start + static_cast<uint32_t>(i % 3000));
    }
    root_.write("program/qvm_alrt/QVM_ALRT.LOG", log);
  }

  // Selects the profile's row, then Report and Start in the report dialog.
  void StartReport(unsigned long panel) {
    const RECT g = server_->Geometry(panel);
    ASSERT_EQ(Click(g.left + 120, g.top + 149), 0);  // the profile's row
    ASSERT_EQ(Click(g.left + 351, g.top + 63), 0);   // Report
    ASSERT_NE(Focus("Create Monitoring and Alerting Report"), 0u) << program_->Output();
    ASSERT_EQ(Key("Return"), 0);  // Start
  }

  void UseBrowser(const std::string& path) {
    root_.write("program/QUORVANE.INI",
                "[Defaults]\r\nAutoDetectLogFiles=1\r\nMainPanelX=40\r\nMainPanelY=30\r\n"
                "MainPanelWidthDlgUnits=420\r\nMainPanelHeightDlgUnits=274\r\nListView=0\r\n"
                "[Browser]\r\nPath=" +
                    path + "\r\n");
  }
};

// A browser that is not there, and one that cannot run (its interpreter is
// missing): the user learns which program failed and why, and may read the
// report in the text viewer instead.
TEST_F(SilentOnScreen, AMissingBrowserIsNamedAndTheViewerOffered) {
  BrowserFailsAndTheViewerShows(Path("no/such/browser").string());
}

TEST_F(SilentOnScreen, ABrowserThatCannotRunIsNamedAndTheViewerOffered) {
  const std::string broken = Path("broken-browser").string();
  root_.write("broken-browser", "#!/nonexistent/interpreter\n");
  ASSERT_EQ(chmod(broken.c_str(), 0755), 0);
  BrowserFailsAndTheViewerShows(broken);
}

// With no profile and no plug-in, the commands that act on a row or on a
// plug-in are greyed on the toolbar and on the menus; New stays black.
TEST_F(SilentOnScreen, CommandsWithNothingToActOnAreGreyed) {
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  EXPECT_TRUE(Eventually([&] { return BlackTextIn(ButtonInside(g, 0)); })) << "New is not drawn enabled";
  static const char* kNames[] = {"New", "Edit", "Copy", "Delete", "Report", "Schedule"};
  for (int i = 1; i < 6; ++i) EXPECT_FALSE(BlackTextIn(ButtonInside(g, i))) << kNames[i] << " is not greyed";
  // A click on a greyed menu item picks nothing: File > Copy Profile, File >
  // Report..., File > Schedule..., then the Profile menu's four plug-in items.
  struct Item {
    int menuX, itemY;
    unsigned id;
  };
  const Item items[] = {{20, 92, 5055}, {20, 139, 5000}, {20, 177, 5030}, {60, 54, 40002},
                        {60, 73, 5270},  {60, 101, 5250}, {60, 120, 5260}};
  for (const Item& item : items) {
    SCOPED_TRACE(item.id);
    ASSERT_EQ(PickMenuItem(panel, item.menuX, item.menuX + 30, item.itemY, "0.5"), 0);
    Key("Escape");
    Key("Escape");
    EXPECT_EQ(program_->Output().find("picked " + std::to_string(item.id)), std::string::npos)
        << program_->Output();
  }
}

// A print to the PDF file printer tells the person where the file went, in a
// message they dismiss.
TEST_F(SilentOnScreen, APrintToAPdfFileSaysWhereTheFileWent) {
  std::string report;
  for (int i = 1; i <= 5; ++i) report += "Weekly uptime line " + std::to_string(i) + "\r\n";
  root_.write("program/REPORTS/weekly.txt", report);
  // No spooler answers: the file printer is the only one.
  const unsigned long panel = StartToPanel({"QV_PRINT_DIR=" + Path("pdf").string(), "CUPS_SERVER=127.0.0.1:1"});
  ASSERT_NE(panel, 0u) << program_->Output();
  OpenReport(panel, "weekly.txt");
  ASSERT_NE(Focus("weekly.txt"), 0u) << program_->Output();
  ASSERT_EQ(Key("alt+p"), 0);
  ASSERT_NE(Focus("Print"), 0u) << program_->Output();
  ASSERT_EQ(Key("Return"), 0);
  const std::filesystem::path pdf = Path("pdf/Quorvane(tm) Report 1.pdf");
  ASSERT_TRUE(WaitForFile(pdf)) << program_->Output();
  const std::string said = "MessageBox [Print] The document was printed to the file";
  ASSERT_TRUE(program_->WaitForOutput(said, kPatience)) << program_->Output();
  const std::string output = program_->Output();
  EXPECT_NE(output.substr(output.find(said), 400).find(pdf.string()), std::string::npos) << output;
  ASSERT_EQ(Key("Return"), 0);
  EXPECT_TRUE(WaitUntilClosed("Print"));
}

// The progress window of a large alert report shows its caption, its words
// and its Cancel button from its first moments, while the status log is still
// being read, and Cancel stops the run.
TEST_F(SilentOnScreen, TheReportProgressWindowPaintsFromItsFirstMoment) {
  // Many entries of the profile: reading them takes a while.
  WriteMonitorAndLog(60000);
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  StartReport(panel);
  unsigned long progress = 0;
  ASSERT_TRUE(Eventually([&] {
    progress = server_->WindowTitled("Monitoring and Alerting Report");
    return progress != 0 && server_->Viewable(progress);
  })) << program_->Output();
  // Its caption, its status words and its Cancel button show while the log
  // is still read (the run is long, and it ends with a message).
  const RECT w = server_->Geometry(progress);
  const RECT caption{w.left + 4, w.top + 4, w.right - 40, w.top + 20};
  const RECT status{w.left + 64, w.top + 34, w.left + 300, w.top + 52};
  const RECT cancel{w.left + 180, w.top + 127, w.left + 245, w.top + 140};
  auto painted = [&] {
    if (!BlackTextIn(status) || !BlackTextIn(cancel)) return false;
    for (uint32_t pixel : server_->Grab(caption))
      if ((pixel & 0xFFFFFF) == 0xFFFFFF) return true;  // the caption's white words
    return false;
  };
  // Painted from its first moments: well within the reading of the log, which
  // keeps the program busy for many seconds more.
  const auto shown = std::chrono::steady_clock::now();
  bool seen = painted();
  while (!seen && std::chrono::steady_clock::now() - shown < std::chrono::seconds(3)) {
    Xdotool({"sleep", "0.1"});
    seen = painted();
  }
  EXPECT_TRUE(seen) << "a blank window for 3 s\n" << program_->Output();
  EXPECT_EQ(program_->Output().find("MessageBox ["), std::string::npos) << "the run ended before its window showed";
  // Cancel stops the run.
  ASSERT_EQ(Click((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2), 0);
  EXPECT_TRUE(WaitUntilClosed("Monitoring and Alerting Report")) << program_->Output();
}

// An alert report whose browser cannot start: "Launching browser..." is not
// the last word; the user learns which browser failed, why, and where the
// report is.
TEST_F(SilentOnScreen, AnAlertReportWhoseBrowserCannotStartSaysSo) {
  WriteMonitorAndLog(20);
  const std::string browser = Path("no/such/browser").string();
  UseBrowser(browser);
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  StartReport(panel);
  const std::string said = "MessageBox [Monitoring and Alerting Report] The browser could not be started";
  ASSERT_TRUE(program_->WaitForOutput(said, kPatience)) << program_->Output();
  const std::string output = program_->Output();
  const std::string box = output.substr(output.find(said), 600);
  EXPECT_NE(box.find(browser), std::string::npos) << box;
  EXPECT_NE(box.find("The report is in"), std::string::npos) << box;
  ASSERT_EQ(Key("Return"), 0);
  EXPECT_TRUE(WaitUntilClosed("Monitoring and Alerting Report")) << program_->Output();
}

}  // namespace
