#pragma once
// The commands of a shared screen, as peer command bodies (ASCII letters, little-endian):
//
//   "Rr"                                       2     asks the peer to share its screen
//   "Ry" u16 width, u16 height                 6     agreed: the sharer's screen size
//   "Rn"                                       2     refused
//   "Rd"                                       2     sharing or viewing ends
//   "Rp" 256 x (blue, green, red, 0)           1026  the palette of the updates that follow
//   "Rm" u32 message, i32 x, i32 y             14    a mouse event on the shared screen
//   "Rk" u8 virtual key, u8 scan code, u32 flags 8   a key (flag 1 extended, flag 2 up)
//
// A command is read only at its exact length; anything else is no command.
#include <QByteArray>
#include <cstdint>
#include <optional>

#include "client/calls/peerpacket.h"
#include "platform/media/screenpalette.h"

enum class RemoteCommandKind {
  Request,  // RemoteRequestCommand
  Accept,   // RemoteAcceptCommand
  Refuse,   // RemoteRefuseCommand
  Stop,     // RemoteStopCommand
  Palette,  // RemotePaletteCommand
  Mouse,    // RemoteMouseCommand
  Key,      // RemoteKeyCommand
};

// The window messages of the mouse commands.
enum RemoteMouseMessage : std::uint32_t {
  RemoteMouseMove = 512,
  RemoteLeftDown = 513,
  RemoteLeftUp = 514,
  RemoteLeftDoubleClick = 515,
  RemoteRightDown = 516,
  RemoteRightUp = 517,
};

inline constexpr std::uint32_t kRemoteKeyExtended = 1;
inline constexpr std::uint32_t kRemoteKeyUp = 2;

struct RemoteKey {
  std::uint8_t virtualKey = 0;
  std::uint8_t scanCode = 0;
  std::uint32_t flags = 0;
};

struct RemoteCommand {
  RemoteCommandKind kind = RemoteCommandKind::Request;
  std::uint16_t width = 0, height = 0;  // Accept
  media::PaletteBytes palette{};        // Palette
  RemoteMouseCommand mouse;             // Mouse
  RemoteKey key;                        // Key
};

std::optional<RemoteCommand> ReadRemoteCommand(const char* body, std::int32_t n);

QByteArray RemoteRequestCommand();
QByteArray RemoteAcceptCommand(std::uint16_t width, std::uint16_t height);
QByteArray RemoteRefuseCommand();
QByteArray RemoteStopCommand();
QByteArray RemotePaletteCommand(const media::PaletteBytes& palette);
QByteArray RemoteMouseCommandBody(std::uint32_t message, std::int32_t x, std::int32_t y);
QByteArray RemoteKeyCommand(const RemoteKey& key);
