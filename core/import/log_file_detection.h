// The first start's log-file detection: the user's Yes to "Look for log
// files now?" hands the work to every plug-in that looks for log files.
#pragma once

#include "qvplatform.h"

// The message shown when no plug-in can look for log files (caption: the
// question's own, string 9411).
inline constexpr char kNoLogFileDetectionText[] =
    "No log files were looked for: none of the installed plug-ins can look for log files.";

// Calls function 19 (panel) of every plug-in that has it, in list order.
// When none has it, says so in a message box instead of doing nothing.
// Returns the number of plug-ins called.
int DetectLogFiles(HWND panel);
