// What a person sees of the program's windows on a screen, read from the
// pixels of a private X server: a panel made larger shows no frame line of
// its smaller size over the list or the status area; the style wizard's logo
// shows the logo's colours; the clock of the countdown before a scheduled run
// shows the dialog around it, not its picture's magenta key colour.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_globals.h"
#include "qvplatform.h"
#include "qvplatform/display.h"
#include "scheduler.h"
#include "screen_session.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kNavy = 0x000080;        // the logo's ink
constexpr uint32_t kClockRing = 0x003C96;   // the countdown clock's rim
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t Rgb(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

size_t Count(const std::vector<uint32_t>& pixels, uint32_t colour) {
  size_t n = 0;
  for (uint32_t p : pixels) n += p == colour ? 1 : 0;
  return n;
}

// The pixels of an area, from (left, top) of the window given, as the screen shows them.
std::vector<uint32_t> Area(xvfbtest::Server& server, unsigned long window, int left, int top, int right,
                           int bottom) {
  const RECT w = server.Geometry(window);
  return server.Grab(RECT{w.left + left, w.top + top, w.left + right, w.top + bottom});
}

std::string Hex(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
  return text;
}

// Every pixel of the area is `colour`; what else shows there is told.
::testing::AssertionResult OnlyColour(const std::vector<uint32_t>& pixels, uint32_t colour, int width) {
  if (pixels.empty()) return ::testing::AssertionFailure() << "nothing was read";
  for (size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] != colour)
      return ::testing::AssertionFailure() << Hex(pixels[i]) << " instead of " << Hex(colour) << " at ("
                                           << i % static_cast<size_t>(width) << ", "
                                           << i / static_cast<size_t>(width) << ") of the area";
  return ::testing::AssertionSuccess();
}

class PaintOnScreen : public qvtest::ScreenTest {
 protected:
  PaintOnScreen() : ScreenTest({.folder = "qvpaint", .modules = {"VIC32.DLL", "Style.ini", "Base"}}) {}
};

// The panel is made smaller, then larger than it was, by the X server (as a
// window manager or a user's drag does): the list shows only its own white
// and the status area only the face colour; no edge of the frames at an
// earlier size stays over them.
TEST_F(PaintOnScreen, APanelMadeSmallerThenLargerShowsNoStaleFrameLine) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const auto sizeIs = [&](int width, int height) {
    const RECT g = server_->Geometry(panel);
    return g.right - g.left == width && g.bottom - g.top == height;
  };
  const std::string id = std::to_string(panel);
  ASSERT_EQ(Xdotool({"windowsize", id, "700", "450"}), 0);
  ASSERT_TRUE(Eventually([&] { return sizeIs(700, 450); }));
  ASSERT_EQ(Xdotool({"windowsize", id, "950", "640"}), 0);
  ASSERT_TRUE(Eventually([&] { return sizeIs(950, 640); }));
  // Inside the list, below its column headers; inside the plug-in's part of
  // the status area.
  const RECT list{30, 180, 950 - 40, 640 - 140};
  const RECT status{16, 640 - 98, 950 - 24, 640 - 68};
  const uint32_t window = Rgb(GetSysColor(COLOR_WINDOW));
  const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
  const auto shown = [&](const RECT& r, uint32_t colour) {
    return OnlyColour(Area(*server_, panel, r.left, r.top, r.right, r.bottom), colour, r.right - r.left);
  };
  Eventually([&] { return shown(list, window) && shown(status, face); });
  EXPECT_TRUE(shown(list, window)) << "over the list";
  EXPECT_TRUE(shown(status, face)) << "over the status area";
  server_->AskToClose(panel);
  EXPECT_EQ(program_->Wait(), 0) << program_->Output();
}

// The layout page of the style wizard shows the style's logo, a picture of
// two colours (navy on white), in the box below "Logo".
TEST_F(PaintOnScreen, TheStyleWizardShowsTheLogoInItsColours) {
  const unsigned long panel = StartToPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const unsigned long wizard = OpenFromMenu(panel, 130, 135, 82, "Style Wizard");
  ASSERT_NE(wizard, 0u) << program_->Output();
  const RECT w = server_->Geometry(wizard);
  ASSERT_EQ(Click(w.left + 200, w.top + 10), 0);  // its title bar, so that the keys go to it
  // Next (the default button) to the fifth page, the one of the layout and the logo.
  ASSERT_EQ(Keys({"Return", "Return", "Return", "Return"}, 250, "0.3"), 0);
  // The left part of the page, below the caption and above the Browse button:
  // the logo is the only thing there in navy.
  const auto logo = [&] { return Area(*server_, wizard, 0, 40, 200, 220); };
  Eventually([&] { return Count(logo(), kNavy) >= 200; });
  const std::vector<uint32_t> shown = logo();
  EXPECT_GE(Count(shown, kNavy), 200u) << "the logo's ink is not shown";
  EXPECT_GE(Count(shown, kWhite), 1000u) << "the logo's paper is not shown";
  server_->AskToClose(panel);
}

// The countdown before a scheduled run, made by the program's own dialog
// procedure in this process on the private server: its clock is drawn over
// the dialog with the picture's magenta left out.
class CountdownOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xvfbtest::FindProgram("Xvfb").empty()) {
      if (std::getenv("CI")) FAIL() << "Xvfb is needed: install xvfb";
      GTEST_SKIP() << "xvfb is not installed; the countdown is not shown";
    }
    if (!qvp::RasterTextAvailable()) {
      if (std::getenv("CI")) FAIL() << "no fonts: install fonts-liberation2 and fonts-dejavu-core";
      GTEST_SKIP() << "fonts-liberation2 is not installed";
    }
    server_ = std::make_unique<xvfbtest::Server>();
    ASSERT_TRUE(server_->ok()) << "Xvfb did not start";
    ASSERT_TRUE(qvp::OpenDisplay(server_->name().c_str()));
    resources_ = LoadLibraryA((fs::path(QV_TEST_DIST_DIR) / "BASE.RSL").string().c_str());
    ASSERT_NE(resources_, nullptr);
    g_app.resourceModule = resources_;
  }
  void TearDown() override {
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    qvp::CloseDisplay();
    qvp::SetRasterText(false);
    g_app.resourceModule = nullptr;
    if (resources_ != nullptr) FreeLibrary(resources_);
    server_.reset();
  }

  std::unique_ptr<xvfbtest::Server> server_;
  HMODULE resources_ = nullptr;
  HWND dialog_ = nullptr;
};

TEST_F(CountdownOnScreen, TheClockShowsTheDialogAroundItNotMagenta) {
  dialog_ = CreateDialogParamA(resources_, MAKEINTRESOURCEA(700), nullptr, WaitAndCountDownDlg, 0);
  ASSERT_NE(dialog_, nullptr);
  ShowWindow(dialog_, SW_SHOW);
  // The clock lies inside the frame 8502, two pixels in, 32 pixels square.
  RECT frame{};
  GetWindowRect(GetDlgItem(dialog_, 8502), &frame);
  const RECT clock{frame.left + 2, frame.top + 2, frame.left + 34, frame.top + 34};
  const auto pixels = [&] { return server_->Grab(clock); };
  ASSERT_TRUE(xvfbtest::PumpUntil(dialog_, [&] { return Count(pixels(), kClockRing) > 20; }, 20000))
      << "the clock never showed";
  const std::vector<uint32_t> shown = pixels();
  EXPECT_EQ(Count(shown, kMagenta), 0u) << "magenta shows around the clock";
  // Its corners show the dialog's face.
  const uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(shown.front(), face);
  EXPECT_EQ(shown.back(), face);
}

}  // namespace
