// The session's own formats: every reader takes exactly its format and nothing else.
#include "platform/peer/wire.h"

#include <gtest/gtest.h>

#include "platform/peer/assembly.h"

namespace {

using namespace peer::wire;

// U and N turn a QByteArray into the pointer and length that the parsers take.
const std::uint8_t* U(const QByteArray& b) {
  return reinterpret_cast<const std::uint8_t*>(b.constData());
}
std::size_t N(const QByteArray& b) {
  return static_cast<std::size_t>(b.size());
}

TEST(PeerWire, SearchDatagramsRoundTripAndRejectEverythingElse) {
  const SearchQuery q{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0xA1B2C3D4};
  const QByteArray query = BuildQuery(q);
  // The query has one exact length. The cases below show that a byte more or less fails.
  ASSERT_EQ(query.size(), 24);
  const auto back = ParseQuery(U(query), N(query));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->application, q.application);
  EXPECT_EQ(back->nonce, q.nonce);
  const QByteArray reply = BuildReply({q.application, q.nonce, "Video Chat"});
  const auto r = ParseReply(U(reply), N(reply));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sessionName, QByteArray("Video Chat"));

  // The cases are: a query one byte short, a query one byte long, a reply one byte short, a reply
  // one byte long, empty input, a single 0xFF byte, and a whole reply.
  const QByteArray cases[] = {
      query.left(23),        query + 'x', reply.left(reply.size() - 1), reply + 'x', QByteArray(),
      QByteArray(1, '\xFF'), reply,  // a reply is not a query
  };
  for (const QByteArray& c : cases) EXPECT_FALSE(ParseQuery(U(c), N(c))) << c.toHex().constData();
  EXPECT_FALSE(ParseReply(U(query), N(query)));
  // A name length that runs past the end, or past the limit.
  QByteArray longName = reply.left(24);
  longName.append(char(65)).append(QByteArray(65, 'n'));
  EXPECT_FALSE(ParseReply(U(longName), N(longName)));
  // A name length of 10 with only 5 bytes after it must fail rather than read past the end.
  QByteArray pastEnd = reply.left(24);
  pastEnd.append(char(10)).append("short");
  EXPECT_FALSE(ParseReply(U(pastEnd), N(pastEnd)));
}

TEST(PeerWire, ControlMessagesRoundTripAtTheirExactSize) {
  // Each field gets a nonzero byte at its own index, so a round trip that loses or moves that
  // field fails the comparisons below.
  Hello h;
  h.application[3] = 9;
  h.player = 77;
  h.keyCommitment[0] = 5;
  h.name[0] = 5;
  h.name[80] = 2;
  Challenge c;
  c.player = 78;
  c.key[31] = 1;
  c.name[40] = 4;
  peer::handshake::SealedIdentity sealed{};
  sealed[111] = 7;
  peer::handshake::Key proofKey{};
  proofKey[3] = 9;
  peer::handshake::ConfirmTag tag{};
  tag[15] = 3;
  const QByteArray messages[] = {BuildHello(h),
                                 BuildChallenge(c),
                                 BuildProof(proofKey, sealed),
                                 BuildAccept(sealed),
                                 BuildRefuse(RefuseReason::WrongSecret),
                                 BuildConfirm(tag),
                                 BuildHold(13000)};
  const ControlType types[] = {ControlType::Hello,  ControlType::Challenge, ControlType::Proof,
                               ControlType::Accept, ControlType::Refuse,    ControlType::Confirm,
                               ControlType::Hold};
  // Each message is checked three ways: its exact size parses, one byte short is rejected, and one
  // extra byte is rejected.
  for (int i = 0; i < 7; ++i) {
    const QByteArray& m = messages[i];
    const auto parsed = ParseControl(U(m), N(m));
    ASSERT_TRUE(parsed) << i;
    EXPECT_EQ(parsed->type, types[i]);
    EXPECT_FALSE(ParseControl(U(m), N(m) - 1)) << i;
    const QByteArray longer = m + 'x';
    EXPECT_FALSE(ParseControl(U(longer), N(longer))) << i;
  }
  EXPECT_EQ(ParseControl(U(messages[1]), N(messages[1]))->challenge.key, c.key);
  EXPECT_EQ(ParseControl(U(messages[2]), N(messages[2]))->identity, sealed);
  EXPECT_EQ(ParseControl(U(messages[2]), N(messages[2]))->proofKey, proofKey);
  EXPECT_EQ(ParseControl(U(messages[5]), N(messages[5]))->confirm, tag);
  EXPECT_EQ(ParseControl(U(messages[6]), N(messages[6]))->holdMs, 13000u);
  const auto hello = ParseControl(U(messages[0]), N(messages[0]));
  EXPECT_EQ(hello->hello.player, 77u);
  EXPECT_EQ(hello->hello.name, h.name);
  EXPECT_EQ(ParseControl(U(messages[1]), N(messages[1]))->challenge.name, c.name);
  EXPECT_EQ(hello->hello.application, h.application);
  EXPECT_EQ(ParseControl(U(messages[4]), N(messages[4]))->reason, RefuseReason::WrongSecret);
  EXPECT_EQ(ParseControl(U(messages[0]), N(messages[0]))->hello.keyCommitment, h.keyCommitment);
  // Neither byte string is a valid control message, and a null pointer with length zero must also
  // be rejected.
  const QByteArray unknown("\x09", 1), badReason("\x05\x07", 2);
  EXPECT_FALSE(ParseControl(U(unknown), N(unknown)));
  EXPECT_FALSE(ParseControl(U(badReason), N(badReason)));
  EXPECT_FALSE(ParseControl(nullptr, 0));
}

// The header size depends on first, so the payload starts right after a first or later header;
// later chunks here pass 0 as the total.
QByteArray Chunk(bool first, bool last, std::uint32_t total, const QByteArray& payload) {
  QByteArray out(static_cast<int>(ChunkHeaderSize(first)), '\0');
  WriteChunkHeader(reinterpret_cast<std::uint8_t*>(out.data()), first, last, false, total);
  return out + payload;
}

TEST(PeerWire, ChunkHeadersAcceptOnlyLengthsThatCanBeRight) {
  // kMax is the largest message length the parser allows, so a first chunk may declare 100 but not
  // 101.
  constexpr std::size_t kMax = 100;
  struct Case {
    const char* what;
    QByteArray chunk;
    bool ok;
  } cases[] = {
      {"whole message in one", Chunk(true, true, 3, "abc"), true},
      {"one chunk, short of its length", Chunk(true, true, 4, "abc"), false},
      {"first of several", Chunk(true, false, 90, "abc"), true},
      {"first longer than its message", Chunk(true, false, 2, "abc"), false},
      {"largest message", Chunk(true, false, kMax, "a"), true},
      {"one byte too large", Chunk(true, false, kMax + 1, "a"), false},
      {"empty message", Chunk(true, true, 0, ""), false},
      {"later chunk", Chunk(false, true, 0, "z"), true},
      {"empty later chunk", Chunk(false, false, 0, ""), false},
      {"first without its length", QByteArray("\x01\x05", 2), false},
      {"unknown flag", QByteArray("\x08z", 2), false},
      {"nothing", QByteArray(), false},
  };
  // Only whether a header is returned is checked, not its fields.
  for (const auto& c : cases)
    EXPECT_EQ(ParseChunkHeader(U(c.chunk), N(c.chunk), kMax).has_value(), c.ok) << c.what;
}

TEST(PeerWire, AssemblyJoinsChunksAndDropsWhatDoesNotFit) {
  using Step = peer::MessageAssembly::Step;
  // The assembly allows messages up to 100 bytes.
  peer::MessageAssembly a(100);
  const auto add = [&](const QByteArray& c) { return a.Add(U(c), N(c)); };
  // A message of 6 declared bytes arrives as 3 + 3: More, then Complete.
  EXPECT_EQ(add(Chunk(true, false, 6, "abc")), Step::More);
  EXPECT_EQ(add(Chunk(false, true, 0, "def")), Step::Complete);
  const std::vector<char> m = a.Take();
  EXPECT_EQ(QByteArray(m.data(), static_cast<int>(m.size())), QByteArray("abcdef"));
  // A later chunk with no message begun, one that overflows, or a last chunk that ends short.
  EXPECT_EQ(add(Chunk(false, true, 0, "x")), Step::Dropped);
  EXPECT_EQ(add(Chunk(true, false, 4, "abc")), Step::More);
  EXPECT_EQ(add(Chunk(false, false, 0, "de")), Step::Dropped);
  EXPECT_EQ(add(Chunk(true, false, 5, "ab")), Step::More);
  EXPECT_EQ(add(Chunk(false, true, 0, "c")), Step::Dropped);
  // A new first chunk gives up an unfinished message.
  EXPECT_EQ(add(Chunk(true, false, 5, "ab")), Step::More);
  EXPECT_EQ(add(Chunk(true, true, 2, "xy")), Step::Complete);
  EXPECT_EQ(a.Take(), (std::vector<char>{'x', 'y'}));
}

}  // namespace
