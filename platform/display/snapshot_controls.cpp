// Tests only: with QV_CONTROLS_DIR set, the controls of a window as they are
// now, written after each input the window took and when a dialog shows, so
// that a test steering the program through the X server can find a control
// on the screen and see what its click or key did; and after a window was
// shown, hidden or moved, at the next paint (a page a sheet turns to is shown
// before the one it leaves is hidden). One file a top-level
// window, "<dir>/<window handle in hex>.txt", replaced whole each time:
//   window <TAB> title <TAB> left top right bottom <TAB> focus handle
//   control <TAB> handle <TAB> id <TAB> class <TAB> left top right bottom <TAB>
//           style <TAB> flags (v visible, e enabled, f focused) <TAB> state <TAB>
//           template id of the dialog holding it <TAB> text <TAB> more <TAB>
//           handle of the dialog holding it
//   item <TAB> tab control handle <TAB> index <TAB> left top right bottom <TAB> text
// Rectangles are screen coordinates; the state is the check of a button, the
// selection of a combo box, list box or tab control, the position of an up-down
// control, otherwise -1; "more" is, for a combo box, its item count, item
// height and whether its list is dropped ("count height dropped"; an open
// list adds its first shown item, the screen top of its rows and how many
// rows it shows), for a list
// box its item count and item height, for a list view its item count, the
// screen top of its first row and a row's height, for an edit its text limit.
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/window_list.h"
#include "display/snapshot.h"
#include "qvplatform.h"
#include "ui/dialog_state.h"

namespace qvp::display {
namespace {

const char* ControlsDir() {
  static const char* dir = std::getenv("QV_CONTROLS_DIR");
  return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

std::string Flat(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string TextOf(HWND hwnd) {
  char text[512] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[128] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

bool Is(const std::string& cls, const char* name) {
  if (cls.size() != std::string(name).size()) return false;
  for (size_t i = 0; i < cls.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(cls[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

std::string MoreOf(HWND hwnd, const std::string& cls) {
  if (Is(cls, "ComboBox")) {
    const LRESULT dropped = SendMessageA(hwnd, CB_GETDROPPEDSTATE, 0, 0);
    std::string more = std::to_string(SendMessageA(hwnd, CB_GETCOUNT, 0, 0)) + " " +
                       std::to_string(SendMessageA(hwnd, CB_GETITEMHEIGHT, 0, 0)) + " " + std::to_string(dropped);
    // An open list: its first shown item and the screen top of its rows.
    if (dropped) {
      struct Find {
        HWND combo;
        HWND list = nullptr;
      } find{hwnd};
      EnumWindows([](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        if (IsWindowVisible(w) && Is(ClassOf(w), "ComboLBox") &&
            reinterpret_cast<HWND>(GetWindowLongPtrA(w, GWL_USERDATA)) == f->combo) {
          f->list = w;
          return FALSE;
        }
        return TRUE;
      }, reinterpret_cast<LPARAM>(&find));
      if (find.list != nullptr) {
        POINT top{0, 0};
        ClientToScreen(find.list, &top);
        RECT client{};
        GetClientRect(find.list, &client);
        const LRESULT height = SendMessageA(hwnd, CB_GETITEMHEIGHT, 0, 0);
        more += " " + std::to_string(SendMessageA(hwnd, CB_GETTOPINDEX, 0, 0)) + " " + std::to_string(top.y) + " " +
                std::to_string(height > 0 ? (client.bottom - client.top) / height : 0);
      }
    }
    return more;
  }
  if (Is(cls, "Edit")) return std::to_string(SendMessageA(hwnd, EM_GETLIMITTEXT, 0, 0));
  if (Is(cls, "ListBox"))
    return std::to_string(SendMessageA(hwnd, LB_GETCOUNT, 0, 0)) + " " +
           std::to_string(SendMessageA(hwnd, LB_GETITEMHEIGHT, 0, 0));
  if (Is(cls, WC_LISTVIEWA)) {
    const LRESULT count = SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0);
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (count <= 0 || !SendMessageA(hwnd, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r))) return std::to_string(count);
    POINT top{r.left, r.top};
    ClientToScreen(hwnd, &top);
    return std::to_string(count) + " " + std::to_string(top.y) + " " + std::to_string(r.bottom - r.top);
  }
  return "";
}

// The tabs of a tab control, each with its rectangle on the screen.
std::string TabItems(HWND hwnd, const std::string& handle) {
  std::string out;
  const int count = static_cast<int>(SendMessageA(hwnd, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count && i < 64; ++i) {
    RECT r{};
    if (!SendMessageA(hwnd, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r))) continue;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(hwnd, nullptr, corners, 2);
    char text[256] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(hwnd, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    char rect[64];
    std::snprintf(rect, sizeof rect, "%ld %ld %ld %ld", static_cast<long>(corners[0].x),
                  static_cast<long>(corners[0].y), static_cast<long>(corners[1].x), static_cast<long>(corners[1].y));
    out += "item\t" + handle + "\t" + std::to_string(i) + "\t" + rect + "\t" + Flat(text) + "\n";
  }
  return out;
}

long StateOf(HWND hwnd, const std::string& cls, std::string* text) {
  if (Is(cls, "Button")) return static_cast<long>(SendMessageA(hwnd, BM_GETCHECK, 0, 0));
  if (Is(cls, "ComboBox")) {
    const long sel = static_cast<long>(SendMessageA(hwnd, CB_GETCURSEL, 0, 0));
    if (sel >= 0 && text->empty()) {
      const LRESULT length = SendMessageA(hwnd, CB_GETLBTEXTLEN, sel, 0);
      if (length > 0 && length < 1024) {
        std::string item(static_cast<size_t>(length) + 1, '\0');
        SendMessageA(hwnd, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(item.data()));
        *text = item.c_str();
      }
    }
    return sel;
  }
  if (Is(cls, "ListBox")) return static_cast<long>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0));
  if (Is(cls, WC_TABCONTROLA)) return static_cast<long>(SendMessageA(hwnd, TCM_GETCURSEL, 0, 0));
  if (Is(cls, UPDOWN_CLASSA)) return static_cast<short>(LOWORD(SendMessageA(hwnd, UDM_GETPOS, 0, 0)));
  return -1;
}

HWND DialogOf(HWND hwnd) {
  for (HWND h = GetParent(hwnd); h != nullptr; h = GetParent(h)) {
    ui::DialogInfo info;
    if (ui::GetDialog(h, &info)) return h;
  }
  return nullptr;
}

UINT DialogTemplateOf(HWND hwnd) {
  for (HWND h = GetParent(hwnd); h != nullptr; h = GetParent(h)) {
    ui::DialogInfo info;
    if (ui::GetDialog(h, &info) && info.template_id != 0) return info.template_id;
  }
  return 0;
}

std::string Rect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  char text[64];
  std::snprintf(text, sizeof text, "%ld %ld %ld %ld", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text;
}

std::string Handle(HWND hwnd) {
  char text[32];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
  return text;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

}  // namespace

void WriteControlDump(HWND window) {
  const char* dir = ControlsDir();
  if (dir == nullptr || window == nullptr || !IsWindow(window)) return;
  const HWND top = TopWindowOf(window);
  if (top == nullptr || GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) return;
  std::vector<HWND> children;
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&children));
  if (children.empty()) return;
  const HWND focus = GetFocus();
  std::string out = "window\t" + Flat(TextOf(top)) + "\t" + Rect(top) + "\t" + Handle(focus) + "\n";
  for (HWND child : children) {
    const std::string cls = ClassOf(child);
    std::string text = TextOf(child);
    const long state = StateOf(child, cls, &text);
    std::string flags;
    if (IsWindowVisible(child)) flags += 'v';
    if (IsWindowEnabled(child)) flags += 'e';
    if (child == focus) flags += 'f';
    char style[16];
    std::snprintf(style, sizeof style, "%lx", static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE)));
    out += "control\t" + Handle(child) + "\t" + std::to_string(GetDlgCtrlID(child)) + "\t" + cls + "\t" +
           Rect(child) + "\t" + style + "\t" + (flags.empty() ? "-" : flags) + "\t" + std::to_string(state) + "\t" +
           std::to_string(DialogTemplateOf(child)) + "\t" + Flat(text) + "\t" + MoreOf(child, cls) + "\t" + Handle(DialogOf(child)) + "\n";
    if (Is(cls, WC_TABCONTROLA)) out += TabItems(child, Handle(child));
  }
  const std::string path = std::string(dir) + "/" + Handle(top) + ".txt";
  const std::string temp = path + ".new";
  if (FILE* f = std::fopen(temp.c_str(), "wb")) {
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) == 0 && written) std::rename(temp.c_str(), path.c_str());
  }
}

namespace {
std::atomic<bool> g_changed{false};
}  // namespace

void NoteWindowChanged() {
  if (ControlsDir() != nullptr) g_changed.store(true, std::memory_order_relaxed);
}

void WriteControlDumpIfChanged(HWND painted) {
  if (ControlsDir() == nullptr || !g_changed.exchange(false, std::memory_order_relaxed)) return;
  WriteControlDump(painted);
}

void WriteControlDumpsAfterInput(HWND top) {
  if (ControlsDir() == nullptr) return;
  // The window that took the input, the dialog an open drop-down list belongs
  // to, and the one that has the focus now.
  HWND seen[3] = {IsWindow(top) ? top : nullptr, nullptr, nullptr};
  if (seen[0] != nullptr) seen[1] = GetWindow(seen[0], GW_OWNER);
  if (HWND focus = GetFocus()) seen[2] = TopWindowOf(focus);
  for (int i = 0; i < 3; ++i) {
    if (seen[i] == nullptr || (i > 0 && (seen[i] == seen[0] || seen[i] == seen[i - 1]))) continue;
    WriteControlDump(seen[i]);
  }
}

namespace {
UINT SettleMessage() {
  static const UINT msg = RegisterWindowMessageA("QvpControlDumpSettled");
  return msg;
}
}  // namespace

void ControlDumpsWhenSettled(HWND top) {
  if (ControlsDir() == nullptr) return;
  if (!PostMessageA(top, SettleMessage(), 0, 0)) WriteControlDumpsAfterInput(top);
}

bool ControlDumpMessage(HWND hwnd, UINT msg, WPARAM hops) {
  if (msg != SettleMessage()) return false;
  // Still something queued (the posted clicks' own messages, a character):
  // wait behind it, a bounded number of times.
  // Paints and timers do not count (they come only once the queue is empty),
  // nor registered messages (further input writes its own files).
  static const UINT kRanges[][2] = {{0, WM_PAINT - 1}, {WM_PAINT + 1, WM_TIMER - 1}, {WM_TIMER + 1, 0xBFFF}};
  bool waiting = false;
  MSG queued;
  for (const auto& range : kRanges)
    waiting = waiting || PeekMessageA(&queued, nullptr, range[0], range[1], PM_NOREMOVE | PM_NOYIELD);
  if (hops < 16 && waiting && PostMessageA(hwnd, SettleMessage(), hops + 1, 0)) return true;
  WriteControlDumpsAfterInput(hwnd);
  return true;
}

}  // namespace qvp::display
