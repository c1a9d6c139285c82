#pragma once
// Which registered decoder the player adds: the last whose friendly name, narrowed to its
// low bytes and cut to 115 characters, contains "WMVideo Decoder DMO".
#include <QString>
#include <QStringList>

namespace play {

inline constexpr char kDecoderNamePart[] = "WMVideo Decoder DMO";
inline constexpr int kDecoderNameLimit = 115;

// The index of the chosen name, or -1.
int ChooseDecoder(const QStringList& friendlyNames);
// The decoders this library has, by friendly name (the one of our own codec).
QStringList RegisteredDecoders();

}  // namespace play
