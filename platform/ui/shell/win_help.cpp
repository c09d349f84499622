// WinHelpA: every help request is recorded as a prompt of kind help. Outside a
// prompt script the page of the request opens in the browser.
#include "ui/shell/win_help.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "ui/prompt.h"
#include "ui/shell/commdlg_common.h"

namespace {

const char* CommandName(UINT command) {
  switch (command) {
    case HELP_CONTEXT: return "HELP_CONTEXT";
    case HELP_QUIT: return "HELP_QUIT";
    case HELP_CONTENTS: return "HELP_CONTENTS";
    case HELP_HELPONHELP: return "HELP_HELPONHELP";
    case HELP_SETCONTENTS: return "HELP_SETCONTENTS";
    case HELP_CONTEXTPOPUP: return "HELP_CONTEXTPOPUP";
    case HELP_FORCEFILE: return "HELP_FORCEFILE";
    case HELP_CONTEXTMENU: return "HELP_CONTEXTMENU";
    case HELP_FINDER: return "HELP_FINDER";
    case HELP_WM_HELP: return "HELP_WM_HELP";
    case HELP_SETPOPUP_POS: return "HELP_SETPOPUP_POS";
    case HELP_KEY: return "HELP_KEY";
    case HELP_COMMAND: return "HELP_COMMAND";
    case HELP_PARTIALKEY: return "HELP_PARTIALKEY";
    case HELP_MULTIKEY: return "HELP_MULTIKEY";
    case HELP_SETWINPOS: return "HELP_SETWINPOS";
    default: return nullptr;
  }
}

// The data as text: the keyword or macro of the commands that pass one, else the number.
std::string DataText(UINT command, ULONG_PTR data) {
  if ((command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND) && data != 0)
    return qvp::ui::commdlg::BoundedText(reinterpret_cast<const char*>(data), 1024);
  return std::to_string(data);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// "<folder>\NAME\" for "<folder>\NAME.HLP".
std::string PagesFolder(const std::string& help_file) {
  size_t cut = help_file.size();
  const size_t dot = help_file.find_last_of('.');
  const size_t slash = help_file.find_last_of("\\/");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) cut = dot;
  return help_file.substr(0, cut) + "\\";
}

// The same pages in English: "<dir>\HELP\<language>\NAME\" (the language
// may be empty) becomes "<dir>\HELP\ENGLISH\NAME\"; empty without a HELP folder.
std::string EnglishFolder(const std::string& folder) {
  std::string trimmed = folder;
  while (!trimmed.empty() && IsSeparator(trimmed.back())) trimmed.pop_back();
  const size_t leaf = trimmed.find_last_of("\\/");
  if (leaf == std::string::npos) return {};
  // The nearest "HELP" component above the pages' own folder.
  for (size_t end = leaf; end > 0;) {
    size_t start = end;
    while (start > 0 && !IsSeparator(trimmed[start - 1])) --start;
    std::string component = trimmed.substr(start, end - start);
    for (char& c : component) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (component == "HELP") return trimmed.substr(0, end) + "\\ENGLISH" + trimmed.substr(leaf) + "\\";
    if (start == 0) break;
    end = start - 1;
  }
  return {};
}

// The page of a command: the context's, the contents, or none (HELP_QUIT and
// the commands that only set something).
std::string PageName(UINT command, ULONG_PTR data) {
  switch (command) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP: return std::to_string(static_cast<unsigned long long>(data)) + ".htm";
    case HELP_CONTENTS:
    case HELP_FINDER:
    case HELP_KEY:
    case HELP_PARTIALKEY:
    case HELP_MULTIKEY:
    case HELP_HELPONHELP:
    case HELP_FORCEFILE:
    case HELP_COMMAND: return "index.htm";
    default: return {};
  }
}

}  // namespace

namespace qvp::ui {

std::string HelpPageFor(const std::string& help_file, UINT command, ULONG_PTR data) {
  const std::string name = PageName(command, data);
  if (name.empty()) return {};
  if (help_file.empty()) return {};
  const std::string folder = PagesFolder(help_file);
  const std::string english = EnglishFolder(folder);
  for (const std::string& place : {folder, english}) {
    if (place.empty()) continue;
    if (IsFile(place + name)) return place + name;
    // A context without a page of its own shows the contents.
    if (IsFile(place + "index.htm")) return place + "index.htm";
  }
  return {};
}

bool ShowHelpPage(HWND owner, const std::string& page) {
  if (page.empty() || page.find('"') != std::string::npos) return false;
  char program[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  std::string settings;
  if (length > 0 && length < sizeof program) {
    settings = program;
    const size_t slash = settings.find_last_of("\\/");
    settings = (slash == std::string::npos ? std::string() : settings.substr(0, slash + 1)) + "QUORVANE.INI";
  }
  char browser[MAX_PATH] = {};
  if (!settings.empty())
    GetPrivateProfileStringA("Browser", "Path", "", browser, sizeof browser, settings.c_str());
  HINSTANCE result = nullptr;
  if (browser[0] != '\0') {
    // The browser reads the page by its Linux path, given as one word.
    const MappedPath mapped = MapPath(page.c_str());
    if (!mapped.ok()) return false;
    const std::string quoted = "\"" + mapped.path + "\"";
    result = ShellExecuteA(owner, "open", browser, quoted.c_str(), nullptr, SW_SHOWNORMAL);
  } else {
    result = ShellExecuteA(owner, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace qvp::ui

BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
  qvp::PromptRecord record;
  record.kind = qvp::PromptKind::kHelp;
  record.owner = hWndMain;
  record.caption = qvp::ui::commdlg::BoundedText(lpszHelp, MAX_PATH * 4);
  const char* name = CommandName(uCommand);
  char number[32];
  if (!name) {
    std::snprintf(number, sizeof number, "HELP_0x%X", uCommand);
    name = number;
  }
  record.text = std::string(name) + " " + DataText(uCommand, dwData);
  record.flags = uCommand;
  record.data = dwData;
  qvp::PromptAnswer fallback;
  fallback.result = TRUE;
  // Without a script the request is the user's: its page opens. A command that
  // shows nothing succeeds; a page that is not there, or can't be opened, fails.
  const std::string help_file = record.caption;
  const auto show = [&]() -> std::optional<qvp::PromptAnswer> {
    qvp::PromptAnswer shown;
    shown.result = TRUE;
    if (PageName(uCommand, dwData).empty()) return shown;
    shown.text = qvp::ui::HelpPageFor(help_file, uCommand, dwData);
    shown.result = !shown.text.empty() && qvp::ui::ShowHelpPage(hWndMain, shown.text) ? TRUE : FALSE;
    if (shown.text.empty()) OutputDebugStringA(("Help: no page for " + record.text + "\r\n").c_str());
    return shown;
  };
  qvp::PromptAnswer answer = qvp::ui::AskPrompt(record, fallback, [](qvp::PromptAnswer&) { return true; }, show);
  return answer.result != 0 ? TRUE : FALSE;
}
