// The report dialog's tab pages as a person uses them on a private X server:
// a click checks a page's radio button, the page's letters reach its
// controls, Tab goes from the tab strip through the page shown and on to the
// dialog's own buttons, and the page is drawn over the tab control.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_screen.h"

namespace {

using qvtest::Control;
using qvtest::ControlDump;

constexpr char kTitle[] = "Create Monitoring and Alerting Report";
constexpr int kPanelList = 12301, kReportButton = 5000;
constexpr int kTabs = 13003, kMemorize = 13004;
constexpr int kShort = 1019, kComplete = 1020, kRange = 1151;  // Range and Content
constexpr int kLanguage = 10001, kTitleEdit = 1106;           // Style

class ReportDialogOnScreen : public qvtest::DialogScreenTest {
 protected:
  ReportDialogOnScreen() : DialogScreenTest({.folder = "qvreportdlg", .modules = qvtest::kMonitoringPlugIn}) {}

  void Prepare() override {
    root_.write("program/qvm_alrt/datfiles/lert0000.amp",
                "[Profile]\r\nMajorVersion=1\r\nMinorVersion=1\r\nDescription=PING device\r\nLogPath=\r\n"
                "ProfileID=100\r\n[Monitor]\r\nHostName=127.0.0.1\r\nMonitorType=PING\r\nPortID=0\r\n"
                "PollTime=60\r\nPollTimeUnit=1\r\n");
  }

  // The first profile's row clicked, then the panel's Report button.
  bool OpenReportDialog() {
    ControlDump d;
    if (!Await(kPanelTitle, [](const ControlDump& x) {
          const Control* l = x.ById(0, kPanelList);
          return l != nullptr && l->more.size() >= 3 && l->more[0] > 0;
        }, &d, 10))
      return false;
    const Control* list = d.ById(0, kPanelList);
    ClickAt(kPanelTitle, POINT{list->rect.left + 40, static_cast<LONG>(list->more[1] + list->more[2] / 2)});
    if (!Await(kPanelTitle, [](const ControlDump& x) {
          const Control* b = x.ById(0, kReportButton);
          return b != nullptr && b->enabled;
        }, &d, 5))
      return false;
    ClickAt(kPanelTitle, d.ById(0, kReportButton)->Center());
    return Await(kTitle, [](const ControlDump& x) { return x.ById(0, kShort) != nullptr && x.ById(0, kShort)->visible; },
                 nullptr, 20);
  }

  std::function<bool(const ControlDump&)> FocusOn(int id) {
    return [id](const ControlDump& x) {
      const Control* f = x.Focused();
      return f != nullptr && f->id == id;
    };
  }
  std::function<bool(const ControlDump&)> Checked(int id) {
    return [id](const ControlDump& x) {
      const Control* c = x.ById(0, id);
      return c != nullptr && c->state == 1;
    };
  }
  std::string FocusName(const ControlDump& d) {
    const Control* f = d.Focused();
    return f != nullptr ? Describe(*f) : std::string("nothing known");
  }
};

TEST_F(ReportDialogOnScreen, ThePagesTakeClicksLettersAndTab) {
  ASSERT_NE(StartToPanel({Controls()}), 0u) << program_->Output();
  ASSERT_TRUE(OpenReportDialog()) << "the report dialog does not open from the panel";
  std::optional<ControlDump> d = Dump(kTitle);
  ASSERT_TRUE(d);

  // The page is drawn over the tab control: its radio button's text is there.
  const Control* complete = d->ById(0, kComplete);
  ASSERT_NE(complete, nullptr);
  const RECT line = complete->rect;
  const POINT from = OnScreen(kTitle, POINT{line.left, line.top});
  const RECT area{from.x, from.y, from.x + (line.right - line.left), from.y + (line.bottom - line.top)};
  std::string seen;
  EXPECT_TRUE(Eventually([&] {
    seen.clear();
    for (uint32_t pixel : server_->Grab(area)) {
      if ((pixel & 0xFFFFFF) == 0) return true;
      if (seen.size() < 60) seen += std::to_string(pixel & 0xFFFFFF) + " ";
    }
    return false;
  })) << "the page's radio button is not drawn; its place shows " << seen;

  // A click checks a radio button of the page.
  ClickAt(kTitle, POINT{line.left + 6, (line.top + line.bottom) / 2});
  ControlDump now;
  EXPECT_TRUE(Await(kTitle, Checked(kComplete), &now)) << "a click does not check \"Complete report\"";

  // Its letter checks another and gives it the focus.
  Keys({"alt+o"}, 12, "0.1");
  EXPECT_TRUE(Await(kTitle, [&](const ControlDump& x) { return Checked(kShort)(x) && FocusOn(kShort)(x); }, &now))
      << "alt+o leaves the focus on " << FocusName(now);

  // Tab: from the radio group to the time range list, then out of the page to
  // Memorize; from the tab strip into the page again.
  Keys({"Tab"}, 12, "0.1");
  EXPECT_TRUE(Await(kTitle, FocusOn(kRange), &now)) << "Tab from the radio group goes to " << FocusName(now);
  Keys({"Tab"}, 12, "0.1");
  EXPECT_TRUE(Await(kTitle, FocusOn(kMemorize), &now)) << "Tab from the page goes to " << FocusName(now);
  Keys({"shift+Tab", "shift+Tab", "shift+Tab"}, 12, "0.1");
  EXPECT_TRUE(Await(kTitle, FocusOn(kTabs), &now)) << "shift+Tab back past the page goes to " << FocusName(now);
  Keys({"Tab"}, 12, "0.1");
  EXPECT_TRUE(Await(kTitle, FocusOn(kShort), &now)) << "Tab from the tab strip goes to " << FocusName(now);

  // The Style page: its tab clicked, a label's letter reaches its edit, Tab
  // wraps round the dialog back into the page.
  d = Dump(kTitle);
  ASSERT_TRUE(d);
  ASSERT_GE(d->tabs.size(), 2u);
  const RECT tab = d->tabs[1].rect;
  ClickAt(kTitle, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  ASSERT_TRUE(Await(kTitle, [](const ControlDump& x) {
    const Control* e = x.ById(0, kTitleEdit);
    return e != nullptr && e->visible;
  }, &now)) << "the Style page does not show";
  Keys({"alt+i"}, 12, "0.1");
  EXPECT_TRUE(Await(kTitle, FocusOn(kTitleEdit), &now)) << "alt+i leaves the focus on " << FocusName(now);
  bool reached = false;
  for (int i = 0; i < 12 && !reached; ++i) {
    Keys({"Tab"}, 12, "0.05");
    reached = Await(kTitle, FocusOn(kLanguage), &now, 0.5);
  }
  EXPECT_TRUE(reached) << "Tab round the dialog never reaches the Style page's language list";
}

}  // namespace
