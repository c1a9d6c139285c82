/*
 * Reads and writes the shared-screen command bodies. Each builder starts from the two letters that
 * bare makes and appends each field's raw bytes with put, so the fields are in the machine's own
 * byte order. ReadRemoteCommand checks the leading 'R', picks the command by the second letter and
 * accepts it only at its exact length.
 */
#include "client/remote/remotecommands.h"

#include <cstring>

#include "platform/util/bytes.h"

namespace remotecommands_cpp {

QByteArray bare(char second) {
  const char body[2] = {'R', second};
  return QByteArray(body, 2);
}

template <class T>
void put(QByteArray& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace remotecommands_cpp

using namespace remotecommands_cpp;

std::optional<RemoteCommand> ReadRemoteCommand(const char* body, std::int32_t n) {
  // A null body, or one shorter than its two letters, is no command.
  if (!body || n < 2 || body[0] != 'R') return std::nullopt;
  RemoteCommand c;
  // The reader starts after the two letters, so the first u16 of "Ry" is read at offset 2.
  util::ByteReader r(body + 2, n - 2);
  auto exactly = [n](std::int32_t length) { return n == length; };
  switch (body[1]) {
    case 'r':
      c.kind = RemoteCommandKind::Request;
      // A bare command with anything after it, such as "Rr" plus one byte (n = 3), is rejected.
      return exactly(2) ? std::optional(c) : std::nullopt;
    case 'n':
      c.kind = RemoteCommandKind::Refuse;
      return exactly(2) ? std::optional(c) : std::nullopt;
    case 'd':
      c.kind = RemoteCommandKind::Stop;
      return exactly(2) ? std::optional(c) : std::nullopt;
    case 'y':
      // 2 letters + u16 width + u16 height = 6 bytes.
      if (!exactly(6)) return std::nullopt;
      c.kind = RemoteCommandKind::Accept;
      c.width = r.u16();
      c.height = r.u16();
      return c;
    case 'p':
      if (!exactly(2 + 1024)) return std::nullopt;
      c.kind = RemoteCommandKind::Palette;
      std::memcpy(c.palette.data(), body + 2, 1024);
      return c;
    case 'm': {
      // The mouse command gets the whole body, letters included, and ReadRemoteMouseCommand
      // decides whether it is valid.
      const auto mouse = ReadRemoteMouseCommand(body, n);
      if (!mouse) return std::nullopt;
      c.kind = RemoteCommandKind::Mouse;
      c.mouse = *mouse;
      return c;
    }
    case 'k':
      // 2 letters + u8 virtual key + u8 scan code + u32 flags = 8 bytes.
      if (!exactly(8)) return std::nullopt;
      c.kind = RemoteCommandKind::Key;
      c.key.virtualKey = r.u8();
      c.key.scanCode = r.u8();
      c.key.flags = r.u32();
      return c;
    default:
      return std::nullopt;
  }
}

QByteArray RemoteRequestCommand() {
  return bare('r');
}
QByteArray RemoteRefuseCommand() {
  return bare('n');
}
QByteArray RemoteStopCommand() {
  return bare('d');
}

QByteArray RemoteAcceptCommand(std::uint16_t width, std::uint16_t height) {
  QByteArray out = bare('y');
  put(out, width);
  put(out, height);
  return out;
}

QByteArray RemotePaletteCommand(const media::PaletteBytes& palette) {
  QByteArray out = bare('p');
  // 1024 bytes: 256 palette entries of 4 bytes each.
  out.append(reinterpret_cast<const char*>(palette.data()), 1024);
  return out;
}

QByteArray RemoteMouseCommandBody(std::uint32_t message, std::int32_t x, std::int32_t y) {
  QByteArray out = bare('m');
  put(out, message);
  put(out, x);
  put(out, y);
  return out;
}

QByteArray RemoteKeyCommand(const RemoteKey& key) {
  QByteArray out = bare('k');
  put(out, key.virtualKey);
  put(out, key.scanCode);
  put(out, key.flags);
  return out;
}
