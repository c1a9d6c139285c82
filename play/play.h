#pragma once
// The playback library (libqvplay.so): plays the call partner's video from the client's
// shared frame buffer into a child window of a window the client gives. Nine plain
// functions; one player per process. Every one is called on the thread that owns the
// windows (the client's main thread); the library's own reader thread takes the frames out
// of the buffer and decodes them.
//
// Results are HRESULT-style codes: 0 for success, a negative code for a failure.
#include <cstdint>

class QWidget;

#if defined(TOLBRIN_PLAY_BUILD)
#define QVPLAY_API extern "C" __attribute__((visibility("default")))
#else
#define QVPLAY_API extern "C"
#endif

// Builds and runs the player of the buffer `bufferName` (its frames labelled `fourcc`, of
// width x height) in a child window of `owner` that fills it. 0 when it runs, else the code of
// the step that failed; what was built stays until qvPlayClose. A player already open is
// closed first.
QVPLAY_API std::int32_t qvPlayOpen(QWidget* owner, const char* bufferName, const char* fourcc,
                                   std::int32_t width, std::int32_t height);
// Stops the player and lets go of everything; safe without a player, and twice.
QVPLAY_API void qvPlayClose();
// Runs a built player again; 0 without one.
QVPLAY_API std::int32_t qvPlayRun();
// Places the video window at (0, 0) with the size width - 1 x height - 1; 0 without one.
QVPLAY_API std::int32_t qvPlayResize(std::int32_t width, std::int32_t height);
// Shows the decoder's properties, owned by the owner window; 0 without a decoder.
QVPLAY_API std::int32_t qvPlayPropertyPage();
// Whether the video window is in its own full-screen mode.
QVPLAY_API bool qvPlayGetFullScreen();
QVPLAY_API std::int32_t qvPlayToggleFullScreen();
QVPLAY_API std::int32_t qvPlayExitFullScreen();
// Takes every event the player reported (each announced to the owner window by an event of
// type kQvPlayerGraphEvent); the result of the last event's release, 0 when there was none.
QVPLAY_API std::int32_t qvPlayHandleGraphEvent();

inline constexpr unsigned kQvPlayerGraphEvent = 0x83EA;

// The failure codes.
inline constexpr std::int32_t kPlayOk = 0;
inline constexpr std::int32_t kPlayFail = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t kPlayPointer = static_cast<std::int32_t>(0x80004003);
inline constexpr std::int32_t kPlayInvalidArg = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t kPlayTypeNotAccepted = static_cast<std::int32_t>(0x8004022A);
inline constexpr std::int32_t kPlayCannotRender = static_cast<std::int32_t>(0x80040218);
inline constexpr std::int32_t kPlayNotConnected = static_cast<std::int32_t>(0x80040209);
