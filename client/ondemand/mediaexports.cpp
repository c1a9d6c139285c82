// The capture, playback and speech codec libraries, loaded when a call, the device check or
// the wizard first uses them instead of when the program starts. Each function here has the
// name and signature of the library's own export and forwards to it; the libraries and their
// exports are the same as when they were linked at load time.
//
// A library that cannot be loaded (a damaged install) does not stop the program: its functions
// answer as a library without devices, player or codec would, and the reason is printed once.
#include "outside/audio/audio.h"
#include "outside/cap/cap.h"
#include "platform/util/ondemandlibrary.h"
#include "play/play.h"

namespace mediaexports_cpp {

util::OnDemandLibrary& Capture() {
  static util::OnDemandLibrary lib("libqvcap.so");
  return lib;
}
util::OnDemandLibrary& Playback() {
  static util::OnDemandLibrary lib("libqvplay.so");
  return lib;
}
util::OnDemandLibrary& Speech() {
  static util::OnDemandLibrary lib("libqvaudio.so");
  return lib;
}

// What a call into a library that is not there answers.
constexpr std::int32_t kNotLoaded = -1;
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);  // E_NOINTERFACE

}  // namespace mediaexports_cpp

using namespace mediaexports_cpp;

QVCAP_API std::int32_t qvDSOpen(std::int32_t deviceIndex, std::int32_t width, std::int32_t height,
                                QWidget* preview, QvFrameCallback callback, std::uint32_t* fourcc,
                                std::int32_t* sampleSize, std::int16_t* bitCount) {
  TOLBRIN_FORWARD(Capture(), qvDSOpen);
  return real ? real(deviceIndex, width, height, preview, callback, fourcc, sampleSize, bitCount)
              : kNotLoaded;
}
QVCAP_API void qvDSClose() {
  // Nothing can be open before the library is loaded.
  if (!Capture().Loaded()) return;
  TOLBRIN_FORWARD(Capture(), qvDSClose);
  if (real) real();
}
QVCAP_API void qvDSResize() {
  if (!Capture().Loaded()) return;
  TOLBRIN_FORWARD(Capture(), qvDSResize);
  if (real) real();
}
QVCAP_API bool qvPropertyPage(QWidget* owner) {
  if (!Capture().Loaded()) return false;
  TOLBRIN_FORWARD(Capture(), qvPropertyPage);
  return real && real(owner);
}
QVCAP_API void qvHandleGraphEvent() {
  if (!Capture().Loaded()) return;
  TOLBRIN_FORWARD(Capture(), qvHandleGraphEvent);
  if (real) real();
}
QVCAP_API std::int32_t qvDSDeviceCount() {
  TOLBRIN_FORWARD(Capture(), qvDSDeviceCount);
  return real ? real() : 0;
}
QVCAP_API std::int32_t qvDSDeviceName(std::int32_t index, char* name, std::int32_t size) {
  TOLBRIN_FORWARD(Capture(), qvDSDeviceName);
  return real ? real(index, name, size) : -1;
}

QVPLAY_API std::int32_t qvPlayOpen(QWidget* owner, const char* bufferName, const char* fourcc,
                                   std::int32_t width, std::int32_t height) {
  TOLBRIN_FORWARD(Playback(), qvPlayOpen);
  return real ? real(owner, bufferName, fourcc, width, height) : kNoInterface;
}
// Every other export of the player does nothing and answers 0 without a player, and there is
// no player before the library is loaded.
QVPLAY_API void qvPlayClose() {
  if (!Playback().Loaded()) return;
  TOLBRIN_FORWARD(Playback(), qvPlayClose);
  if (real) real();
}
QVPLAY_API std::int32_t qvPlayRun() {
  if (!Playback().Loaded()) return 0;
  TOLBRIN_FORWARD(Playback(), qvPlayRun);
  return real ? real() : 0;
}
QVPLAY_API std::int32_t qvPlayResize(std::int32_t width, std::int32_t height) {
  if (!Playback().Loaded()) return 0;
  TOLBRIN_FORWARD(Playback(), qvPlayResize);
  return real ? real(width, height) : 0;
}
QVPLAY_API std::int32_t qvPlayPropertyPage() {
  if (!Playback().Loaded()) return 0;
  TOLBRIN_FORWARD(Playback(), qvPlayPropertyPage);
  return real ? real() : 0;
}
QVPLAY_API bool qvPlayGetFullScreen() {
  if (!Playback().Loaded()) return false;
  TOLBRIN_FORWARD(Playback(), qvPlayGetFullScreen);
  return real && real();
}
QVPLAY_API std::int32_t qvPlayToggleFullScreen() {
  if (!Playback().Loaded()) return 0;
  TOLBRIN_FORWARD(Playback(), qvPlayToggleFullScreen);
  return real ? real() : 0;
}
QVPLAY_API std::int32_t qvPlayExitFullScreen() {
  if (!Playback().Loaded()) return 0;
  TOLBRIN_FORWARD(Playback(), qvPlayExitFullScreen);
  return real ? real() : 0;
}
QVPLAY_API std::int32_t qvPlayHandleGraphEvent() {
  if (!Playback().Loaded()) return 0;
  TOLBRIN_FORWARD(Playback(), qvPlayHandleGraphEvent);
  return real ? real() : 0;
}

// The codec makes each side ready at its first Encode or Decode, so that making it ready
// before the library is loaded has nothing to do; once loaded, a call starts that side afresh.
QVAUDIO_API std::int32_t InitDecoder() {
  if (!Speech().Loaded()) return 0;
  TOLBRIN_FORWARD(Speech(), InitDecoder);
  return real ? real() : kNotLoaded;
}
QVAUDIO_API std::int32_t InitEncoder() {
  if (!Speech().Loaded()) return 0;
  TOLBRIN_FORWARD(Speech(), InitEncoder);
  return real ? real() : kNotLoaded;
}
QVAUDIO_API std::int32_t Encode(const std::uint8_t* pcm, std::uint8_t* out) {
  TOLBRIN_FORWARD(Speech(), Encode);
  return real ? real(pcm, out) : kNotLoaded;
}
QVAUDIO_API std::int32_t Decode(const std::uint8_t* in, std::uint8_t* pcm) {
  TOLBRIN_FORWARD(Speech(), Decode);
  return real ? real(in, pcm) : kNotLoaded;
}
