// A user's mouse on a screen: in the built quorvane on a private X server,
// clicks reach the controls of property pages (the profile edit sheet, the
// Options window's pages) and take the focus there, and a press on a column
// divider of the panel's profile list sizes the column instead of sorting.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qvplatform.h"
#include "screen_session.h"

// After the window system: Xlib's macros would clash with its names.
#include <X11/Xlib.h>

namespace {

constexpr char kEditTitle[] = "Edit Monitoring and Alerting Profile";

// Where a dialog's controls are on their top-level window, by control id, as
// the snapshot folder's layout file beside the dialog's picture tells: the
// dialog's own controls first, then (a page) those of the sheet around it, and
// so on outwards.
using Layout = std::vector<std::map<int, RECT>>;

class ClicksOnScreen : public qvtest::ScreenTest {
 protected:
  ClicksOnScreen()
      : ScreenTest({.folder = "qvclicks", .modules = qvtest::kMonitoringPlugIn, .folders = {"snapshots"}}) {}

  void Prepare() override {
    root_.write("program/qvm_alrt/datfiles/lert0000.amp",
                "[Profile]\r\nDescription=Intranet web\r\nMajorVersion=1\r\nMinorVersion=1\r\n[Monitor]\r\n"
                "HostName=127.0.0.1\r\nMonitorType=HTTP\r\nPortID=1\r\nPollTime=5\r\nPollTimeUnit=1\r\n"
                "FailTime=1\r\nFailTimeUnit=0\r\nDisabled=1\r\n");
  }

  // The layout of the dialog from template `id`, once it has been pictured.
  Layout LayoutOf(int id) const {
    const std::filesystem::path file = Path("snapshots/dialog_" + std::to_string(id) + ".txt");
    Layout layout;
    if (!WaitForFile(file)) return layout;
    Eventually([&] {
      std::ifstream in(file);
      layout.assign(1, {});
      for (std::string line; std::getline(in, line);) {
        if (line == "^") {
          layout.emplace_back();
          continue;
        }
        std::istringstream fields(line);
        int control = 0;
        RECT r{};
        if (fields >> control >> r.left >> r.top >> r.right >> r.bottom) layout.back()[control] = r;
      }
      return !layout.front().empty();
    });
    return layout;
  }

  // A click in the middle of control `id` of the layout's level `level` (0:
  // the dialog itself, 1: the window around it, ...) on the X window `window`.
  int ClickControl(unsigned long window, const Layout& layout, size_t level, int id) const {
    if (level >= layout.size()) return -1;
    const auto it = layout[level].find(id);
    if (it == layout[level].end()) return -1;
    const RECT w = server_->Geometry(window);
    const RECT& r = it->second;
    return Click(w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2);
  }

  // QV_KEEP_SNAPSHOTS: where the pictures of a failed run are kept.
  void TearDown() override {
    if (const char* keep = std::getenv("QV_KEEP_SNAPSHOTS"); keep && HasFailure() && server_ != nullptr)
      std::filesystem::copy(Path("snapshots"), keep,
                            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    ScreenTest::TearDown();
  }

  std::string Pictured() {
    std::string shots;
    for (const auto& entry : std::filesystem::directory_iterator(Path("snapshots")))
      shots += entry.path().filename().string() + " ";
    return shots;
  }
};

// Edit on the panel opens the selected profile's sheet; on its protocol page
// a click into the poll-time box lets the user type there, and OK saves it.
TEST_F(ClicksOnScreen, AClickInAProfilePageGivesTheEditBoxTheKeys) {
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  ASSERT_EQ(Click(g.left + 116, g.top + 63), 0);  // Edit, with the only profile selected
  const unsigned long sheet = WaitForWindow(kEditTitle);
  ASSERT_NE(sheet, 0u) << program_->Output().substr(0, 4000);
  ASSERT_FALSE(LayoutOf(31004).empty()) << Pictured();  // the General page shows
  Key("ctrl+Tab");                                      // on to the HTTP page
  const Layout page = LayoutOf(16013);
  ASSERT_EQ(page.size(), 2u) << Pictured();

  ASSERT_EQ(ClickControl(sheet, page, 0, 1092), 0);  // the poll-time box
  ASSERT_EQ(Keys({"End", "BackSpace"}), 0);
  ASSERT_EQ(Type("45"), 0);
  ASSERT_EQ(ClickControl(sheet, page, 1, IDOK), 0);
  ASSERT_TRUE(WaitUntilClosed(kEditTitle)) << "the sheet stayed open";

  std::string text;
  const auto value = [&](const std::string& key) { return qvtest::SettingIn(text, "Monitor", key); };
  Eventually([&] {
    text = ReadProgramFile("qvm_alrt/datfiles/lert0000.amp");
    return value("PollTime") != "5";
  });
  EXPECT_EQ(value("PollTime"), "45") << text;
  EXPECT_EQ(value("HostName"), "127.0.0.1") << text;
  EXPECT_EQ(value("MonitorType"), "HTTP") << text;
}

// Options from the Tools menu: the General module's Proxy page, where a click
// on "Use proxy servers" checks it and a click into the host box lets the user
// type there (Enter then presses the sheet's OK); both land in the settings file.
TEST_F(ClicksOnScreen, AClickOnAnOptionsPageChecksItsBox) {
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const unsigned long options = OpenFromMenu(panel, 130, 135, 63, "Options");
  ASSERT_NE(options, 0u) << program_->Output();
  // The plug-in's module shows first: a sheet like the General module's, at the
  // same place, with a page of the same font. Its layout tells where the
  // General module's pages lie and how large a dialog unit is.
  const Layout plugin = LayoutOf(16011);
  ASSERT_GE(plugin.size(), 2u) << Pictured();
  ASSERT_TRUE(plugin[0].count(1017)) << Pictured();
  const RECT box = plugin[0].at(1017);  // at (12, 16), 200 x 10 dialog units
  const double sx = (box.right - box.left) / 200.0, sy = (box.bottom - box.top) / 10.0;
  const double page_x = box.left - 12 * sx, page_y = box.top - 16 * sy;
  const RECT o = server_->Geometry(options);

  // The General module's button, the first of the bar; then its sheet's first
  // tab and three to the right: Proxy.
  ASSERT_EQ(Click(o.left + 40, o.top + 55), 0);
  ASSERT_EQ(Click(o.left + static_cast<int>(page_x) + 20, o.top + static_cast<int>(page_y) - 12), 0);
  ASSERT_EQ(Keys({"Right", "Right", "Right"}, 100, "0.3"), 0);
  // "Use proxy servers", at (7, 7) in dialog units, 200 x 10.
  ASSERT_EQ(Click(o.left + static_cast<int>(page_x + 40 * sx), o.top + static_cast<int>(page_y + 12 * sy)), 0);
  // The HTTP proxy's host box it enabled, at (50, 33), 105 x 12.
  ASSERT_EQ(Click(o.left + static_cast<int>(page_x + 100 * sx), o.top + static_cast<int>(page_y + 39 * sy)), 0);
  ASSERT_EQ(Type("proxy.example"), 0);
  ASSERT_EQ(Key("Return"), 0);
  ASSERT_TRUE(WaitUntilClosed("Options")) << "the Options window stayed open";
  std::string text;
  Eventually([&] {
    text = ReadProgramFile("QUORVANE.INI");
    return qvtest::SettingIn(text, "Defaults", "ProxyEnable") == "TRUE";
  });
  EXPECT_EQ(qvtest::SettingIn(text, "Defaults", "ProxyEnable"), "TRUE") << text;
  EXPECT_EQ(qvtest::SettingIn(text, "Defaults", "HTTPProxy"), "proxy.example") << text;
}

// Another program's window takes the keyboard; the first click back on the
// sheet activates it: the edit box clicked takes the keys typed next, and a
// click on OK (again the first after the other window had the keyboard) closes
// the sheet.
TEST_F(ClicksOnScreen, AfterAnotherProgramHadTheKeyboardTheFirstClickBringsItBack) {
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  ASSERT_EQ(Click(g.left + 116, g.top + 63), 0);  // Edit
  const unsigned long sheet = WaitForWindow(kEditTitle);
  ASSERT_NE(sheet, 0u) << program_->Output().substr(0, 4000);
  const Layout page = LayoutOf(31004);  // the General page
  ASSERT_EQ(page.size(), 2u) << Pictured();

  ::Display* other = XOpenDisplay(server_->name().c_str());
  ASSERT_NE(other, nullptr);
  ::Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 80, 60, 0, 0, 0xFFFFFF);
  XSelectInput(other, window, KeyPressMask);
  XMapWindow(other, window);
  XSync(other, False);
  const auto takeKeyboard = [&] {
    XSetInputFocus(other, window, RevertToParent, CurrentTime);
    XSync(other, False);
    ::Window now = 0;
    int revert = 0;
    return Eventually([&] {
      XGetInputFocus(other, &now, &revert);
      return now == window;
    });
  };
  // (xdotool's mousemove --sync waits long while another client has the focus.)
  const auto clickAt = [&](size_t level, int id) {
    const RECT w = server_->Geometry(sheet);
    const RECT& r = page[level].at(id);
    return Xdotool({"mousemove", std::to_string(w.left + (r.left + r.right) / 2),
                    std::to_string(w.top + (r.top + r.bottom) / 2), "click", "1", "sleep", "0.3"});
  };

  ASSERT_TRUE(takeKeyboard());
  ASSERT_EQ(clickAt(0, 1055), 0);  // the description
  ASSERT_EQ(Keys({"End"}), 0);
  ASSERT_EQ(Type(" 2"), 0);
  ASSERT_TRUE(takeKeyboard());
  ASSERT_EQ(clickAt(1, IDOK), 0);
  EXPECT_TRUE(WaitUntilClosed(kEditTitle)) << "the sheet stayed open";

  int keysElsewhere = 0;
  while (XPending(other)) {
    XEvent e;
    XNextEvent(other, &e);
    if (e.type == KeyPress) ++keysElsewhere;
  }
  XCloseDisplay(other);
  EXPECT_EQ(keysElsewhere, 0);
  std::string text;
  Eventually([&] {
    text = ReadProgramFile("qvm_alrt/datfiles/lert0000.amp");
    return qvtest::SettingIn(text, "Profile", "Description") == "Intranet web 2";
  });
  EXPECT_EQ(qvtest::SettingIn(text, "Profile", "Description"), "Intranet web 2") << text;
}

// The panel's profile list with the list refilled every second: each refill
// keeps the column widths in the settings file, where the test reads them.
class ColumnsOnScreen : public ClicksOnScreen {
 protected:
  void Prepare() override {
    ClicksOnScreen::Prepare();
    std::string settings = root_.read("program/QUORVANE.INI");
    settings.insert(settings.find("[Defaults]\r\n") + 12, "ListRefreshRate=1\r\n");
    root_.write("program/QUORVANE.INI", settings);
  }
  // The first column's width as the settings file keeps it; -1 before it does.
  int FirstColumnWidth() const {
    const std::string text = ReadProgramFile("QUORVANE.INI");
    const size_t key = text.find("ColumnPos_");  // one per kind of profile shown: here only the one
    const size_t value = key == std::string::npos ? key : text.find('=', key);
    return value == std::string::npos ? -1 : std::atoi(text.c_str() + value + 1);
  }
};

// A press on the divider right of "Profile Description", dragged 60 pixels to
// the right, widens that column by as much.
TEST_F(ColumnsOnScreen, DraggingAColumnDividerWidensTheColumn) {
  const unsigned long panel = StartToPanel({Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const Layout layout = LayoutOf(100);
  ASSERT_FALSE(layout.empty()) << Pictured();
  ASSERT_TRUE(layout[0].count(12301)) << Pictured();  // the profile list
  int before = -1;
  ASSERT_TRUE(Eventually([&] { return (before = FirstColumnWidth()) > 0; }))
      << ReadProgramFile("QUORVANE.INI");
  const RECT list = layout[0].at(12301);
  const RECT g = server_->Geometry(panel);
  const int edge = g.left + list.left + 2 + before, y = g.top + list.top + 2 + 8;  // inside the list's border
  ASSERT_EQ(Xdotool({"mousemove", "--sync", std::to_string(edge - 1), std::to_string(y), "mousedown", "1", "sleep",
                     "0.2", "mousemove", "--sync", std::to_string(edge + 29), std::to_string(y), "sleep", "0.2",
                     "mousemove", "--sync", std::to_string(edge + 59), std::to_string(y), "sleep", "0.2", "mouseup",
                     "1", "sleep", "0.3"}),
            0);
  // (A refill during the drag may keep a width on the way.)
  int after = before;
  Eventually([&] { return (after = FirstColumnWidth()) == before + 60; });
  EXPECT_EQ(after, before + 60) << ReadProgramFile("QUORVANE.INI");
}

}  // namespace
