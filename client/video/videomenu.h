#pragma once
// The main window's pop-up menu of the local video (Role<VideoMenu>): full screen, the
// capture's settings, open and close the capture. The main window binds its items N1, N2,
// N39 and N40 to these; until the video feature is installed they do nothing.
class VideoMenu {
 public:
  virtual ~VideoMenu() = default;
  virtual void N1Click() {}   // "切换全屏方式"
  virtual void N2Click() {}   // "视频设置"
  virtual void N39Click() {}  // "开启视频"
  virtual void N40Click() {}  // "关闭视频"
};
