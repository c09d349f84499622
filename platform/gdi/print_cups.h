// The print spooler: its destinations, and documents handed to it.
#pragma once

#include <string>
#include <vector>

namespace qvp::gdi {

// The name of the printer that writes "<document> N.pdf" files instead of
// handing the document to the spooler.
inline constexpr char kFilePrinter[] = "PDF File";

// The spooler's destinations, its default first; empty when no spooler answers.
std::vector<std::string> SpoolerDestinations();

// A sheet of paper: its size in hundredths of a millimetre, and the name the
// spooler gives it ("iso_a4_210x297mm", "na_letter_8.5x11in", "Legal", ...).
struct PaperSize {
  int width = 0;
  int length = 0;
  std::string name;
};

// The paper the destination prints on when a job does not ask for another: the
// media default the queue reports, else its "media" option. False when the
// spooler can't be reached or names no size it knows.
bool SpoolerDefaultPaper(const std::string& destination, PaperSize* paper);

// Hands a PDF document to the spooler's destination as one job of `copies`
// copies titled `title`. False when the spooler cannot be reached or refuses the
// job; nothing is then printed.
bool SubmitToSpooler(const std::string& destination, const std::string& title, int copies, const std::string& pdf);

}  // namespace qvp::gdi
