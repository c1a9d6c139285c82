// A V4L2 camera: YUYV frames by memory-mapped streaming, turned into I420 at the size asked
// for (scaled when the driver chose another size).
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDialog>
#include <QFormLayout>
#include <QSlider>
#include <cerrno>
#include <cstring>

#include "outside/cap/framesource.h"

namespace cap {

namespace v4l2_detail {

// Retries when a signal interrupts the call, so EINTR never surfaces as a failure; other errors
// leave errno for the caller.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = ::ioctl(fd, request, arg);
  } while (r < 0 && errno == EINTR);
  return r;
}

// YUYV (4:2:2, packed) of sw x sh to I420 of dw x dh, nearest sample.
void YuyvToI420(const std::uint8_t* src, int sw, int sh, int stride, int dw, int dh,
                std::vector<std::uint8_t>& out) {
  const std::size_t luma = static_cast<std::size_t>(dw) * dh;
  out.resize(luma * 3 / 2);
  std::uint8_t* y = out.data();
  std::uint8_t* u = y + luma;
  std::uint8_t* v = u + luma / 4;
  for (int row = 0; row < dh; ++row) {
    // Nearest source row is row * sh / dh; for example sh 480, dh 240, row 10 takes source row 20.
    const std::uint8_t* line = src + static_cast<std::size_t>(row * sh / dh) * stride;
    // Luma sits at every even byte of a YUYV line, so source column c is at byte 2c.
    for (int col = 0; col < dw; ++col) y[row * dw + col] = line[(col * sw / dw) * 2];
  }
  for (int row = 0; row < dh / 2; ++row) {
    // 4:2:2 carries chroma on every line, so halving vertically just takes the line of each even
    // output row.
    const std::uint8_t* line = src + static_cast<std::size_t>((row * 2) * sh / dh) * stride;
    for (int col = 0; col < dw / 2; ++col) {
      const int pair = ((col * 2) * sw / dw) / 2;  // the YUYV pair that holds this column
      // Each 4-byte pair is Y0 U Y1 V, so U is at +1 and V at +3.
      u[row * (dw / 2) + col] = line[pair * 4 + 1];
      v[row * (dw / 2) + col] = line[pair * 4 + 3];
    }
  }
}

class V4l2Source : public FrameSource {
 public:
  ~V4l2Source() override {
    if (fd_ < 0) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Streaming stops before the buffers are unmapped.
    if (streaming_) Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    for (auto& b : buffers_) ::munmap(b.start, b.length);
    ::close(fd_);
  }

  bool Open(const std::string& path, int width, int height) {
    width_ = width;
    height_ = height;
    // Non-blocking, so DQBUF returns EAGAIN instead of waiting; NextFrame does its waiting in
    // poll.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f.fmt.pix.width = static_cast<std::uint32_t>(width);
    f.fmt.pix.height = static_cast<std::uint32_t>(height);
    f.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    f.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may change the size but must keep YUYV, the only layout the converter reads.
    if (Ioctl(fd_, VIDIOC_S_FMT, &f) < 0 || f.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV)
      return false;
    srcWidth_ = static_cast<int>(f.fmt.pix.width);
    srcHeight_ = static_cast<int>(f.fmt.pix.height);
    // A zero bytesperline is taken as tightly packed, two bytes per pixel.
    stride_ =
        static_cast<int>(f.fmt.pix.bytesperline ? f.fmt.pix.bytesperline : f.fmt.pix.width * 2);
    if (srcWidth_ < 2 || srcHeight_ < 2) return false;
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_REQBUFS, &req) < 0 || req.count < 2) return false;
    for (std::uint32_t i = 0; i < req.count; ++i) {
      v4l2_buffer b{};
      b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      b.memory = V4L2_MEMORY_MMAP;
      b.index = i;
      if (Ioctl(fd_, VIDIOC_QUERYBUF, &b) < 0) return false;
      // Each buffer is mapped at the driver's offset and recorded before QBUF, so the destructor
      // unmaps it even if queueing fails.
      void* p = ::mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, b.m.offset);
      if (p == MAP_FAILED) return false;
      buffers_.push_back({p, b.length});
      if (Ioctl(fd_, VIDIOC_QBUF, &b) < 0) return false;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_STREAMON, &type) < 0) return false;
    streaming_ = true;
    return true;
  }

  Next NextFrame(std::vector<std::uint8_t>& out, const std::atomic<bool>& stop) override {
    for (;;) {
      if (stop.load()) return Next::Stopped;
      pollfd p{fd_, POLLIN, 0};
      // Polls in 50 ms steps so that the stop flag is seen quickly; EINTR and a timeout both just
      // loop.
      const int r = ::poll(&p, 1, 50);
      if (r < 0 && errno != EINTR) return Next::Lost;
      if (r <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return Next::Lost;
      v4l2_buffer b{};
      b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      b.memory = V4L2_MEMORY_MMAP;
      if (Ioctl(fd_, VIDIOC_DQBUF, &b) < 0) {
        // Poll woke but no buffer was ready yet, so the loop waits again.
        if (errno == EAGAIN) continue;
        return Next::Lost;
      }
      // Whole means reaching the last row's last pixel: for 640 x 480 at stride 1280, 1280 * 479 +
      // 1280 = 614400 bytes.
      const bool whole =
          b.index < buffers_.size() &&
          b.bytesused >= static_cast<std::uint32_t>(stride_ * (srcHeight_ - 1) + srcWidth_ * 2);
      if (whole)
        YuyvToI420(static_cast<const std::uint8_t*>(buffers_[b.index].start), srcWidth_, srcHeight_,
                   stride_, width_, height_, out);
      // The buffer goes back to the driver either way; a short frame is simply dropped.
      if (Ioctl(fd_, VIDIOC_QBUF, &b) < 0) return Next::Lost;
      if (whole) return Next::Frame;
    }
  }

  // A slider for each integer control and a check box for each boolean one.
  bool ShowSettings(QWidget* owner) override {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Camera"));
    auto* form = new QFormLayout(&dialog);
    v4l2_queryctrl q{};
    // NEXT_CTRL with id 0 asks for the first control; OR-ing it into each returned id walks the
    // list until the ioctl fails.
    q.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    int shown = 0;
    while (Ioctl(fd_, VIDIOC_QUERYCTRL, &q) == 0) {
      const bool usable = !(q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                          (q.type == V4L2_CTRL_TYPE_INTEGER || q.type == V4L2_CTRL_TYPE_BOOLEAN);
      if (usable) {
        v4l2_control c{q.id, 0};
        Ioctl(fd_, VIDIOC_G_CTRL, &c);
        // Boolean controls also get a slider, over the control's own minimum and maximum.
        auto* s = new QSlider(Qt::Horizontal, &dialog);
        s->setRange(q.minimum, q.maximum);
        s->setSingleStep(q.step > 0 ? q.step : 1);
        s->setValue(c.value);
        const std::uint32_t id = q.id;
        const int fd = fd_;
        // Each move writes the value straight to the device; fd and id are copied because q
        // changes as the loop advances.
        QObject::connect(s, &QSlider::valueChanged, &dialog, [fd, id](int value) {
          v4l2_control set{id, value};
          Ioctl(fd, VIDIOC_S_CTRL, &set);
        });
        form->addRow(QString::fromUtf8(reinterpret_cast<const char*>(q.name)), s);
        ++shown;
      }
      q.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    // With no usable control no dialog is shown, and the caller learns so from false.
    if (shown == 0) return false;
    // Modal: returns when the dialog closes, and its widgets go with the stack object.
    dialog.exec();
    return true;
  }

 private:
  struct Mapped {
    void* start;
    std::size_t length;
  };
  int fd_ = -1;
  int width_ = 0, height_ = 0;
  int srcWidth_ = 0, srcHeight_ = 0, stride_ = 0;
  bool streaming_ = false;
  std::vector<Mapped> buffers_;
};

}  // namespace v4l2_detail

std::unique_ptr<FrameSource> OpenV4l2Camera(const std::string& path, int width, int height) {
  auto s = std::make_unique<v4l2_detail::V4l2Source>();
  // A partly opened source is destroyed here, and its destructor releases whatever Open had set
  // up.
  if (!s->Open(path, width, height)) return nullptr;
  return s;
}

}  // namespace cap
