// The program's exports that other modules bind by name are functions in its
// dynamic symbol table under their plain names.
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

// Each defined dynamic symbol with its nm type letter ('T' for code).
std::map<std::string, char> DynamicSymbols(const std::string& file) {
  std::map<std::string, char> symbols;
  const std::string command = "nm -D --defined-only '" + file + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t last = text.rfind(' ');
    if (last == std::string::npos || last < 2) continue;
    symbols[text.substr(last + 1)] = text[last - 1];
  }
  pclose(pipe);
  return symbols;
}

TEST(ProgramExports, EveryFunctionBoundByNameIsExported) {
  const auto symbols = DynamicSymbols(std::string(QV_TEST_DIST_DIR) + "/quorvane");
  ASSERT_FALSE(symbols.empty()) << "nm could not read the program";
  const char* const kBoundByName[] = {
      // the report engine's progress, message and error callbacks
      "CreateReport", "PeekMessageCallback", "RealtimeAnalysisCallback", "RealtimeReportCallback",
      "ChangeProgressToCreatingOutput", "BadLogFileErrorProc",
      // window and dialog procedures the resource libraries and plug-ins name
      "MainWndProc", "Big_Buttons_Dialog", "PleaseWaitDlg", "ImportDlg", "ConfigDefaultsDlg", "CyberLoginDlg",
      "SchedulerDlg", "SelectBrowserDlg", "WaitAndCountDownDlg", "MegaViewDlg", "SelectCascadeDlg", "PrintingDlg",
      // helpers of the dialogs and fonts
      "PrepWindowFonts", "SwitchFontToBold", "FontFamilyFunc", "FontFunc", "FontFindPitchAndFamilyFunc",
      "CountResLangProc",
      // the HTTP GET client
      "DUV_HTTP_Get", "HttpGetWndProc",
      // printing of the viewer's text
      "PrintMegaViewerText", "GetPrinterPageLineCount", "PrintHookFunc", "AbortFunc",
      // the service and DDE entry points
      "ServiceMain", "ServiceCtrlHandler", "DdeCallBack"};
  for (const char* name : kBoundByName) {
    const auto found = symbols.find(name);
    if (found == symbols.end()) {
      ADD_FAILURE() << name << " is not exported";
      continue;
    }
    EXPECT_EQ(found->second, 'T') << name << " is exported, but not as code";
  }
  // The program carries resources of its own (its icon) for the layer to find.
  EXPECT_EQ(symbols.count("QvResourceTable"), 1u);
}

}  // namespace
