#pragma once
// What the two windows of the server's own messages share (the broadcast, TTntForm27, and
// the login from elsewhere, TTntForm33): the group "来自" with the server's fixed number
// 10000 and name "系统广播", and the message's date and time. Single windows, made on first
// use and then hidden and shown again.
#include <QGroupBox>
#include <QLabel>

#include "platform/vcl/form.h"

class ServerNoticeForm : public vcl::TTntForm {
  Q_OBJECT
 public:
  static constexpr int kWidth = 360;

  ServerNoticeForm(const QString& designName, int height);

  // The date panel in the system's short date format, the time panel in its long time format.
  void ShowArrival(double time);

  QGroupBox* TntGroupBox1 = nullptr;
  QLabel* TntLabel1 = nullptr;       // "号码"
  QLabel* TntLabel2 = nullptr;       // "昵称"
  QLabel* TntLabel3 = nullptr;       // "日期"
  QLabel* TntLabel4 = nullptr;       // "时间"
  QLabel* TntLabel5 = nullptr;       // "10000"
  QLabel* TntLabel6 = nullptr;       // "系统广播"
  QLabel* TntStaticText3 = nullptr;  // date
  QLabel* TntStaticText4 = nullptr;  // time
};

// Shows a single window, restored from minimised, in front, as the foreground window.
void BringWindowToFront(QWidget* window);
