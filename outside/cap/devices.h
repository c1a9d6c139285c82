#pragma once
// The capture devices in the order the client numbers them: the synthetic test pattern first
// (only with TOLBRIN_TEST_CAMERA=1), then the V4L2 cameras by their device number.
#include <string>
#include <vector>

namespace cap {

struct Device {
  std::string name;  // UTF-8
  std::string path;  // /dev/videoN; empty for the test pattern
};

inline constexpr char kTestPatternName[] = "Tolbrin test pattern";

std::vector<Device> ListDevices();

}  // namespace cap
