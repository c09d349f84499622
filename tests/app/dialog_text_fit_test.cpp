// Every text of every dialog template of the program's modules shows whole with
// the real fonts: each static text, check box, radio button, group box caption
// and push button is made from its template as the dialog manager makes it, and
// its text, laid out as the control lays it out (wrapped at words where the
// control wraps), must fit the control. The list of controls that do not fit
// names them all at once, so a new template that cuts a text is caught too.
// The column headers the program gives its lists from its texts are held to the
// same rule: each title fits its column, and the columns fit their list.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qvplatform.h"
#include "qvplatform/dlgtemplate.h"

namespace fs = std::filesystem;

namespace {

// The modules that carry dialog templates: the resource libraries, the
// monitoring plug-in and the log finder.
const char* const kModules[] = {"BASE.RSL", "PRODUCT.RSL", "qvm_alrt.dll", "Logscout.dll"};

INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

LRESULT CALLBACK PlainWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string ClassOf(HWND hwnd) {
  char name[64] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::string TextOf(HWND hwnd) {
  char text[512] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

bool SameName(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// The size `text` takes with `format` inside a box `width` wide, in the
// control's own font (or the bold copy the program gives it) on its own
// device context.
SIZE Laid(HWND control, const std::string& text, UINT format, int width, bool bold) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  HFONT boldFont = nullptr;
  if (bold) {
    LOGFONTA lf{};
    GetObjectA(font != nullptr ? font : GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    boldFont = CreateFontIndirectA(&lf);
  }
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, boldFont != nullptr ? boldFont : font);
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (boldFont != nullptr) DeleteObject(boldFont);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Whether the program shows the control's text in bold: the headings of any
// dialog (ids 30001 to 30009) and, on many pages, the group captions; a group
// caption is measured bold wherever it is, so that it fits either way.
bool ShownBold(HWND control) {
  const int id = GetDlgCtrlID(control);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE));
  return (id >= 30001 && id < 30010) || (SameName(ClassOf(control), "Button") && (style & BS_TYPEMASK) == BS_GROUPBOX);
}

struct Room {
  UINT format = 0;  // DrawTextA's layout of the text, as the control paints it
  int width = 0;    // where the text goes
  int height = 0;
};

// Where a control of the standard classes draws its text, and how; false for a
// control that shows no text of its template.
bool TextRoom(HWND control, Room* room) {
  RECT client{};
  GetClientRect(control, &client);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE));
  const std::string cls = ClassOf(control);
  room->width = client.right;
  room->height = client.bottom;
  if (SameName(cls, "Static")) {
    switch (style & SS_TYPEMASK) {
      case SS_LEFT: case SS_CENTER: case SS_RIGHT: room->format = DT_WORDBREAK | DT_EXPANDTABS; break;
      case SS_SIMPLE: case SS_LEFTNOWORDWRAP: room->format = DT_SINGLELINE | DT_EXPANDTABS; break;
      default: return false;
    }
    if (style & SS_NOPREFIX) room->format |= DT_NOPREFIX;
    return true;
  }
  if (!SameName(cls, "Button")) return false;
  const UINT line = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON: case BS_DEFPUSHBUTTON:
      // Inside the raised edge (and the default button's frame).
      room->width -= (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 6 : 4;
      room->height -= (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 6 : 4;
      room->format = line;
      return true;
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
      if (style & BS_PUSHLIKE) return false;
      room->width -= 13 + 4;  // the mark and the gap after it
      room->format = line;
      return true;
    case BS_GROUPBOX:
      room->width -= 16;  // the frame's corner on either side of the caption
      room->format = DT_SINGLELINE;
      room->height = 1 << 20;  // the caption overlaps the frame's top; only its width counts
      return true;
    default: return false;
  }
}

// Registers a do-nothing class for each control class a template names that
// no module has registered here (the viewer's text control, ...), so that
// the dialog is made whole.
void StandInForUnknownClasses(const qvp::DialogTemplateReader& t, std::set<std::string>* registered) {
  for (size_t i = 0; i < t.control_count(); ++i) {
    const qvp::DialogControlView c = t.control(i);
    if (c.window_class.kind != qvp::RefKind::kText) continue;
    const std::string name(c.window_class.text);
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, name.c_str(), &existing) || registered->count(name)) continue;
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = PlainWindow;
    wc.lpszClassName = name.c_str();
    if (RegisterClassA(&wc)) registered->insert(name);
  }
}

class DialogTextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qvp::RasterTextAvailable()) {
      if (std::getenv("CI")) FAIL() << "no fonts: install fonts-liberation2 and fonts-dejavu-core";
      GTEST_SKIP() << "fonts-liberation2 is not installed";
    }
    qvp::SetRasterText(true);
    parent_ = CreateWindowExA(0, "Static", "parent", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    if (parent_ != nullptr) DestroyWindow(parent_);
    for (HMODULE m : modules_) FreeLibrary(m);
    for (const std::string& name : standIns_) UnregisterClassA(name.c_str(), nullptr);
  }

  HMODULE Load(const char* name) {
    const std::string path = (fs::path(QV_TEST_DIST_DIR) / name).string();
    HMODULE m = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (m != nullptr) modules_.push_back(m);
    return m;
  }

  // The dialog of a template entry, made as the program makes it; null when it cannot be.
  HWND Make(HMODULE module, const QvResourceEntry& e) {
    qvp::DialogTemplateReader t;
    if (!t.Open(e.data, e.size)) return nullptr;
    StandInForUnknownClasses(t, &standIns_);
    return CreateDialogIndirectParamA(module, reinterpret_cast<LPCDLGTEMPLATEA>(e.data), parent_, QuietDialog, 0);
  }

  HWND parent_ = nullptr;
  std::vector<HMODULE> modules_;
  std::set<std::string> standIns_;
};

TEST_F(DialogTextFit, EveryStaticTextAndButtonOfEveryTemplateShowsItsWholeText) {
  std::ostringstream cut;
  int checked = 0, dialogs = 0;
  for (const char* name : kModules) {
    HMODULE module = Load(name);
    ASSERT_NE(module, nullptr) << name;
    const auto* table = reinterpret_cast<const QvResourceDirectory*>(GetProcAddress(module, "QvResourceTable"));
    ASSERT_NE(table, nullptr) << name;
    for (uint32_t i = 0; i < table->count; ++i) {
      const QvResourceEntry& e = table->entries[i];
      if (e.type_name != nullptr || e.type_id != 5) continue;  // dialogs only
      const std::string dialogName = std::string(name) + " dialog " + (e.name ? e.name : std::to_string(e.id));
      HWND dialog = Make(module, e);
      if (dialog == nullptr) {
        ADD_FAILURE() << dialogName << " cannot be made";
        continue;
      }
      ++dialogs;
      for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        Room room;
        const std::string text = TextOf(c);
        if (text.empty() || !TextRoom(c, &room)) continue;
        ++checked;
        const SIZE need = Laid(c, text, room.format, room.width, ShownBold(c));
        if (need.cx > room.width || need.cy > room.height) {
          const SIZE line = Laid(c, text, DT_SINGLELINE | (room.format & DT_NOPREFIX), room.width, ShownBold(c));
          cut << "\n  " << dialogName << ", control " << GetDlgCtrlID(c) << " \"" << text << "\": needs " << need.cx
              << " x " << need.cy << " (" << line.cx << " in one line), has " << room.width << " x " << room.height;
        }
      }
      DestroyWindow(dialog);
    }
  }
  EXPECT_GT(dialogs, 40);
  EXPECT_GT(checked, 300);
  EXPECT_TRUE(cut.str().empty()) << "texts that do not fit their controls:" << cut.str();
}

// The scheduler's list takes its columns from text 10116 of the resource
// module, each "width-title" as the program reads them, the
// widths in pixels: every title fits its column, and the columns together fit
// the list beside a vertical scroll bar, so that the last one shows whole.
TEST_F(DialogTextFit, TheSchedulerListShowsEveryColumnTitleWhole) {
  HMODULE module = Load("BASE.RSL");
  ASSERT_NE(module, nullptr);
  char columns[400] = "";
  ASSERT_GT(LoadStringA(module, 10116, columns, sizeof columns), 0);
  HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(640), parent_, QuietDialog, 0);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, 15001);
  ASSERT_NE(list, nullptr);
  RECT client{};
  GetClientRect(list, &client);
  std::istringstream parts(columns);
  std::string part, cut;
  int total = 0, index = 0;
  while (std::getline(parts, part, '\t')) {
    const size_t dash = part.find('-');
    ASSERT_NE(dash, std::string::npos) << part;
    const int width = std::stoi(part.substr(0, dash));
    const std::string title = part.substr(dash + 1);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.cx = width;
    column.pszText = const_cast<char*>(title.c_str());
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    // The header draws a title 6 pixels in from either edge of its column.
    const SIZE need = Laid(list, title, DT_SINGLELINE | DT_NOPREFIX, 1 << 20, false);
    if (need.cx + 12 > width) cut += "\n  \"" + title + "\" needs " + std::to_string(need.cx + 12) + ", has " + std::to_string(width);
    total += width;
    ++index;
  }
  EXPECT_EQ(index, 4) << columns;
  EXPECT_TRUE(cut.empty()) << "titles wider than their columns:" << cut;
  const int room = client.right - GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_LE(total, room) << "the columns (" << columns << ") are wider than the list: the last is cut";
  DestroyWindow(dialog);
}

}  // namespace
