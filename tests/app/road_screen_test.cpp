// The whole road by mouse alone on a private X server: a new profile (its
// kind picked from the drop-down), its poll time changed in its Edit sheet,
// the proxy box of the Options window, each closed with its own button; the
// saved files show what was done.
#include <string>

#include <gtest/gtest.h>

#include "dialog_screen.h"

using qvtest::ControlDump;

namespace {
constexpr char kWizardTitle[] = "Add Monitoring and Alerting Profile";
}  // namespace
namespace {

class RoadByMouse : public qvtest::DialogScreenTest {
 protected:
  RoadByMouse() : DialogScreenTest({.folder = "qvroad", .modules = qvtest::kMonitoringPlugIn, .folders = {"snapshots"}}) {}

  // Clicks control `id` of the window titled `title` (the visible one); false when it shows nowhere.
  bool ClickControl(const std::string& title, int id) {
    ControlDump d;
    if (!Await(title, [&](const ControlDump& x) { return x.Shown(id) != nullptr; }, &d, 10)) return false;
    return ClickAt(title, d.Shown(id)->Center()) == 0;
  }
  bool ClickTab(const std::string& title, const std::string& text) {
    ControlDump d;
    const bool shown = Await(title, [&](const ControlDump& x) {
      for (const qvtest::TabItem& t : x.tabs)
        if (t.text == text && x.ByHandle(t.tab) && x.ByHandle(t.tab)->visible) return true;
      return false;
    }, &d, 10);
    if (!shown) return false;
    for (const qvtest::TabItem& t : d.tabs)
      if (t.text == text && d.ByHandle(t.tab)->visible)
        return ClickAt(title, POINT{(t.rect.left + t.rect.right) / 2, (t.rect.top + t.rect.bottom) / 2}) == 0;
    return false;
  }
  std::string TextOf(const std::string& title, int id) {
    std::optional<ControlDump> d = Dump(title);
    const qvtest::Control* c = d ? d->ById(0, id) : nullptr;
    return c != nullptr ? c->text : "<none>";
  }
};

TEST_F(RoadByMouse, NewEditAndOptionsWithTheMouseAlone) {
  const unsigned long panel = StartToPanel({Controls(), Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const std::string wizard = kWizardTitle;
  const std::string panelTitle = kPanelTitle;

  // New, the toolbar's first button.
  ASSERT_TRUE(ClickControl(panelTitle, 5040)) << "no New button";
  ASSERT_TRUE(ClickControl(wizard, 1055)) << "no profile wizard\n" << program_->Output();
  TypeText("Road");
  EXPECT_TRUE(Await(wizard, [](const ControlDump& d) { return d.ById(0, 1055) && d.ById(0, 1055)->text == "Road"; }))
      << "the description holds \"" << TextOf(wizard, 1055) << "\"";
  // The kind: HTTP, six entries above Ping in the sorted list, picked from the dropped list.
  ControlDump d;
  ASSERT_TRUE(Await(wizard, [](const ControlDump& x) { return x.ById(0, 1053) != nullptr; }, &d));
  const qvtest::Control kind = *d.ById(0, 1053);
  const long http = kind.state - 6;
  const long itemHeight = kind.more.size() > 1 && kind.more[1] > 0 ? kind.more[1] : 13;
  ClickAt(wizard, kind.Center());
  ControlDump open;
  const bool dropped = Await(wizard, [&](const ControlDump& x) { return x.ById(0, 1053)->more.size() > 4 && x.ById(0, 1053)->more[2] != 0; }, &open);
  EXPECT_TRUE(dropped) << "a click on the kind box does not drop its list";
  if (dropped) {
    // The list's rows start at its first shown item, where the list says.
    const long first = open.ById(0, 1053)->more[3], rowsTop = open.ById(0, 1053)->more[4];
    ClickAt(wizard, POINT{kind.rect.left + 20, static_cast<LONG>(rowsTop + itemHeight * (http - first) + itemHeight / 2)});
    EXPECT_TRUE(Await(wizard, [&](const ControlDump& x) { return x.ById(0, 1053)->state == http; }))
        << "a click on HTTP in the dropped list does not pick it: \"" << TextOf(wizard, 1053) << "\"";
  }
  ASSERT_TRUE(ClickControl(wizard, 0x3024)) << "no Next button";
  // The device page: the host by a click into its box.
  if (ClickControl(wizard, 1097)) {
    TypeText("127.0.0.1");
  } else {
    ADD_FAILURE() << "no host box after Next (the kind is \"" << TextOf(wizard, 1053) << "\")";
  }
  // Next through the alert pages, then Finish.
  for (int i = 0; i < 6; ++i) {
    std::optional<ControlDump> now = Dump(wizard);
    const qvtest::Control* finish = now ? now->ById(0, 0x3025) : nullptr;
    if (finish != nullptr && finish->visible && finish->enabled) break;
    if (!ClickControl(wizard, 0x3024)) break;
  }
  ASSERT_TRUE(ClickControl(wizard, 0x3025)) << "no Finish button";
  ASSERT_TRUE(WaitForFile(Path("program/qvm_alrt/datfiles/lert0000.amp"))) << program_->Output().substr(0, 4000);
  const auto monitor = [&](const std::string& key) {
    return qvtest::SettingIn(ReadProgramFile("qvm_alrt/datfiles/lert0000.amp"), "Monitor", key);
  };
  EXPECT_EQ(monitor("MonitorType"), "HTTP");
  EXPECT_EQ(monitor("HostName"), "127.0.0.1");
  const std::string pollBefore = monitor("PollTime");

  // Edit: the profile's row clicked, then the Edit button; the poll time clicked and typed; OK.
  ControlDump list;
  ASSERT_TRUE(Await(panelTitle, [](const ControlDump& x) {
    const qvtest::Control* l = x.ById(0, 12301);
    return l != nullptr && l->more.size() >= 3 && l->more[0] > 0;
  }, &list, 10)) << "the panel lists no profile";
  const qvtest::Control* rows = list.ById(0, 12301);
  ClickAt(panelTitle, POINT{rows->rect.left + 40, static_cast<LONG>(rows->more[1] + rows->more[2] / 2)});
  ASSERT_TRUE(ClickControl(panelTitle, 5050)) << "the Edit button is not enabled after a click on the row";
  const std::string sheet = NewWindow({panelTitle}, kPatience);
  ASSERT_FALSE(sheet.empty()) << "no Edit sheet after Edit";
  EXPECT_TRUE(ClickTab(sheet, "HTTP Server")) << "no HTTP Server tab in \"" << sheet << "\"";
  if (ClickControl(sheet, 1092)) {
    Keys({"End"}, 12, "0.05");
    TypeText("5");
  } else {
    ADD_FAILURE() << "no poll time box on the sheet";
  }
  ASSERT_TRUE(ClickControl(sheet, 1)) << "no OK on the sheet";
  EXPECT_TRUE(Eventually([&] { return monitor("PollTime") == pollBefore + "5"; }))
      << "PollTime " << monitor("PollTime") << ", was " << pollBefore;

  // Options: its toolbar button; the General module, the Proxy tab, the proxy box; OK.
  ASSERT_TRUE(ClickControl(panelTitle, 5090)) << "no Options button";
  ControlDump options;
  ASSERT_TRUE(Await("Options", [](const ControlDump& x) {
    for (const qvtest::Control& c : x.controls)
      if (c.Is("qvui_cwindow") && c.text == "General") return true;
    return false;
  }, &options, kPatience)) << "no Options window";
  ASSERT_NE(WaitForWindow("Options"), 0u) << "the Options window does not show";
  // Where the module bar is now that the window shows (it is placed after it is made).
  options = Dump("Options").value_or(options);
  for (const qvtest::Control& c : options.controls)
    if (c.Is("qvui_cwindow") && c.text == "General") ClickAt("Options", c.Center());
  const bool proxyTab = ClickTab("Options", "Proxy");
  KeepControlFiles("Road");
  EXPECT_TRUE(proxyTab) << "no Proxy tab";
  EXPECT_TRUE(ClickControl("Options", 10702)) << "no proxy box";
  EXPECT_TRUE(Await("Options", [](const ControlDump& x) { return x.ById(0, 10702) && x.ById(0, 10702)->state == 1; }))
      << "the click does not check the proxy box";
  ASSERT_TRUE(ClickControl("Options", 1)) << "no OK";
  EXPECT_TRUE(Eventually([&] { return ReadProgramFile("QUORVANE.INI").find("ProxyEnable=TRUE") != std::string::npos; }))
      << ReadProgramFile("QUORVANE.INI");
}

}  // namespace
