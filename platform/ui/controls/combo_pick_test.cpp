// A user's mouse on a drop-down combo box, delivered as the display delivers
// it: hit-tested on the screen, activating as the window under the pointer
// asks, through the thread's queue. The open list is a pop-up of its own, so a
// click on one of its items reaches the combo box (which holds the mouse)
// through that pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/input.h"
#include "ui/controls/controls_test_support.h"

namespace {

using Codes = std::vector<int>;
using qvp::display::InputKind;
using qvp::display::RawInput;

LRESULT Add(HWND cb, const char* text) { return SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// A press and release of the left button at a screen point, given to the
// top-level window that shows there.
void ClickOn(HWND top, POINT pt) {
  RawInput in;
  in.kind = InputKind::kButton;
  in.pt = pt;
  in.button = 1;
  in.down = true;
  qvp::display::QueueInput(top, in);
  in.down = false;
  in.buttons = MK_LBUTTON;
  qvp::display::QueueInput(top, in);
  Pump();
}

HWND OpenList() { return FindWindowA("ComboLBox", nullptr); }

struct ComboPick : ::testing::Test {
  void SetUp() override {
    SetActiveWindow(p.hwnd());
    // As dialog templates give it: the scroll-bar style belongs to the list.
    cb = p.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 7, RECT{10, 10, 160, 210});
    for (const char* t : {"red", "green", "blue", "cyan"}) Add(cb, t);
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    Pump();
  }
  POINT ButtonPoint() const {
    RECT w{};
    GetWindowRect(cb, &w);
    return POINT{w.right - 4, (w.top + w.bottom) / 2};  // the control's right end
  }
  // The middle of the open list's item i, on the screen.
  POINT ItemPoint(int i) const {
    RECT l{};
    GetWindowRect(OpenList(), &l);
    const auto h = static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0));
    return POINT{l.left + 10, l.top + 1 + i * h + h / 2};  // inside the list's one-pixel border
  }

  ctltest::Parent p;
  HWND cb = nullptr;
};

TEST_F(ComboPick, TheButtonAtTheRightEndDropsTheListAndThereIsNoScrollBarBesideIt) {
  EXPECT_EQ(GetWindowLongA(cb, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
  RECT w{}, c{};
  GetWindowRect(cb, &w);
  GetClientRect(cb, &c);
  EXPECT_EQ(c.right, w.right - w.left);  // the client area reaches the control's right edge
  p.Clear();
  ClickOn(p.hwnd(), ButtonPoint());
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  ASSERT_NE(OpenList(), nullptr);
  EXPECT_TRUE(IsWindowVisible(OpenList()));
  EXPECT_EQ(GetFocus(), cb);  // one control, one place for the focus
  EXPECT_EQ(p.Codes(7), (Codes{CBN_SETFOCUS, CBN_DROPDOWN}));
}

TEST_F(ComboPick, AClickOnAnItemOfTheOpenListChoosesItInWindowsOrder) {
  ClickOn(p.hwnd(), ButtonPoint());
  ASSERT_NE(OpenList(), nullptr);
  p.Clear();
  ClickOn(OpenList(), ItemPoint(2));
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_FALSE(IsWindowVisible(OpenList()));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(ctltest::Text(cb), "blue");
  EXPECT_EQ(p.Codes(7), (Codes{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  // The window the user works in stays active with the combo box focused.
  EXPECT_EQ(GetActiveWindow(), p.hwnd());
  EXPECT_EQ(GetFocus(), cb);
}

TEST_F(ComboPick, ALongListScrollsWithItsBarAndTheWheelSoEveryItemCanBePicked) {
  for (int i = 0; i < 40; ++i) Add(cb, ("more " + std::to_string(10 + i)).c_str());
  ClickOn(p.hwnd(), ButtonPoint());
  HWND list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);  // 44 items, fewer rows
  RECT lw{}, lc{};
  GetWindowRect(list, &lw);
  GetClientRect(list, &lc);
  const int rows = lc.bottom / static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(rows, 2);
  ASSERT_LT(rows, 20);
  const int bar_x = lw.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  p.Clear();
  // The bar's lower arrow moves one row, a click below the thumb one page.
  ClickOn(list, POINT{bar_x, lw.bottom - 4});
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 1);
  ClickOn(list, POINT{bar_x, lw.bottom - GetSystemMetrics(SM_CXVSCROLL) - 3});
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), rows);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);  // scrolling keeps the list open
  EXPECT_TRUE(p.Codes(7).empty());
  // The wheel turned towards the user moves three rows.
  SendMessageA(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), rows + 3);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
  EXPECT_EQ(si.nPos, rows + 3);
  // Back to the start with the wheel; the thumb, taken just below the upper
  // arrow and dragged past the bar's end, shows the last rows.
  SendMessageA(cb, WM_MOUSEWHEEL, MAKEWPARAM(0, 1200), 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 0);
  RawInput in;
  in.kind = InputKind::kButton;
  in.button = 1;
  in.down = true;
  in.pt = POINT{bar_x, lw.top + 1 + GetSystemMetrics(SM_CXVSCROLL) + 2};
  qvp::display::QueueInput(list, in);
  in.kind = InputKind::kMotion;
  in.buttons = MK_LBUTTON;
  in.pt.y = lw.bottom + 40;
  qvp::display::QueueInput(list, in);
  in.kind = InputKind::kButton;
  in.down = false;
  qvp::display::QueueInput(list, in);
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 44 - rows);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_TRUE(p.Codes(7).empty());
  // The first row shown after scrolling is picked by its place.
  const int top = static_cast<int>(SendMessageA(cb, CB_GETTOPINDEX, 0, 0));
  ClickOn(list, ItemPoint(0));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), top);
  EXPECT_EQ(p.Codes(7), (Codes{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(ComboPick, OwnerDrawnRowsOfTheOpenListAreDrawnForTheComboBox) {
  ctltest::Parent q;
  HWND od = q.Add("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, 4,
                  RECT{10, 10, 160, 210});
  for (const char* t : {"Disk", "Ping"}) Add(od, t);
  SendMessageA(od, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = OpenList();
  ASSERT_NE(list, nullptr);
  q.draws.clear();
  ctltest::Print(list);
  ASSERT_EQ(q.draws.size(), 2u);
  // The owner reads each row's text through the control named in the request.
  for (UINT i = 0; i < 2; ++i) {
    const DRAWITEMSTRUCT& d = q.draws[i];
    EXPECT_EQ(d.hwndItem, od);
    EXPECT_EQ(d.CtlID, 4u);
    EXPECT_EQ(d.itemID, i);
    char text[16] = {};
    EXPECT_GT(SendMessageA(d.hwndItem, CB_GETLBTEXT, d.itemID, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_STREQ(text, i == 0 ? "Disk" : "Ping");
  }
  SendMessageA(od, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
