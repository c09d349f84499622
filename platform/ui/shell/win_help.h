// Help as pages of HTML: a help file "<folder>\NAME.HLP" is shipped as the
// folder "<folder>\NAME\" holding one page "<context>.htm" per context number
// and "index.htm", the contents.
#pragma once

#include <string>

#include "qvplatform.h"

namespace qvp::ui {

// The page (a Windows path) that answers `command` with `data` for the help
// file `help_file`: the context's page, else the contents; empty when the
// command shows nothing (HELP_QUIT and the settings commands) or no page is
// there. A language folder without the pages falls back to "ENGLISH".
std::string HelpPageFor(const std::string& help_file, UINT command, ULONG_PTR data);

// Shows a page in the browser of the program's settings ([Browser] Path of
// "QUORVANE.INI" in the program's directory), else with the desktop's opener.
bool ShowHelpPage(HWND owner, const std::string& page);

}  // namespace qvp::ui
