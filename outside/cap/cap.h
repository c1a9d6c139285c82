#pragma once
// The capture library (libqvcap.so): opens a camera, shows its preview in a window and hands
// every frame to a callback on the library's own thread. The client links it at load time.
//
// Frames are I420 (FourCC 'I420', 12 bits per pixel, width x height x 3 / 2 bytes) at the
// size asked for, whatever the device delivers. The devices are the system's V4L2 cameras;
// with TOLBRIN_TEST_CAMERA=1 a synthetic test-pattern camera comes first.
//
// Every function is called from the thread that owns the preview window (the main thread).
#include <cstdint>

class QWidget;

#if defined(TOLBRIN_CAP_BUILD)
#define QVCAP_API extern "C" __attribute__((visibility("default")))
#else
#define QVCAP_API extern "C"
#endif

// One frame: its bytes (valid during the call only; the callee may change them) and length.
using QvFrameCallback = void (*)(std::uint8_t* frame, std::int32_t length);

// Opens device `deviceIndex` at width x height, previews into `preview` (may be null) and
// starts calling `callback`. 0 when opened; then the three outputs give the frame format.
// Non-zero: a bad index, size or callback, or a device that cannot deliver. An open capture
// is closed first.
QVCAP_API std::int32_t qvDSOpen(std::int32_t deviceIndex, std::int32_t width, std::int32_t height,
                                QWidget* preview, QvFrameCallback callback, std::uint32_t* fourcc,
                                std::int32_t* sampleSize, std::int16_t* bitCount);
// Stops the capture; no callback follows its return. Safe when nothing is open, and twice.
QVCAP_API void qvDSClose();
// Fits the preview to its window's size (after the window moved or was resized).
QVCAP_API void qvDSResize();
// Shows the open device's settings, owned by `owner`; false when there is nothing to show.
QVCAP_API bool qvPropertyPage(QWidget* owner);
// Handles what the capture reported (posted as message 0x83E9 to the preview window); a
// device that was lost stops the capture.
QVCAP_API void qvHandleGraphEvent();

// The device list, in the order qvDSOpen numbers the devices: how many, and the name of one
// as UTF-8 into `name` (NUL-terminated, cut to `size`). The name's length, or -1.
QVCAP_API std::int32_t qvDSDeviceCount();
QVCAP_API std::int32_t qvDSDeviceName(std::int32_t index, char* name, std::int32_t size);

inline constexpr std::uint32_t kQvFourccI420 = 0x30323449;  // 'I','4','2','0'
inline constexpr std::uint32_t kQvCaptureGraphEvent = 0x83E9;
