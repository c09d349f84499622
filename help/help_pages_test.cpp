// The help pages against the code that asks for them: every context number a
// window passes to help has its page in the program directory, and every page
// has a window that asks for it. The numbers are read from the sources in each
// of the shapes the windows pass them in; a new shape that this test does not
// read shows as a page without a caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The help file a folder's windows use: the program's, or the monitoring plug-in's.
struct Book {
  const char* pages;  // the folder of pages under HELP\ENGLISH
  std::vector<const char*> sources;
};
const Book kBooks[] = {
    {"PRODUCT", {"core", "options", "net", "logscout", "outside"}},
    {"QVM_ALRT", {"monitor", "monitor_ui", "alerts"}},
};

// The shapes a context number is passed in; the first group (and a second, if
// any) is the number.
const std::vector<std::regex>& Shapes() {
  static const std::vector<std::regex> shapes = {
      std::regex(R"(HELP_CONTEXT,\s*(\d+)\))"),                                   // WinHelpA(w, file, HELP_CONTEXT, 1032)
      std::regex(R"(HELP_CONTEXT,[^;]*\?\s*(\d+)\s*:\s*(\d+)\))"),                // ... ? 1098 : 1097)
      std::regex(R"(\b(?:ShowHelp|ShowAlertHelp)\(\w+,\s*(\d+)\))"),             // ShowHelp(page, 9002)
      std::regex(R"(\bEndOnCancelOrHelp\(\w+,\s*\w+,\s*(\d+)\))"),                // EndOnCancelOrHelp(d, wParam, 9047)
      std::regex(R"(\bProtocolNotify\(\w+,\s*\w+,\s*(\d+),)"),                    // ProtocolNotify(page, kind, 9003, ...)
      std::regex(R"(\bServerPage\s+\w+\{\w+,\s*\d+,\s*(\d+),)"),                  // ServerPage kFtp{kind, port, 9009, ...}
      std::regex(R"(\bAlertPageSetup\s+\w+\{[^,]+,[^,]+,[^,]+,\s*(\d+),)"),       // AlertPageSetup k{..., 9075, ...}
      std::regex(R"(\{\w+Dlg,\s*\d+,\s*(\d+)\})"),                                // {ConfigDefaultsDlg, 850, 1015}
      std::regex(R"(\bk\w*(?:HelpContext|HelpTopic|PageHelp)\s*=\s*(\d+);)"),     // kHelpContext = 1008;
      std::regex(R"(\bShowTextViewer\(\w+,\s*\w+,\s*(\d+)\))"),                   // ShowTextViewer(panel, file, 1037)
  };
  return shapes;
}

// kHelpTopics[...] = {1043, 1045, ...}
const std::regex& TopicTables() {
  static const std::regex table(R"(\bk\w*HelpTopics\[[^\]]*\]\s*=\s*\{([\d,\s]+)\})");
  return table;
}

bool IsTest(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.find("_test.") != std::string::npos;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The context numbers asked for in a folder's sources, each with where it was seen.
std::map<int, std::string> ContextsIn(const std::vector<const char*>& folders) {
  std::map<int, std::string> found;
  for (const char* folder : folders) {
    const fs::path root = fs::path(QV_SOURCE_DIR) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || IsTest(file) || (file.extension() != ".cpp" && file.extension() != ".h"))
        continue;
      const std::string where = fs::relative(file, QV_SOURCE_DIR).string();
      // Every shape lies on one line; most lines can't hold one.
      std::istringstream text(Read(file));
      for (std::string line; std::getline(text, line);) {
        if (line.find("Help") == std::string::npos && line.find("HELP_CONTEXT") == std::string::npos &&
            line.find("Dlg,") == std::string::npos && line.find("ServerPage") == std::string::npos &&
            line.find("AlertPageSetup") == std::string::npos &&
            line.find("ProtocolNotify(") == std::string::npos && line.find("ShowTextViewer(") == std::string::npos)
          continue;
        for (const std::regex& shape : Shapes())
          for (std::sregex_iterator m(line.begin(), line.end(), shape), end; m != end; ++m)
            for (size_t group = 1; group < m->size(); ++group)
              if ((*m)[group].matched) found.emplace(std::stoi((*m)[group].str()), where);
        for (std::sregex_iterator m(line.begin(), line.end(), TopicTables()), end; m != end; ++m) {
          std::istringstream numbers(std::regex_replace((*m)[1].str(), std::regex(","), " "));
          for (int n = 0; numbers >> n;) found.emplace(n, where);
        }
      }
    }
  }
  found.erase(0);  // a page without help passes 0
  return found;
}

TEST(HelpPages, EveryContextAWindowAsksForHasItsPageAndEveryPageACaller) {
  for (const Book& book : kBooks) {
    SCOPED_TRACE(book.pages);
    const fs::path pages = fs::path(QV_DIST_DIR) / "HELP" / "ENGLISH" / book.pages;
    ASSERT_TRUE(fs::is_regular_file(pages / "index.htm")) << pages;
    const std::map<int, std::string> asked = ContextsIn(book.sources);
    // The reading of the sources still finds the windows' numbers.
    EXPECT_GE(asked.size(), 20u);
    for (const auto& [context, where] : asked)
      EXPECT_TRUE(fs::is_regular_file(pages / (std::to_string(context) + ".htm")))
          << "no help page for context " << context << " asked for in " << where;
    std::set<int> shipped;
    for (const auto& entry : fs::directory_iterator(pages)) {
      const std::string stem = entry.path().stem().string();
      if (stem == "index") continue;
      ASSERT_EQ(entry.path().extension(), ".htm") << entry.path();
      shipped.insert(std::stoi(stem));
    }
    for (int context : shipped) EXPECT_TRUE(asked.count(context) != 0) << "page " << context << " has no caller";
  }
}

// Each page names its topic and links back to the contents; the contents link
// to every page.
TEST(HelpPages, PagesAreCompleteDocumentsLinkedFromTheContents) {
  for (const Book& book : kBooks) {
    const fs::path pages = fs::path(QV_DIST_DIR) / "HELP" / "ENGLISH" / book.pages;
    const std::string index = Read(pages / "index.htm");
    for (const auto& entry : fs::directory_iterator(pages)) {
      const std::string name = entry.path().filename().string();
      if (name == "index.htm") continue;
      SCOPED_TRACE(name);
      const std::string text = Read(entry.path());
      EXPECT_NE(text.find("<title>"), std::string::npos);
      EXPECT_NE(text.find("<h1>"), std::string::npos);
      EXPECT_NE(text.find("<dt>"), std::string::npos);  // the window's fields
      EXPECT_NE(text.find("</html>"), std::string::npos);
      EXPECT_NE(text.find("href=\"index.htm\""), std::string::npos);
      EXPECT_NE(index.find("href=\"" + name + "\""), std::string::npos);
    }
  }
}

}  // namespace
