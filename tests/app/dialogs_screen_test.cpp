// Every dialog and property page of the program as a person uses it: on a
// private X server, each enabled control is reached by a click and operated
// (typed into, checked, picked from, spun), reached by Tab and by its
// mnemonic; Cancel saves nothing and OK saves what was typed. One program
// start per dialog group; every failing (dialog, control, action) is
// reported and the run goes on. The last test takes the whole road from a
// new profile to the Options window by mouse alone.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_screen.h"

namespace {

using qvtest::ControlDump;
using qvtest::Tally;

constexpr char kWizardTitle[] = "Add Monitoring and Alerting Profile";
constexpr int kWizardNext = 0x3024;     // a wizard's Next button
constexpr int kOk = 1, kCancel = 2;

// How a group's dialog is opened from the panel, and how it turns its pages.
enum class Opens { kToolsMenu, kNewButton };
enum class Turns { kTabs, kNextPage };

struct DialogGroup {
  const char* name;
  Opens opens;
  int menuItemY;        // the item's height on the Tools menu (kToolsMenu)
  const char* title;    // the start of the dialog's title
  const char* module;   // the module picked first in a window with a module list
  const char* sheet;    // the caption of that module's sheet
  Turns turns;
  int pages;            // pages a run turns through at most
  bool okSaves;         // an OK pass types into the edits and checks the saved files
  std::vector<int> leaveAlone;  // controls whose action reaches beyond the dialog
};

const DialogGroup kGroups[] = {
    {"Options General", Opens::kToolsMenu, 63, "Options", "General", "General Options", Turns::kTabs, 12, true, {}},
    {"Options Monitoring", Opens::kToolsMenu, 63, "Options", "Monitoring Alerting", "Monitoring and Alerting Options",
     Turns::kTabs, 12, true, {1120, 1029}},
    {"Style wizard", Opens::kToolsMenu, 82, "Style Wizard", nullptr, nullptr, Turns::kNextPage, 6, false, {}},
    {"Profile wizard", Opens::kNewButton, 0, kWizardTitle, nullptr, nullptr, Turns::kNextPage, 6, false, {}},
};

class DialogsOnScreen : public qvtest::DialogScreenTest, public ::testing::WithParamInterface<DialogGroup> {
 protected:
  DialogsOnScreen()
      : DialogScreenTest({.folder = "qvdialogs", .modules = qvtest::kMonitoringPlugIn, .folders = {"snapshots"}}) {}

  unsigned long Open(unsigned long panel, const DialogGroup& group) {
    if (group.opens == Opens::kToolsMenu) return OpenFromMenu(panel, 130, 135, group.menuItemY, group.title);
    const RECT g = server_->Geometry(panel);
    Click(g.left + 4 + 36, g.top + 41 + 22);
    for (int i = 0; i < kPatience * 10; ++i) {
      if (Dump(group.title)) return 1;
      Xdotool({"sleep", "0.1"});
    }
    return 0;
  }

  bool Press(const std::string& title, int id) {
    std::optional<ControlDump> d = Dump(title);
    const qvtest::Control* b = d ? d->ById(0, id) : nullptr;
    if (b == nullptr || !b->visible) return false;
    return ClickAt(title, b->Center()) == 0;
  }

  // Whether the window is gone within ten seconds.
  bool Closed(const std::string& title) {
    for (int i = 0; i < 100; ++i) {
      std::optional<ControlDump> d = Dump(title);
      const unsigned long w = d ? server_->WindowTitled(d->title) : 0;
      if (w == 0 || !server_->Viewable(w)) return true;
      Xdotool({"sleep", "0.1"});
    }
    return false;
  }

  static unsigned long FrontPage(const ControlDump& d) { return d.FrontPage(); }

  // A page's name in the messages: its caption and its template's id.
  static std::string PageName(const DialogGroup& group, const ControlDump& d, unsigned long page) {
    const qvtest::Control* holder = d.ByHandle(page);
    int id = 0;
    for (const qvtest::Control& c : d.controls)
      if (c.holder == page && c.page != 0) id = c.page;
    return std::string(group.name) + " \"" + (holder ? holder->text : "?") + "\" (" +
           (id ? std::to_string(id) : std::string("template id unknown")) + ")";
  }

  // The sheet of the module `module` of a window with a module list, clicked.
  void PickModule(const DialogGroup& group, Tally* tally) {
    if (group.module == nullptr) return;
    std::optional<ControlDump> d = Dump(group.title);
    for (const qvtest::Control& c : d ? d->controls : std::vector<qvtest::Control>{}) {
      if (!c.Is("qvui_cwindow") || c.text != group.module) continue;
      ++tally->actions;
      ClickAt(group.title, c.Center());
      const bool shown = Await(group.title, [&](const ControlDump& x) {
        for (const qvtest::Control& s : x.controls)
          if (s.Is("#32770") && s.visible && s.text.find(group.sheet) == 0) return true;
        return false;
      });
      if (!shown) {
        tally->failures.push_back(std::string("(") + group.name + ", module \"" + group.module + "\", click): its sheet does not show");
        ADD_FAILURE() << tally->failures.back();
      }
      return;
    }
    ADD_FAILURE() << group.name << ": no module \"" << group.module << "\" in the list";
  }

  // Brings page `index` to the front: its tab clicked, or Next pressed.
  bool Turn(const DialogGroup& group, int index, unsigned long* page, Tally* tally) {
    std::optional<ControlDump> d = Dump(group.title);
    if (!d) return false;
    if (group.turns == Turns::kTabs) {
      std::vector<qvtest::TabItem> tabs;
      for (const qvtest::TabItem& t : d->tabs)
        if (const qvtest::Control* c = d->ByHandle(t.tab); c != nullptr && c->visible) tabs.push_back(t);
      if (index >= static_cast<int>(tabs.size())) return false;
      const qvtest::TabItem tab = tabs[index];
      const RECT r = tab.rect;
      ClickAt(group.title, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      ++tally->actions;
      ControlDump now;
      const bool turned = Await(group.title, [&](const ControlDump& x) {
        for (const qvtest::Control& c : x.controls)
          if (c.handle == tab.tab) return c.state == index;
        return false;
      }, &now);
      if (!turned) {
        tally->failures.push_back(std::string("(") + group.name + ", tab \"" + tab.text + "\", click): the page does not turn");
        ADD_FAILURE() << tally->failures.back();
        return false;
      }
      Await(group.title, [&](const ControlDump& x) { return FrontPage(x) != 0; }, &now);
      *page = FrontPage(now);
      return true;
    }
    if (index == 0) {
      *page = FrontPage(*d);
      return true;
    }
    const unsigned long before = FrontPage(*d);
    const qvtest::Control* next = d->ById(0, kWizardNext);
    if (next == nullptr || !next->visible || !next->enabled) return false;
    ++tally->actions;
    ClickAt(group.title, next->Center());
    ControlDump now;
    if (!Await(group.title, [&](const ControlDump& x) { return FrontPage(x) != before && FrontPage(x) != 0; }, &now, 4.0)) {
      tally->failures.push_back("(" + PageName(group, now, before) + ", Next, click): the page does not go on (a check of its values, or the click not taken)");
      ADD_FAILURE() << tally->failures.back();
      return false;
    }
    *page = FrontPage(now);
    return true;
  }
};

TEST_P(DialogsOnScreen, EveryControlByMouseTabAndMnemonic) {
  const DialogGroup& group = GetParam();
  const unsigned long panel = StartToPanel({Controls(), Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const auto before = SavedFiles();
  Tally tally;

  ASSERT_NE(Open(panel, group), 0u) << group.name << " does not open\n" << program_->Output();
  ASSERT_TRUE(Await(group.title, [](const ControlDump&) { return true; }, nullptr, kPatience))
      << "no control file for " << group.title;
  PickModule(group, &tally);
  std::vector<unsigned long> seen;
  std::string pages;
  for (int i = 0; i < group.pages; ++i) {
    unsigned long page = 0;
    if (!Turn(group, i, &page, &tally)) break;
    if (page == 0) {
      tally.notOperated.push_back(std::string(group.name) + ": page " + std::to_string(i) + " shows no dialog of a known template");
      continue;
    }
    if (std::find(seen.begin(), seen.end(), page) != seen.end()) continue;
    seen.push_back(page);
    const std::string name = PageName(group, *Dump(group.title), page);
    pages += " " + name.substr(std::string(group.name).size());
    ExercisePage(group.title, page, name, &tally, group.leaveAlone);
  }
  std::printf("[ dialogs  ] %s: pages%s\n", group.name, pages.c_str());

  // Cancel: nothing of what was done is saved.
  ++tally.actions;
  EXPECT_TRUE(Press(group.title, kCancel)) << group.name << ": no Cancel button shows";
  bool open = !Closed(group.title);
  if (open) {
    tally.failures.push_back(std::string("(") + group.name + ", Cancel, click): the dialog stays open");
    ADD_FAILURE() << tally.failures.back();
    Keys({"Escape"}, 12, "0.05");  // the keyboard's way out, so that the run goes on
    open = !Closed(group.title);
  }
  const std::vector<std::string> changed = Changed(before, SavedFiles());
  for (const std::string& path : changed) {
    tally.failures.push_back(std::string("(") + group.name + ", Cancel): " + path + " changed");
    ADD_FAILURE() << tally.failures.back();
  }

  if (group.okSaves && open) {
    tally.failures.push_back(std::string("(") + group.name + ", OK): not tried, the dialog could not be closed");
    ADD_FAILURE() << tally.failures.back();
  } else if (group.okSaves) {
    // OK: what is typed into the edits of every page lands in a saved file.
    typed_.clear();
    ASSERT_NE(Open(panel, group), 0u) << program_->Output();
    Tally again;
    PickModule(group, &again);
    for (int i = 0; i < group.pages; ++i) {
      unsigned long page = 0;
      if (!Turn(group, i, &page, &again)) break;
      std::optional<ControlDump> d = Dump(group.title);
      if (!d) break;
      for (const qvtest::Control& c : d->controls) {
        if (c.holder != page || !c.visible || !c.enabled || !c.Is("edit") || (c.style & 0x0820)) continue;
        ClickAt(group.title, c.Center());
        if (!Await(group.title, [&](const ControlDump& x) { return x.focus == c.handle; })) continue;
        Keys({"End"}, 12, "0.05");
        TypeText((c.style & 0x2000) ? "7" : "q7");
        if (Await(group.title, [&](const ControlDump& x) { const qvtest::Control* e = x.ByHandle(c.handle); return e && e->text == c.text + ((c.style & 0x2000) ? "7" : "q7"); }))
          typed_.emplace_back(c.text + ((c.style & 0x2000) ? "7" : "q7"), std::string(group.name) + ", " + Describe(c));
      }
    }
    const auto beforeOk = SavedFiles();
    ++tally.actions;
    EXPECT_TRUE(Press(group.title, kOk)) << group.name << ": no OK button shows";
    if (!Closed(group.title)) {
      tally.failures.push_back(std::string("(") + group.name + ", OK, click): the dialog stays open");
      ADD_FAILURE() << tally.failures.back();
    }
    const auto after = SavedFiles();
    for (const auto& [text, where] : typed_) {
      ++tally.actions;
      bool found = false;
      for (const std::string& path : Changed(beforeOk, after))
        if (after.count(path) && after.at(path).find(text) != std::string::npos) found = true;
      if (!found) {
        tally.failures.push_back("(" + where + ", OK): \"" + text + "\" is in no saved file");
        ADD_FAILURE() << tally.failures.back();
      }
    }
    std::printf("[ dialogs  ] %s: OK pass typed into %zu edits\n", group.name, typed_.size());
  }
  Report(group.name, tally);
}

INSTANTIATE_TEST_SUITE_P(Groups, DialogsOnScreen, ::testing::ValuesIn(kGroups),
                         [](const ::testing::TestParamInfo<DialogGroup>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace

namespace {

// The whole road by mouse alone: a new profile (its kind picked from the
// drop-down), its poll time changed in its Edit sheet, the proxy box of the
// Options window, each closed with its own button; the saved files show it.
class RoadByMouse : public qvtest::DialogScreenTest {
 protected:
  RoadByMouse() : DialogScreenTest({.folder = "qvroad", .modules = qvtest::kMonitoringPlugIn, .folders = {"snapshots"}}) {}

  // Clicks control `id` of the window titled `title` (the visible one); false when it shows nowhere.
  bool ClickControl(const std::string& title, int id) {
    ControlDump d;
    const bool shown = Await(title, [&](const ControlDump& x) {
      const qvtest::Control* c = x.ById(0, id);
      return c != nullptr && c->visible && c->enabled;
    }, &d, 10);
    if (!shown) return false;
    return ClickAt(title, d.ById(0, id)->Center()) == 0;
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
  const bool dropped = Await(wizard, [&](const ControlDump& x) { return x.ById(0, 1053)->more.size() > 2 && x.ById(0, 1053)->more[2] != 0; });
  EXPECT_TRUE(dropped) << "a click on the kind box does not drop its list";
  if (dropped) {
    ClickAt(wizard, POINT{kind.rect.left + 20, static_cast<LONG>(kind.rect.bottom + 2 + itemHeight * http + itemHeight / 2)});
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

  // Edit: a double click on the profile's row; the poll time clicked and typed; OK.
  ControlDump list;
  ASSERT_TRUE(Await(panelTitle, [](const ControlDump& x) { return x.ById(0, 12301) != nullptr; }, &list));
  const RECT rows = list.ById(0, 12301)->rect;
  const POINT row = OnScreen(panelTitle, POINT{rows.left + 60, rows.top + 17 + 9});
  Xdotool({"mousemove", "--sync", std::to_string(row.x), std::to_string(row.y), "click", "--repeat", "2", "1"});
  std::string sheet;
  ASSERT_TRUE(Eventually([&] {
    for (const char* title : {"Road", "Edit", "Monitoring"}) {
      std::optional<ControlDump> s = Dump(title);
      if (s && s->ById(0, 1) != nullptr && s->ById(0, 1)->visible) {
        sheet = s->title;
        return true;
      }
    }
    return false;
  })) << "no Edit sheet after a double click on the row";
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
  for (const qvtest::Control& c : options.controls)
    if (c.Is("qvui_cwindow") && c.text == "General") ClickAt("Options", c.Center());
  EXPECT_TRUE(ClickTab("Options", "Proxy")) << "no Proxy tab";
  EXPECT_TRUE(ClickControl("Options", 10702)) << "no proxy box";
  EXPECT_TRUE(Await("Options", [](const ControlDump& x) { return x.ById(0, 10702) && x.ById(0, 10702)->state == 1; }))
      << "the click does not check the proxy box";
  ASSERT_TRUE(ClickControl("Options", 1)) << "no OK";
  EXPECT_TRUE(Eventually([&] { return ReadProgramFile("QUORVANE.INI").find("ProxyEnable=TRUE") != std::string::npos; }))
      << ReadProgramFile("QUORVANE.INI");
}

}  // namespace
