// The main panel as a person meets it on a screen: its caption moves,
// maximises, minimises and closes it; the profile list's right-click menu
// opens at the pointer; its place is kept from one start to the next; Exit
// with monitors running and no system tray keeps the panel and says why; and
// Delete asks about the profile the user picked, by name.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qvplatform.h"
#include "screen_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class PanelOnScreen : public qvtest::ScreenTest {
 protected:
  PanelOnScreen() : ScreenTest({.folder = "qvpanelscreen", .modules = qvtest::kMonitoringPlugIn, .folders = {"snapshots"}}) {}

  // A TCP monitor of a port on the loopback address that nobody answers.
  void WriteProfile(int number, const std::string& description, int port) {
    char name[40];
    std::snprintf(name, sizeof name, "program/qvm_alrt/datfiles/lert%04d.amp", number);
    root_.write(name, "[Profile]\r\nDescription=" + description +
                          "\r\nMajorVersion=1\r\nMinorVersion=1\r\n[Monitor]\r\nHostName=127.0.0.1\r\n"
                          "MonitorType=TELNET\r\nPortID=" +
                          std::to_string(port) +
                          "\r\nPollTime=30\r\nPollTimeUnit=0\r\nFailTime=1\r\nFailTimeUnit=0\r\nDisabled=0\r\n");
  }

  // The mapped windows on the screen (the root's viewable children).
  std::set<unsigned long> ShownWindows() {
    std::set<unsigned long> shown;
    ::Display* d = XOpenDisplay(server_->name().c_str());
    if (d == nullptr) return shown;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i)
        if (server_->Viewable(children[i])) shown.insert(children[i]);
      XFree(children);
    }
    XCloseDisplay(d);
    return shown;
  }

  // A window that shows now and did not in `before`; 0 when none comes.
  unsigned long NewWindow(const std::set<unsigned long>& before) {
    unsigned long found = 0;
    Eventually([&] {
      for (unsigned long w : ShownWindows())
        if (!before.count(w)) found = w;
      return found != 0;
    });
    return found;
  }

  // The centres of the caption's boxes, as the window system lays them out.
  struct CaptionBoxes {
    POINT close, max, min, bar;
  };
  static CaptionBoxes BoxesOf(const RECT& g) {
    const int border = GetSystemMetrics(SM_CXFRAME), height = GetSystemMetrics(SM_CYCAPTION);
    const int bh = height - 5, bw = bh + 2, y = g.top + border + 2 + bh / 2;
    const int closeLeft = g.right - border - 2 - bw, maxLeft = closeLeft - 2 - bw, minLeft = maxLeft - bw;
    return {POINT{closeLeft + bw / 2, y}, POINT{maxLeft + bw / 2, y}, POINT{minLeft + bw / 2, y},
            POINT{(g.left + minLeft) / 2, y}};
  }

  // A press at one place and a release at another, the pointer moved there
  // in two steps (a program slow to take the press still sees a move).
  int Drag(POINT from, POINT to) {
    const POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
    return Xdotool({"mousemove", "--sync", std::to_string(from.x), std::to_string(from.y), "mousedown", "1", "sleep",
                    "0.5", "mousemove", "--sync", std::to_string(half.x), std::to_string(half.y), "sleep", "0.3",
                    "mousemove", "--sync", std::to_string(to.x), std::to_string(to.y), "sleep", "0.3", "mouseup", "1",
                    "sleep", "0.2"});
  }

  bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  static std::string Text(const RECT& r) {
    char text[80];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
  }

  // The list's rows, from the panel's corner (details view, one tab).
  static POINT Row(const RECT& g, int row) { return POINT{g.left + 120, g.top + 149 + 16 * row}; }
};

// A drag on the caption moves the panel; its boxes maximise, restore and
// close it; the next start puts it where it was left, and its minimise box
// takes it off the screen.
TEST_F(PanelOnScreen, TheCaptionMovesMaximisesClosesAndThePlaceIsKept) {
  unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT start = server_->Geometry(panel);
  const CaptionBoxes boxes = BoxesOf(start);
  ASSERT_EQ(Drag(boxes.bar, POINT{boxes.bar.x - 20, boxes.bar.y + 40}), 0);
  // Where it went and stays (the whole way unless the program took the press late).
  RECT moved{}, last{};
  ASSERT_TRUE(Eventually([&] {
    const RECT now = server_->Geometry(panel);
    const bool settled = SameRect(now, last) && now.left < start.left && now.top > start.top;
    last = now;
    return settled;
  })) << Text(start) << " -> " << Text(last);
  moved = last;
  EXPECT_GE(moved.left, start.left - 20);
  EXPECT_LE(moved.top, start.top + 40);
  EXPECT_EQ(moved.right - moved.left, start.right - start.left);
  EXPECT_EQ(program_->Output().find("MessageBox"), std::string::npos);

  const CaptionBoxes at = BoxesOf(moved);
  ASSERT_EQ(Click(at.max.x, at.max.y), 0);
  EXPECT_TRUE(Eventually([&] { return server_->Geometry(panel).right - server_->Geometry(panel).left >= 1000; }))
      << Text(server_->Geometry(panel));
  const CaptionBoxes big = BoxesOf(server_->Geometry(panel));
  ASSERT_EQ(Click(big.max.x, big.max.y), 0);
  EXPECT_TRUE(Eventually([&] { return SameRect(server_->Geometry(panel), moved); }))
      << Text(server_->Geometry(panel)) << " wanted " << Text(moved);

  ASSERT_EQ(Click(at.close.x, at.close.y), 0);
  ASSERT_TRUE(Eventually([&] { return program_->Ended(); })) << "the close box did not end the program";
  EXPECT_EQ(program_->Wait(), 0) << program_->Output();

  panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  EXPECT_TRUE(Eventually([&] { return SameRect(server_->Geometry(panel), moved); }))
      << Text(server_->Geometry(panel)) << " wanted " << Text(moved) << "\n"
      << ReadProgramFile("QUORVANE.INI");

  // No window manager runs here: the minimise is the request to iconify
  // that the program sends to the root window for one.
  ::Display* d = XOpenDisplay(server_->name().c_str());
  ASSERT_NE(d, nullptr);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const Atom changeState = XInternAtom(d, "WM_CHANGE_STATE", False);
  const CaptionBoxes again = BoxesOf(server_->Geometry(panel));
  ASSERT_EQ(Click(again.min.x, again.min.y), 0);
  const bool iconified = Eventually([&] {
    XEvent ev;
    while (XCheckTypedEvent(d, ClientMessage, &ev)) {
      if (ev.xclient.message_type == changeState && ev.xclient.window == panel && ev.xclient.data.l[0] == IconicState)
        return true;
    }
    return false;
  });
  XCloseDisplay(d);
  EXPECT_TRUE(iconified) << "the minimise box asked for no iconic state";
}

// At the template's size (nothing saved yet) the list shows all its columns:
// the selected row's highlight, as wide as the columns, ends inside the list.
TEST_F(PanelOnScreen, TheDefaultSizeShowsEveryColumn) {
  root_.write("program/QUORVANE.INI", "[Defaults]\r\nAutoDetectLogFiles=1\r\nListView=0\r\n");
  WriteProfile(0, "Alpha", 9);
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  int highlightEnd = -1, whiteAfter = 0;
  const bool fits = Eventually([&] {
    const std::vector<uint32_t> row = server_->Grab(RECT{g.left, g.top + 149, g.right, g.top + 150});
    highlightEnd = -1;
    for (size_t x = 0; x < row.size(); ++x)
      if (row[x] == 0x000080u) highlightEnd = static_cast<int>(x);
    whiteAfter = 0;
    // (past the focus rectangle's dots)
    for (size_t x = static_cast<size_t>(highlightEnd + 3); highlightEnd >= 0 && x < row.size() && row[x] == 0xFFFFFFu; ++x)
      ++whiteAfter;
    return highlightEnd > 0 && whiteAfter >= 8;
  });
  EXPECT_TRUE(fits) << "the columns end at " << highlightEnd << " with " << whiteAfter << " px to spare in " << Text(g);
}

// A panel left maximised comes back maximised at the next start.
TEST_F(PanelOnScreen, AMaximisedPanelComesBackMaximised) {
  unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const CaptionBoxes at = BoxesOf(server_->Geometry(panel));
  ASSERT_EQ(Click(at.max.x, at.max.y), 0);
  RECT big{};
  ASSERT_TRUE(Eventually([&] {
    big = server_->Geometry(panel);
    return big.right - big.left >= 1024;
  })) << Text(server_->Geometry(panel));
  const CaptionBoxes bigBoxes = BoxesOf(big);
  ASSERT_EQ(Click(bigBoxes.close.x, bigBoxes.close.y), 0);
  ASSERT_TRUE(Eventually([&] { return program_->Ended(); })) << "the close box did not end the program";
  EXPECT_EQ(program_->Wait(), 0) << program_->Output();

  panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  ASSERT_TRUE(Eventually([&] { return SameRect(server_->Geometry(panel), big); }))
      << Text(server_->Geometry(panel)) << " wanted " << Text(big) << "\n" << ReadProgramFile("QUORVANE.INI");
  // Still so once the panel takes the user's clicks (its dialog loop runs):
  // the File menu drops down and goes again.
  const std::set<unsigned long> before = ShownWindows();
  ASSERT_EQ(Click(big.left + 18, big.top + 31), 0);
  const unsigned long menu = NewWindow(before);
  ASSERT_NE(menu, 0u);
  ASSERT_EQ(Key("Escape"), 0);
  EXPECT_TRUE(Eventually([&] { return !server_->Viewable(menu); }));
  EXPECT_TRUE(SameRect(server_->Geometry(panel), big)) << Text(server_->Geometry(panel)) << " wanted " << Text(big);
}

// A right click on a row opens the list's menu where the pointer is.
TEST_F(PanelOnScreen, TheListsMenuOpensAtThePointer) {
  WriteProfile(0, "Alpha", 9);
  WriteProfile(1, "Bravo", 9);
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const POINT row = Row(server_->Geometry(panel), 1);
  const std::set<unsigned long> before = ShownWindows();
  ASSERT_EQ(Xdotool({"mousemove", "--sync", std::to_string(row.x), std::to_string(row.y), "click", "3"}), 0);
  const unsigned long menu = NewWindow(before);
  ASSERT_NE(menu, 0u) << "no menu showed";
  const RECT m = server_->Geometry(menu);
  EXPECT_LE(std::abs(m.left - row.x), 4) << Text(m);
  EXPECT_LE(std::abs(m.top - row.y), 4) << Text(m);
  ASSERT_EQ(Key("Escape"), 0);
}

// Exit with a monitor running and no system tray on this desktop: the panel
// stays on the screen and a message says why the program goes on running.
TEST_F(PanelOnScreen, ExitWithoutATrayKeepsThePanelAndSaysWhy) {
  WriteProfile(0, "Alpha", 9);
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const std::set<unsigned long> before = ShownWindows();
  ASSERT_EQ(PickMenuItem(panel, 18, 34, 233), 0);  // File > Exit
  const unsigned long box = NewWindow(before);
  ASSERT_NE(box, 0u) << program_->Output();
  EXPECT_TRUE(program_->WaitForOutput("MessageBox [Quorvane] Quorvane keeps running", kPatience))
      << program_->Output();
  ASSERT_EQ(Key("Return"), 0);
  EXPECT_TRUE(Eventually([&] { return !server_->Viewable(box); }));
  EXPECT_TRUE(server_->Viewable(panel));
  EXPECT_FALSE(program_->Ended());
}

// Delete asks about the profile the user picked, by its name; a list that
// refreshes while the button is held keeps that pick.
TEST_F(PanelOnScreen, DeleteNamesTheProfileTheUserPicked) {
  root_.write("program/QUORVANE.INI", std::string(
      "[Defaults]\r\nAutoDetectLogFiles=1\r\nMainPanelX=40\r\nMainPanelY=30\r\n"
      "MainPanelWidthDlgUnits=420\r\nMainPanelHeightDlgUnits=274\r\nListView=0\r\nListRefreshRate=1\r\n"));
  WriteProfile(0, "Alpha", 9);
  WriteProfile(1, "Bravo", 9);
  WriteProfile(2, "Charlie", 9);
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const RECT g = server_->Geometry(panel);
  const POINT row = Row(g, 1);
  // Held through at least one refresh of the list.
  ASSERT_EQ(Xdotool({"mousemove", "--sync", std::to_string(row.x), std::to_string(row.y), "mousedown", "1", "sleep",
                     "3", "mouseup", "1", "sleep", "0.3"}),
            0);
  ASSERT_EQ(Click(g.left + 265, g.top + 63), 0);  // the toolbar's Delete
  EXPECT_TRUE(program_->WaitForOutput("MessageBox [", kPatience)) << program_->Output();
  const std::string output = program_->Output();
  const size_t asked = output.find("MessageBox [");
  ASSERT_NE(asked, std::string::npos) << output;
  const std::string question = output.substr(asked, output.find('\n', asked) - asked);
  EXPECT_NE(question.find("Bravo"), std::string::npos) << question;
  ASSERT_EQ(Key("Escape"), 0);  // No
  EXPECT_TRUE(std::filesystem::exists(Path("program/qvm_alrt/datfiles/lert0001.amp")));
}

}  // namespace
