#include "client/files/filecommands.h"

#include <QtEndian>

namespace filecommands_cpp {

std::uint32_t readU32(const char* p) {
  return qFromLittleEndian<std::uint32_t>(reinterpret_cast<const uchar*>(p));
}

void appendU32(QByteArray& out, std::uint32_t v) {
  char b[4];
  qToLittleEndian(v, reinterpret_cast<uchar*>(b));
  out.append(b, 4);
}

// Whether a character of `category` may stand in a name that is shown and saved as it stands.
// Control characters, line and paragraph separators would break the question's line; format
// characters (the bidirectional marks, embeddings, overrides and isolates, zero-width joiners
// and spaces, the byte-order mark) are invisible yet reorder or hide what is shown, so that a
// name could pose as another name or another question. A lone surrogate is no character.
bool shownAsIs(QChar::Category category) {
  switch (category) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return false;
    default:
      return true;
  }
}

}  // namespace filecommands_cpp

QByteArray FileOfferCommand::Encode() const {
  QByteArray out;
  out.reserve(7 + 2 * name.size());
  out.append('F');
  filecommands_cpp::appendU32(out, size);
  for (QChar c : name) {
    const char16_t u = c.unicode();
    out.append(static_cast<char>(u & 0xff));
    out.append(static_cast<char>(u >> 8));
  }
  out.append(2, '\0');
  return out;
}

std::optional<FileOfferCommand> FileOfferCommand::Parse(const char* body, std::size_t n) {
  if (n < 7 || body[0] != 'F') return std::nullopt;
  FileOfferCommand c;
  c.size = filecommands_cpp::readU32(body + 1);
  // The name is used only when it is whole: an odd length (1 + 4 + 2 per character) that
  // ends with the terminator.
  const bool whole = (n % 2) == 1 && body[n - 1] == 0 && body[n - 2] == 0;
  if (!whole) return c;
  QString raw;
  for (std::size_t i = 5; i + 1 < n; i += 2) {
    const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(body[i]) |
                                             (static_cast<unsigned char>(body[i + 1]) << 8));
    if (u == 0) break;
    raw.append(QChar(u));
  }
  c.name = SafeFileName(raw);
  return c;
}

QByteArray FileAnswerCommand::Encode() const {
  QByteArray out;
  out.append('f');
  out.append(accept ? '\1' : '\0');
  if (accept) filecommands_cpp::appendU32(out, start);
  return out;
}

std::optional<FileAnswerCommand> FileAnswerCommand::Parse(const char* body, std::size_t n) {
  if ((n != 2 && n != 6) || body[0] != 'f') return std::nullopt;
  FileAnswerCommand c;
  c.accept = body[1] == 1;
  // An accept needs its offset; a refusal carries none.
  if (c.accept != (n == 6)) return std::nullopt;
  if (c.accept) c.start = filecommands_cpp::readU32(body + 2);
  return c;
}

QByteArray FileCancelCommand::Encode() const {
  return QByteArray("A") + static_cast<char>(side);
}

std::optional<FileCancelCommand> FileCancelCommand::Parse(const char* body, std::size_t n) {
  if (n != 2 || body[0] != 'A') return std::nullopt;
  if (body[1] == Sender) return FileCancelCommand{Sender};
  if (body[1] == Receiver) return FileCancelCommand{Receiver};
  return std::nullopt;
}

QString SafeFileName(const QString& offered) {
  const qsizetype cut = std::max(offered.lastIndexOf(u'/'), offered.lastIndexOf(u'\\'));
  const QStringView tail = QStringView(offered).mid(cut + 1);
  QString name;
  // By whole code points: a format character beyond the first plane (the tags, the musical
  // formatting) comes as a surrogate pair.
  for (qsizetype i = 0; i < tail.size(); ++i) {
    char32_t c = tail[i].unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < tail.size() && tail[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(tail[i], tail[i + 1]);
      units = 2;
    }
    if (filecommands_cpp::shownAsIs(QChar::category(c))) name.append(tail.mid(i, units));
    i += units - 1;
  }
  if (name.isEmpty() || name == u"." || name == u".." || name.size() > kMaxFileNameLength)
    return {};
  return name;
}
