/*
 * Lists the capture devices in the order qvDSOpen numbers them: the test pattern first, only when
 * TOLBRIN_TEST_CAMERA is exactly "1", then each /dev/videoN that opens and reports V4L2 video
 * capture with streaming, named by its card string.
 */
#include "outside/cap/devices.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace cap {

namespace devices_detail {

bool TestCameraWanted() {
  const char* v = std::getenv("TOLBRIN_TEST_CAMERA");
  return v && std::strcmp(v, "1") == 0;
}

// A device that captures video by streaming, with its name.
bool CaptureDevice(const std::string& path, std::string& name) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  v4l2_capability c{};
  const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &c) == 0;
  ::close(fd);
  if (!ok) return false;
  // With V4L2_CAP_DEVICE_CAPS set, device_caps describes this node alone rather than the whole
  // device, so a camera's other nodes are not taken as capture nodes.
  const std::uint32_t caps =
      (c.capabilities & V4L2_CAP_DEVICE_CAPS) ? c.device_caps : c.capabilities;
  if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return false;
  // The card array need not end in a NUL, so strnlen bounds the name.
  name.assign(reinterpret_cast<const char*>(c.card),
              strnlen(reinterpret_cast<const char*>(c.card), sizeof c.card));
  return true;
}

}  // namespace devices_detail

std::vector<Device> ListDevices() {
  std::vector<Device> out;
  if (devices_detail::TestCameraWanted()) out.push_back({kTestPatternName, {}});
  // Numbers without a capture node are skipped, so a list index need not equal N.
  for (int i = 0; i < 64; ++i) {
    const std::string path = "/dev/video" + std::to_string(i);
    std::string name;
    if (devices_detail::CaptureDevice(path, name)) out.push_back({name, path});
  }
  return out;
}

}  // namespace cap
