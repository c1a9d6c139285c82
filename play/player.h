#pragma once
// The one player of the process: the source reading the shared frame buffer, the decoder and
// the video window, and what the nine exports do with them. Main thread.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "play/membufsource.h"
#include "play/playevents.h"
#include "play/videowindow.h"

class QDialog;

namespace media {
class VideoDecompressor;
}

namespace play {

inline constexpr unsigned kVideoWindowStyle = 0x42000000;  // WS_CHILD | WS_CLIPCHILDREN
inline constexpr char kSourceName[] = "DivX Source";
inline constexpr char kDecoderName[] = "DivX Decompress";

class Player {
 public:
  static Player& Instance();

  std::int32_t Open(QWidget* owner, const char* bufferName, const char* fourcc, std::int32_t width,
                    std::int32_t height);
  void Close();
  std::int32_t Run();
  std::int32_t Resize(std::int32_t width, std::int32_t height);
  std::int32_t PropertyPage();
  bool GetFullScreen() const;
  std::int32_t ToggleFullScreen();
  std::int32_t ExitFullScreen();
  std::int32_t HandleGraphEvent();

  // What tests look at.
  int State() const { return state_; }
  VideoWindow* Window() const { return window_; }
  QStringList FilterNames() const { return filters_; }
  std::uint64_t PicturesShown() const { return slot_ ? slot_->Count() : 0; }
  std::uint64_t FramesRead() const { return source_ ? source_->FramesRead() : 0; }
  PlayEvents& Events() { return events_; }
  // The property frame as it opens (tests close it); by default it runs modally.
  using PropertyFrameHook = std::function<void(QDialog* frame)>;
  void SetPropertyFrameHook(PropertyFrameHook hook) { propertyHook_ = std::move(hook); }

 private:
  std::int32_t leaveFullScreen(bool showErrors);
  QPointer<QWidget> owner_;
  std::unique_ptr<MemBufSource> source_;
  std::unique_ptr<media::VideoDecompressor> decoder_;
  std::shared_ptr<PictureSlot> slot_;
  QPointer<VideoWindow> window_;
  QPointer<QWidget> savedDrain_;
  PlayEvents events_;
  QStringList filters_;
  PropertyFrameHook propertyHook_;
  int state_ = 0;  // 0 stopped, 2 running
  int comInits_ = 0;
};

}  // namespace play
