// The work area as a window manager publishes it on the X server (_NET_WORKAREA), read from
// the X server that xvfb-run provides; skipped only where no X server was given (DISPLAY
// unset): one that was given and cannot be reached is a failure.
#include "platform/vcl/x11desktop.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/vcl/fakedesktop.h"

namespace x11desktop_test {

class NetWorkAreaTest : public ::testing::Test {
 protected:
  // One connection stays open for the whole suite, so that a server that resets when its last
  // client leaves is never in the middle of a reset when a case connects.
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY")) held = xcb_connect(nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    if (held) xcb_disconnect(held);
    held = nullptr;
  }
  static inline xcb_connection_t* held = nullptr;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c))
        << "the X server " << std::getenv("DISPLAY") << " cannot be reached";
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    workArea = atom("_NET_WORKAREA");
    currentDesktop = atom("_NET_CURRENT_DESKTOP");
  }
  void TearDown() override {
    if (!c) return;
    if (root) {
      xcb_delete_property(c, root, workArea);
      xcb_delete_property(c, root, currentDesktop);
      xcb_flush(c);
    }
    xcb_disconnect(c);
  }
  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r->atom;
    free(r);
    return a;
  }
  void set(xcb_atom_t property, const std::vector<uint32_t>& values) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, property, XCB_ATOM_CARDINAL, 32,
                        static_cast<uint32_t>(values.size()), values.data());
    xcb_aux_sync();
  }
  void xcb_aux_sync() { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t workArea = 0, currentDesktop = 0;
};

TEST_F(NetWorkAreaTest, TheCurrentDesktopsAreaIsRead) {
  xcb_delete_property(c, root, workArea);
  xcb_delete_property(c, root, currentDesktop);
  xcb_aux_sync();
  EXPECT_FALSE(vcl::NetWorkArea(c).has_value());  // no window manager said anything

  set(workArea, {0, 0, 1280, 984});
  EXPECT_EQ(vcl::NetWorkArea(c), QRect(0, 0, 1280, 984));
  // One area per virtual desktop; the current one counts.
  set(workArea, {0, 0, 1280, 984, 0, 30, 1280, 994});
  set(currentDesktop, {1});
  EXPECT_EQ(vcl::NetWorkArea(c), QRect(0, 30, 1280, 994));
  // A current desktop without an area of its own, or an empty area: none.
  set(currentDesktop, {2});
  EXPECT_FALSE(vcl::NetWorkArea(c).has_value());
  set(currentDesktop, {0});
  set(workArea, {0, 0, 0, 0});
  EXPECT_FALSE(vcl::NetWorkArea(c).has_value());
  EXPECT_FALSE(vcl::NetWorkArea(nullptr).has_value());
}

TEST(Desktop, AFakeIsSetForItsScopeOnly) {
  vcl::Desktop* before = &vcl::desktop();
  {
    vcl::ScopedDesktop scoped(
        std::make_unique<vcl::FakeDesktop>(QRect(0, 0, 640, 480), QRect(0, 0, 640, 440)));
    EXPECT_EQ(vcl::desktop().WorkArea(nullptr), QRect(0, 0, 640, 440));
    EXPECT_NE(&vcl::desktop(), before);
  }
  EXPECT_EQ(&vcl::desktop(), before);
}

// The title font of openbox's configuration: the active window's, with openbox's own
// defaults (sans, 8 points, normal) for what the file leaves out.
TEST(OpenboxTitleFont, ReadsTheActiveWindowsFont) {
  const QByteArray head = R"(<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><theme><name>Clearlooks</name>)";
  const QByteArray tail = "</theme></openbox_config>";
  const struct {
    const char* what;
    QByteArray fonts;
    const char* family;
    int points;
    bool bold, italic;
  } cases[] = {
      {"as it comes",
       R"(<font place="ActiveWindow"><name>sans</name><size>8</size><weight>bold</weight>
          <slant>normal</slant></font>
          <font place="InactiveWindow"><name>serif</name><size>20</size></font>)",
       "sans", 8, true, false},
      {"inactive first",
       R"(<font place="InactiveWindow"><size>20</size></font>
          <font place="ActiveWindow"><name>DejaVu Serif</name><size>13</size>
          <slant>italic</slant></font>)",
       "DejaVu Serif", 13, false, true},
      {"parts left out", R"(<font place="ActiveWindow"><weight>bold</weight></font>)", "sans", 8,
       true, false},
      {"a size out of range", R"(<font place="ActiveWindow"><size>100000</size></font>)", "sans",
       8, false, false},
  };
  for (const auto& c : cases) {
    const std::optional<QFont> font = vcl::OpenboxTitleFont(head + c.fonts + tail);
    ASSERT_TRUE(font.has_value()) << c.what;
    EXPECT_EQ(font->family(), QString::fromLatin1(c.family)) << c.what;
    EXPECT_EQ(font->pointSize(), c.points) << c.what;
    EXPECT_EQ(font->bold(), c.bold) << c.what;
    EXPECT_EQ(font->italic(), c.italic) << c.what;
  }
  // No font for the active window, a font elsewhere than in the theme, a broken file.
  for (const QByteArray& config :
       {head + R"(<font place="InactiveWindow"><size>9</size></font>)" + tail,
        QByteArray(R"(<openbox_config><menu><font place="ActiveWindow"/></menu></openbox_config>)"),
        head + R"(<font place="ActiveWindow"><size>9</size>)", QByteArray()})
    EXPECT_FALSE(vcl::OpenboxTitleFont(config).has_value()) << config.toStdString();
}

}  // namespace x11desktop_test
