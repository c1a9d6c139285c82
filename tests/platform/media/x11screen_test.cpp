// The X server's screen and test extension as a shared screen uses them: painted colours come
// back through the fixed palette, and played input reaches a window of the display (the
// pointer's place, the clicks of a double click, a key held at the stop released). Needs the
// X server that xvfb-run provides; skipped only where no X server was given (DISPLAY unset):
// one that was given and cannot be reached is a failure.
// clang-format off
// Qt's headers come before Xlib's, whose macros (None, Bool...) would break them.
#include "platform/media/inputinjector.h"
#include "platform/media/screenpalette.h"
#include "platform/media/screensource.h"
#include "platform/media/virtualkeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace x11screen_test {

class X11ScreenTest : public ::testing::Test {
 protected:
  // One connection stays open for the whole suite: an X server that resets when its last
  // client leaves (Xvfb's default) would otherwise be in the middle of a reset when the next
  // case connects, without its extensions.
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY")) held = XOpenDisplay(nullptr);
  }
  static void TearDownTestSuite() {
    if (held) XCloseDisplay(held);
    held = nullptr;
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d) << "the X server " << std::getenv("DISPLAY") << " cannot be reached";
  }
  void TearDown() override {
    for (Window w : windows) XDestroyWindow(d, w);
    if (d) XCloseDisplay(d);
  }
  // A window of one colour at (x, y), mapped and drawn.
  Window Paint(int x, int y, int w, int h, unsigned long rgb) {
    XSetWindowAttributes a{};
    a.background_pixel = rgb;
    a.override_redirect = True;
    a.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask;
    const Window win =
        XCreateWindow(d, DefaultRootWindow(d), x, y, w, h, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &a);
    windows.push_back(win);
    XMapRaised(d, win);
    WaitFor(win, Expose);
    return win;
  }
  // The next event of `type` for `win`; false when none came within the bound.
  bool WaitFor(Window win, int type, XEvent* out = nullptr) {
    for (int i = 0; i < 2000; ++i) {
      XEvent e;
      if (XCheckTypedWindowEvent(d, win, type, &e)) {
        if (out) *out = e;
        return true;
      }
      XSync(d, False);
      if (!XPending(d)) usleep(1000);
    }
    return false;
  }
  int Count(Window win, int type) {
    XSync(d, False);
    int n = 0;
    XEvent e;
    while (XCheckTypedWindowEvent(d, win, type, &e)) ++n;
    return n;
  }
  // Windows of seven colours, read back from a new screen source through the palette.
  void ExpectPaintedColoursBack();

  Display* d = nullptr;
  std::vector<Window> windows;
  static inline ::Display* held = nullptr;
};

TEST_F(X11ScreenTest, PaintedColoursComeBackThroughThePalette) {
  ExpectPaintedColoursBack();
}

// A start that never shares maps neither extension library; the first screen and the first
// injector load them. Checked in a process of its own (gtest re-runs this test alone), since
// another test of this program may have shared a screen already.
TEST_F(X11ScreenTest, TheExtensionLibrariesAreLoadedWhenAScreenIsFirstShared) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto loaded = [](const char* file) {
          void* h = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
          if (h) dlclose(h);
          return h != nullptr;
        };
        int fault = 0;
        if (loaded("libXext.so.6") || loaded("libXtst.so.6")) fault = 1;
        auto source = media::MakeX11ScreenSource();
        if (!fault && (!source || !loaded("libXext.so.6"))) fault = 2;
        auto injector = media::MakeX11InputInjector();
        if (!fault && (!injector || !loaded("libXtst.so.6") || !injector->Available())) fault = 3;
        if (fault)
          std::fprintf(stderr, "%s\n",
                       fault == 1   ? "an extension was loaded before the first sharing"
                       : fault == 2 ? "the screen did not load libXext"
                                    : "the injector did not load libXtst or is not available");
        std::_Exit(fault);
      },
      ::testing::ExitedWithCode(0), "");
}

// Without the libraries the screen is still read (without shared memory), and no input can
// be played, as on a server without the test extension. In a process of its own: the missing
// files stay the process's choice, which the other tests must not inherit.
TEST_F(X11ScreenTest, WithoutTheExtensionLibrariesTheScreenIsReadAndNoInputIsPlayed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        media::UseX11ExtensionFiles("/nonexistent/libXext.so.6", "/nonexistent/libXtst.so.6",
                                    "/nonexistent/libXi.so.6");
        ExpectPaintedColoursBack();
        auto injector = media::MakeX11InputInjector();
        EXPECT_TRUE(injector);
        if (injector) {
          EXPECT_FALSE(injector->Available());
          const Window target = Paint(100, 100, 80, 60, 0x2040c0);
          const QRect screen(0, 0, DisplayWidth(d, DefaultScreen(d)),
                             DisplayHeight(d, DefaultScreen(d)));
          injector->Enable();
          injector->MoveTo(QPoint(120, 130), screen);
          injector->Button(media::MouseButton::Left, true);
          injector->Button(media::MouseButton::Left, false);
          EXPECT_EQ(Count(target, ButtonPress), 0);
          injector->Disable();
        }
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

void X11ScreenTest::ExpectPaintedColoursBack() {
  const struct {
    unsigned long rgb;
  } colours[] = {{0xff0000}, {0x00ff00}, {0x0000ff}, {0xffffff},
                 {0x000000}, {0x808080}, {0x336699}};
  int x = 10;
  for (const auto& c : colours) {
    Paint(x, 20, 30, 30, c.rgb);
    x += 40;
  }
  XSync(d, False);
  auto source = media::MakeX11ScreenSource();
  ASSERT_TRUE(source);
  const QSize size = source->Size();
  ASSERT_GE(size.width(), 300);
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(size.width() * size.height()));
  ASSERT_TRUE(source->Grab(screen.data(), size.width(), size.height()));
  const media::ScreenPalette& palette = media::ScreenPalette::Get();
  x = 10;
  for (const auto& c : colours) {
    const std::uint32_t back = palette.Rgb(screen[35 * size.width() + x + 15]) & 0xffffff;
    // Within the palette's rounding: each channel within a cube step.
    for (int shift : {0, 8, 16})
      EXPECT_LE(std::abs(static_cast<int>((back >> shift) & 0xff) -
                         static_cast<int>((c.rgb >> shift) & 0xff)),
                26)
          << std::hex << c.rgb << " came back as " << back;
    x += 40;
  }
  // A read larger than the screen is cut to it, and does not end the process.
  std::vector<std::uint8_t> larger(static_cast<std::size_t>((size.width() + 64) * size.height()));
  EXPECT_TRUE(source->Grab(larger.data(), size.width() + 64, size.height()));
}

// A display that refuses the connection gives no screen and no injector, at once: the
// program does not wait for it (the remote desktop asks again at the next request).
TEST_F(X11ScreenTest, ADisplayThatCannotBeReachedGivesNothingAtOnce) {
  const std::string given = std::getenv("DISPLAY");
  // A display number no server of this machine listens on: its socket is not there.
  int free = 0;
  for (int n = 9000; n < 9100 && !free; ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) free = n;
  ASSERT_NE(free, 0);
  setenv("DISPLAY", (":" + std::to_string(free)).c_str(), 1);
  auto source = media::MakeX11ScreenSource();
  auto injector = media::MakeX11InputInjector();
  setenv("DISPLAY", given.c_str(), 1);
  EXPECT_FALSE(source);
  EXPECT_FALSE(injector);
}

TEST_F(X11ScreenTest, PlayedInputReachesAWindowOfTheDisplay) {
  auto injector = media::MakeX11InputInjector();
  ASSERT_TRUE(injector);
  ASSERT_TRUE(injector->Available());
  const Window target = Paint(100, 100, 80, 60, 0x2040c0);
  const QRect screen(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));

  // Nothing is played before it is enabled.
  injector->MoveTo(QPoint(5, 5), screen);
  injector->Enable();
  injector->MoveTo(QPoint(120, 130), screen);
  XSync(d, False);
  Window root, child;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
  EXPECT_EQ(QPoint(rx, ry), QPoint(120, 130));
  // Far outside the screen is held to its edge rather than wrapped.
  injector->MoveTo(QPoint(70000, -40000), screen);
  XSync(d, False);
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
  EXPECT_EQ(QPoint(rx, ry), QPoint(screen.width() - 1, 0));

  // A double click as the sharer plays it: two presses and two releases in the window.
  injector->MoveTo(QPoint(120, 130), screen);
  for (int i = 0; i < 2; ++i) {
    injector->Button(media::MouseButton::Left, true);
    injector->Button(media::MouseButton::Left, false);
  }
  EXPECT_EQ(Count(target, ButtonPress), 2);

  // A key and a button held when the sharing stops go up. The key is down on the display,
  // but not on the user's own keyboard.
  const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
  auto altDown = [&] {
    char keys[32] = {};
    XQueryKeymap(d, keys);
    return (keys[alt / 8] & (1 << (alt % 8))) != 0;
  };
  injector->Key(media::vk::Menu, 0x38, false, false);
  injector->Button(media::MouseButton::Right, true);
  XSync(d, False);
  EXPECT_TRUE(altDown());
  EXPECT_FALSE(injector->KeyDown(media::vk::Menu));
  injector->Disable();
  XSync(d, False);
  EXPECT_FALSE(altDown());
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
  EXPECT_EQ(mask & Button3Mask, 0u);
}

TEST(VirtualKeys, KeySymbolsOfVirtualKeys) {
  struct Case {
    std::uint8_t vk, scan;
    bool extended;
    unsigned long keysym;
  } cases[] = {
      {'A', 0x1e, false, XK_a},
      {'7', 0x08, false, XK_7},
      {media::vk::F1 + 4, 0, false, XK_F5},
      {media::vk::Left, 0x4b, true, XK_Left},
      {media::vk::Left, 0x4b, false, XK_KP_Left},
      {media::vk::Return, 0x1c, false, XK_Return},
      {media::vk::Return, 0x1c, true, XK_KP_Enter},
      {media::vk::Shift, 0x36, false, XK_Shift_R},
      {media::vk::Shift, 0x2a, false, XK_Shift_L},
      {media::vk::Control, 0x1d, true, XK_Control_R},
      {media::vk::Menu, 0x38, false, XK_Alt_L},
      {media::vk::Numpad0 + 3, 0x51, false, XK_KP_3},
      {media::vk::Oem4, 0x1a, false, XK_bracketleft},
      {0xff, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(media::KeysymOfVirtualKey(c.vk, c.scan, c.extended), c.keysym) << int(c.vk);
}

}  // namespace x11screen_test
