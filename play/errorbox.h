#pragma once
// The player's error box: caption "PlayCap Message", an error icon, no owner, the text made
// from a format with the failing code in hexadecimal, at most 512 bytes. Tests set a hook
// that takes the texts instead of showing them.
#include <QString>
#include <cstdint>
#include <functional>

namespace play {

inline constexpr char kErrorCaption[] = "PlayCap Message";
inline constexpr int kErrorTextLimit = 512;

// `format` holds one "%x" for the code.
QString FormatPlayError(const char* format, std::int32_t hr);
void ShowPlayError(const char* format, std::int32_t hr);
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

}  // namespace play
