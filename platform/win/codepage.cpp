#include "platform/win/codepage.h"

#include <QLocale>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>

namespace win {
namespace {

std::atomic<int> g_override{0};

const char* iconvName(int cp) {
  switch (cp) {
    case 936: return "GBK";
    case 950: return "BIG5";
    case 1252: return "CP1252";
    case 437: return "CP437";
    default: return nullptr;
  }
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts all of [in, in+len); false when any input was rejected.
  bool run(const char* in, size_t len, QByteArray& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[256];
    auto* src = const_cast<char*>(in);
    size_t left = len;
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      const size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<qsizetype>(dst - buf));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buf;
    size_t room = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<qsizetype>(dst - buf));
    return true;
  }
  // Converts the longest valid prefix; returns bytes consumed, sets `bad` on an invalid
  // sequence (or a cut one at the end).
  size_t runPrefix(const char* in, size_t len, QByteArray& out, bool& bad) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[256];
    auto* src = const_cast<char*>(in);
    size_t left = len;
    bad = false;
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      const size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<qsizetype>(dst - buf));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        bad = true;
        break;
      }
    }
    return len - left;
  }

 private:
  iconv_t cd_;
};

// Encodes one code point (one or two UTF-16 units); empty when the code page lacks it.
QByteArray encodeOne(Converter& c, const QChar* units, int count) {
  QByteArray out;
  if (!c.run(reinterpret_cast<const char*>(units), static_cast<size_t>(count) * 2, out))
    return {};
  return out;
}

template <class Sink>
void forEachCodePoint(const QString& text, Sink sink) {
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    int len = 1;
    if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) len = 2;
    if (!sink(p + i, len)) return;
    i += len;
  }
}

// Every code page here keeps ASCII as it is, both ways: text of ASCII alone (most files the
// program reads, and all of them in English) is converted without iconv, which would load a
// converter module of the C library for each code page and for UTF-16 first.
bool isAscii(const char* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

bool isAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

}  // namespace

int CodePage::fromLocaleName(const QString& locale) {
  const QString l = locale.toLower();
  if (l.startsWith(QLatin1String("zh_cn")) || l.startsWith(QLatin1String("zh_sg"))) return 936;
  if (l.startsWith(QLatin1String("zh_tw")) || l.startsWith(QLatin1String("zh_hk")) ||
      l.startsWith(QLatin1String("zh_mo")))
    return 950;
  return 1252;
}

int CodePage::ansi() {
  if (const int o = g_override.load()) return o;
  if (const char* env = std::getenv("TOLBRIN_CODEPAGE")) {
    const int cp = std::atoi(env);
    if (supported(cp)) return cp;
  }
  static const int fromLocale = [] {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
      if (const char* v = std::getenv(var); v && *v) return fromLocaleName(QString::fromLatin1(v));
    return fromLocaleName(QLocale::system().name());
  }();
  return fromLocale;
}

void CodePage::setOverride(int codePage) { g_override.store(supported(codePage) ? codePage : 0); }

bool CodePage::supported(int codePage) { return iconvName(codePage) != nullptr; }

QByteArray CodePage::encode(const QString& text, int codePage) {
  return encodeTruncated(text, INT32_MAX, codePage);
}

QByteArray CodePage::encodeTruncated(const QString& text, int maxBytes, int codePage) {
  QByteArray out;
  if (maxBytes <= 0) return out;
  if (isAscii(text)) return text.left(maxBytes).toLatin1();
  const char* name = iconvName(codePage);
  if (!name) name = "CP1252";
  Converter c(name, "UTF-16LE");
  if (!c.ok() || maxBytes <= 0) return out;
  // Whole-string conversion is the common case; fall back to one character at a time
  // when something does not convert or the result must be cut.
  QByteArray whole;
  if (c.run(reinterpret_cast<const char*>(text.constData()),
            static_cast<size_t>(text.size()) * 2, whole) &&
      whole.size() <= maxBytes)
    return whole;
  forEachCodePoint(text, [&](const QChar* units, int len) {
    QByteArray one = encodeOne(c, units, len);
    if (one.isEmpty()) one = "?";
    if (out.size() + one.size() > maxBytes) return false;
    out.append(one);
    return true;
  });
  return out;
}

QString CodePage::decode(const QByteArray& bytes, int codePage) {
  if (isAscii(bytes.constData(), bytes.size())) return QString::fromLatin1(bytes);
  const char* name = iconvName(codePage);
  if (!name) name = "CP1252";
  Converter c("UTF-16LE", name);
  if (!c.ok()) return QString::fromLatin1(bytes);
  QByteArray out;
  const char* p = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    bool bad = false;
    const size_t used = c.runPrefix(p, left, out, bad);
    p += used;
    left -= used;
    if (bad) {
      const char16_t repl = 0xFFFD;
      out.append(reinterpret_cast<const char*>(&repl), 2);
      ++p;
      --left;
    }
  }
  return QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
}

QString CodePage::decodeZ(const QByteArray& bytes, int codePage) {
  const qsizetype nul = bytes.indexOf('\0');
  return decode(nul < 0 ? bytes : bytes.left(nul), codePage);
}

}  // namespace win
