// The server's copy of the main panel's profile rows: made on the GUI thread
// (a panel of the test's own on a thread of its own, answering 1457 as the
// program's does), whole and in order, and never in one long visit.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_globals.h"
#include "gui_bridge.h"
#include "host/host_tables.h"
#include "panel/panel_state.h"

namespace {

constexpr UINT kRunHere = WM_USER + 100;

// What the panel was asked for: the visits of 1457 and the most rows one
// visit copied.
std::atomic<int> g_visits{0};
std::atomic<int> g_mostRows{0};

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == QVM_GET_PROFILES) {
    auto* snapshot = reinterpret_cast<ProfileSnapshot*>(lParam);
    FillProfileSnapshot(snapshot);
    ++g_visits;
    g_mostRows = std::max(g_mostRows.load(), snapshot->count);
    return 0;
  }
  if (message == kRunHere) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class GuiBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    gui_ = std::thread([this] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = PanelProc;
      windowClass.lpszClassName = "QVTest:Panel";
      RegisterClassA(&windowClass);
      HWND panel = CreateWindowExA(0, "QVTest:Panel", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      g_app.mainPanel = panel;
      CreateGuiBridge();
      {
        std::lock_guard<std::mutex> guard(lock_);
        panel_ = panel;
      }
      ready_.notify_all();
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      DestroyGuiBridge();
      g_app.mainPanel = nullptr;
      DestroyWindow(panel);
    });
    std::unique_lock<std::mutex> lock(lock_);
    ready_.wait(lock, [this] { return panel_ != nullptr; });
  }
  void TearDown() override {
    PostThreadMessageA(GetWindowThreadProcessId(panel_, nullptr), WM_QUIT, 0, 0);
    gui_.join();
  }
  // Runs on the panel's thread (where the table may be touched).
  void OnGui(const std::function<void()>& work) { SendMessageA(panel_, kRunHere, 0, reinterpret_cast<LPARAM>(&work)); }

  std::thread gui_;
  std::mutex lock_;
  std::condition_variable ready_;
  HWND panel_ = nullptr;
};

TEST_F(GuiBridge, TenThousandProfilesAreCopiedWholeInShortVisits) {
  constexpr int kProfiles = 10000;
  std::vector<PROFILE> rows(kProfiles);
  std::vector<PROFILE*> pointers;
  std::vector<char> ownerObject(2048, '\0');
  std::snprintf(ownerObject.data() + 1662, 101, "ann");
  for (int i = 0; i < kProfiles; ++i) {
    PROFILE& row = rows[static_cast<size_t>(i)];
    std::snprintf(row.description, sizeof row.description, "Profile %d", i);
    std::snprintf(row.profileFile, sizeof row.profileFile, "C:\\lert%04d.ini", i);
    row.type = i % 2 == 0 ? 1 : 2;
    row.key = ownerObject.data();
    pointers.push_back(&row);
  }
  OnGui([&] {
    ProfileTable.rows = pointers.data();
    ProfileTable.count = kProfiles;
  });
  g_visits = 0;
  g_mostRows = 0;
  const std::vector<ProfileRowCopy> copied = CopyProfileRows();
  const int visits = g_visits.load();
  const int mostRows = g_mostRows.load();
  uint32_t kind = 0;
  const bool known = ProfileKindOfFile("C:\\lert9999.ini", &kind);
  OnGui([] {
    ProfileTable.rows = nullptr;
    ProfileTable.count = 0;
  });

  ASSERT_EQ(copied.size(), static_cast<size_t>(kProfiles));
  for (int i = 0; i < kProfiles; ++i) {
    const ProfileRowCopy& row = copied[static_cast<size_t>(i)];
    ASSERT_EQ(row.description, "Profile " + std::to_string(i));
    char file[32];
    std::snprintf(file, sizeof file, "C:\\lert%04d.ini", i);
    ASSERT_EQ(row.file, file);
    ASSERT_EQ(row.kind, i % 2 == 0 ? 1 : 2);
    ASSERT_EQ(row.owner, i % 2 == 0 ? "ann" : "");
  }
  // No visit of the GUI thread copies more than a slice of the table.
  EXPECT_LE(mostRows, kProfileSliceRows);
  EXPECT_GE(visits, kProfiles / kProfileSliceRows);
  EXPECT_TRUE(known);
  EXPECT_EQ(kind, 2u);
}

}  // namespace
