// What a call's peer sends to a shared screen, as both sides take it: frames of
// [index][length, u16][body] (fuzzsupport.h). Index 0 is a command to the sharing side,
// 1 a command to the viewing side, 2 a screen update to the viewing side. Whatever comes, the
// sharer plays input only on its own screen and only while it shares, and the viewer's frame
// keeps the size of the screen it shows.
#include "client/remote/remotedesktop.h"
#include "client/remote/remotedesktopport.h"
#include "fuzz/fuzzsupport.h"

namespace {

class QuietPort : public RemoteDesktopPort {
 public:
  bool InCall() override { return true; }
  int Players() override { return 2; }
  bool SendCommand(const QByteArray&) override { return true; }
  bool SendScreen(const QByteArray&) override { return true; }
  std::optional<std::size_t> QueuedBytes() override { return 0; }
  bool AskToShare() override { return true; }
  void CloseQuestion() override {}
  void Notice(int) override {}
  void EnableButton(bool) override {}
  void ShowSharingMark(bool) override {}
  void OpenViewer(int w, int h) override {
    FUZZ_CHECK(w >= 16 && h >= 16 && static_cast<long long>(w) * h <= 16 * 1024 * 1024);
  }
  void ShowScreen(const QImage& image) override { FUZZ_CHECK(!image.isNull()); }
  void CloseViewer() override {}
  std::optional<QPoint> ViewerPointer() override { return QPoint(3, 3); }
  void Trace(const QString&, bool) override {}
};

// Checks each event against the screen it plays on.
class CheckingInjector : public media::InputInjector {
 public:
  bool Available() const override { return true; }
  bool KeyDown(std::uint8_t) override { return false; }
  bool sharing = false;

 protected:
  void PlayMotion(int x, int y) override {
    FUZZ_CHECK(sharing);
    FUZZ_CHECK(x >= 0 && x < 64 && y >= 0 && y < 48);
  }
  void PlayButton(int button, bool) override { FUZZ_CHECK(button == 1 || button == 3); }
  bool PlayKey(std::uint8_t, std::uint8_t, bool, bool down) override {
    // Releases come at the stop too, when sharing has just ended.
    if (down) FUZZ_CHECK(sharing);
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::StartQt();
  QuietPort sharerPort, viewerPort;
  auto injector = std::make_shared<CheckingInjector>();
  RemoteDesktop sharer(sharerPort, std::make_shared<media::FakeScreenSource>(QSize(64, 48)),
                       injector);
  RemoteDesktop viewer(viewerPort, std::make_shared<media::FakeScreenSource>(QSize(64, 48)),
                       std::make_shared<media::FakeInputInjector>());
  fuzz::ForEachFrame(data, size, [&](std::uint8_t index, const QByteArray& body) {
    const auto n = static_cast<std::int32_t>(body.size());
    switch (index % 3) {
      case 0:
        sharer.CommandReceived(body.constData(), n);
        injector->sharing = sharer.Sharing();
        break;
      case 1:
        viewer.CommandReceived(body.constData(), n);
        break;
      default:
        viewer.ScreenReceived(body.constData(), static_cast<std::size_t>(body.size()));
        break;
    }
  });
  return 0;
}
