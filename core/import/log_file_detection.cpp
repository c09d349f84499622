#include "log_file_detection.h"

#include "plugin_host.h"
#include "res_text.h"

namespace {

constexpr UINT kDetectionCaption = 9411;

}  // namespace

int DetectLogFiles(HWND panel) {
  int called = 0;
  for (PluginEntry* entry = g_pluginList; entry != nullptr; entry = entry->next) {
    if (entry->IsFunctionSupported == nullptr) continue;
    const auto detect = reinterpret_cast<PFN_MenuCommand>(entry->IsFunctionSupported(PF_MENU_COMMAND_5270));
    if (detect == nullptr) continue;
    ++called;
    detect(panel);
  }
  if (called == 0) {
    char caption[kResTextMax + 1];
    LoadResText(kDetectionCaption, caption, sizeof caption);
    MessageBoxA(panel, kNoLogFileDetectionText, caption, MB_OK | MB_ICONINFORMATION);
  }
  return called;
}
