// The X server's screen and test extension, each on a connection of its own: Qt's connection
// stays Qt's, and the injector's is used under its own lock from any thread.
//
// The shared-memory images (libXext) and the test extension (libXtst) are loaded the first time
// a screen is shared, not at the program's start: a start that never shares would map them for
// nothing. Without libXext the screen is read through plain XGetImage; without libXtst no input
// can be played, as on a server that lacks the extension. libXi tells the user's own keyboards
// from the test extension's devices, through which the peer's keys are played.
// clang-format off
// Qt's headers come before Xlib's, whose macros (None, Bool...) would break them.
#include <QGuiApplication>
#include <QScreen>

#include "platform/media/inputinjector.h"
#include "platform/media/screenpalette.h"
#include "platform/media/screensource.h"
#include "platform/media/virtualkeys.h"
#include "platform/util/ondemandlibrary.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace media {

namespace x11screen_cpp {

std::string extensionFile = "libXext.so.6";
std::string testFile = "libXtst.so.6";
std::string inputFile = "libXi.so.6";

util::OnDemandLibrary& extensionLibrary() {
  static util::OnDemandLibrary library(extensionFile);
  return library;
}
util::OnDemandLibrary& testLibrary() {
  static util::OnDemandLibrary library(testFile);
  return library;
}
util::OnDemandLibrary& inputLibrary() {
  static util::OnDemandLibrary library(inputFile);
  return library;
}

// The functions taken from the two libraries; each set is all there or not used at all.
struct ShmFunctions {
  decltype(&XShmQueryVersion) queryVersion = nullptr;
  decltype(&XShmCreateImage) createImage = nullptr;
  decltype(&XShmAttach) attach = nullptr;
  decltype(&XShmDetach) detach = nullptr;
  decltype(&XShmGetImage) getImage = nullptr;
  bool complete() const { return queryVersion && createImage && attach && detach && getImage; }
};
struct TestFunctions {
  decltype(&XTestQueryExtension) queryExtension = nullptr;
  decltype(&XTestFakeMotionEvent) motion = nullptr;
  decltype(&XTestFakeButtonEvent) button = nullptr;
  decltype(&XTestFakeKeyEvent) key = nullptr;
  bool complete() const { return queryExtension && motion && button && key; }
};
struct InputFunctions {
  decltype(&XIQueryVersion) queryVersion = nullptr;
  decltype(&XIQueryDevice) queryDevice = nullptr;
  decltype(&XIFreeDeviceInfo) freeDeviceInfo = nullptr;
  decltype(&XIGetProperty) getProperty = nullptr;
  decltype(&XISelectEvents) selectEvents = nullptr;
  decltype(&XOpenDevice) openDevice = nullptr;
  decltype(&XCloseDevice) closeDevice = nullptr;
  decltype(&XQueryDeviceState) queryState = nullptr;
  decltype(&XFreeDeviceState) freeState = nullptr;
  bool complete() const {
    return queryVersion && queryDevice && freeDeviceInfo && getProperty && selectEvents &&
           openDevice && closeDevice && queryState && freeState;
  }
};

const ShmFunctions* shmFunctions() {
  static const ShmFunctions f = [] {
    util::OnDemandLibrary& l = extensionLibrary();
    ShmFunctions s;
    s.queryVersion = reinterpret_cast<decltype(s.queryVersion)>(l.Symbol("XShmQueryVersion"));
    s.createImage = reinterpret_cast<decltype(s.createImage)>(l.Symbol("XShmCreateImage"));
    s.attach = reinterpret_cast<decltype(s.attach)>(l.Symbol("XShmAttach"));
    s.detach = reinterpret_cast<decltype(s.detach)>(l.Symbol("XShmDetach"));
    s.getImage = reinterpret_cast<decltype(s.getImage)>(l.Symbol("XShmGetImage"));
    return s;
  }();
  return f.complete() ? &f : nullptr;
}
const TestFunctions* testFunctions() {
  static const TestFunctions f = [] {
    util::OnDemandLibrary& l = testLibrary();
    TestFunctions t;
    t.queryExtension =
        reinterpret_cast<decltype(t.queryExtension)>(l.Symbol("XTestQueryExtension"));
    t.motion = reinterpret_cast<decltype(t.motion)>(l.Symbol("XTestFakeMotionEvent"));
    t.button = reinterpret_cast<decltype(t.button)>(l.Symbol("XTestFakeButtonEvent"));
    t.key = reinterpret_cast<decltype(t.key)>(l.Symbol("XTestFakeKeyEvent"));
    return t;
  }();
  return f.complete() ? &f : nullptr;
}
const InputFunctions* inputFunctions() {
  static const InputFunctions f = [] {
    util::OnDemandLibrary& l = inputLibrary();
    InputFunctions i;
    i.queryVersion = l.Get<std::remove_pointer_t<decltype(i.queryVersion)>>("XIQueryVersion");
    i.queryDevice = l.Get<std::remove_pointer_t<decltype(i.queryDevice)>>("XIQueryDevice");
    i.freeDeviceInfo = l.Get<std::remove_pointer_t<decltype(i.freeDeviceInfo)>>("XIFreeDeviceInfo");
    i.getProperty = l.Get<std::remove_pointer_t<decltype(i.getProperty)>>("XIGetProperty");
    i.selectEvents = l.Get<std::remove_pointer_t<decltype(i.selectEvents)>>("XISelectEvents");
    i.openDevice = l.Get<std::remove_pointer_t<decltype(i.openDevice)>>("XOpenDevice");
    i.closeDevice = l.Get<std::remove_pointer_t<decltype(i.closeDevice)>>("XCloseDevice");
    i.queryState = l.Get<std::remove_pointer_t<decltype(i.queryState)>>("XQueryDeviceState");
    i.freeState = l.Get<std::remove_pointer_t<decltype(i.freeState)>>("XFreeDeviceState");
    return i;
  }();
  return f.complete() ? &f : nullptr;
}

// A failed request (the root shrank under a read, a key code the server lacks) must not end
// the process as Xlib's default handler does: it is counted and the caller looks.
std::atomic<int> errors{0};
int countError(Display*, XErrorEvent*) {
  ++errors;
  return 0;
}
std::once_flag handlerOnce;
void installHandler() {
  std::call_once(handlerOnce, [] { XSetErrorHandler(countError); });
}

Display* open() {
  installHandler();
  return XOpenDisplay(nullptr);
}

int shiftOf(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

class X11ScreenSource : public ScreenSource {
 public:
  explicit X11ScreenSource(Display* d) : d_(d), xshm_(shmFunctions()) {
    int major = 0, minor = 0;
    Bool pixmaps = False;
    shm_ = xshm_ && xshm_->queryVersion(d_, &major, &minor, &pixmaps) == True;
  }
  ~X11ScreenSource() override {
    freeShm();
    XCloseDisplay(d_);
  }

  QRect Area() override {
    const int s = DefaultScreen(d_);
    const QRect root(0, 0, DisplayWidth(d_, s), DisplayHeight(d_, s));
    // The primary monitor as the program's own windows know it (on this X server only).
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"))
      if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const qreal r = primary->devicePixelRatio();
        const QRect g = primary->geometry();
        const QRect device(QPoint(qRound(g.x() * r), qRound(g.y() * r)),
                           QSize(qRound(g.width() * r), qRound(g.height() * r)));
        const QRect area = device & root;
        if (!area.isEmpty()) return area;
      }
    return root;
  }

  bool Grab(std::uint8_t* indices, int width, int height) override {
    if (width <= 0 || height <= 0) return false;
    // Only what the root has now is read: a request past its edge fails as a whole.
    Window root = DefaultRootWindow(d_), rootOut = 0;
    int x = 0, y = 0;
    unsigned rw = 0, rh = 0, border = 0, depth = 0;
    if (!XGetGeometry(d_, root, &rootOut, &x, &y, &rw, &rh, &border, &depth)) return false;
    const QRect area = Area();
    const int w = std::min<int>(width, static_cast<int>(rw) - area.x());
    const int h = std::min<int>(height, static_cast<int>(rh) - area.y());
    std::memset(indices, 0, static_cast<std::size_t>(width) * height);
    if (w <= 0 || h <= 0) return false;
    const int before = errors.load();
    XImage* image = shm_ ? grabShm(root, area.topLeft(), w, h) : nullptr;
    const bool shared = image != nullptr;
    if (!image) image = XGetImage(d_, root, area.x(), area.y(), w, h, AllPlanes, ZPixmap);
    XSync(d_, False);
    if (!image || errors.load() != before) {
      if (image && !shared) XDestroyImage(image);
      return false;
    }
    convert(image, indices, width, w, h);
    if (!shared) XDestroyImage(image);
    return true;
  }

 private:
  XImage* grabShm(Window root, QPoint from, int w, int h) {
    if (!shmImage_ || shmW_ != w || shmH_ != h) {
      freeShm();
      const int s = DefaultScreen(d_);
      shmImage_ = xshm_->createImage(d_, DefaultVisual(d_, s), DefaultDepth(d_, s), ZPixmap,
                                     nullptr, &shmInfo_, w, h);
      if (!shmImage_) return disableShm();
      shmInfo_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shmImage_->bytes_per_line) * h,
                              IPC_CREAT | 0600);
      if (shmInfo_.shmid < 0) return disableShm();
      shmInfo_.shmaddr = shmImage_->data = static_cast<char*>(shmat(shmInfo_.shmid, nullptr, 0));
      shmInfo_.readOnly = False;
      const int before = errors.load();
      const bool attached = xshm_->attach(d_, &shmInfo_) && (XSync(d_, False), errors == before);
      // Marked for removal at once: it goes when the last user detaches, a crash included.
      shmctl(shmInfo_.shmid, IPC_RMID, nullptr);
      if (!attached) return disableShm();
      attached_ = true;
      shmW_ = w;
      shmH_ = h;
    }
    if (!xshm_->getImage(d_, root, shmImage_, from.x(), from.y(), AllPlanes)) return nullptr;
    return shmImage_;
  }

  XImage* disableShm() {
    freeShm();
    shm_ = false;
    return nullptr;
  }

  void freeShm() {
    if (!shmImage_) return;
    if (attached_) xshm_->detach(d_, &shmInfo_);
    if (shmInfo_.shmaddr && shmInfo_.shmaddr != reinterpret_cast<char*>(-1))
      shmdt(shmInfo_.shmaddr);
    shmImage_->data = nullptr;
    XDestroyImage(shmImage_);
    shmImage_ = nullptr;
    attached_ = false;
    shmInfo_ = {};
  }

  static void convert(XImage* image, std::uint8_t* out, int stride, int w, int h) {
    const ScreenPalette& palette = ScreenPalette::Get();
    const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask),
              bs = shiftOf(image->blue_mask);
    const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                      image->green_mask == 0xff00 && image->blue_mask == 0xff &&
                      image->byte_order == LSBFirst;
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = out + static_cast<std::size_t>(y) * stride;
      if (fast) {
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = src[x];
          row[x] = palette.IndexOf(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff);
        }
        continue;
      }
      for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        row[x] = palette.IndexOf(static_cast<std::uint8_t>((p & image->red_mask) >> rs),
                                 static_cast<std::uint8_t>((p & image->green_mask) >> gs),
                                 static_cast<std::uint8_t>((p & image->blue_mask) >> bs));
      }
    }
  }

  Display* d_;
  const ShmFunctions* xshm_;
  bool shm_ = false;
  XImage* shmImage_ = nullptr;
  XShmSegmentInfo shmInfo_{};
  bool attached_ = false;
  int shmW_ = 0, shmH_ = 0;
};

class X11InputInjector : public InputInjector {
 public:
  explicit X11InputInjector(Display* d) : d_(d), xtest_(testFunctions()) {
    int event = 0, error = 0, major = 0, minor = 0;
    available_ = xtest_ && xtest_->queryExtension(d_, &event, &error, &major, &minor) == True;
    // The test extension marks its devices (the server's "XTEST Device" property).
    if (const InputFunctions* xi = inputFunctions()) {
      // 2.2: raw events come whatever grabs other clients hold.
      int firstEvent = 0, firstError = 0, xiMajor = 2, xiMinor = 2;
      testDeviceAtom_ = XInternAtom(d_, "XTEST Device", True);
      if (XQueryExtension(d_, "XInputExtension", &xiOpcode_, &firstEvent, &firstError) &&
          xi->queryVersion(d_, &xiMajor, &xiMinor) == Success && testDeviceAtom_ != 0)
        xi_ = xi;
    }
  }
  ~X11InputInjector() override {
    Disable();
    XCloseDisplay(d_);
  }
  bool Available() const override { return available_; }

  bool KeyDown(std::uint8_t virtualKey) override {
    std::lock_guard lock(mu_);
    // Asked on every tick while sharing: the pointer's events do not pile up unread.
    readPointerEvents();
    char keys[32] = {};
    // The keys the peer plays come through the test extension's own keyboard and act on the
    // display as the user's would; only the user's keyboards count here. Without the input
    // extension the two cannot be told apart and the display's keys are all there is.
    if (!ownKeys(keys)) XQueryKeymap(d_, keys);
    // Either key of a pair counts (left or right Alt).
    for (bool extended : {false, true}) {
      const unsigned long sym = KeysymOfVirtualKey(virtualKey, 0, extended);
      const KeyCode code = sym ? XKeysymToKeycode(d_, sym) : 0;
      if (code && (keys[code / 8] & (1 << (code % 8)))) return true;
    }
    return false;
  }

 protected:
  void PlayMotion(int x, int y) override {
    std::lock_guard lock(mu_);
    if (!available_) return;
    xtest_->motion(d_, DefaultScreen(d_), x, y, CurrentTime);
    // Played, not only sent, when this returns: what anybody asks the server afterwards (the
    // pointer, the key map, a window's events) already sees it, and a stop's releases are
    // done before the stop ends.
    XSync(d_, False);
  }
  void PlayButton(int button, bool down) override {
    std::lock_guard lock(mu_);
    if (!available_) return;
    xtest_->button(d_, static_cast<unsigned>(button), down, CurrentTime);
    XSync(d_, False);
  }
  bool UserPointerBusy() override {
    std::lock_guard lock(mu_);
    readPointerEvents();
    return userPointerAt_ && std::chrono::steady_clock::now() - *userPointerAt_ <
                                 std::chrono::milliseconds(kUserPointerHoldMs);
  }
  void Playing(bool on) override {
    std::lock_guard lock(mu_);
    if (!xi_) return;
    // The raw events of every pointer, the test extension's too, and the changes of the
    // device list (a device's number may then name another).
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
      XISetMask(bits, XI_RawMotion);
      XISetMask(bits, XI_RawButtonPress);
      XISetMask(bits, XI_RawButtonRelease);
      XISetMask(bits, XI_HierarchyChanged);
    }
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof(bits)), bits};
    xi_->selectEvents(d_, DefaultRootWindow(d_), &mask, 1);
    // Nothing of a sharing is left to read into the next.
    XSync(d_, True);
    userPointerAt_.reset();
    testSources_.clear();
  }
  bool PlayKey(std::uint8_t vk, std::uint8_t scan, bool extended, bool down) override {
    std::lock_guard lock(mu_);
    if (!available_) return false;
    const unsigned long sym = KeysymOfVirtualKey(vk, scan, extended);
    unsigned code = sym ? XKeysymToKeycode(d_, sym) : 0;
    // A key the table lacks goes by its scan code, which is the server's key code less 8.
    if (!code && scan && !extended) code = scan + 8u;
    if (code < 8 || code > 255) return false;
    xtest_->key(d_, code, down, CurrentTime);
    XSync(d_, False);
    return true;
  }

 private:
  // The keys down on the display's keyboards other than the test extension's (any program's
  // played keys go through those), or false when the input extension is not there.
  bool ownKeys(char keys[32]) {
    if (!xi_) return false;
    int count = 0;
    XIDeviceInfo* devices = xi_->queryDevice(d_, XIAllDevices, &count);
    if (!devices) return false;
    for (int i = 0; i < count; ++i) {
      const XIDeviceInfo& device = devices[i];
      if (device.use != XISlaveKeyboard || !device.enabled || testDevice(device.deviceid)) continue;
      XDevice* opened = xi_->openDevice(d_, static_cast<XID>(device.deviceid));
      if (!opened) continue;
      if (XDeviceState* state = xi_->queryState(d_, opened)) {
        auto* c = state->data;
        for (int k = 0; k < state->num_classes; ++k) {
          if (c->c_class == KeyClass) {
            const auto* held = reinterpret_cast<const XKeyState*>(c);
            for (int b = 0; b < 32; ++b) keys[b] |= held->keys[b];
          }
          c = reinterpret_cast<XInputClass*>(reinterpret_cast<char*>(c) + c->length);
        }
        xi_->freeState(state);
      }
      xi_->closeDevice(d_, opened);
    }
    xi_->freeDeviceInfo(devices);
    // A keyboard unplugged between the list and its query fails alone (the error is counted).
    XSync(d_, False);
    return true;
  }

  // Notes when a pointer of the user's own last moved or clicked.
  void readPointerEvents() {
    if (!xi_) return;
    while (XPending(d_)) {
      XEvent e;
      XNextEvent(d_, &e);
      XGenericEventCookie& c = e.xcookie;
      if (c.type != GenericEvent || c.extension != xiOpcode_ || !XGetEventData(d_, &c)) continue;
      if (c.evtype == XI_HierarchyChanged) {
        testSources_.clear();
      } else {
        const auto* raw = static_cast<const XIRawEvent*>(c.data);
        // Each move comes from its device and again from the master it is attached to.
        if (raw->deviceid == raw->sourceid && !testSource(raw->sourceid))
          userPointerAt_ = std::chrono::steady_clock::now();
      }
      XFreeEventData(d_, &c);
    }
  }
  bool testSource(int id) {
    const auto known = testSources_.find(id);
    if (known != testSources_.end()) return known->second;
    return testSources_[id] = testDevice(id);
  }

  bool testDevice(int id) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool marked = xi_->getProperty(d_, id, testDeviceAtom_, 0, 1, False, AnyPropertyType,
                                         &type, &format, &items, &after, &data) == Success &&
                        data && items > 0 && format == 8 && data[0] != 0;
    if (data) XFree(data);
    return marked;
  }

  std::mutex mu_;
  Display* d_;
  const TestFunctions* xtest_;
  const InputFunctions* xi_ = nullptr;
  int xiOpcode_ = 0;
  Atom testDeviceAtom_ = 0;
  std::optional<std::chrono::steady_clock::time_point> userPointerAt_;
  std::map<int, bool> testSources_;
  bool available_ = false;
};

}  // namespace x11screen_cpp

std::unique_ptr<ScreenSource> MakeX11ScreenSource() {
  Display* d = x11screen_cpp::open();
  if (!d) return nullptr;
  return std::make_unique<x11screen_cpp::X11ScreenSource>(d);
}

void UseX11ExtensionFiles(std::string extension, std::string test, std::string input) {
  x11screen_cpp::extensionFile = std::move(extension);
  x11screen_cpp::testFile = std::move(test);
  if (!input.empty()) x11screen_cpp::inputFile = std::move(input);
}

std::unique_ptr<InputInjector> MakeX11InputInjector() {
  Display* d = x11screen_cpp::open();
  if (!d) return nullptr;
  return std::make_unique<x11screen_cpp::X11InputInjector>(d);
}

}  // namespace media
