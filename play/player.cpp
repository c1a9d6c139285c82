/*
 * Holds the single process-wide player behind the exported play functions. Open takes the player
 * through its build order: events, picture slot and source, then decoder, then video window, then
 * the reader thread. Close takes it apart, stopping the thread before freeing what the thread
 * uses. Run, Resize, the property page and the full-screen calls act on what Open left and do
 * nothing when it is missing. Full screen hands the window's message drain to the owner and
 * restores the saved drain on leaving.
 */
#include "play/player.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "platform/media/videodecompressor.h"
#include "platform/media/videoformat.h"
#include "play/decoderchoice.h"
#include "play/errorbox.h"
#include "play/play.h"

namespace play {

Player& Player::Instance() {
  static Player p;
  return p;
}

namespace player_cpp {
std::uint32_t fourccOf(const char* text) {
  // A null text or one that is not exactly four characters gives 0, which Open reads as a label no
  // decoder can take.
  if (!text || std::strlen(text) != 4) return 0;
  return media::FourCC(text[0], text[1], text[2], text[3]);
}
}  // namespace player_cpp

std::int32_t Player::Open(QWidget* owner, const char* bufferName, const char* fourcc,
                          std::int32_t width, std::int32_t height) {
  // One player per process: a second open replaces the first rather than leaving it running
  // beside the new one, where the two would split the buffer's frames.
  Close();
  // Close has just lowered the counter, so each Open raises it again even when it fails below.
  ++comInits_;
  if (!owner || !bufferName) return kPlayPointer;
  // The size comes from the call partner: only sizes a decoder and a window can take.
  if (!media::ValidVideoSize(width, height)) return kPlayInvalidArg;
  owner_ = owner;
  events_.Clear();
  events_.SetNotifyWindow(owner, kQvPlayerGraphEvent);

  // The slot is shared: the source writes pictures into it and the video window reads them, so it
  // outlives whichever is freed first.
  slot_ = std::make_shared<PictureSlot>();
  auto slot = slot_;
  source_ = std::make_unique<MemBufSource>(QString::fromLatin1(bufferName), slot_, &events_, [] {
    // A repaint on the main thread, of whatever
    // window is the player's then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
          // The window is looked up when the queued call runs, not when the lambda is made, so it
          // reaches whatever window the player has then, or none.
          if (auto* w = Player::Instance().Window()) w->update();
        },
        Qt::QueuedConnection);
  });
  // filters_ records the names of the parts built so far, in build order.
  filters_ << QString::fromLatin1(kSourceName);

  const int choice = ChooseDecoder(RegisteredDecoders());
  if (choice >= 0) {
    decoder_ = media::VideoDecompressor::Open(player_cpp::fourccOf(fourcc), width, height);
    if (decoder_) filters_ << QString::fromLatin1(kDecoderName);
  }
  // The source's frames connect only through a decoder of their label.
  if (!decoder_) return player_cpp::fourccOf(fourcc) ? kPlayCannotRender : kPlayTypeNotAccepted;
  source_->Connect(decoder_.get());

  auto* w = new VideoWindow(owner, slot);
  window_ = w;
  w->SetWindowStyle(kVideoWindowStyle);
  // The window starts at the owner's full size; Resize later sets it one pixel smaller each way.
  w->setGeometry(0, 0, owner->width(), owner->height());
  w->setVisible(true);

  if (!source_->Run()) return kPlayFail;
  state_ = 2;
  return kPlayOk;
}

void Player::Close() {
  // The thread is stopped first, so it cannot touch the window, decoder or slot while they are
  // freed below.
  if (source_) source_->Stop();
  state_ = 0;
  // Dropping the notify window stops event notices to an owner that may be about to go away.
  events_.SetNotifyWindow(nullptr, kQvPlayerGraphEvent);
  if (window_) {
    window_->setVisible(false);
    delete window_.data();
  }
  window_ = nullptr;
  source_.reset();
  decoder_.reset();
  slot_.reset();
  owner_ = nullptr;
  savedDrain_ = nullptr;
  filters_.clear();
  // The counter never goes below 0, so Close without a player, or twice, leaves it at 0.
  if (comInits_ > 0) --comInits_;
}

std::int32_t Player::Run() {
  if (!source_) return kPlayOk;
  // MemBufSource::Run fails only when no decoder is connected, so the failure is reported as
  // kPlayNotConnected.
  if (!source_->Run()) return kPlayNotConnected;
  state_ = 2;
  return kPlayOk;
}

std::int32_t Player::Resize(std::int32_t width, std::int32_t height) {
  if (!window_) return kPlayOk;
  // For example, a 640 x 480 call places the window at 639 x 479.
  window_->setGeometry(0, 0, width - 1, height - 1);
  return kPlayOk;
}

std::int32_t Player::PropertyPage() {
  if (!decoder_) return 0;
  QDialog frame(owner_);
  frame.setObjectName(QStringLiteral("DecoderProperties"));
  auto* layout = new QVBoxLayout(&frame);
  layout->addWidget(new QLabel(RegisteredDecoders().value(0), &frame));
  layout->addWidget(
      new QLabel(QStringLiteral("%1 x %2").arg(decoder_->width()).arg(decoder_->height()), &frame));
  layout->addWidget(
      new QLabel(QStringLiteral("Frames decoded: %1").arg(decoder_->FramesDecoded()), &frame));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &frame);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &frame, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog is placed 30 pixels right of and below the owner's top-left corner, in screen
  // coordinates.
  if (owner_) frame.move(owner_->mapToGlobal(QPoint(30, 30)));
  // When the hook is set it receives the built dialog instead of exec, so nothing blocks.
  if (propertyHook_)
    propertyHook_(&frame);
  else
    frame.exec();
  return 0;
}

bool Player::GetFullScreen() const {
  return window_ && window_->FullScreenMode();
}

std::int32_t Player::leaveFullScreen(bool showErrors) {
  // Without an owner no drain or focus can be restored; the error box appears only when showErrors
  // is set.
  if (!owner_) {
    if (showErrors)
      ShowPlayError("FAILED(hr=0x%x) in g_pVW->put_FullScreenMode(lMode)\n", kPlayNotConnected);
    return kPlayNotConnected;
  }
  window_->SetFullScreenMode(false);
  // The drain saved on entering full screen goes back, so the window's messages reach whoever had
  // them before.
  window_->SetMessageDrain(savedDrain_);
  window_->SetWindowForeground();
  owner_->update();
  owner_->activateWindow();
  owner_->setFocus();
  return kPlayOk;
}

std::int32_t Player::ToggleFullScreen() {
  if (!window_) return kPlayOk;
  if (window_->FullScreenMode()) return leaveFullScreen(true);
  if (!owner_) {
    ShowPlayError("FAILED(hr=0x%x) in g_pVW->put_MessageDrain((OAHWND) ghApp)\n",
                  kPlayNotConnected);
    return kPlayNotConnected;
  }
  // The current drain is saved before the owner replaces it, so leaving can restore it.
  savedDrain_ = window_->MessageDrain();
  window_->SetMessageDrain(owner_);
  window_->SetFullScreenMode(true);
  return kPlayOk;
}

std::int32_t Player::ExitFullScreen() {
  // Calling this while not in full screen changes nothing and succeeds.
  if (!window_ || !window_->FullScreenMode()) return kPlayOk;
  return leaveFullScreen(true);
}

std::int32_t Player::HandleGraphEvent() {
  std::int32_t result = 0;
  PlayEvent e;
  while (events_.GetEvent(&e)) result = events_.FreeEventParams(e);
  return result;
}

}  // namespace play
