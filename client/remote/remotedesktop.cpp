/*
 * Runs one side of a shared screen in a call. As the asker it sends a request and opens a viewer
 * when the answer comes; as the sharer it asks the user, accepts with its screen size and streams
 * encoded updates. The flags requested_, asking_, sharing_ and viewing_ keep to one exchange at a
 * time. CommandReceived dispatches the peer's commands, and CaptureTick drives ShareTick or
 * ViewTick. CallUp and CallDown clear the state, and everything outside goes through the port.
 */
#include "client/remote/remotedesktop.h"

#include "client/calls/peerchannel.h"
#include "client/remote/remotedesktopport.h"
#include "client/remote/screendecoder.h"
#include "client/remote/screenencoder.h"
#include "client/video/videostate.h"
#include "platform/media/virtualkeys.h"

RemoteDesktop::RemoteDesktop(RemoteDesktopPort& port, std::shared_ptr<media::ScreenSource> source,
                             std::shared_ptr<media::InputInjector> injector)
    : port_(port), source_(std::move(source)), injector_(std::move(injector)) {}

RemoteDesktop::~RemoteDesktop() {
  // Closing the server also disables the injector and clears the mouse injector hook.
  if (sharing_) CloseScreenServer();
}

void RemoteDesktop::RemoteControl() {
  if (port_.Players() < 2) return;
  // The button toggles: while a screen is open, a click ends both sides and tells the peer.
  if (sharing_ || viewing_) {
    StopBoth();
    port_.SendCommand(RemoteStopCommand());
    return;
  }
  // One question or request at a time: the answer re-enables the button.
  if (requested_ || asking_) return;
  // If the request did not go out, nothing is marked as requested and the button stays enabled.
  if (!port_.SendCommand(RemoteRequestCommand())) return;
  requested_ = true;
  port_.EnableButton(false);
}

void RemoteDesktop::CommandReceived(const char* body, std::int32_t n) {
  const std::optional<RemoteCommand> c = ReadRemoteCommand(body, n);
  if (!c) return;
  switch (c->kind) {
    case RemoteCommandKind::Request:
      Asked();
      break;
    case RemoteCommandKind::Accept:
      Accepted(c->width, c->height);
      break;
    case RemoteCommandKind::Refuse:
      // Only an answer to our own request: a peer's "no" to nothing shows nothing.
      if (!requested_) break;
      requested_ = false;
      port_.EnableButton(true);
      port_.Notice(89);  // the peer refused
      break;
    case RemoteCommandKind::Stop:
      StopBoth();
      break;
    case RemoteCommandKind::Palette:
      // The palette is kept even without a decoder, so a viewer opened later starts with it.
      palette_ = c->palette;
      if (decoder_) decoder_->SetPalette(palette_);
      break;
    case RemoteCommandKind::Mouse:
      InjectMouseEvent(c->mouse.x, c->mouse.y, c->mouse.message);
      break;
    case RemoteCommandKind::Key:
      InjectKeyEvent(c->key);
      break;
  }
}

bool RemoteDesktop::CanShare() {
  const auto had = [this] { return source_ && injector_ && injector_->Available(); };
  // Only while nothing is shared: the peer session's thread reads the injector then.
  if (!had() && reopen_ && !sharing_) reopen_(source_, injector_);
  if (!had()) return false;
  const QSize s = source_->Size();
  // The same geometry check Accepted applies to the size the peer receives.
  return ScreenGeometry::Of(s.width(), s.height()).has_value();
}

void RemoteDesktop::Asked() {
  // Whoever is busy with a screen, or waits for its own answer, refuses at once: unanswered,
  // the asker's button would stay disabled, and two users asking each other at the same time
  // would otherwise both end up sharing.
  if (sharing_ || viewing_ || requested_ || asking_ || !CanShare()) {
    port_.SendCommand(RemoteRefuseCommand());
    return;
  }
  asking_ = true;
  // AskToShare returns with the user's answer. Meanwhile asking_ makes other requests be refused,
  // and a changed callEnds_ shows that CallDown ran in between.
  const unsigned callEndsBefore = callEnds_;
  const bool yes = port_.AskToShare();
  asking_ = false;
  // The call may have ended, or another screen begun, while the question was open.
  if (callEnds_ != callEndsBefore || !port_.InCall() || port_.Players() < 2) return;
  if (sharing_ || viewing_) return;
  if (!yes || !CanShare()) {
    port_.SendCommand(RemoteRefuseCommand());
    return;
  }
  const QSize s = source_->Size();
  port_.SendCommand(RemoteAcceptCommand(static_cast<std::uint16_t>(s.width()),
                                        static_cast<std::uint16_t>(s.height())));
  OpenScreenServer();
}

void RemoteDesktop::Accepted(std::uint16_t width, std::uint16_t height) {
  // A viewer opens only for the screen we asked for: an answer nobody waits for would put a
  // window in front of the user whose keys all go to the peer.
  if (!requested_) return;
  // Any answer to our request re-enables the button, even one that opens no viewer below.
  requested_ = false;
  port_.EnableButton(true);
  if (sharing_ || viewing_) return;
  if (!ScreenGeometry::Of(width, height)) {
    // A screen no viewer can show: the sharer is told to stop rather than left sending.
    port_.SendCommand(RemoteStopCommand());
    return;
  }
  OpenScreenViewer(width, height);
}

void RemoteDesktop::StopBoth() {
  port_.CloseViewer();
  if (sharing_) CloseScreenServer();
  if (viewing_) CloseScreenViewer();
}

void RemoteDesktop::OpenScreenServer() {
  if (!source_ || !injector_) return;
  // The area is kept in members read with load() by InjectMouseEvent, which can also be reached
  // through the mouse injector hook.
  const QRect area = source_->Area();
  const std::optional<ScreenGeometry> g = ScreenGeometry::Of(area.width(), area.height());
  if (!g) return;
  port_.Trace(QStringLiteral("rcsOpen"), false);
  geometry_ = *g;
  encoder_ = std::make_unique<ScreenEncoder>(geometry_);
  areaX_ = area.x();
  areaY_ = area.y();
  areaWidth_ = area.width();
  areaHeight_ = area.height();
  // The first tick then sends the palette and a first update whatever the queue holds.
  firstUpdate_ = true;
  injector_->Enable();
  sharing_ = true;
  Video.screenShared = true;
  SetRemoteMouseInjector([this](std::uint32_t message, std::int32_t x, std::int32_t y) {
    InjectMouseEvent(x, y, message);
  });
  port_.ShowSharingMark(true);
  // The first capture happens at once instead of waiting for the next tick.
  CaptureTick();
}

void RemoteDesktop::CloseScreenServer() {
  // sharing_ is cleared first, so mouse and key events arriving from now on do nothing.
  sharing_ = false;
  SetRemoteMouseInjector(nullptr);
  // What the viewer held down when the sharing ended goes up again.
  if (injector_) injector_->Disable();
  Video.screenShared = false;
  port_.ShowSharingMark(false);
  encoder_.reset();
}

void RemoteDesktop::OpenScreenViewer(int width, int height) {
  const std::optional<ScreenGeometry> g = ScreenGeometry::Of(width, height);
  if (!g) return;
  port_.Trace(QStringLiteral("rccOpen"), false);
  geometry_ = *g;
  decoder_ = std::make_unique<ScreenDecoder>(geometry_);
  decoder_->SetPalette(palette_);
  firstUpdate_ = true;
  // Cleared so the first pointer position of this viewing is sent even if it matches the previous
  // one.
  lastPointer_.reset();
  viewing_ = true;
  port_.OpenViewer(width, height);
}

void RemoteDesktop::CloseScreenViewer() {
  viewing_ = false;
  decoder_.reset();
}

void RemoteDesktop::ViewerClosed() {
  // Closed while still viewing: the sharer is told to stop. When viewing_ is already false,
  // nothing is sent.
  if (viewing_) port_.SendCommand(RemoteStopCommand());
  CloseScreenViewer();
}

void RemoteDesktop::CaptureTick() {
  if (!port_.InCall() || port_.Players() < 1 || !(sharing_ || viewing_)) return;
  // When the port reports no queue size, the tick does nothing.
  const std::optional<std::size_t> queued = port_.QueuedBytes();
  if (!queued) return;
  // Guards against a tick starting while another is running: that tick just returns.
  if (captureBusy_) return;
  captureBusy_ = 1;
  if (sharing_)
    ShareTick(*queued);
  else
    ViewTick();
  captureBusy_ = 0;
}

void RemoteDesktop::ShareTick(std::size_t queued) {
  // While more than kScreenQueueLimit bytes wait, updates are skipped so the queue can drain. Only
  // the first update goes out regardless.
  if (queued > kScreenQueueLimit && !firstUpdate_) return;
  if (!source_->Grab(encoder_->Screen(), geometry_.width, geometry_.height)) return;
  if (firstUpdate_) port_.SendCommand(RemotePaletteCommand(media::ScreenPalette::Get().Bytes()));
  const std::optional<QByteArray> update = encoder_->Encode(firstUpdate_);
  // Without an update firstUpdate_ stays set, so the next tick sends the palette and a first
  // update again.
  if (!update) return;
  firstUpdate_ = false;
  port_.SendScreen(*update);
}

void RemoteDesktop::ViewTick() {
  const std::optional<QPoint> at = port_.ViewerPointer();
  if (!at) return;
  if (at->x() < 0 || at->y() < 0 || at->x() >= geometry_.width || at->y() >= geometry_.height)
    return;
  // An unmoved pointer is not sent again: a pointer resting at (10, 20) sends one move.
  if (lastPointer_ == at) return;
  lastPointer_ = at;
  port_.SendCommand(RemoteMouseCommandBody(RemoteMouseMove, at->x(), at->y()));
}

void RemoteDesktop::ScreenReceived(const char* update, std::size_t n) {
  if (!viewing_ || !decoder_) return;
  port_.Trace(QStringLiteral("Remote Screen Length: %1 Bytes.").arg(n), true);
  if (!decoder_->Apply(update, n)) return;
  firstUpdate_ = decoder_->FirstUpdate();
  port_.ShowScreen(decoder_->Image());
}

void RemoteDesktop::InjectMouseEvent(std::int32_t x, std::int32_t y, std::uint32_t message) {
  if (!sharing_ || !injector_) return;
  // Coordinates are relative to the shared area, which MoveTo gets so it can place them.
  const QRect area(areaX_.load(), areaY_.load(), areaWidth_.load(), areaHeight_.load());
  using media::MouseButton;
  auto at = [&] { injector_->MoveTo(QPoint(x, y), area); };
  switch (message) {
    case RemoteMouseMove:
      at();
      break;
    case RemoteLeftDown:
    case RemoteLeftUp:
      at();
      injector_->Button(MouseButton::Left, message == RemoteLeftDown);
      break;
    case RemoteLeftDoubleClick:
      at();
      // A double click is sent as two full down-and-up clicks at the pointer position.
      for (int i = 0; i < 2; ++i) {
        injector_->Button(MouseButton::Left, true);
        injector_->Button(MouseButton::Left, false);
      }
      break;
    case RemoteRightDown:
    case RemoteRightUp:
      at();
      injector_->Button(MouseButton::Right, message == RemoteRightDown);
      break;
    default:
      break;
  }
}

void RemoteDesktop::InjectKeyEvent(const RemoteKey& key) {
  if (!sharing_ || !injector_) return;
  // For example, flags 3 is an extended key going up.
  injector_->Key(key.virtualKey, key.scanCode, (key.flags & kRemoteKeyExtended) != 0,
                 (key.flags & kRemoteKeyUp) != 0);
}

void RemoteDesktop::ViewerMouse(std::uint32_t message, QPoint at) {
  if (!viewing_ || !port_.InCall()) return;
  port_.SendCommand(RemoteMouseCommandBody(message, at.x(), at.y()));
}

void RemoteDesktop::ViewerKey(const RemoteKey& key) {
  if (!viewing_ || !port_.InCall()) return;
  port_.SendCommand(RemoteKeyCommand(key));
}

void RemoteDesktop::StopByHotKey() {
  if (port_.Players() < 2 || !sharing_) return;
  StopBoth();
  port_.SendCommand(RemoteStopCommand());
}

bool RemoteDesktop::HotKeyHeld() {
  // Alt (Menu) and '9' held together.
  return sharing_ && injector_ && injector_->KeyDown(media::vk::Menu) && injector_->KeyDown('9');
}

void RemoteDesktop::CallUp() {
  StopBoth();
  requested_ = false;
  port_.EnableButton(true);
}

void RemoteDesktop::CallDown() {
  // Counting call ends lets Asked see that the call ended while its question was open.
  ++callEnds_;
  port_.CloseQuestion();
  StopBoth();
  requested_ = false;
  port_.EnableButton(true);
}
