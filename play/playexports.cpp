// The nine exports of the library, each on the one player of the process.
#include "play/play.h"
#include "play/player.h"

using play::Player;

// Passes all five arguments through unchanged; the returned code is whatever Player::Open returns.
QVPLAY_API std::int32_t qvPlayOpen(QWidget* owner, const char* bufferName, const char* fourcc,
                                   std::int32_t width, std::int32_t height) {
  return Player::Instance().Open(owner, bufferName, fourcc, width, height);
}
// Returns nothing, so a failure while closing cannot be reported to the caller.
QVPLAY_API void qvPlayClose() {
  Player::Instance().Close();
}
QVPLAY_API std::int32_t qvPlayRun() {
  return Player::Instance().Run();
}
QVPLAY_API std::int32_t qvPlayResize(std::int32_t width, std::int32_t height) {
  return Player::Instance().Resize(width, height);
}
QVPLAY_API std::int32_t qvPlayPropertyPage() {
  return Player::Instance().PropertyPage();
}
// Unlike the other exports, this returns a bool state rather than a 32-bit code.
QVPLAY_API bool qvPlayGetFullScreen() {
  return Player::Instance().GetFullScreen();
}
QVPLAY_API std::int32_t qvPlayToggleFullScreen() {
  return Player::Instance().ToggleFullScreen();
}
QVPLAY_API std::int32_t qvPlayExitFullScreen() {
  return Player::Instance().ExitFullScreen();
}
QVPLAY_API std::int32_t qvPlayHandleGraphEvent() {
  return Player::Instance().HandleGraphEvent();
}
