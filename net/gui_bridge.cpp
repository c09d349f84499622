// The server's way onto the GUI thread.
#include "gui_bridge.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app_globals.h"
#include "panel_state.h"
#include "plugin_host.h"
#include "remote_request.h"

namespace {

constexpr char kBridgeClass[] = "QV40:RemoteServerBridge";
constexpr UINT kRunMessage = WM_USER + 7;
constexpr UINT kPostedMessage = WM_USER + 8;
constexpr size_t kOwnerOffset = 1662;
constexpr size_t kOwnerSize = 101;

std::atomic<HWND> g_bridge{nullptr};
std::atomic<uint64_t> g_longestHold{0};
std::atomic<int32_t> g_largestSlice{0};

void KeepLargest(std::atomic<uint64_t>& most, uint64_t value) {
  for (uint64_t seen = most.load(); value > seen && !most.compare_exchange_weak(seen, value);) {
  }
}

LRESULT CALLBACK BridgeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunMessage) {
    const auto start = std::chrono::steady_clock::now();
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    const auto held = std::chrono::steady_clock::now() - start;
    KeepLargest(g_longestHold, static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(held).count()));
    return 1;
  }
  if (message == kPostedMessage) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
    (*work)();
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool OnGuiThread() {
  HWND panel = g_app.mainPanel;
  if (panel == nullptr || !IsWindow(panel)) return true;
  return GetWindowThreadProcessId(panel, nullptr) == GetCurrentThreadId();
}

void CreateGuiBridge() {
  if (g_bridge.load() != nullptr) return;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = BridgeWndProc;
  windowClass.hInstance = g_app.instance;
  windowClass.lpszClassName = kBridgeClass;
  RegisterClassA(&windowClass);  // a second registration fails harmlessly
  g_bridge.store(CreateWindowExA(0, kBridgeClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, g_app.instance,
                                 nullptr));
}

void DestroyGuiBridge() {
  HWND window = g_bridge.exchange(nullptr);
  if (window == nullptr) return;
  // Work posted and not yet run is dropped with its window's queue entries.
  MSG message;
  while (PeekMessageA(&message, window, kPostedMessage, kPostedMessage, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(message.lParam);
  }
  DestroyWindow(window);
}

bool RunOnGuiThread(const std::function<void()>& work) {
  HWND window = g_bridge.load();
  if (window == nullptr || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    work();
    return true;
  }
  return SendMessageA(window, kRunMessage, 0, reinterpret_cast<LPARAM>(&work)) == 1;
}

bool PostToGuiThread(std::function<void()> work) {
  HWND window = g_bridge.load();
  if (window == nullptr) return false;
  auto* copy = new std::function<void()>(std::move(work));
  if (PostMessageA(window, kPostedMessage, 0, reinterpret_cast<LPARAM>(copy))) return true;
  delete copy;
  return false;
}

GuiBridgeStats TakeGuiBridgeStats() {
  GuiBridgeStats stats;
  stats.longestHoldMicros = g_longestHold.exchange(0);
  stats.largestProfileSlice = g_largestSlice.exchange(0);
  return stats;
}

// The table is copied a slice at a time, each in a visit of its own to the
// GUI thread, so that a table of thousands of profiles never holds that
// thread for long. Should the table change size between slices, the copy
// starts again (twice at most; then the last copy stands).
std::vector<ProfileRowCopy> CopyProfileRows() {
  std::vector<ProfileRowCopy> rows;
  for (int attempt = 0; attempt < 3; ++attempt) {
    rows.clear();
    int32_t total = -1;
    bool changed = false;
    for (int32_t first = 0;; first += kProfileSliceRows) {
      bool done = false;
      const bool ran = RunOnGuiThread([&] {
        ProfileSnapshot snapshot{};
        snapshot.first = first;
        snapshot.most = kProfileSliceRows;
        if (!RequestProfileSnapshot(g_app.mainPanel, &snapshot)) {
          done = true;
          return;
        }
        changed = total >= 0 && snapshot.total != total;
        total = snapshot.total;
        for (int32_t i = 0; i < snapshot.count && snapshot.rows != nullptr; ++i) {
          const PROFILE* row = snapshot.rows[i];
          ProfileRowCopy copy;
          copy.file.assign(row->profileFile, strnlen(row->profileFile, sizeof row->profileFile));
          copy.description.assign(row->description, strnlen(row->description, sizeof row->description));
          copy.kind = row->type;
          // The kind-1 plug-in keeps the profile's owner in its own object; the
          // key is the plug-in's and is read here, on the thread it lives on.
          if (row->type == 1 && row->key != nullptr) {
            const char* owner = static_cast<const char*>(row->key) + kOwnerOffset;
            copy.owner.assign(owner, strnlen(owner, kOwnerSize - 1));
          }
          rows.push_back(std::move(copy));
        }
        std::free(snapshot.rows);
        for (int32_t seen = g_largestSlice.load();
             snapshot.count > seen && !g_largestSlice.compare_exchange_weak(seen, snapshot.count);) {
        }
        done = snapshot.count == 0 || first + snapshot.count >= snapshot.total;
      });
      if (!ran || done || changed) break;
    }
    if (!changed) break;
  }
  return rows;
}

bool ProfileKindOfFile(const std::string& file, uint32_t* kind) {
  for (const ProfileRowCopy& row : CopyProfileRows()) {
    if (row.file == file) {
      *kind = static_cast<uint32_t>(row.kind);
      return true;
    }
  }
  return false;
}

int OfferDirectiveToPlugins(const char* text, RemoteRequest* request) {
  int taken = 0;
  RunOnGuiThread([&] {
    for (PluginEntry* entry = g_pluginList; entry != nullptr; entry = entry->next) {
      auto remote = reinterpret_cast<PFN_RemoteCommand>(PluginSlot(entry, PF_REMOTE_COMMAND));
      if (remote == nullptr) continue;
      taken = remote(text, request);
      if (taken != 0) return;
    }
  });
  return taken;
}
