// Print jobs reaching a CUPS scheduler the test starts itself, and the file
// printer when no scheduler answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gdi/print_doc.h"
#include "private_spooler.h"
#include "qvplatform.h"

namespace {

using qvtest::PrivateSpooler;
using qvtest::SpoolQueue;

const std::vector<SpoolQueue> kQueues = {{"Laser", false, true, "na_letter_8.5x11in"},
                                         {"Office", true, true, "iso_a4_210x297mm"},
                                         {"Shut", false, false, ""}};

// The printer's context from the print dialog, as the user answers it.
HDC PrinterDC(const std::string& printer, int copies) {
  qvp::PromptScript script;
  qvp::PrintChoice choice;
  choice.copies = copies;
  script.Expect(qvp::PrintAnswer(choice, printer));
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
  pd.nCopies = 1;
  if (!PrintDlgA(&pd)) return nullptr;
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  return pd.hDC;
}

// Starts a document of one page with a line of text; the job's id.
int StartOnePage(HDC dc, const char* title) {
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  const int job = StartDocA(dc, &doc);
  if (job <= 0 || StartPage(dc) <= 0) return -1;
  TextOutA(dc, 300, 300, "Quarterly figures", 17);
  return job;
}

// The "Page size:" line pdfinfo gives for a document; empty when pdfinfo is missing.
std::string PdfPageSize(const std::filesystem::path& dir, const std::string& pdf) {
  const std::filesystem::path file = dir / "page-size.pdf";
  std::ofstream(file, std::ios::binary) << pdf;
  std::string size;
  if (FILE* out = popen(("pdfinfo '" + file.string() + "' 2>/dev/null").c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, out) != nullptr)
      if (std::string(line).rfind("Page size:", 0) == 0) size = line;
    pclose(out);
  }
  std::filesystem::remove(file);
  while (!size.empty() && (size.back() == '\n' || size.back() == '\r')) size.pop_back();
  return size;
}

// Prints one page on `printer`: the context's page in pixels and the document's "Page size:" line.
struct PrintedPage {
  int width = 0;
  int height = 0;
  int physical_width = 0;
  std::string pdf_size;
};
PrintedPage PrintOnePage(const std::filesystem::path& dir, const std::string& printer) {
  PrintedPage page;
  HDC dc = PrinterDC(printer, 1);
  if (dc == nullptr) return page;
  page.width = GetDeviceCaps(dc, HORZRES);
  page.height = GetDeviceCaps(dc, VERTRES);
  page.physical_width = GetDeviceCaps(dc, PHYSICALWIDTH);
  if (StartOnePage(dc, "Paper") > 0 && EndDoc(dc) > 0)
    page.pdf_size = PdfPageSize(dir, qvp::gdi::LastDocumentBytes());
  DeleteDC(dc);
  return page;
}

class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    qvp::TakeUnexpectedPrompts();
    dir_ = std::filesystem::temp_directory_path() / ("qv-print-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    setenv("QV_PRINT_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QV_PRINT_DIR");
    std::filesystem::remove_all(dir_);
    EXPECT_TRUE(qvp::TakeUnexpectedPrompts().empty());
  }
  // A scheduler of the test's own, or a skip (outside CI) when it can't run here.
  bool Start() {
    spooler_ = std::make_unique<PrivateSpooler>(kQueues);
    if (spooler_->Problem().empty()) return true;
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << spooler_->Problem();
    return false;
  }
  std::filesystem::path dir_;
  std::unique_ptr<PrivateSpooler> spooler_;
};

TEST_F(Spooler, DestinationsDefaultFirstThenTheFilePrinter) {
  if (!Start()) GTEST_SKIP() << spooler_->Problem();
  const std::vector<std::string> expected{"Office", "Laser", "Shut", "PDF File"};
  EXPECT_EQ(qvp::Printers(), expected);
}

TEST_F(Spooler, TheDocumentArrivesByteForByteOncePerCopy) {
  if (!Start()) GTEST_SKIP() << spooler_->Problem();
  HDC dc = PrinterDC("Office", 1);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartOnePage(dc, "Quarterly"), 0);
  EXPECT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  const std::string one = qvp::gdi::LastDocumentBytes();
  ASSERT_EQ(one.compare(0, 5, "%PDF-"), 0);
  EXPECT_EQ(spooler_->WaitForBytes(one.size()), one);
  EXPECT_EQ(spooler_->JobTitles(), std::vector<std::string>{"Quarterly"});
  DeleteDC(dc);

  // Two copies of the next document follow the first on the device.
  dc = PrinterDC("Laser", 2);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartOnePage(dc, "Twice"), 0);
  ASSERT_GT(EndDoc(dc), 0);  // the open page ends with the document
  const std::string two = qvp::gdi::LastDocumentBytes();
  EXPECT_EQ(spooler_->WaitForBytes(one.size() + 2 * two.size()), one + two + two);
  DeleteDC(dc);
  // Nothing is left in the print folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(Spooler, EachQueuePrintsOnItsOwnPaper) {
  if (!Start()) GTEST_SKIP() << spooler_->Problem();
  if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfinfo";
  struct Case {
    const char* printer;
    int width, height;  // pixels at 300 dpi
    const char* pdf_size;
  };
  const Case cases[] = {
      {"Office", 2480, 3508, "Page size:       595 x 842 pts (A4)"},
      {"Laser", 2550, 3300, "Page size:       612 x 792 pts (letter)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    const PrintedPage page = PrintOnePage(dir_, c.printer);
    EXPECT_EQ(page.width, c.width);
    EXPECT_EQ(page.physical_width, c.width);
    EXPECT_EQ(page.height, c.height);
    EXPECT_EQ(page.pdf_size, c.pdf_size);
  }
  // The dialog's settings say which paper they hold.
  qvp::PromptScript script;
  script.Expect(qvp::PrintAnswer(qvp::PrintChoice{}, "Laser"));
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_NOSELECTION | PD_HIDEPRINTTOFILE;
  ASSERT_TRUE(PrintDlgA(&pd));
  const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(mode->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(mode->dmPaperWidth, 2159);
  EXPECT_EQ(mode->dmPaperLength, 2794);
  GlobalUnlock(pd.hDevMode);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(Spooler, ARefusedOrAbortedJobPrintsNothing) {
  if (!Start()) GTEST_SKIP() << spooler_->Problem();
  HDC dc = PrinterDC("Shut", 1);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartOnePage(dc, "Refused"), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_TRUE(qvp::gdi::LastDocumentBytes().empty());
  DeleteDC(dc);

  // The user cancels while the pages are made: the abort procedure says stop.
  dc = PrinterDC("Office", 1);
  ASSERT_NE(dc, nullptr);
  SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
  const DOCINFOA doc{sizeof(DOCINFOA), "Aborted", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);
  EXPECT_TRUE(spooler_->JobTitles().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// The file printer takes the locale's paper: the C locale's A4, and the letter
// of a locale built for the test (where the locale sources are installed).
TEST_F(Spooler, TheFilePrinterTakesTheLocalesPaper) {
  if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfinfo";
  qvp::SetPrinters({"PDF File"});
  const char* all = std::getenv("LC_ALL");
  const std::string saved_all = all != nullptr ? all : "";
  setenv("LC_ALL", "C", 1);
  PrintedPage page = PrintOnePage(dir_, "PDF File");
  EXPECT_EQ(page.width, 2480);
  EXPECT_EQ(page.pdf_size, "Page size:       595 x 842 pts (A4)");

  const std::filesystem::path locales = dir_.parent_path() / ("qv-locales-" + std::to_string(getpid()));
  const std::string build = "localedef -i en_US -f UTF-8 '" + (locales / "en_US.UTF-8").string() + "' >/dev/null 2>&1";
  std::filesystem::create_directories(locales);
  if (std::system(build.c_str()) == 0 || std::filesystem::exists(locales / "en_US.UTF-8" / "LC_PAPER")) {
    setenv("LOCPATH", locales.c_str(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    page = PrintOnePage(dir_, "PDF File");
    EXPECT_EQ(page.width, 2550);
    EXPECT_EQ(page.pdf_size, "Page size:       612 x 792 pts (letter)");
    unsetenv("LOCPATH");
  }
  std::filesystem::remove_all(locales);
  if (all != nullptr)
    setenv("LC_ALL", saved_all.c_str(), 1);
  else
    unsetenv("LC_ALL");
  qvp::UseSpoolerPrinters();
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

TEST_F(Spooler, WithoutASchedulerTheFilePrinterWrites) {
  // A scheduler that is not there: a loopback port nobody listens on.
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  EXPECT_EQ(qvp::Printers(), std::vector<std::string>{"PDF File"});
  HDC dc = PrinterDC("PDF File", 3);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartOnePage(dc, "Quarterly"), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(std::filesystem::path(qvp::LastPrintedFile()), dir_ / "Quarterly 1.pdf");
  EXPECT_EQ(std::filesystem::file_size(dir_ / "Quarterly 1.pdf"), qvp::gdi::LastDocumentBytes().size());
  DeleteDC(dc);
  // A spooler destination that is not there fails the document.
  qvp::SetPrinters({"Gone", "PDF File"});
  dc = PrinterDC("Gone", 1);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartOnePage(dc, "Quarterly"), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);
  qvp::UseSpoolerPrinters();
  unsetenv("CUPS_SERVER");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

// The print dialog's print to file: the person names the file, the document
// goes there, and they hear where it went. A context made without the dialog
// (an unattended print) tells nobody.
TEST_F(Spooler, PrintToFileGoesWhereThePersonSaidAndSaysSo) {
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  const std::filesystem::path target = dir_ / "chosen.pdf";
  qvp::TakeUnexpectedPrompts();
  {
    qvp::PromptScript script;
    qvp::PrintChoice choice;
    choice.to_file = true;
    script.Expect(qvp::PrintAnswer(choice, "PDF File"));
    script.Expect(qvp::SaveFileAnswer(target.string()));
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION;
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_TRUE(pd.Flags & PD_PRINTTOFILE);
    ASSERT_GT(StartOnePage(pd.hDC, "Chosen"), 0);
    ASSERT_GT(EndDoc(pd.hDC), 0);
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
  }
  EXPECT_TRUE(std::filesystem::exists(target));
  std::vector<qvp::PromptRecord> told = qvp::TakeUnexpectedPrompts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].caption, "Print");
  EXPECT_NE(told[0].text.find(target.string()), std::string::npos) << told[0].text;

  // Without the dialog: the file printer writes, and nobody is asked anything.
  HDC dc = PrinterDC("PDF File", 1);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartOnePage(dc, "Unattended"), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Unattended 1.pdf"));
  EXPECT_TRUE(qvp::TakeUnexpectedPrompts().empty());
  unsetenv("CUPS_SERVER");
}

}  // namespace
