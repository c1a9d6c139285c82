#pragma once
// The commands and chunks of a file transfer during a call, to the byte. Little-endian:
//
//   FileOfferCommand   'F', u32 size, the name in UTF-16LE, U+0000   2 x characters + 7
//   FileAnswerCommand  'f', 1, u32 start offset (accept)              6
//                      'f', 0 (refuse)                                2
//   FileCancelCommand  "As" (the sender stopped), "Ar" (the receiver)  2
//   FileChunk          0 to 30000 bytes of the file (a data packet of kind 'F')
//
// Commands come from the other party of a call: a body of the wrong length is dropped, and a
// name is taken only in its safe form (see SafeFileName).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

inline constexpr int kFileChunkBytes = 30000;
// A name as long as the save dialog's buffer holds (320 characters with the terminator).
inline constexpr int kMaxFileNameLength = 319;
// Sizes and offsets travel as 32-bit numbers.
inline constexpr std::uint64_t kFileSizeLimit = std::uint64_t{1} << 32;

struct FileOfferCommand {
  std::uint32_t size = 0;
  QString name;

  QByteArray Encode() const;
  // Only a body of 7 bytes or more is an offer; nothing otherwise (dropped). An offer whose
  // name cannot be used gives a command with an empty name (to be refused).
  static std::optional<FileOfferCommand> Parse(const char* body, std::size_t n);
};

struct FileAnswerCommand {
  bool accept = false;
  std::uint32_t start = 0;

  QByteArray Encode() const;
  // A body of 2 bytes (refuse, or accept only with 6) or 6 bytes; nothing otherwise.
  static std::optional<FileAnswerCommand> Parse(const char* body, std::size_t n);
};

struct FileCancelCommand {
  enum Side : char { Sender = 's', Receiver = 'r' };
  Side side = Sender;

  QByteArray Encode() const;
  // "As" or "Ar", exactly 2 bytes; nothing otherwise.
  static std::optional<FileCancelCommand> Parse(const char* body, std::size_t n);
};

struct FileChunk {
  // Whether n bytes can be one chunk.
  static bool Fits(std::int64_t n) { return n >= 0 && n <= kFileChunkBytes; }
};

// The name another user's offer carries, as this side may show it and offer it to the save
// dialog: the part after the last '/' or '\', without control characters, line and paragraph
// separators, lone surrogates and format characters (Unicode's Cf: the bidirectional marks,
// overrides and isolates, zero-width joiners and spaces, the byte-order mark), any of which
// would let a name show as something else; empty when what is left is empty, ".", ".." or
// longer than kMaxFileNameLength.
QString SafeFileName(const QString& offered);
