// Every dialog and property page of the program as a person uses it: on a
// private X server, each enabled control is reached by a click and operated
// (typed into, checked, picked from, spun), reached by Tab and by its
// mnemonic; Cancel saves nothing and OK saves what was typed. A table of
// dialog groups drives one test body, one program start per group; every
// failing (dialog, control, action) is reported and the run goes on, and the
// counts are printed per group.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_screen.h"

namespace {

using qvtest::Control;
using qvtest::ControlDump;
using qvtest::Tally;

constexpr int kWizardNext = 0x3024;
constexpr int kOk = 1, kCancel = 2;
constexpr int kPanelList = 12301, kEditButton = 5050, kNewButton = 5040;

// How a group's dialog is opened from the panel.
enum class Opens {
  kToolsMenu,    // the item at height `at` of the Tools menu
  kToolbar,      // the panel's button `at`, with the first profile selected
  kNewProfile,   // the panel's New button
  kProfileRows,  // each profile of the list in turn: its row clicked, then Edit
  kOpenReport,   // File, Open Report..., a report file named
};
// How it turns its pages.
enum class Turns { kNone, kTabs, kNextPage };

struct DialogGroup {
  const char* name;
  Opens opens;
  int at;
  const char* title;    // the start of its title
  const char* module;   // the module picked first in a window with a module list
  const char* sheet;    // the caption of that module's sheet
  Turns turns;
  bool okSaves;         // an OK pass types into the edits and looks for the texts in the saved files
  std::vector<long long> leaveAlone;  // controls whose action reaches beyond the dialog (an id, or qvtest::OnPage)
  std::vector<int> opening;     // buttons that open a dialog of their own, operated in turn
  std::vector<std::string> kinds;  // profiles in the list before the start, one a monitor kind
};

// 1011: a test alert goes out.
// On a profile's sheet, a new kind makes the sheet anew for that kind (its own test does that).
const std::vector<long long> kSheetLeaveAlone{1011, qvtest::OnPage(31004, 1053)};
// The wizard's kind is picked by the mouse in the tests of the drop-down and of the whole road.
// A poll time in seconds below the kind's least is refused by Next, as it should be.
const std::vector<long long> kWizardLeaveAlone{1011, qvtest::OnPage(112, 1053), qvtest::OnPage(114, 1053)};
const std::vector<int> kAlertDialogs{1003, 4546, 1029};    // pager and modem settings, a sound file

const DialogGroup kGroups[] = {
    {"Options General", Opens::kToolsMenu, 63, "Options", "General", "General Options", Turns::kTabs, true,
     {}, {10705, 8412}, {}},
    {"Options Monitoring", Opens::kToolsMenu, 63, "Options", "Monitoring Alerting", "Monitoring and Alerting Options",
     Turns::kTabs, true, {1120, 1029, 16013, 21015, 16029}, {16012, 16020, 16009}, {}},
    {"Style wizard", Opens::kToolsMenu, 82, "Style Wizard", nullptr, nullptr, Turns::kNextPage, false, {20153},
     {20155}, {}},
    {"Scheduler log", Opens::kToolsMenu, 101, "", nullptr, nullptr, Turns::kNone, false, {}, {}, {}},
    {"Profile wizard", Opens::kNewProfile, 0, "Add Monitoring and Alerting Profile", nullptr, nullptr,
     Turns::kNextPage, false, kWizardLeaveAlone, kAlertDialogs, {}},
    {"Edit sheets A", Opens::kProfileRows, 0, "", nullptr, nullptr, Turns::kTabs, true, kSheetLeaveAlone,
     kAlertDialogs, {"PING", "HTTP", "DNS", "FTP", "SMTP", "POP3"}},
    {"Edit sheets B", Opens::kProfileRows, 0, "", nullptr, nullptr, Turns::kTabs, false, kSheetLeaveAlone, {},
     {"FINGER", "GOPHER", "IRCHAT", "NNTP", "RWHOIS", "TELNET"}},
    {"Edit sheets C", Opens::kProfileRows, 0, "", nullptr, nullptr, Turns::kTabs, false, kSheetLeaveAlone, {},
     {"WHOIS", "HTTPS", "URL", "Disk Space", "ODBC", "NT Service"}},
    {"Report", Opens::kToolbar, 5000, "Create Monitoring and Alerting Report", nullptr, nullptr, Turns::kTabs, false,
     {13005, 13006}, {13004}, {"PING"}},
    {"Scheduler", Opens::kToolbar, 5030, "Scheduler", nullptr, nullptr, Turns::kNone, false,
     {15010, 15030, 15048}, {15020, 15046}, {"PING"}},
    {"Report viewer", Opens::kOpenReport, 205, "weekly.txt", nullptr, nullptr, Turns::kNone, false, {}, {}, {}},
};

// Test names and messages show a group by its name.
void PrintTo(const DialogGroup& group, std::ostream* out) { *out << group.name; }

class DialogsOnScreen : public qvtest::DialogScreenTest, public ::testing::WithParamInterface<DialogGroup> {
 protected:
  DialogsOnScreen()
      : DialogScreenTest({.folder = "qvdialogs", .modules = qvtest::kMonitoringPlugIn, .folders = {"snapshots"}}) {}

  void Prepare() override {
    const DialogGroup& group = GetParam();
    std::filesystem::create_directories(Path("program/qvm_alrt/datfiles"));
    int n = 0;
    for (const std::string& kind : group.kinds) {
      char name[32];
      std::snprintf(name, sizeof name, "lert%04d.amp", n);
      root_.write(std::string("program/qvm_alrt/datfiles/") + name,
                  "[Profile]\r\nMajorVersion=1\r\nMinorVersion=1\r\nDescription=" + kind +
                      " device\r\nLogPath=\r\nProfileID=" + std::to_string(100 + n) +
                      "\r\n[Monitor]\r\nHostName=127.0.0.1\r\nMonitorType=" + kind +
                      "\r\nPortID=0\r\nPollTime=60\r\nPollTimeUnit=1\r\n");
      ++n;
    }
    if (group.opens == Opens::kOpenReport) {
      std::filesystem::create_directories(Path("program/REPORTS"));
      std::string report;
      for (int i = 1; i <= 40; ++i) report += "Uptime line " + std::to_string(i) + "\r\n";
      root_.write("program/REPORTS/weekly.txt", report);
    }
  }

  // Clicks control `id` of the window `title` once it shows enabled; false when it never does.
  bool ClickControl(const std::string& title, int id, double seconds = 5) {
    ControlDump d;
    if (!Await(title, [&](const ControlDump& x) { return x.Shown(id) != nullptr; }, &d, seconds)) return false;
    return ClickAt(title, d.Shown(id)->Center()) == 0;
  }

  void Failure(Tally* tally, const std::string& row) {
    tally->failures.push_back(row);
    ADD_FAILURE() << row;
  }

  // The screen point of row `row` of the panel's list; false when the list has no such row.
  bool RowPoint(int row, POINT* at) {
    ControlDump d;
    if (!Await(kPanelTitle, [&](const ControlDump& x) {
          const Control* l = x.ById(0, kPanelList);
          return l != nullptr && l->more.size() >= 3 && l->more[0] > row;
        }, &d, 10))
      return false;
    const Control* list = d.ById(0, kPanelList);
    *at = POINT{list->rect.left + 40, static_cast<LONG>(list->more[1] + list->more[2] * row + list->more[2] / 2)};
    return true;
  }

  // Opens the group's dialog (for profile rows, that of row `row`); its title, empty when none shows.
  std::string Open(const DialogGroup& group, int row, Tally* tally) {
    const std::vector<std::string> known{kPanelTitle};
    const unsigned long panel = server_->WindowTitled(kPanelTitle);
    switch (group.opens) {
      case Opens::kToolsMenu:
        PickMenuItem(panel, 130, 135, group.at);
        break;
      case Opens::kNewProfile:
        if (!ClickControl(kPanelTitle, kNewButton)) Failure(tally, std::string("(") + group.name + "): no New button");
        break;
      case Opens::kToolbar: {
        POINT at{};
        if (!RowPoint(0, &at)) {
          Failure(tally, std::string("(") + group.name + "): the panel lists no profile");
          return "";
        }
        ClickAt(kPanelTitle, at);
        if (!ClickControl(kPanelTitle, group.at, 3)) {
          Failure(tally, std::string("(") + group.name + ", panel row, click): the toolbar button " +
                             std::to_string(group.at) + " is not enabled after a click on the first profile");
          Keys({"Home"}, 12, "0.1");  // the keyboard's way to a selected row
          if (!ClickControl(kPanelTitle, group.at, 3)) return "";
        }
        break;
      }
      case Opens::kProfileRows: {
        // Its row clicked, then Edit (a double click on a row makes its report).
        POINT at{};
        if (!RowPoint(row, &at)) {
          Failure(tally, std::string("(") + group.name + "): the panel lists no row " + std::to_string(row));
          return "";
        }
        ClickAt(kPanelTitle, at);
        if (!ClickControl(kPanelTitle, kEditButton, 3)) {
          Failure(tally, std::string("(") + group.name + ", profile row " + std::to_string(row) +
                             ", click): the Edit button is not enabled after a click on the row");
          return "";
        }
        break;
      }
      case Opens::kOpenReport: {
        PickMenuItem(panel, 20, 40, group.at, "0.5");
        const std::string prompt = NewWindow(known, 10);
        if (prompt.empty() && server_->WindowTitled("Open Report") == 0) {
          Failure(tally, std::string("(") + group.name + "): File, Open Report... shows no prompt");
          return "";
        }
        tally->notOperated.push_back(std::string(group.name) + ": the file prompt is answered by typing the name");
        Focus("Open Report");
        Type("weekly.txt", 30);
        Key("Return");
        break;
      }
    }
    const std::string title = NewWindow(known, 20);
    if (title.empty()) {
      const std::string output = program_->Output();
      Failure(tally, std::string("(") + group.name + "): the dialog does not open; the program's last words:\n" +
                         output.substr(output.size() > 2000 ? output.size() - 2000 : 0));
    } else if (title.rfind(group.title, 0) != 0) {
      Failure(tally, std::string("(") + group.name + "): the window \"" + title + "\" opens, not \"" + group.title + "...\"");
    } else if (*group.title != '\0') {
      return group.title;  // a wizard names its page after it
    }
    return title;
  }

  // The sheet of the module `module` of a window with a module list, clicked.
  void PickModule(const DialogGroup& group, const std::string& title, Tally* tally) {
    if (group.module == nullptr) return;
    std::optional<ControlDump> d = Dump(title);
    for (const Control& c : d ? d->controls : std::vector<Control>{}) {
      if (!c.Is("qvui_cwindow") || c.text != group.module) continue;
      ++tally->actions;
      ClickAt(title, c.Center());
      const bool shown = Await(title, [&](const ControlDump& x) {
        for (const Control& s : x.controls)
          if (s.Is("#32770") && s.visible && s.text.find(group.sheet) == 0) return true;
        return false;
      });
      if (!shown) Failure(tally, std::string("(") + group.name + ", module \"" + group.module + "\", click): its sheet does not show");
      return;
    }
    Failure(tally, std::string("(") + group.name + "): no module \"" + group.module + "\" in the list");
  }

  // A page's name in the messages: its caption and its template's id.
  static std::string PageName(const std::string& group, const ControlDump& d, unsigned long page, int* id = nullptr) {
    const Control* holder = d.ByHandle(page);
    int template_id = 0;
    for (const Control& c : d.controls)
      if (d.Within(c.holder, page) && c.page != 0) template_id = c.page;  // the innermost
    if (id != nullptr) *id = template_id;
    const std::string caption = holder != nullptr ? holder->text : d.title;
    return group + " \"" + caption + "\" (" + (template_id ? std::to_string(template_id) : std::string("template id unknown")) + ")";
  }

  // The page in front; for a dialog without pages, the dialog itself.
  static unsigned long Front(const ControlDump& d) {
    if (unsigned long page = d.FrontPage()) return page;
    for (const Control& c : d.controls)
      if (c.visible && c.holder != 0 && d.ByHandle(c.holder) == nullptr) return c.holder;
    return 0;
  }

  // Brings page `index` to the front: its tab clicked, or Next pressed; the
  // keyboard's way when the mouse's fails, so that the pages are still covered.
  bool Turn(const DialogGroup& group, const std::string& title, int index, unsigned long* page, Tally* tally) {
    std::optional<ControlDump> d = Dump(title);
    if (!d) return false;
    if (group.turns == Turns::kNone || index == 0) {
      if (index > 0) return false;
      ControlDump now;
      if (!Await(title, [](const ControlDump& x) { return x.FrontPage() != 0; }, &now))
        Await(title, [](const ControlDump& x) { return Front(x) != 0; }, &now, 0.5);  // a dialog without pages
      *page = Front(now);
      return true;
    }
    ControlDump now;
    if (group.turns == Turns::kTabs) {
      std::vector<qvtest::TabItem> tabs;
      for (const qvtest::TabItem& t : d->tabs)
        if (const Control* c = d->ByHandle(t.tab); c != nullptr && c->visible) tabs.push_back(t);
      if (index >= static_cast<int>(tabs.size())) return false;
      const qvtest::TabItem tab = tabs[index];
      auto at = [&](const ControlDump& x) {
        const Control* c = x.ByHandle(tab.tab);
        return c != nullptr && c->state == index;
      };
      ++tally->actions;
      ClickAt(title, POINT{(tab.rect.left + tab.rect.right) / 2, (tab.rect.top + tab.rect.bottom) / 2});
      if (!Await(title, at, &now)) {
        Failure(tally, std::string("(") + group.name + ", tab \"" + tab.text + "\", click): the page does not turn");
        // A second click (the first may have ended a mode a key left behind), then ctrl+Tab.
        ClickAt(title, POINT{(tab.rect.left + tab.rect.right) / 2, (tab.rect.top + tab.rect.bottom) / 2});
        if (!Await(title, at, &now, 1.0)) {
          Keys({"ctrl+Tab"}, 12, "0.1");
          if (!Await(title, at, &now)) return false;
        } else {
          tally->notOperated.push_back(std::string(group.name) + ", tab \"" + tab.text + "\": turned by a second click");
        }
      }
      const unsigned long shown = d->FrontPage();
      Await(title, [&](const ControlDump& x) { return x.FrontPage() != 0 && x.FrontPage() != shown; }, &now);
      *page = now.FrontPage();
      return true;
    }
    const unsigned long before = d->FrontPage();
    const Control* next = d->ById(0, kWizardNext);
    if (next == nullptr || !next->visible || !next->enabled) return false;
    auto turned = [&](const ControlDump& x) { return x.FrontPage() != before && x.FrontPage() != 0; };
    ++tally->actions;
    ClickAt(title, next->Center());
    if (!Await(title, turned, &now, 3.0)) {
      Failure(tally, "(" + PageName(group.name, now, before) + ", Next, click): the page does not go on");
      if (AnswerPrompt(group.name, title, tally)) return false;
      Keys({"alt+n"}, 12, "0.1");
      if (!Await(title, turned, &now, 3.0)) {
        AnswerPrompt(group.name, title, tally);
        Failure(tally, "(" + PageName(group.name, now, before) + ", Next, alt+n): the page does not go on either (a check of its values?)");
        return false;
      }
    }
    *page = Front(now);
    return true;
  }

  // A message box the program shows over `title`: reported and answered with Enter.
  bool AnswerPrompt(const std::string& name, const std::string& title, Tally* tally) {
    const std::string prompt = NewWindow({kPanelTitle, title + "*"}, 0.5);  // a wizard retitles itself
    if (prompt.empty()) return false;
    std::string text;
    if (std::optional<ControlDump> d = Dump(prompt))
      for (const Control& c : d->controls)
        if (c.Is("static") && !c.text.empty()) text += " " + c.text;
    Failure(tally, "(" + name + "): the window \"" + prompt + "\" shows:" + text);
    Keys({"Return"}, 12, "0.2");
    return true;
  }

  // How a dialog went away.
  enum class Gone { kNot, kCancelled, kByOk, kClosed };

  // Closes a dialog the way a person cancels it: Cancel, else Escape, else
  // the window's close box; with `ok`, by its OK button.
  Gone Dismiss(const std::string& title, const std::string& name, Tally* tally, bool ok = false) {
    ++tally->actions;
    bool asked = false;
    auto closed = [&] {
      // OK applies every page (a service or an agent set up): it may take a while.
      for (int i = 0; i < (ok ? 300 : 50) * qvtest::kSlowdown; ++i) {
        const unsigned long w = server_->WindowTitled(title);
        if (w == 0 || !server_->Viewable(w)) return true;
        // A question the program asks on OK (flush the old device's log?) is answered with its default button.
        const std::string question = ok && !asked ? NewWindow({kPanelTitle, title}, 0) : std::string();
        if (!question.empty()) {
          asked = true;
          tally->notOperated.push_back(name + ": on OK the program asks (\"" + question + "\"), answered with Enter");
          Keys({"Return"}, 12, "0.1");
        }
        Xdotool({"sleep", "0.1"});
      }
      return false;
    };
    if (ClickControl(title, ok ? kOk : kCancel, 1)) {
      if (closed()) {
        if (!ok) return Gone::kCancelled;
        // A question may come once the sheet has gone (flush the old device's log?).
        const std::string question = asked ? std::string() : NewWindow({kPanelTitle, title}, 2);
        if (!question.empty()) {
          tally->notOperated.push_back(name + ": after OK the program asks (\"" + question + "\"), answered with Enter");
          Keys({"Return"}, 12, "0.1");
        }
        return Gone::kByOk;
      }
      Failure(tally, "(" + name + ", " + (ok ? "OK" : "Cancel") + ", click): the dialog stays open");
    } else if (!ok) {
      // No Cancel: the window's close box, as a person closes such a window.
      tally->notOperated.push_back(name + ": no Cancel button; closed by its window's close box (what it keeps on closing is not checked)");
      if (const unsigned long w = server_->WindowTitled(title)) server_->AskToClose(w);
      if (closed()) return Gone::kClosed;
      if (ClickControl(title, kOk, 0.5) && closed()) {
        tally->notOperated.push_back(name + ": the close box does not close it; closed by its button 1");
        return Gone::kByOk;
      }
    } else {
      Failure(tally, "(" + name + ", OK): no OK button shows");
    }
    // The keyboard's way out, so that the run goes on.
    Keys({ok ? "Return" : "Escape"}, 12, "0.1");
    if (closed()) return ok ? Gone::kByOk : Gone::kCancelled;
    if (const unsigned long w = server_->WindowTitled(title)) server_->AskToClose(w);
    return closed() ? Gone::kCancelled : Gone::kNot;
  }

  // Every page of the open dialog `title`: turned to, operated, and the
  // dialogs its buttons open operated in turn.
  void RunPages(const DialogGroup& group, const std::string& title, Tally* tally, std::set<int>* covered,
                std::string* pages) {
    PickModule(group, title, tally);
    std::set<unsigned long> seen;
    for (int i = 0; i < 16; ++i) {
      unsigned long page = 0;
      if (!Turn(group, title, i, &page, tally)) break;
      if (page == 0) {
        tally->notOperated.push_back(std::string(group.name) + ": page " + std::to_string(i) + " shows no dialog");
        continue;
      }
      if (!seen.insert(page).second) continue;
      int id = 0;
      const std::string name = PageName(group.name, *Dump(title), page, &id);
      if (id != 0 && !covered->insert(id).second) continue;  // the same page of another profile
      *pages += " " + name.substr(std::string(group.name).size() + 1);
      ExercisePage(title, page, name, tally, group.leaveAlone);
      for (int button : group.opening) OpenFromPage(group, title, page, name, button, tally, covered, pages);
    }
    // The controls of the window around the pages (a list above the tabs).
    std::optional<ControlDump> d = Dump(title);
    if (!d || group.turns == Turns::kNone) return;
    unsigned long frame = 0;
    for (const Control& c : d->controls)
      if (c.visible && c.Is("systabcontrol32")) frame = c.holder;
    bool operable = false;
    for (const Control& c : d->controls)
      if (c.holder == frame && c.visible && c.enabled && (c.Is("combobox") || c.Is("edit") || c.Is("listbox") || c.Checkable()))
        operable = true;
    if (frame != 0 && operable) {
      const std::string name = std::string(group.name) + " \"" + d->title + "\" (its own controls)";
      *pages += " (its own controls)";
      ExercisePage(title, frame, name, tally, group.leaveAlone, false);
      for (int button : group.opening) OpenFromPage(group, title, frame, name, button, tally, covered, pages);
    }
  }

  void OpenFromPage(const DialogGroup& group, const std::string& title, unsigned long page, const std::string& name,
                    int button, Tally* tally, std::set<int>* covered, std::string* pages) {
    std::optional<ControlDump> d = Dump(title);
    if (!d) return;
    const Control* b = nullptr;
    for (const Control& c : d->controls)
      if (d->Within(c.holder, page) && c.id == button && c.visible && c.enabled) b = &c;
    if (b == nullptr) return;
    ++tally->actions;
    const auto beforeOpening = SavedFiles();
    ClickAt(title, b->Center());
    const std::string opened =
        NewWindow({kPanelTitle, group.turns == Turns::kNextPage ? title + "*" : title}, 5);
    if (opened.empty()) {
      Failure(tally, "(" + name + ", " + Describe(*b) + ", click): no dialog opens");
      return;
    }
    ControlDump now;
    Await(opened, [](const ControlDump& x) { return Front(x) != 0; }, &now);
    const unsigned long inner = Front(now);
    int id = 0;
    const std::string innerName = PageName(group.name, now, inner, &id);
    if (id == 0 || covered->insert(id).second) {
      *pages += " " + innerName.substr(std::string(group.name).size() + 1);
      ExercisePage(opened, inner, innerName, tally, group.leaveAlone);
    }
    const Gone gone = Dismiss(opened, innerName, tally);
    if (gone == Gone::kNot) Failure(tally, "(" + innerName + "): cannot be closed");
    // A window without Cancel (a log viewer) keeps what was chosen in it when
    // it closes: that is its own, not the group's dialog's.
    if (gone == Gone::kClosed) {
      const auto after = SavedFiles();
      for (const std::string& path : Changed(beforeOpening, after))
        if (after.count(path)) keptByInner_[path] = after.at(path);
    }
  }

  std::map<std::string, std::string> keptByInner_;
};

TEST_P(DialogsOnScreen, EveryControlByMouseTabAndMnemonic) {
  const DialogGroup& group = GetParam();
  const unsigned long panel = StartToPanel({Controls(), Snapshots()});
  ASSERT_NE(panel, 0u) << program_->Output();
  Tally tally;
  std::set<int> covered;
  std::string pages;
  const int sessions = group.opens == Opens::kProfileRows ? static_cast<int>(group.kinds.size()) : 1;
  for (int row = 0; row < sessions; ++row) {
    const auto before = SavedFiles();
    const std::string title = Open(group, row, &tally);
    if (title.empty()) continue;
    RunPages(group, title, &tally, &covered, &pages);
    // Cancel: nothing of what was done is saved.
    const Gone gone = Dismiss(title, group.name, &tally);
    if (gone == Gone::kNot) {
      Failure(&tally, std::string("(") + group.name + "): the dialog cannot be closed; the group ends here");
      break;
    }
    if (gone == Gone::kCancelled) {
      const auto after = SavedFiles();
      for (const std::string& path : Changed(before, after)) {
        auto kept = keptByInner_.find(path);
        if (kept != keptByInner_.end() && after.count(path) && after.at(path) == kept->second) continue;
        Failure(&tally, std::string("(") + group.name + ", Cancel): " + path + " changed");
      }
    }
  }
  std::printf("[ dialogs  ] %s: pages%s\n", group.name, pages.c_str());

  if (group.okSaves) {
    // OK: what is typed into the edits of every page lands in a saved file.
    typed_.clear();
    const std::string title = Open(group, 0, &tally);
    if (!title.empty()) {
      PickModule(group, title, &tally);
      for (int i = 0; i < 16; ++i) {
        unsigned long page = 0;
        if (!Turn(group, title, i, &page, &tally)) break;
        std::optional<ControlDump> d = Dump(title);
        if (!d) break;
        for (const Control& c : d->controls) {
          if (!d->Within(c.holder, page) || !c.visible || !c.enabled || !c.Is("edit") || (c.style & 0x0820)) continue;
          ClickAt(title, c.Center());
          if (!Await(title, [&](const ControlDump& x) { return x.focus == c.handle; })) continue;
          const std::string marker = (c.style & 0x2000) ? "7" : "q7";
          Keys({"End"}, 12, "0.05");
          TypeText(marker);
          if (Await(title, [&](const ControlDump& x) { const Control* e = x.ByHandle(c.handle); return e && e->text == c.text + marker; }))
            typed_.emplace_back(c.text + marker, std::string(group.name) + ", " + Describe(c));
        }
      }
      const auto beforeOk = SavedFiles();
      if (Dismiss(title, group.name, &tally, true) == Gone::kByOk) {
        // The module saves once the window has gone: every typed text in a
        // changed file, waited for a while.
        auto saved = [&](const std::string& text) {
          const auto after = SavedFiles();
          for (const std::string& path : Changed(beforeOk, after))
            if (after.count(path) && after.at(path).find(text) != std::string::npos) return true;
          return false;
        };
        Eventually([&] {
          return std::all_of(typed_.begin(), typed_.end(), [&](const auto& typed) { return saved(typed.first); });
        });
        for (const auto& [text, where] : typed_) {
          ++tally.actions;
          if (!saved(text)) Failure(&tally, "(" + where + ", OK): \"" + text + "\" is in no saved file");
        }
      }
      std::printf("[ dialogs  ] %s: the OK pass typed into %zu edits\n", group.name, typed_.size());
    }
  }
  KeepControlFiles(group.name);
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
