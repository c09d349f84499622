// Tests only: the controls of the program's dialogs found on the screen and
// operated as a person operates them. The program writes what its windows
// hold (QV_CONTROLS_DIR, one file a top-level window, after each input it
// took); the test reads it to know where a control is and what a click or a
// key did to it, and sends every click and key through the X server.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen_session.h"

namespace qvtest {

// ThreadSanitizer runs the program several times slower: waits stretch with it.
#if defined(__SANITIZE_THREAD__)
inline constexpr double kSlowdown = 3;
#else
inline constexpr double kSlowdown = 1;
#endif

struct Control {
  unsigned long handle = 0;
  int id = 0;
  std::string cls;  // the window class, lower case
  RECT rect{};      // on the screen
  unsigned long style = 0;
  bool visible = false, enabled = false, focused = false;
  long state = -1;  // a button's check, a list's selection, an up-down control's position
  int page = 0;     // the template id of the dialog holding it; 0 when unknown
  unsigned long holder = 0;  // the dialog (page) holding it
  std::string text;
  std::vector<long> more;  // combo box: count, item height, dropped; list box: count, item height

  bool Is(const char* cls_lower) const { return cls == cls_lower; }
  int ButtonType() const { return static_cast<int>(style & 0xF); }
  bool Checkable() const;
  bool Radio() const;
  bool PushButton() const;
  bool TabStop() const { return (style & 0x00010000UL) != 0; }
  POINT Center() const { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
  bool Contains(const RECT& inner) const {
    return inner.left >= rect.left && inner.top >= rect.top && inner.right <= rect.right && inner.bottom <= rect.bottom;
  }
};

// A control left alone only on one page: its dialog template id and its id.
constexpr long long OnPage(int page, int id) { return page * 1000000LL + id; }

struct TabItem {
  unsigned long tab = 0;
  int index = 0;
  RECT rect{};
  std::string text;
};

struct ControlDump {
  std::string title;
  RECT rect{};
  unsigned long focus = 0;
  std::vector<Control> controls;
  std::vector<TabItem> tabs;

  const Control* ByHandle(unsigned long handle) const;
  const Control* ById(int page, int id) const;
  // The visible, enabled control `id`, a button before any other window with
  // that id (the Options window's module bar numbers its modules 1, 2, ...).
  const Control* Shown(int id) const;
  const Control* Focused() const { return ByHandle(focus); }
  // The page in front: the one visible dialog holding visible controls that
  // holds neither the buttons of a sheet (OK, Cancel, Next) nor its tabs; 0
  // when none or more than one (a sheet turning its page) shows.
  unsigned long FrontPage() const;
  // Whether the dialog `dialog` is the page `page` or lies within it.
  bool Within(unsigned long dialog, unsigned long page) const;
};

bool ParseControlDump(const std::string& text, ControlDump* dump);

// What a dialog group's run found: every (dialog, control, action) checked
// and the ones that failed, each failure also an EXPECT of its own.
struct Tally {
  int controls = 0;  // distinct controls operated
  int actions = 0;
  std::vector<std::string> failures;
  std::vector<std::string> notOperated;  // listed, with the reason
};

class DialogScreenTest : public ScreenTest {
 protected:
  explicit DialogScreenTest(ScreenNeeds needs);

  // The program's environment entry that turns the control files on.
  std::string Controls() const { return "QV_CONTROLS_DIR=" + Path("controls").string(); }

  // The newest control file of a window whose title starts with `title`.
  std::optional<ControlDump> Dump(const std::string& title) const;
  // The title of the newest window shown whose title is none of `known`
  // ("title*": any title that starts with "title") and that has controls;
  // empty when none shows within `seconds`.
  std::string NewWindow(const std::vector<std::string>& known, double seconds = 5) const;
  // Reads that window's file until `done` holds for it, at most `seconds`;
  // `last` gets the last one read.
  bool Await(const std::string& title, const std::function<bool(const ControlDump&)>& done,
             ControlDump* last = nullptr, double seconds = 5.0) const;
  // The layer's screen point as the X server has it (the window's X geometry
  // against the rectangle the program wrote).
  POINT OnScreen(const std::string& title, POINT p) const;
  int ClickAt(const std::string& title, POINT p) const;
  // Types text and makes the program write its control files once more after
  // the last character has been taken.
  int TypeText(const std::string& text) const;

  // Every enabled, visible control of the page `page` of the window `title`:
  // reached by a click and operated, reached by Tab, reached by its mnemonic.
  // `name` names the dialog in the messages. Edits keep what was typed. The
  // dialogs within the page count as its own unless `withNested` is false.
  void ExercisePage(const std::string& title, unsigned long page, const std::string& name, Tally* tally,
                    const std::vector<long long>& leaveAlone = {}, bool withNested = true);
  // Text typed into the edits of the page, for the OK check: (final text, control).
  std::vector<std::pair<std::string, std::string>> typed_;

  // The files of the test folder a dialog may save into, with their texts.
  std::map<std::string, std::string> SavedFiles() const;
  // What changed between two such readings ("path" per changed file).
  static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after);

  void Fail(Tally* tally, const std::string& name, const Control& c, const std::string& action,
            const std::string& what) const;
  static std::string Describe(const Control& c);
  // With QV_TEST_KEEP_CONTROLS set, the run's control files are copied there.
  void KeepControlFiles(const std::string& group) const;
  // Prints the tally of one group.
  static void Report(const std::string& group, const Tally& tally);
};

}  // namespace qvtest
