// The open list of a drop-down combo box: a pop-up window ("ComboLBox") under
// the control that shows the items. It never takes the focus or the mouse:
// the combo box keeps both while the list is open and does the choosing.
#include <algorithm>
#include <string>

#include "ui/controls/combo.h"
#include "ui/controls/control_classes.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_paint.h"

namespace qvp::ui {
namespace {

HWND ComboOf(HWND list) { return reinterpret_cast<HWND>(GetWindowLongPtrA(list, GWL_USERDATA)); }

// Where the list goes on the screen: under the control, as wide as it or the dropped width.
RECT ScreenPlace(HWND combo, const ComboState& s) {
  RECT w{};
  GetWindowRect(combo, &w);
  const int width = std::max(static_cast<int>(w.right - w.left), s.dropped_width);
  const int rows = std::clamp(s.model.items().count(), 1, ListVisibleItems(combo, s));
  const int height = rows * static_cast<int>(std::max<UINT>(1, s.item_height)) + 2;
  return RECT{w.left, w.bottom, w.left + width, w.bottom + height};
}

void PaintItems(HWND list, HDC hdc) {
  HWND combo = ComboOf(list);
  std::shared_ptr<ComboState> sp = ComboStateOf(combo);
  if (!sp) return;
  const ComboState& s = *sp;
  const RECT client = ClientRectOf(list);
  FontScope font(hdc, s.font);
  HBRUSH back = PrepareColours(combo, hdc, WM_CTLCOLORLISTBOX);
  FillRect(hdc, &client, back);
  const DWORD style = StyleOf(combo);
  const bool owner = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  const bool strings = OwnerOf(combo, s).has_strings;
  const int lit = s.hot >= 0 ? s.hot : s.model.cur_sel();
  const int h = static_cast<int>(std::max<UINT>(1, s.item_height));
  const ItemList& items = s.model.items();
  for (int i = items.top(), y = 0; i < items.count() && y < client.bottom; ++i, y += h) {
    RECT r{client.left, y, client.right, y + h};
    if (owner) {
      HWND parent = ParentOf(combo);
      if (!parent) break;
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = ControlId(combo);
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = i == lit ? ODS_SELECTED | ODS_FOCUS : 0;
      // The owner asks the combo box, not its pop-up, for the item's text.
      dis.hwndItem = combo;
      dis.hDC = hdc;
      dis.rcItem = r;
      dis.itemData = items.at(i).data;
      SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (!strings) continue;
    const COLORREF normal = GetTextColor(hdc);
    if (i == lit) {
      FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    SetBkMode(hdc, TRANSPARENT);
    const std::string& text = items.at(i).text;
    TextOutA(hdc, r.left + 2, r.top, text.c_str(), static_cast<int>(text.size()));
    SetTextColor(hdc, normal);
  }
}

// The open list's scroll bar on the screen and the parts a click may hit.
struct ListBar {
  RECT bar{};     // the whole bar
  int arrow = 0;  // the height of each arrow button
  int thumb_top = 0, thumb_bottom = 0;  // screen y of the thumb
  int steps = 0;  // how far the first row can move
  int span = 0;   // the track between the arrows, less the thumb
};

bool BarOf(HWND combo, const ComboState& s, ListBar* out) {
  if (!s.list_window || !IsWindowVisible(s.list_window) || !(StyleOf(s.list_window) & WS_VSCROLL)) return false;
  RECT c = ClientRectOf(s.list_window);
  POINT corner{c.right, c.top};
  ClientToScreen(s.list_window, &corner);
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  const int length = c.bottom - c.top;
  ListBar b;
  b.bar = RECT{corner.x, corner.y, corner.x + width, corner.y + length};
  b.arrow = std::min(width, length / 2);
  const int rows = std::max(1, ListVisibleItems(combo, s));
  const int count = s.model.items().count();
  b.steps = std::max(0, count - rows);
  const int track = length - 2 * b.arrow;
  int thumb = count > 0 ? std::max(8, track * rows / count) : track;
  thumb = std::clamp(thumb, 0, std::max(0, track));
  b.span = std::max(0, track - thumb);
  const int offset = b.steps > 0 ? s.model.items().top() * b.span / b.steps : 0;
  b.thumb_top = b.bar.top + b.arrow + std::clamp(offset, 0, b.span);
  b.thumb_bottom = b.thumb_top + thumb;
  *out = b;
  return true;
}

void UpdateBar(HWND combo, const ComboState& s) {
  if (!s.list_scrolls || !s.list_window) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, s.model.items().count() - 1);
  si.nPage = static_cast<UINT>(std::max(1, ListVisibleItems(combo, s)));
  si.nPos = s.model.items().top();
  SetScrollInfo(s.list_window, SB_VERT, &si, TRUE);
}

}  // namespace

void ScrollComboList(HWND combo, ComboState& s, int top) {
  s.model.items().set_top(top, ListVisibleItems(combo, s));
  UpdateBar(combo, s);
  if (s.list_window) InvalidateRect(s.list_window, nullptr, TRUE);
}

bool PressComboListBar(HWND combo, ComboState& s, POINT p) {
  ListBar b;
  if (!BarOf(combo, s, &b)) return false;
  POINT q = p;
  ClientToScreen(combo, &q);
  if (!Inside(b.bar, q)) return false;
  const int top = s.model.items().top();
  const int page = std::max(1, ListVisibleItems(combo, s) - 1);
  if (q.y < b.bar.top + b.arrow) {
    ScrollComboList(combo, s, top - 1);
  } else if (q.y >= b.bar.bottom - b.arrow) {
    ScrollComboList(combo, s, top + 1);
  } else if (q.y < b.thumb_top) {
    ScrollComboList(combo, s, top - page);
  } else if (q.y >= b.thumb_bottom) {
    ScrollComboList(combo, s, top + page);
  } else {
    s.thumb_grip = static_cast<int>(q.y - b.thumb_top);
  }
  return true;
}

void DragComboListThumb(HWND combo, ComboState& s, POINT p) {
  ListBar b;
  if (!BarOf(combo, s, &b) || b.span <= 0) return;
  POINT q = p;
  ClientToScreen(combo, &q);
  const int moved = static_cast<int>(q.y - b.bar.top) - s.thumb_grip - b.arrow;
  const int offset = std::clamp(moved, 0, b.span);
  const int top = (offset * b.steps + b.span / 2) / b.span;
  if (top != s.model.items().top()) ScrollComboList(combo, s, top);
}

LRESULT CALLBACK ComboListWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintClient(hwnd, msg, wp, [&](HDC hdc) { PaintItems(hwnd, hdc); });
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

void ShowComboList(HWND combo, ComboState& s, bool show) {
  if (!show) {
    if (s.list_window && IsWindowVisible(s.list_window))
      SetWindowPos(s.list_window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const RECT place = ScreenPlace(combo, s);
  if (!s.list_window || !IsWindow(s.list_window)) {
    s.list_window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | WS_BORDER,
                                    place.left, place.top, place.right - place.left, place.bottom - place.top,
                                    combo, nullptr, nullptr, nullptr);
    if (!s.list_window) return;
    SetWindowLongPtrA(s.list_window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(combo));
  }
  SetWindowPos(s.list_window, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateBar(combo, s);
  InvalidateRect(s.list_window, nullptr, TRUE);
}

}  // namespace qvp::ui
