#pragma once
// A shared screen during a call: one side asks ("Rr"), the other's user agrees and that side
// shares its screen (grabs it on each capture tick and sends updates) while it plays the
// viewer's mouse and keys; the asking side shows the updates in its viewer. Either side stops.
//
// States of one process: idle, requested (our "Rr" unanswered), asked (the question is open),
// sharing, viewing; never sharing and viewing at once. No widget: the world outside comes
// through a RemoteDesktopPort, the screen through a ScreenSource, input through an
// InputInjector. Main thread, except InjectMouseEvent, which the peer session's thread calls.
#include <QPoint>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "client/remote/remotecommands.h"
#include "client/remote/screentiles.h"
#include "platform/media/inputinjector.h"
#include "platform/media/screensource.h"

class RemoteDesktopPort;
class ScreenEncoder;
class ScreenDecoder;

// A tick is skipped while more than this many bytes wait for the peer (not the first update).
inline constexpr std::size_t kScreenQueueLimit = 28000;

class RemoteDesktop {
 public:
  RemoteDesktop(RemoteDesktopPort& port, std::shared_ptr<media::ScreenSource> source,
                std::shared_ptr<media::InputInjector> injector);
  ~RemoteDesktop();

  // Opens the display's screen and input again. A display that could not be had (the X server
  // refused the connection, or offers no test extension) is asked for once more at the next
  // request to share, not before: one refused connection then refuses that request alone, not
  // every request of the run, and nothing waits on the main thread for a server to come back.
  using DisplayOpener = std::function<void(std::shared_ptr<media::ScreenSource>& source,
                                           std::shared_ptr<media::InputInjector>& injector)>;
  void SetDisplayOpener(DisplayOpener open) { reopen_ = std::move(open); }

  bool Sharing() const { return sharing_.load(); }
  bool Viewing() const { return viewing_.load(); }
  bool Requested() const { return requested_; }
  bool Asking() const { return asking_; }

  // The call window's button: requests the peer's screen, or stops sharing or viewing.
  void RemoteControl();
  // A received 'R' command's body.
  void CommandReceived(const char* body, std::int32_t n);
  // A received ScreenUpdate.
  void ScreenReceived(const char* update, std::size_t n);
  // Timer item 2, and once when sharing starts.
  void CaptureTick();
  // Alt+9 on the sharing side.
  void StopByHotKey();
  // Whether Alt and 9 are down on the whole display while the screen is shared.
  bool HotKeyHeld();

  // The call's start and end.
  void CallUp();
  void CallDown();

  // Plays a mouse command while sharing (any thread; nothing otherwise).
  void InjectMouseEvent(std::int32_t x, std::int32_t y, std::uint32_t message);
  // Plays a key command while sharing.
  void InjectKeyEvent(const RemoteKey& key);

  // The viewer's own input: mouse messages and keys at its picture's coordinates.
  void ViewerMouse(std::uint32_t message, QPoint at);
  void ViewerKey(const RemoteKey& key);
  // The viewer window was closed by its user.
  void ViewerClosed();

  void OpenScreenServer();
  void CloseScreenServer();
  void OpenScreenViewer(int width, int height);
  void CloseScreenViewer();

 private:
  void Asked();
  void Accepted(std::uint16_t width, std::uint16_t height);
  void StopBoth();
  bool CanShare();
  void ShareTick(std::size_t queued);
  void ViewTick();

  RemoteDesktopPort& port_;
  std::shared_ptr<media::ScreenSource> source_;
  std::shared_ptr<media::InputInjector> injector_;
  DisplayOpener reopen_;

  std::atomic<bool> sharing_{false};
  std::atomic<bool> viewing_{false};
  bool requested_ = false;
  bool asking_ = false;
  bool firstUpdate_ = false;
  int captureBusy_ = 0;
  // Counts the call ends, so that an answer given after one starts nothing.
  unsigned callEnds_ = 0;
  ScreenGeometry geometry_;
  // The shared area on the own display (read by the peer session's thread).
  std::atomic<int> areaX_{0}, areaY_{0}, areaWidth_{0}, areaHeight_{0};
  std::unique_ptr<ScreenEncoder> encoder_;
  std::unique_ptr<ScreenDecoder> decoder_;
  media::PaletteBytes palette_{};
  std::optional<QPoint> lastPointer_;
};
