// The printers of the print dialog and what it hands out for them.
#include "ui/shell/printers.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "gdi/print_cups.h"
#include "gdi/print_doc.h"
#include "ui/shell/commdlg_common.h"

namespace qvp::ui::commdlg {

namespace {

constexpr char kDriver[] = "winspool";
constexpr char kPort[] = "PDF:";

struct PrinterState {
  std::mutex lock;
  bool chosen = false;  // names set by SetPrinters, instead of the spooler's
  std::vector<std::string> names;
  // Stand-in contexts and the page bitmaps selected into them.
  std::vector<std::pair<HDC, HBITMAP>> pages;
};

PrinterState& State() {
  static auto* s = new PrinterState;
  return *s;
}

// Page bitmaps whose context is gone (or no longer holds them) are deleted.
void ReclaimPagesLocked(PrinterState& s) {
  auto gone = [](const std::pair<HDC, HBITMAP>& p) {
    if (GetObjectType(p.first) == OBJ_MEMDC && GetCurrentObject(p.first, OBJ_BITMAP) == p.second) return false;
    DeleteObject(p.second);
    return true;
  };
  s.pages.erase(std::remove_if(s.pages.begin(), s.pages.end(), gone), s.pages.end());
}

// The resolution the settings ask for; a page bitmap stays of a sane size.
int DpiOf(const DEVMODEA& mode) {
  const int asked = mode.dmPrintQuality > 0 ? mode.dmPrintQuality : mode.dmYResolution;
  return asked > 0 ? std::clamp(asked, 72, 600) : 300;
}

// The paper sizes that have a number of their own in a DEVMODEA, in tenths of
// a millimetre; any other size goes by its width and length alone.
struct NamedPaper {
  short code;
  short width;
  short length;
};
constexpr short kPaperUser = 256;
constexpr NamedPaper kNamedPapers[] = {
    {DMPAPER_LETTER, 2159, 2794}, {3, 2794, 4318} /* tabloid */, {5, 2159, 3556} /* legal */,
    {7, 1842, 2667} /* executive */, {8, 2970, 4200} /* A3 */, {DMPAPER_A4, 2100, 2970},
    {11, 1480, 2100} /* A5 */, {12, 2500, 3530} /* B4 (ISO) */, {13, 1820, 2570} /* B5 (JIS) */,
};

// Sizes that differ by less than a millimetre are the same paper.
bool Near(int a, int b) { return std::abs(a - b) <= 10; }

// The settings of a paper of `width` x `length` tenths of a millimetre.
void SetPaper(DEVMODEA& mode, int width, int length) {
  mode.dmPaperSize = kPaperUser;
  for (const NamedPaper& p : kNamedPapers)
    if (Near(p.width, width) && Near(p.length, length)) {
      mode.dmPaperSize = p.code;
      width = p.width;
      length = p.length;
    }
  mode.dmPaperWidth = static_cast<short>(std::clamp(width, 1, 32767));
  mode.dmPaperLength = static_cast<short>(std::clamp(length, 1, 32767));
  mode.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// The paper of the user's locale (LC_PAPER), in tenths of a millimetre; letter
// when the locale says nothing.
SIZE LocalePaper() {
  SIZE paper{2159, 2794};
  locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) locale = newlocale(LC_PAPER_MASK, "C", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return paper;
  // glibc answers these two items with the number of millimetres itself.
  const auto width = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
  const auto height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
  freelocale(locale);
  if (width > 0 && height > 0 && width < 3000 && height < 3000) paper = SIZE{width * 10, height * 10};
  return paper;
}

// The paper of the settings in tenths of a millimetre: its width and length when
// both are given, else its numbered size, else letter.
SIZE PaperOf(const DEVMODEA& mode) {
  if ((mode.dmFields & DM_PAPERWIDTH) != 0 && (mode.dmFields & DM_PAPERLENGTH) != 0 && mode.dmPaperWidth > 0 &&
      mode.dmPaperLength > 0)
    return SIZE{mode.dmPaperWidth, mode.dmPaperLength};
  for (const NamedPaper& p : kNamedPapers)
    if (p.code == mode.dmPaperSize) return SIZE{p.width, p.length};
  return SIZE{2159, 2794};
}

// The page in pixels at the settings' resolution.
SIZE PageSize(const DEVMODEA& mode) {
  const int dpi = DpiOf(mode);
  SIZE paper = PaperOf(mode);
  if (mode.dmOrientation == DMORIENT_LANDSCAPE) std::swap(paper.cx, paper.cy);
  return SIZE{MulDiv(paper.cx, dpi, 254), MulDiv(paper.cy, dpi, 254)};
}

}  // namespace

std::vector<std::string> PrinterList() {
  PrinterState& s = State();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.chosen) return s.names;
  }
  std::vector<std::string> names = qvp::gdi::SpoolerDestinations();
  names.emplace_back(qvp::gdi::kFilePrinter);
  return names;
}

bool KnownPrinter(const std::string& name) {
  std::vector<std::string> names = PrinterList();
  return std::find(names.begin(), names.end(), name) != names.end();
}

DEVMODEA DefaultDevMode(const std::string& printer) {
  DEVMODEA mode{};
  std::memcpy(mode.dmDeviceName, printer.data(), std::min<size_t>(printer.size(), CCHDEVICENAME - 1));
  mode.dmSpecVersion = DM_SPECVERSION;
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_PRINTQUALITY | DM_COLOR;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  // A queue's own paper; the file printer (and a queue that names none) the locale's.
  qvp::gdi::PaperSize queue;
  if (printer != qvp::gdi::kFilePrinter && qvp::gdi::SpoolerDefaultPaper(printer, &queue)) {
    SetPaper(mode, (queue.width + 5) / 10, (queue.length + 5) / 10);
  } else {
    const SIZE local = LocalePaper();
    SetPaper(mode, local.cx, local.cy);
  }
  mode.dmCopies = 1;
  mode.dmCollate = DMCOLLATE_FALSE;
  mode.dmPrintQuality = 300;
  mode.dmYResolution = 300;
  mode.dmColor = DMCOLOR_COLOR;
  return mode;
}

std::string DeviceOfDevMode(HGLOBAL devmode) {
  if (!devmode || GlobalSize(devmode) < sizeof(DEVMODEA)) return {};
  const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(devmode));
  if (!mode) return {};
  std::string name = BoundedText(reinterpret_cast<const char*>(mode->dmDeviceName), CCHDEVICENAME);
  GlobalUnlock(devmode);
  return name;
}

DEVMODEA DevModeFrom(HGLOBAL block, const std::string& printer) {
  if (DeviceOfDevMode(block) != printer) return DefaultDevMode(printer);
  DEVMODEA mode{};
  std::memcpy(&mode, GlobalLock(block), sizeof mode);
  GlobalUnlock(block);
  mode.dmSize = sizeof(DEVMODEA);
  mode.dmDriverExtra = 0;
  return mode;
}

std::string DeviceOf(HGLOBAL devnames) {
  if (!devnames) return {};
  const size_t size = GlobalSize(devnames);
  const auto* bytes = static_cast<const char*>(GlobalLock(devnames));
  if (!bytes) return {};
  std::string name;
  if (size > sizeof(DEVNAMES)) {
    DEVNAMES header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.wDeviceOffset >= sizeof(DEVNAMES) && header.wDeviceOffset < size)
      name = BoundedText(bytes + header.wDeviceOffset, size - header.wDeviceOffset);
  }
  GlobalUnlock(devnames);
  return name;
}

HGLOBAL NewDevMode(const DEVMODEA& mode) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), &mode, sizeof mode);
  GlobalUnlock(block);
  return block;
}

HGLOBAL NewDevNames(const std::string& printer, bool is_default) {
  const size_t driver = sizeof(DEVNAMES);
  const size_t device = driver + sizeof kDriver;
  const size_t port = device + printer.size() + 1;
  const size_t total = port + sizeof kPort;
  if (total > 0xFFFF) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  if (!block) return nullptr;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  DEVNAMES header{static_cast<WORD>(driver), static_cast<WORD>(device), static_cast<WORD>(port),
                  static_cast<WORD>(is_default ? DN_DEFAULTPRN : 0)};
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + driver, kDriver, sizeof kDriver);
  std::memcpy(bytes + device, printer.c_str(), printer.size() + 1);
  std::memcpy(bytes + port, kPort, sizeof kPort);
  GlobalUnlock(block);
  return block;
}

HDC NewPrinterDC(const std::string& printer, const DEVMODEA& mode, bool information_only) {
  HDC dc = information_only ? CreateICA(kDriver, printer.c_str(), kPort, &mode)
                            : CreateDCA(kDriver, printer.c_str(), kPort, &mode);
  if (dc) return dc;
  PrinterState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  ReclaimPagesLocked(s);
  HDC memory = CreateCompatibleDC(nullptr);
  SIZE page = PageSize(mode);
  if (memory) qvp::gdi::RegisterPrinterDC(memory, page, DpiOf(mode), printer, mode.dmCopies);
  if (!memory || information_only) return memory;
  // A bitmap of the screen's format, so that colours survive.
  HDC screen = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, page.cx, page.cy) : nullptr;
  if (screen) DeleteDC(screen);
  if (!bitmap) {
    DeleteDC(memory);
    return nullptr;
  }
  SelectObject(memory, bitmap);
  s.pages.emplace_back(memory, bitmap);
  return memory;
}

}  // namespace qvp::ui::commdlg

namespace qvp {

void SetPrinters(std::vector<std::string> names) {
  auto& s = ui::commdlg::State();
  std::lock_guard<std::mutex> g(s.lock);
  s.chosen = true;
  s.names = std::move(names);
}

void UseSpoolerPrinters() {
  auto& s = ui::commdlg::State();
  std::lock_guard<std::mutex> g(s.lock);
  s.chosen = false;
  s.names.clear();
}

std::vector<std::string> Printers() { return ui::commdlg::PrinterList(); }

}  // namespace qvp
