// The 4-byte token and the 26-byte address block the server sends about the other party of
// a call (client/calls/peeraddress): read from any bytes and written back, the block keeps
// every field it carries.
#include "client/calls/peeraddress.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const auto n = static_cast<qsizetype>(size);
  const QByteArray all(bytes, n);

  const auto token = PunchToken::parse(bytes, n);
  FUZZ_CHECK(token.has_value() == (n >= PunchToken::kSize));
  if (token) {
    FUZZ_CHECK(token->toBytes() == all.left(PunchToken::kSize));
    FUZZ_CHECK(token->matches(bytes, n));
  }

  const auto block = PeerAddressBlock::parse(bytes, n);
  FUZZ_CHECK(block.has_value() == (n >= PeerAddressBlock::kSize));
  if (!block) return 0;
  const QByteArray back = block->toBytes();
  FUZZ_CHECK(back.size() == PeerAddressBlock::kSize);
  // Bytes 12 to 15 carry nothing and are written as zero.
  FUZZ_CHECK(back.left(12) == all.left(12) && back.mid(12, 4) == QByteArray(4, '\0') &&
             back.mid(16) == all.mid(16, 10));
  FUZZ_CHECK(PeerAddressBlock::parse(back) == block);
  block->reachableFromOutside();
  PeerAddressBlock::address(block->publicIP);
  return 0;
}
