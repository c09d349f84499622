// An end asked for from outside the window thread: the service's stop control
// or a termination signal. The request is remembered, and the main window's
// thread carries it out: the main panel gets its exit command, or, before the
// panel is up, the main window is closed and the start ends before the panel.
// Only that thread looks at the panel and the main window; other threads see
// the window through this file's lock.
#include <atomic>
#include <cstdio>
#include <mutex>

#include "app_globals.h"
#include "app_start.h"
#include "panel_ids.h"

namespace {

struct EndRequest {
  std::mutex lock;
  HWND window = nullptr;       // the main window, while it takes requests
  const char* requester = "";  // who asked last
};

EndRequest& Request() {
  static auto* request = new EndRequest;  // signals may come while the process ends
  return *request;
}

std::atomic<bool> g_endRequested{false};

// Rounds of ending open windows before the exit command goes to the panel
// whatever is still open (a window that refuses to close).
constexpr int kMostRounds = 40;
int g_rounds = 0;  // the main window's thread only

struct OpenWindows {
  HWND panel;
  HWND mainWindow;
  bool closing = false;   // later rounds close what a cancel left open
  int found = 0;
};

// Ends a visible, enabled top-level window of this thread other than the
// panel: the top of each modal chain, whose owners wait for it.
BOOL CALLBACK EndOpenWindow(HWND window, LPARAM param) {
  auto* open = reinterpret_cast<OpenWindows*>(param);
  if (window == open->panel || window == open->mainWindow || !IsWindowVisible(window)) return TRUE;
  ++open->found;
  if (!IsWindowEnabled(window)) return TRUE;  // its own modal window goes first
  if (open->closing) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  return TRUE;
}

void Note(const char* requester, const char* what) {
  char line[200];
  std::snprintf(line, sizeof line, "%s: %s\r\n", requester, what);
  OutputDebugStringA(line);
}

}  // namespace

void SetProgramEndWindow(HWND window) {
  EndRequest& r = Request();
  std::lock_guard<std::mutex> guard(r.lock);
  r.window = window;
}

void RequestProgramEnd(const char* requester) {
  g_endRequested.store(true);
  EndRequest& r = Request();
  std::lock_guard<std::mutex> guard(r.lock);
  r.requester = requester;
  // Noted here: the start may see the request and end before the window's
  // thread gets to the posted message.
  if (r.window != nullptr && PostMessageA(r.window, kProgramEndMessage, 0, 0)) {
    Note(requester, "the main window's thread ends the program");
    return;
  }
  Note(requester, "no main window yet; the start ends before the panel");
}

bool ProgramEndRequested() { return g_endRequested.load(); }

void CarryOutProgramEnd(HWND window) {
  const char* requester;
  {
    EndRequest& r = Request();
    std::lock_guard<std::mutex> guard(r.lock);
    requester = r.requester;
  }
  // Dialogs a person left open end as if cancelled, one modal level a round:
  // each round's cancel ends its loop, and the request comes round again in
  // the loop below it, until only the panel is left.
  OpenWindows open{g_app.mainPanel, window};
  open.closing = g_rounds >= kMostRounds / 2;
  EnumThreadWindows(GetCurrentThreadId(), EndOpenWindow, reinterpret_cast<LPARAM>(&open));
  if (open.found > 0 && g_rounds < kMostRounds) {
    if (g_rounds++ == 0) Note(requester, "open windows end as cancelled first");
    PostMessageA(window, kProgramEndMessage, 0, 0);
    return;
  }
  if (g_app.mainPanel != nullptr && IsWindow(g_app.mainPanel)) {
    Note(requester, "exit command to the main panel");
    SendMessageA(g_app.mainPanel, WM_COMMAND, kCmdExit, 0);
  } else {
    Note(requester, "closing the main window before the panel is up");
    DestroyWindow(window);
  }
}
