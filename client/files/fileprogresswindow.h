#pragma once
// The progress window of a transfer: "发送文件" (TntForm29) while a file is sent, "接收文件"
// (TntForm30) while one is received. It shows the name, then "position/total"; closing it is
// the user's stop, which the transfer hears through the window's close handler.
#include <QPointer>
#include <cstdint>
#include <functional>

#include "platform/vcl/form.h"

class QLabel;
class QProgressBar;

class FileProgressWindow : public vcl::TTntForm {
  Q_OBJECT
 public:
  enum Kind { Send, Receive };
  explicit FileProgressWindow(Kind kind);

  // The name and the total, the position at `position`.
  void Start(const QString& name, std::uint64_t total, std::uint64_t position);
  // The position and the "position/total" text.
  void Progress(std::uint64_t position, std::uint64_t total);

  // What the bar holds for `value` of `total`: sizes of 2 GiB and more are counted in KiB,
  // since the bar holds an int.
  static int BarUnits(std::uint64_t value, std::uint64_t total);

  // The close handler (TntFormClose): the transfer's local stop.
  std::function<void()> onClose;

  QLabel* TntLabel4 = nullptr;  // "文件名："
  QLabel* TntLabel3 = nullptr;  // the file's name
  QLabel* TntLabel1 = nullptr;  // "发送进度" / "接收进度"
  QLabel* TntLabel2 = nullptr;  // the size, then the progress
  QProgressBar* TntProgressBar1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

using TTntForm29 = FileProgressWindow;
using TTntForm30 = FileProgressWindow;
extern QPointer<TTntForm29> TntForm29;
extern QPointer<TTntForm30> TntForm30;
