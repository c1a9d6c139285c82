// The HTTP proxy's answer to our CONNECT (CheckProxyReply, client/frames) as it arrives: in
// pieces of any size, the first decision is the one the whole answer gives, and an accepted
// answer leaves exactly the bytes after its blank line for the frame reader.
#include "client/frames/framedispatcher.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // byte 0: the size of the pieces the answer arrives in (0: one byte at a time).
  const int piece = std::max<int>(data[0], 1);
  const QByteArray reply(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

  ReceiveBuffer whole;
  const int taken = whole.Append(reply);
  const ProxyReply once = CheckProxyReply(whole);
  if (once == ProxyReply::Accepted) FUZZ_CHECK(reply.left(taken).endsWith(whole.Peek(whole.Fill())));

  ReceiveBuffer buffer;
  ProxyReply decided = ProxyReply::Incomplete;
  for (int at = 0; at < taken && decided == ProxyReply::Incomplete; at += piece) {
    buffer.Append(reply.constData() + at, std::min(piece, taken - at));
    decided = CheckProxyReply(buffer);
  }
  FUZZ_CHECK(decided == once);
  return 0;
}
