#pragma once
// A remote desktop's outside world for tests: what it sends is kept in order, the question is
// answered by the test, and the viewer is a flag and a pointer position.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "client/remote/remotedesktopport.h"

class FakeRemotePort : public RemoteDesktopPort {
 public:
  struct Sent {
    bool screen = false;  // a ScreenUpdate, else a command
    QByteArray bytes;
  };

  bool InCall() override { return inCall; }
  int Players() override { return players; }
  bool SendCommand(const QByteArray& body) override {
    sent.push_back({false, body});
    return true;
  }
  bool SendScreen(const QByteArray& update) override {
    sent.push_back({true, update});
    if (onScreenSent) onScreenSent();
    return true;
  }
  std::optional<std::size_t> QueuedBytes() override { return queued; }
  bool AskToShare() override {
    ++questions;
    return answer ? answer() : false;
  }
  void CloseQuestion() override { ++questionsClosed; }
  void Notice(int line) override { notices.push_back(line); }
  void EnableButton(bool on) override { buttonEnabled = on; }
  void ShowSharingMark(bool on) override { sharingMark = on; }
  void OpenViewer(int width, int height) override {
    viewerOpen = true;
    viewerSize = QSize(width, height);
  }
  void ShowScreen(const QImage& image) override { shown = image; }
  void CloseViewer() override { viewerOpen = false; }
  std::optional<QPoint> ViewerPointer() override { return pointer; }
  void Trace(const QString& line, bool) override { traces.push_back(line); }

  // The commands sent, as text ("Rr", "Ry"...: their first two bytes).
  std::vector<QByteArray> Commands() const {
    std::vector<QByteArray> out;
    for (const Sent& s : sent)
      if (!s.screen) out.push_back(s.bytes.left(2));
    return out;
  }
  int Screens() const {
    int n = 0;
    for (const Sent& s : sent) n += s.screen;
    return n;
  }

  bool inCall = true;
  int players = 2;
  std::optional<std::size_t> queued = 0;
  std::function<bool()> answer;
  std::function<void()> onScreenSent;
  int questions = 0, questionsClosed = 0;
  std::vector<int> notices;
  bool buttonEnabled = true, sharingMark = false, viewerOpen = false;
  QSize viewerSize;
  QImage shown;
  std::optional<QPoint> pointer;
  std::vector<QString> traces;
  std::vector<Sent> sent;
};
