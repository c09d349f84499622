// The controls of the program's dialogs found and operated on the screen.
#include "dialog_screen.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace qvtest {

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

RECT RectOf(const std::string& text) {
  RECT r{};
  long l = 0, t = 0, rt = 0, b = 0;
  if (std::sscanf(text.c_str(), "%ld %ld %ld %ld", &l, &t, &rt, &b) == 4) r = RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(rt), static_cast<LONG>(b)};
  return r;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The letter after a single '&' of a text; 0 when none.
char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// A radio button's group: the handle of the control with WS_GROUP that
// starts it, in the window's order of controls.
unsigned long GroupOf(const ControlDump& d, const Control& radio) {
  unsigned long start = 0;
  for (const Control& c : d.controls) {
    if (c.holder != radio.holder) continue;
    if (c.style & 0x00020000UL) start = c.handle;
    if (c.handle == radio.handle) return start;
  }
  return 0;
}

bool Operable(const Control& c) {
  if (!c.visible || !c.enabled) return false;
  if (c.Is("button")) return c.ButtonType() != 7;  // not a group box
  return c.Is("edit") || c.Is("combobox") || c.Is("listbox") || c.Is("msctls_updown32") ||
         c.Is("syslistview32") || c.Is("systreeview32") || c.Is("msctls_trackbar32");
}

}  // namespace

const Control* ControlDump::Shown(int id) const {
  const Control* found = nullptr;
  for (const Control& c : controls)
    if (c.id == id && c.visible && c.enabled && (found == nullptr || (c.Is("button") && !found->Is("button"))))
      found = &c;
  return found;
}

bool Control::Checkable() const {
  const int t = ButtonType();
  return Is("button") && (t == 2 || t == 3 || t == 5 || t == 6);
}
bool Control::Radio() const {
  const int t = ButtonType();
  return Is("button") && (t == 4 || t == 9);
}
bool Control::PushButton() const {
  const int t = ButtonType();
  return Is("button") && (t == 0 || t == 1 || t == 0xB);
}

const Control* ControlDump::ByHandle(unsigned long handle) const {
  for (const Control& c : controls)
    if (c.handle == handle) return &c;
  return nullptr;
}

const Control* ControlDump::ById(int page, int id) const {
  const Control* hidden = nullptr;
  for (const Control& c : controls) {
    if (c.id != id || (page != 0 && c.page != page)) continue;
    if (c.visible) return &c;
    if (hidden == nullptr) hidden = &c;
  }
  return hidden;
}

bool ControlDump::Within(unsigned long dialog, unsigned long page) const {
  for (int depth = 0; dialog != 0 && depth < 16; ++depth) {
    if (dialog == page) return true;
    const Control* c = ByHandle(dialog);
    dialog = c != nullptr ? c->holder : 0;
  }
  return false;
}

unsigned long ControlDump::FrontPage() const {
  std::set<unsigned long> frames;
  for (const Control& c : controls)
    if (c.visible && ((c.Is("button") && (c.id == 1 || c.id == 2 || c.id == 0x3024 || c.id == 0x3023)) ||
                      c.Is("systabcontrol32")))
      frames.insert(c.holder);
  std::set<unsigned long> pages;
  for (const Control& c : controls) {
    if (!c.visible || c.holder == 0 || frames.count(c.holder)) continue;
    const Control* holder = ByHandle(c.holder);
    if (holder == nullptr || !holder->visible) continue;
    pages.insert(c.holder);
  }
  // A page may hold dialogs of its own: the outermost one is the page.
  std::set<unsigned long> outer;
  for (unsigned long page : pages) {
    bool nested = false;
    for (unsigned long other : pages)
      if (other != page && Within(page, other)) nested = true;
    if (!nested) outer.insert(page);
  }
  // Two pages show while a sheet turns from one to the other.
  return outer.size() == 1 ? *outer.begin() : 0;
}

bool ParseControlDump(const std::string& text, ControlDump* dump) {
  *dump = ControlDump{};
  std::istringstream in(text);
  std::string line;
  bool header = false;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f[0] == "window" && f.size() >= 4) {
      dump->title = f[1];
      dump->rect = RectOf(f[2]);
      dump->focus = std::stoul(f[3], nullptr, 16);
      header = true;
    } else if (f[0] == "control" && f.size() >= 10) {
      Control c;
      c.handle = std::stoul(f[1], nullptr, 16);
      c.id = std::stoi(f[2]);
      c.cls = Lower(f[3]);
      c.rect = RectOf(f[4]);
      c.style = std::stoul(f[5], nullptr, 16);
      c.visible = f[6].find('v') != std::string::npos;
      c.enabled = f[6].find('e') != std::string::npos;
      c.focused = f[6].find('f') != std::string::npos;
      c.state = std::stol(f[7]);
      c.page = std::stoi(f[8]);
      c.text = f[9];
      if (f.size() > 10) {
        std::istringstream more(f[10]);
        long v = 0;
        while (more >> v) c.more.push_back(v);
      }
      if (f.size() > 11) c.holder = std::stoul(f[11], nullptr, 16);
      dump->controls.push_back(std::move(c));
    } else if (f[0] == "item" && f.size() >= 5) {
      dump->tabs.push_back(TabItem{std::stoul(f[1], nullptr, 16), std::stoi(f[2]), RectOf(f[3]), f[4]});
    }
  }
  return header;
}

DialogScreenTest::DialogScreenTest(ScreenNeeds needs) : ScreenTest([&] {
  needs.folders.push_back("controls");
  return needs;
}()) {}

std::optional<ControlDump> DialogScreenTest::Dump(const std::string& title) const {
  std::optional<ControlDump> best;
  fs::file_time_type newest{};
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Path("controls"), error)) {
    if (entry.path().extension() != ".txt") continue;
    const auto when = fs::last_write_time(entry.path(), error);
    if (error) continue;
    ControlDump dump;
    if (!ParseControlDump(ReadWhole(entry.path()), &dump) || dump.title.rfind(title, 0) != 0) continue;
    if (!best || when > newest) {
      best = std::move(dump);
      newest = when;
    }
  }
  return best;
}

std::string DialogScreenTest::NewWindow(const std::vector<std::string>& known, double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    std::string best;
    fs::file_time_type newest{};
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Path("controls"), error)) {
      if (entry.path().extension() != ".txt") continue;
      const auto when = fs::last_write_time(entry.path(), error);
      ControlDump dump;
      if (error || !ParseControlDump(ReadWhole(entry.path()), &dump) || dump.title.empty()) continue;
      // "title*": a window that changes its title's end (a wizard names its page there).
      if (std::any_of(known.begin(), known.end(), [&](const std::string& k) {
            return k == dump.title || (!k.empty() && k.back() == '*' && dump.title.rfind(k.substr(0, k.size() - 1), 0) == 0);
          }))
        continue;
      const unsigned long window = server_->WindowTitled(dump.title);
      if (window == 0 || !server_->Viewable(window)) continue;
      if (best.empty() || when > newest) {
        best = dump.title;
        newest = when;
      }
    }
    if (!best.empty() || std::chrono::steady_clock::now() > until) return best;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool DialogScreenTest::Await(const std::string& title, const std::function<bool(const ControlDump&)>& done,
                             ControlDump* last, double seconds) const {
  seconds *= kSlowdown;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    if (std::optional<ControlDump> dump = Dump(title)) {
      const bool ok = done(*dump);
      if (last != nullptr) *last = *dump;
      if (ok) return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

POINT DialogScreenTest::OnScreen(const std::string& title, POINT p) const {
  const std::optional<ControlDump> dump = Dump(title);
  const unsigned long window = dump ? server_->WindowTitled(dump->title) : 0;
  if (window == 0) return p;
  const RECT g = server_->Geometry(window);
  return POINT{p.x + g.left - dump->rect.left, p.y + g.top - dump->rect.top};
}

int DialogScreenTest::TypeText(const std::string& text) const {
  const int typed = Type(text, 20);
  // The character of the last key reaches its control after the file of that
  // key was written; a further input event (a lone Shift) writes it again.
  Keys({"Shift_L"}, 12, "0.02");
  return typed;
}

int DialogScreenTest::ClickAt(const std::string& title, POINT p) const {
  const POINT s = OnScreen(title, p);
  return Click(static_cast<int>(s.x), static_cast<int>(s.y), "0.05");
}

std::string DialogScreenTest::Describe(const Control& c) {
  std::string text = c.text.size() > 30 ? c.text.substr(0, 30) + "..." : c.text;
  return c.cls + " " + std::to_string(c.id) + (text.empty() ? "" : " \"" + text + "\"");
}

void DialogScreenTest::Fail(Tally* tally, const std::string& name, const Control& c, const std::string& action,
                            const std::string& what) const {
  const std::string row = "(" + name + ", " + Describe(c) + ", " + action + "): " + what;
  tally->failures.push_back(row);
  ADD_FAILURE() << row;
}

void DialogScreenTest::KeepControlFiles(const std::string& group) const {
  // QV_TEST_KEEP_CONTROLS=<folder>: the control files of the run kept there, to look at.
  const char* keep = std::getenv("QV_TEST_KEEP_CONTROLS");
  if (keep == nullptr || *keep == '\0') return;
  std::string name;
  for (char c : group)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  std::error_code error;
  fs::create_directories(fs::path(keep) / name, error);
  fs::copy(Path("controls"), fs::path(keep) / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
}

void DialogScreenTest::Report(const std::string& group, const Tally& tally) {
  std::printf("[ dialogs  ] %s: %d controls, %d actions checked, %zu failing\n", group.c_str(), tally.controls,
              tally.actions, tally.failures.size());
  for (const std::string& row : tally.notOperated) std::printf("[ dialogs  ]   not operated: %s\n", row.c_str());
  std::fflush(stdout);
}

void DialogScreenTest::ExercisePage(const std::string& title, unsigned long page, const std::string& name, Tally* tally,
                                    const std::vector<long long>& leaveAlone, bool withNested) {
  std::optional<ControlDump> start = Dump(title);
  auto inPage = [&](const ControlDump& d, unsigned long holder) {
    return withNested ? d.Within(holder, page) : holder == page;
  };
  if (!start) {
    ADD_FAILURE() << "(" << name << "): no control file for the window \"" << title << "\"";
    return;
  }
  // The edit of a combo box is operated as part of its combo box.
  auto inCombo = [](const ControlDump& d, const Control& c) {
    if (!c.Is("edit")) return false;
    for (const Control& box : d.controls)
      if (box.Is("combobox") && box.Contains(c.rect)) return true;
    return false;
  };
  std::vector<Control> controls;
  for (const Control& c : start->controls)
    if (inPage(*start, c.holder) && Operable(c) && !inCombo(*start, c)) controls.push_back(c);
  if (controls.empty()) {
    tally->notOperated.push_back(name + ": no enabled control shows");
    return;
  }
  auto focusIs = [](unsigned long handle) {
    return [handle](const ControlDump& d) { return d.focus == handle; };
  };
  // A control's state; where the program made the control anew (a page
  // rebuilt for a new kind), that of the visible one with its id and class.
  auto stateOf = [&controls](unsigned long handle) {
    const Control* was = nullptr;
    for (const Control& c : controls)
      if (c.handle == handle) was = &c;
    const int id = was != nullptr ? was->id : 0;
    const std::string cls = was != nullptr ? was->cls : std::string();
    return [handle, id, cls](const ControlDump& d) {
      if (const Control* c = d.ByHandle(handle)) return c->state;
      for (const Control& c : d.controls)
        if (c.id == id && c.cls == cls && c.visible) return c.state;
      return -999L;
    };
  };
  // Focus on the control or on a child of it (the edit of a combo box).
  auto focusIn = [](const Control& c) {
    return [c](const ControlDump& d) {
      const Control* f = d.Focused();
      return f != nullptr && (f->handle == c.handle || (c.Contains(f->rect) && f->Is("edit")));
    };
  };
  ControlDump now;
  std::set<unsigned long> operated;
  // Radio buttons last: choosing one may disable other controls of the page
  // (a mail kind its server's fields); the one checked at the start is
  // checked again at the end.
  std::stable_partition(controls.begin(), controls.end(), [](const Control& c) { return !c.Radio(); });
  const Control* checkedRadio = nullptr;
  for (const Control& c : controls)
    if (c.Radio() && c.state == 1 && checkedRadio == nullptr) checkedRadio = &c;

  // ---- By the mouse ----
  for (const Control& was : controls) {
    if (std::find(leaveAlone.begin(), leaveAlone.end(), was.id) != leaveAlone.end() ||
        std::find(leaveAlone.begin(), leaveAlone.end(), OnPage(was.page, was.id)) != leaveAlone.end()) {
      const Control& c = was;
      tally->notOperated.push_back(name + ", " + Describe(c) + ": left alone by this table (acts beyond the dialog)");
      continue;
    }
    if (was.PushButton()) {
      tally->notOperated.push_back(name + ", " + Describe(was) + ": push button, pressing it opens or acts");
      continue;
    }
    // As it is now: what was done before may have disabled it or changed its text.
    std::optional<ControlDump> fresh = Dump(title);
    const Control* nowC = fresh ? fresh->ByHandle(was.handle) : nullptr;
    if (nowC == nullptr || !nowC->visible || !nowC->enabled) {
      tally->notOperated.push_back(name + ", " + Describe(was) + ": disabled or hidden by what was done before on the page");
      continue;
    }
    const Control c = *nowC;
    ++tally->controls;
    operated.insert(c.handle);
    const auto get = stateOf(c.handle);
    if (c.Is("edit")) {
      ++tally->actions;
      ClickAt(title, c.Center());
      if (!Await(title, focusIs(c.handle), &now)) {
        Fail(tally, name, c, "click", "the click does not give it the focus");
        continue;
      }
      if (c.style & 0x0800) continue;  // read-only
      ++tally->actions;
      const std::string before = now.ByHandle(c.handle) != nullptr ? now.ByHandle(c.handle)->text : c.text;
      Keys({"End"}, 12, "0.05");
      const std::string marker = (c.style & 0x2000) ? "7" : "q7";  // ES_NUMBER takes digits only
      TypeText(marker);
      // An edit with a text limit keeps what fits.
      const size_t limit = !c.more.empty() && c.more[0] > 0 ? static_cast<size_t>(c.more[0]) : std::string::npos;
      const std::string want = (before + marker).substr(0, std::max(limit, before.size()));
      // A number box may hold its value within a range: any change counts there.
      const bool number = (c.style & 0x2000) != 0;
      if (!Await(title, [&](const ControlDump& d) { const Control* e = d.ByHandle(c.handle); return e && (e->text == want || (number && e->text != before)); }, &now)) {
        const Control* e = now.ByHandle(c.handle);
        Fail(tally, name, c, "type", "holds \"" + (e ? e->text : "?") + "\", not \"" + want + "\"");
      } else if (!(c.style & 0x0020) && want != before) {  // a password is kept scrambled
        typed_.emplace_back(want, name + ", " + Describe(c));
      }
    } else if (c.Checkable()) {
      tally->actions += 2;
      ClickAt(title, c.Center());
      if (!Await(title, [&](const ControlDump& d) { return get(d) != c.state; }, &now)) {
        Fail(tally, name, c, "click", "the click does not change its check");
        continue;
      }
      Keys({"space"}, 12, "0.05");
      if (!Await(title, [&](const ControlDump& d) { return get(d) == c.state; }, &now))
        Fail(tally, name, c, "space", "space does not change its check back");
    } else if (c.Radio()) {
      ++tally->actions;
      ClickAt(title, c.Center());
      if (!Await(title, [&](const ControlDump& d) { return get(d) == 1; }, &now))
        Fail(tally, name, c, "click", "the click does not check it");
    } else if (c.Is("combobox")) {
      const int kind = static_cast<int>(c.style & 3);
      ++tally->actions;
      if (kind == 2 || kind == 1) {  // with an edit of its own
        ClickAt(title, POINT{c.rect.left + 6, c.rect.top + 6});
        if (!Await(title, focusIn(c), &now)) {
          Fail(tally, name, c, "click", "the click does not put the focus in its edit");
          continue;
        }
        ++tally->actions;
        Keys({"End"}, 12, "0.05");
        TypeText("q7");
        if (!Await(title, [&](const ControlDump& d) { const Control* e = d.ByHandle(c.handle); return e && e->text == c.text + "q7"; }, &now))
          Fail(tally, name, c, "type", "holds \"" + (now.ByHandle(c.handle) ? now.ByHandle(c.handle)->text : "?") + "\"");
        else
          typed_.emplace_back(c.text + "q7", name + ", " + Describe(c));
        continue;
      }
      const long count = c.more.size() > 0 ? c.more[0] : 0;
      const long itemHeight = c.more.size() > 1 && c.more[1] > 0 ? c.more[1] : 13;
      ClickAt(title, c.Center());
      if (!Await(title, [&](const ControlDump& d) { const Control* e = d.ByHandle(c.handle); return e && e->more.size() > 2 && e->more[2] != 0; }, &now)) {
        Fail(tally, name, c, "click", "the click does not drop its list");
        continue;  // no Escape: with no list to close it would close the dialog
      }
      if (count < 2) {
        tally->notOperated.push_back(name + ", " + Describe(c) + ": its list holds " + std::to_string(count) + " item(s), no other to pick");
        ClickAt(title, c.Center());  // the list goes up again
        continue;
      }
      ++tally->actions;
      // The open list shows from its first shown item on: the row below the
      // selection (above it at the end), where the list says its rows are.
      const Control* open = now.ByHandle(c.handle);
      const long first = open != nullptr && open->more.size() > 4 ? open->more[3] : 0;
      const long rowsTop = open != nullptr && open->more.size() > 4 ? open->more[4] : c.rect.bottom + 2;
      const long rows = open != nullptr && open->more.size() > 5 && open->more[5] > 0 ? open->more[5] : 1;
      const long target = c.state + 1 < count && c.state + 1 < first + rows ? c.state + 1
                          : c.state > first                            ? c.state - 1
                                                                        : (c.state == 0 ? 1 : 0);
      ClickAt(title, POINT{c.rect.left + 10, static_cast<LONG>(rowsTop + itemHeight * (target - first) + itemHeight / 2)});
      if (!Await(title, [&](const ControlDump& d) { return get(d) == target; }, &now)) {
        Fail(tally, name, c, "pick", "a click on item " + std::to_string(target) + " of the dropped list does not select it (selection " + std::to_string(get(now)) + ")");
        const Control* e = now.ByHandle(c.handle);
        if (e != nullptr && e->more.size() > 2 && e->more[2] != 0) Keys({"Escape"}, 12, "0.05");  // the list is still down
      }
    } else if (c.Is("listbox")) {
      const long count = c.more.size() > 0 ? c.more[0] : 0;
      const long itemHeight = c.more.size() > 1 && c.more[1] > 0 ? c.more[1] : 13;
      ++tally->actions;
      if (count < 1) {
        ClickAt(title, c.Center());
        if (!Await(title, focusIs(c.handle), &now)) Fail(tally, name, c, "click", "the click does not give it the focus");
        continue;
      }
      const long target = count > 1 && c.state == 0 ? 1 : 0;
      ClickAt(title, POINT{c.rect.left + 8, static_cast<LONG>(c.rect.top + 2 + itemHeight * target + itemHeight / 2)});
      if (!Await(title, [&](const ControlDump& d) { return get(d) == target; }, &now))
        Fail(tally, name, c, "click", "a click on item " + std::to_string(target) + " does not select it");
    } else if (c.Is("msctls_updown32")) {
      tally->actions += 2;
      // Without UDS_SETBUDDYINT the page steps the number of the edit before
      // it itself: its text is what a click changes.
      const bool ownValue = (c.style & 0x2) != 0;
      unsigned long buddy = 0;
      for (const Control& e : fresh->controls) {
        if (e.handle == c.handle) break;
        if (e.Is("edit") && e.holder == c.holder) buddy = e.handle;
      }
      auto value = [&](const ControlDump& d) {
        if (ownValue || buddy == 0) return std::to_string(get(d));
        const Control* e = d.ByHandle(buddy);
        return e != nullptr ? e->text : std::string("?");
      };
      const std::string initial = value(*fresh);
      ClickAt(title, POINT{(c.rect.left + c.rect.right) / 2, c.rect.top + 3});
      if (!Await(title, [&](const ControlDump& d) { return value(d) != initial; }, &now)) {
        Fail(tally, name, c, "click", "a click on its upper arrow does not change the value");
        continue;
      }
      const std::string up = value(now);
      ClickAt(title, POINT{(c.rect.left + c.rect.right) / 2, c.rect.bottom - 3});
      if (!Await(title, [&](const ControlDump& d) { return value(d) != up; }, &now))
        Fail(tally, name, c, "click", "a click on its lower arrow does not change the value");
    } else {
      ++tally->actions;
      ClickAt(title, c.Center());
      if (!Await(title, focusIs(c.handle), &now)) Fail(tally, name, c, "click", "the click does not give it the focus");
    }
  }
  if (checkedRadio != nullptr) {
    ClickAt(title, checkedRadio->Center());
    const auto get = stateOf(checkedRadio->handle);
    Await(title, [&](const ControlDump& d) { return get(d) == 1; }, &now);
  }

  // ---- By Tab: from the first control, round the dialog ----
  std::optional<ControlDump> tabStart = Dump(title);
  if (!tabStart) return;
  std::vector<Control> stops;  // what Tab must reach on this page
  for (const Control& c : tabStart->controls)
    if (inPage(*tabStart, c.holder) && c.visible && c.enabled && c.TabStop() && !c.Is("static") &&
        !(c.Radio() && c.state != 1))
      stops.push_back(c);
  const Control* first = nullptr;
  for (const Control& c : stops)
    if (!c.PushButton() && (c.Is("edit") || c.Checkable() || c.Is("listbox") || c.Is("combobox"))) {
      if (first == nullptr || (first->Is("combobox") && !c.Is("combobox"))) first = &c;
    }
  if (first != nullptr && !stops.empty()) {
    ClickAt(title, first->Center());
    if (first->Is("combobox") && (first->style & 3) == 3) {
      // The click dropped its list (where clicks reach it): a second one puts it up.
      ControlDump d;
      if (Await(title, [&](const ControlDump& x) { const Control* e = x.ByHandle(first->handle); return e && e->more.size() > 2 && e->more[2] != 0; }, &d, 1.0))
        ClickAt(title, first->Center());
    }
    std::set<unsigned long> reached;
    // Where a click does not reach, Tab goes on from wherever the focus is.
    Await(title, focusIn(*first), &now, 1.0);
    if (first->Checkable()) {
      const Control* f = now.ByHandle(first->handle);
      if (f != nullptr && f->state != first->state) Keys({"space"}, 12, "0.05");  // the click toggled it
      // Toggling it may have moved a radio group's choice (a column hidden
      // and shown again passes the sort order on): Tab goes to the group's
      // checked button as it is now.
      if (std::optional<ControlDump> after = Dump(title)) {
        now = *after;
        for (Control& stop : stops) {
          if (!stop.Radio()) continue;
          for (const Control& c : after->controls)
            if (c.Radio() && c.state == 1 && c.holder == stop.holder && GroupOf(*after, c) == GroupOf(*after, stop))
              stop = c;
        }
      }
    }
    reached.insert(now.focus);
    unsigned long last = now.focus;
    size_t rounds = 4;  // once round every stop of the window
    for (const Control& c : tabStart->controls)
      if (c.visible && c.enabled && c.TabStop()) ++rounds;
    auto allReached = [&] {
      for (const Control& c : stops)
        if (!reached.count(c.handle)) return false;
      return true;
    };
    for (size_t i = 0; i < rounds && !allReached(); ++i) {
      Keys({"Tab"}, 12, "0.02");
      Await(title, [&](const ControlDump& d) { return d.focus != last; }, &now, 2.0);
      last = now.focus;
      reached.insert(now.focus);
      if (const Control* f = now.Focused(); f != nullptr && f->Is("edit")) {
        // The edit of a combo box counts for its combo box.
        for (const Control& c : now.controls)
          if (c.Is("combobox") && c.Contains(f->rect)) reached.insert(c.handle);
      }
    }
    for (const Control& c : stops) {
      ++tally->actions;
      if (!reached.count(c.handle)) Fail(tally, name, c, "Tab", "Tab never reaches it");
    }
  } else {
    tally->notOperated.push_back(name + ": Tab not tried, no edit, box or list to start from");
  }

  // ---- By mnemonic: the letter of its own text, or of the label just before it ----
  std::optional<ControlDump> keysStart = Dump(title);
  if (!keysStart) return;
  std::map<char, int> letters;  // how many visible controls of the window claim each letter
  for (size_t i = 0; i < keysStart->controls.size(); ++i) {
    const Control& c = keysStart->controls[i];
    if (c.visible && (c.Is("static") || c.Is("button"))) {
      if (char m = MnemonicOf(c.text)) ++letters[m];
    }
  }
  // Radio buttons last, as with the mouse; the one checked at the start again at the end.
  std::vector<size_t> order;
  for (int radios = 0; radios < 2; ++radios)
    for (size_t i = 0; i < keysStart->controls.size(); ++i)
      if (keysStart->controls[i].Radio() == (radios == 1)) order.push_back(i);
  for (size_t i : order) {
    const Control& c = keysStart->controls[i];
    if (!inPage(*keysStart, c.holder) || !operated.count(c.handle)) continue;
    if (std::optional<ControlDump> fresh = Dump(title)) {
      const Control* f = fresh->ByHandle(c.handle);
      if (f == nullptr || !f->visible || !f->enabled) continue;  // disabled by a choice made before
    }
    char m = c.Is("button") ? MnemonicOf(c.text) : 0;
    if (m == 0 && !c.Is("button") && i > 0) {
      const Control& label = keysStart->controls[i - 1];
      if (label.Is("static") && inPage(*keysStart, label.holder)) m = MnemonicOf(label.text);
    }
    if (m == 0) continue;
    ++tally->actions;
    if (letters[m] > 1) {
      // Shared letters go round their controls from the focus on (a page's
      // "Account &Name" beside a wizard's "&Next"); tested on their own.
      tally->notOperated.push_back(name + ", " + Describe(c) + ": alt+" + m + " is shared by " +
                                   std::to_string(letters[m]) + " controls of the window");
      continue;
    }
    // Away from it first, so that reaching it shows.
    const long before = c.state;
    Keys({std::string("alt+") + m}, 12, "0.05");
    if (c.Checkable()) {
      if (!Await(title, [&](const ControlDump& d) { const Control* e = d.ByHandle(c.handle); return e && e->state != before; }, &now)) {
        Fail(tally, name, c, std::string("alt+") + m, "the mnemonic does not change its check");
        continue;
      }
      Keys({std::string("alt+") + m}, 12, "0.05");
      Await(title, [&](const ControlDump& d) { const Control* e = d.ByHandle(c.handle); return e && e->state == before; }, &now);
    } else if (c.Radio()) {
      if (!Await(title, [&](const ControlDump& d) { const Control* e = d.ByHandle(c.handle); return e && e->state == 1; }, &now))
        Fail(tally, name, c, std::string("alt+") + m, "the mnemonic does not check it");
    } else if (!Await(title, focusIn(c), &now)) {
      const Control* f = now.Focused();
      Fail(tally, name, c, std::string("alt+") + m, "the mnemonic leaves the focus on " + (f ? Describe(*f) : std::string("nothing known")));
    }
  }
  if (checkedRadio != nullptr) ClickAt(title, checkedRadio->Center());
}

std::map<std::string, std::string> DialogScreenTest::SavedFiles() const {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (const char* top : {"program", "home"}) {
    for (auto it = fs::recursive_directory_iterator(Path(top), error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (error) break;
      const fs::path& p = it->path();
      const std::string ext = Lower(p.extension().string());
      if (!it->is_regular_file() || ext == ".log" || ext == ".so" || ext == ".dll" || ext == ".rsl" ||
          p.filename() == "quorvane" || ext == ".new")
        continue;
      files[fs::relative(p, root_.path()).string()] = ReadWhole(p);
    }
  }
  return files;
}

std::vector<std::string> DialogScreenTest::Changed(const std::map<std::string, std::string>& before,
                                                   const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, text] : after) {
    auto it = before.find(path);
    if (it == before.end() || it->second != text) changed.push_back(path);
  }
  for (const auto& [path, text] : before)
    if (!after.count(path)) changed.push_back(path + " (removed)");
  return changed;
}

}  // namespace qvtest
