#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qvplatform.h"

namespace {

// A help folder of pages in a temporary folder, and the launches that opening them asks for.
class HelpPages : public ::testing::Test {
 protected:
  void SetUp() override {
    qvp::TakeUnexpectedPrompts();
    dir_ = std::filesystem::temp_directory_path() / ("qv-help-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "HELP" / "ENGLISH" / "PRODUCT");
    for (const char* page : {"index.htm", "1004.htm"})
      std::ofstream(dir_ / "HELP" / "ENGLISH" / "PRODUCT" / page) << "<html></html>";
    qvp::SetProcessLauncher([this](const qvp::ProcessLaunch& launch) {
      launches_.push_back(launch);
      return qvp::LaunchResult{};
    });
  }
  void TearDown() override {
    qvp::SetProcessLauncher(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // The Windows path of a file under the folder.
  std::string Windows(const std::string& relative) const {
    std::string path = (dir_ / relative).string();
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
  std::filesystem::path dir_;
  std::vector<qvp::ProcessLaunch> launches_;
};

TEST_F(HelpPages, EachRequestOpensItsPageWithTheDesktopOpener) {
  const std::string pages = (dir_ / "HELP" / "ENGLISH" / "PRODUCT").string() + "/";
  struct Case {
    const char* help_file;
    UINT command;
    ULONG_PTR data;
    BOOL result;
    std::string opened;  // empty: nothing launched
  };
  const Case cases[] = {
      {"HELP\\ENGLISH\\PRODUCT.HLP", HELP_CONTEXT, 1004, TRUE, pages + "1004.htm"},
      // A context without a page of its own shows the contents.
      {"HELP\\ENGLISH\\PRODUCT.HLP", HELP_CONTEXT, 4711, TRUE, pages + "index.htm"},
      {"HELP\\ENGLISH\\PRODUCT.HLP", HELP_FINDER, 0, TRUE, pages + "index.htm"},
      {"HELP\\ENGLISH\\PRODUCT.HLP", HELP_INDEX, 0, TRUE, pages + "index.htm"},
      {"help\\english\\product.hlp", HELP_KEY, reinterpret_cast<ULONG_PTR>(""), TRUE, pages + "index.htm"},
      // Another language, or none, without pages of its own: the English pages.
      {"HELP\\GERMAN\\PRODUCT.HLP", HELP_CONTEXT, 1004, TRUE, pages + "1004.htm"},
      {"HELP\\\\PRODUCT.HLP", HELP_CONTEXT, 1004, TRUE, pages + "1004.htm"},
      // Nothing to show.
      {"HELP\\ENGLISH\\PRODUCT.HLP", HELP_QUIT, 0, TRUE, ""},
      // No pages: the request fails and nothing starts.
      {"HELP\\ENGLISH\\QVM_ALRT.HLP", HELP_CONTEXT, 9002, FALSE, ""},
      {"", HELP_CONTENTS, 0, FALSE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.help_file) + " " + std::to_string(c.command) + " " + std::to_string(c.data));
    launches_.clear();
    const std::string file = c.help_file[0] != '\0' ? Windows(c.help_file) : std::string();
    EXPECT_EQ(WinHelpA(nullptr, file.c_str(), c.command, c.data), c.result);
    if (c.opened.empty()) {
      EXPECT_TRUE(launches_.empty());
      continue;
    }
    ASSERT_EQ(launches_.size(), 1u);
    EXPECT_TRUE(launches_[0].search_path);
    EXPECT_EQ(launches_[0].argv.back(), c.opened);
  }
  // Under a prompt script the request is only recorded.
  qvp::PromptScript script;
  launches_.clear();
  EXPECT_TRUE(WinHelpA(nullptr, Windows("HELP\\ENGLISH\\PRODUCT.HLP").c_str(), HELP_CONTEXT, 1004));
  EXPECT_TRUE(launches_.empty());
  EXPECT_EQ(script.Records().size(), 1u);
}

TEST(WinHelp, EveryRequestIsRecorded) {
  qvp::TakeUnexpectedPrompts();
  qvp::CaptureDebugOutput(true);
  EXPECT_FALSE(WinHelpA(nullptr, "HELP\\ENGLISH\\PRODUCT.HLP", HELP_CONTEXT, 1004));  // no pages here
  std::string out = qvp::TakeDebugOutput();
  qvp::CaptureDebugOutput(false);
  EXPECT_NE(out.find("Help [HELP\\ENGLISH\\PRODUCT.HLP] HELP_CONTEXT 1004"), std::string::npos) << out;

  // A script that expects nothing still sees them, and they are never unexpected.
  qvp::PromptScript script;
  EXPECT_TRUE(WinHelpA(nullptr, "p.hlp", HELP_FINDER, 0));
  EXPECT_TRUE(WinHelpA(nullptr, "p.hlp", HELP_KEY, reinterpret_cast<ULONG_PTR>("scheduler")));
  EXPECT_TRUE(WinHelpA(nullptr, nullptr, HELP_QUIT, 0));
  EXPECT_TRUE(WinHelpA(nullptr, "p.hlp", 0x77, 5));
  std::vector<qvp::PromptRecord> records = script.Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].kind, qvp::PromptKind::kHelp);
  EXPECT_EQ(records[0].caption, "p.hlp");
  EXPECT_EQ(records[0].flags, static_cast<UINT>(HELP_FINDER));
  EXPECT_EQ(records[1].text, "HELP_KEY scheduler");
  EXPECT_EQ(records[2].caption, "");
  EXPECT_EQ(records[2].text, "HELP_QUIT 0");
  EXPECT_EQ(records[3].text, "HELP_0x77 5");
  EXPECT_EQ(records[3].data, 5u);
  EXPECT_TRUE(qvp::TakeUnexpectedPrompts().empty());

  // A script may make help fail.
  qvp::ExpectedPrompt fail;
  fail.kind = qvp::PromptKind::kHelp;
  fail.caption = "missing.hlp";
  script.Expect(fail);
  EXPECT_FALSE(WinHelpA(nullptr, "missing.hlp", HELP_CONTENTS, 0));
}

class TrayWindow {
 public:
  TrayWindow() {
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "TrayTestWindow";
      return RegisterClassA(&wc);
    }();
    (void)atom;
    hwnd = CreateWindowExA(0, "TrayTestWindow", "t", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  }
  ~TrayWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  TrayWindow(const TrayWindow&) = delete;
  TrayWindow& operator=(const TrayWindow&) = delete;
  HWND hwnd;
};

NOTIFYICONDATAA Data(HWND hwnd, UINT id, UINT flags) {
  NOTIFYICONDATAA nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = hwnd;
  nid.uID = id;
  nid.uFlags = flags;
  return nid;
}

TEST(Tray, AddModifyDelete) {
  TrayWindow w;
  NOTIFYICONDATAA nid = Data(w.hwnd, 10, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  nid.uCallbackMessage = 5031;
  nid.hIcon = reinterpret_cast<HICON>(0x1234);
  std::strcpy(nid.szTip, "Quorvane");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &nid));  // one icon per window and id
  std::vector<qvp::TrayIcon> icons = qvp::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].hwnd, w.hwnd);
  EXPECT_EQ(icons[0].id, 10u);
  EXPECT_EQ(icons[0].callback_message, 5031u);
  EXPECT_EQ(icons[0].icon, reinterpret_cast<HICON>(0x1234));
  EXPECT_EQ(icons[0].tip, "Quorvane");

  // Only the fields named change; a tip that fills its array is cut before the last byte.
  NOTIFYICONDATAA tip = Data(w.hwnd, 10, NIF_TIP);
  std::memset(tip.szTip, 'x', sizeof tip.szTip);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &tip));
  icons = qvp::TrayIcons();
  EXPECT_EQ(icons[0].tip, std::string(63, 'x'));
  EXPECT_EQ(icons[0].callback_message, 5031u);

  NOTIFYICONDATAA other = Data(w.hwnd, 11, NIF_TIP);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &other));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &other));
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
  EXPECT_TRUE(qvp::TrayIcons().empty());
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &nid));

  NOTIFYICONDATAA no_window = Data(reinterpret_cast<HWND>(0x4242), 1, 0);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &no_window));
  NOTIFYICONDATAA bad_size = Data(w.hwnd, 1, 0);
  bad_size.cbSize = 20;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &bad_size));
  bad_size.cbSize = 88;  // the 32-bit size
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &bad_size));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &bad_size));
}

TEST(Tray, AClickPostsTheCallbackMessage) {
  TrayWindow w;
  NOTIFYICONDATAA nid = Data(w.hwnd, 10, NIF_MESSAGE);
  nid.uCallbackMessage = 5031;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
  ASSERT_TRUE(qvp::ClickTrayIcon(w.hwnd, 10, WM_RBUTTONUP));
  ASSERT_TRUE(qvp::ClickTrayIcon(w.hwnd, 10, WM_LBUTTONDBLCLK));
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, w.hwnd, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, 5031u);
  EXPECT_EQ(m.wParam, 10u);
  EXPECT_EQ(m.lParam, WM_RBUTTONUP);
  ASSERT_TRUE(PeekMessageA(&m, w.hwnd, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.lParam, WM_LBUTTONDBLCLK);
  EXPECT_FALSE(qvp::ClickTrayIcon(w.hwnd, 99, WM_RBUTTONUP));

  // An icon without a callback message tells nobody; a dead window's icon neither.
  NOTIFYICONDATAA mute = Data(w.hwnd, 12, 0);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &mute));
  EXPECT_FALSE(qvp::ClickTrayIcon(w.hwnd, 12, WM_RBUTTONUP));
  Shell_NotifyIconA(NIM_DELETE, &mute);
  HWND gone = w.hwnd;
  DestroyWindow(gone);
  EXPECT_FALSE(qvp::ClickTrayIcon(gone, 10, WM_RBUTTONUP));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &nid));
}

}  // namespace
