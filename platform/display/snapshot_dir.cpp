// The snapshot directory: dialogs pictured as they first appear.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "display/snapshot.h"
#include "qvplatform.h"
#include "qvplatform/display.h"
#include "ui/dialog_state.h"

namespace qvp::display {
namespace {

struct SnapshotDir {
  std::mutex lock;
  std::set<std::string> written;  // pictures already written (a directory set later starts afresh)
  std::vector<HWND> pending;  // shown while an ancestor was still hidden
};

SnapshotDir& Dir() {
  static auto* d = new SnapshotDir;
  return *d;
}

UINT TemplateIdOf(HWND hwnd) {
  ui::DialogInfo info;
  return ui::GetDialog(hwnd, &info) ? info.template_id : 0;
}

bool OnThisThread(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId(); }

// Beside the picture, where the dialog's controls are: one line per child,
// "<id> <left> <top> <right> <bottom>", measured from the top-left corner of
// the top-level window that holds the dialog, so that a test can aim a click.
// A dialog inside another window (a property page in its sheet) goes on with a
// line "^" and the children of that window, and so on up to the top level.
void WriteLayout(HWND dialog, const std::string& png) {
  HWND root = dialog;
  while ((GetWindowLongA(root, GWL_STYLE) & WS_CHILD) && GetParent(root)) root = GetParent(root);
  RECT top{};
  if (!GetWindowRect(root, &top)) return;
  std::string text;
  for (HWND level = dialog; level; level = level == root ? nullptr : GetParent(level)) {
    if (level != dialog) text += "^\n";
    for (HWND c = GetWindow(level, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r{};
      if (!GetWindowRect(c, &r)) continue;
      text += std::to_string(static_cast<int>(static_cast<short>(GetDlgCtrlID(c)))) + " " +
              std::to_string(r.left - top.left) + " " + std::to_string(r.top - top.top) + " " +
              std::to_string(r.right - top.left) + " " + std::to_string(r.bottom - top.top) + "\n";
    }
  }
  const std::string path = png.substr(0, png.size() - 4) + ".txt";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace

void SnapshotShownDialogs(HWND shown) {
  const char* dir = std::getenv("QV_SNAPSHOT_DIR");
  if (!dir || !*dir) return;
  auto path_of = [dir](UINT id) { return std::string(dir) + "/dialog_" + std::to_string(id) + ".png"; };
  SnapshotDir& d = Dir();
  std::vector<std::pair<HWND, std::string>> due;
  {
    std::lock_guard<std::mutex> g(d.lock);
    UINT id = TemplateIdOf(shown);
    if (id && !d.written.count(path_of(id)) &&
        std::find(d.pending.begin(), d.pending.end(), shown) == d.pending.end())
      d.pending.push_back(shown);
    for (auto it = d.pending.begin(); it != d.pending.end();) {
      HWND h = *it;
      UINT hid = IsWindow(h) ? TemplateIdOf(h) : 0;
      if (!hid || d.written.count(path_of(hid))) {
        it = d.pending.erase(it);
      } else if (IsWindowVisible(h) && OnThisThread(h)) {
        d.written.insert(path_of(hid));
        due.emplace_back(h, path_of(hid));
        it = d.pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& [h, path] : due) {
    if (!SnapshotWindow(h, path.c_str())) OutputDebugStringA(("dialog snapshot not written: " + path + "\n").c_str());
    WriteLayout(h, path);
  }
}

}  // namespace qvp::display

