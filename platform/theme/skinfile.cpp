/*
 * Parses the line-based skin text into a name, colour schemes and raw style sheet lines, refusing
 * oversized or malformed input. It can later turn one scheme into a palette and the style sheet
 * into text with colour tokens filled in. Parse keeps the current section as state, and that
 * section decides whether a line is a skin key, a scheme colour or style text. StyleSheetFor takes
 * any palette, so resolving @Role against the palette from PaletteFor gives that scheme's colours.
 */
#include "platform/theme/skinfile.h"

#include <QFile>
#include <QMetaEnum>
#include <QRegularExpression>
#include <algorithm>

namespace theme {

namespace skinfile_cpp {

enum class Section { None, Skin, Scheme, Style, Other };

// Unknown section names give Other, whose key lines are ignored; the match ignores case and
// surrounding spaces.
Section SectionOf(const QString& header) {
  const QString name = header.trimmed().toLower();
  if (name == QLatin1String("skin")) return Section::Skin;
  if (name == QLatin1String("scheme")) return Section::Scheme;
  if (name == QLatin1String("style")) return Section::Style;
  return Section::Other;
}

// A line "key=value" split at its first '='; false without one.
bool SplitKey(const QString& line, QString& key, QString& value) {
  // eq <= 0 rejects a missing '=' and a line starting with '='; both parts are trimmed, so '
  // Button = #fff ' gives Button and #fff.
  const qsizetype eq = line.indexOf(u'=');
  if (eq <= 0) return false;
  key = line.left(eq).trimmed();
  value = line.mid(eq + 1).trimmed();
  return !key.isEmpty();
}

// A 100-character name keeps its first 63 UTF-16 units.
QString BoundedName(const QString& value) {
  return value.left(SkinFile::kMaxNameLength);
}

}  // namespace skinfile_cpp

// Uses Qt's meta-enum for ColorRole, so the name is case-sensitive; a key whose value lies outside
// 0..NColorRoles-1, such as NColorRoles itself, gives nothing.
std::optional<QPalette::ColorRole> PaletteRoleByName(const QString& name) {
  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  bool ok = false;
  const int value = roles.keyToValue(name.toLatin1().constData(), &ok);
  if (!ok || value < 0 || value >= QPalette::NColorRoles) return std::nullopt;
  return static_cast<QPalette::ColorRole>(value);
}

std::optional<SkinFile> SkinFile::Parse(const QByteArray& text) {
  using namespace skinfile_cpp;
  // Checked before decoding, so oversized input is never converted.
  if (text.size() > kMaxBytes) return std::nullopt;
  SkinFile skin;
  bool sawSkin = false;
  Section section = Section::None;
  QStringList style;
  const QString all = QString::fromUtf8(text);
  // Splits on LF and drops a trailing CR, so CRLF files read the same.
  for (QString line : all.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    // A header switches section; size >= 2 lets '[]' through as an empty name, which gives Other.
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && trimmed.size() >= 2) {
      section = SectionOf(trimmed.mid(1, trimmed.size() - 2));
      if (section == Section::Skin) sawSkin = true;
      // Each [scheme] header opens a new scheme that the following key lines fill; a 65th header
      // refuses the whole file.
      if (section == Section::Scheme) {
        if (static_cast<int>(skin.schemes_.size()) >= kMaxSchemes) return std::nullopt;
        skin.schemes_.push_back(ColorScheme{});
      }
      continue;
    }
    // Style lines stay untrimmed, blank lines included, since they are style sheet text.
    if (section == Section::Style) {
      // The style sheet keeps its own comments (/* */); only our comment lines go.
      if (!trimmed.startsWith(u';') && !trimmed.startsWith(u'#')) style.append(line);
      continue;
    }
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
    QString key, value;
    // Lines without a usable key=value, and any key in a None or Other section, are dropped
    // silently.
    if (!SplitKey(trimmed, key, value)) continue;
    if (section == Section::Skin && key.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
      skin.name_ = BoundedName(value);
    } else if (section == Section::Scheme) {
      ColorScheme& scheme = skin.schemes_.back();
      if (key.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
        scheme.name = BoundedName(value);
      } else if (const auto role = PaletteRoleByName(key)) {
        const QColor colour(value);
        if (colour.isValid()) scheme.colours.emplace_back(*role, colour);
      }
    }
  }
  // Needs a [skin] header and at least one [scheme]; a skin name is not required.
  if (!sawSkin || skin.schemes_.empty()) return std::nullopt;
  // A scheme without a name is still one of the skin's: it is called by its number.
  for (size_t i = 0; i < skin.schemes_.size(); ++i)
    if (skin.schemes_[i].name.isEmpty()) skin.schemes_[i].name = QString::number(i + 1);
  while (!style.isEmpty() && style.last().trimmed().isEmpty()) style.removeLast();
  skin.styleSheet_ = style.join(u'\n');
  return skin;
}

std::optional<SkinFile> SkinFile::Read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  if (f.size() > kMaxBytes) return std::nullopt;
  // Reads one byte past the limit, so Parse refuses a file that grew after the size check.
  return Parse(f.read(kMaxBytes + 1));
}

QStringList SkinFile::SchemeNames() const {
  QStringList names;
  for (const ColorScheme& s : schemes_) names.append(s.name);
  return names;
}

int SkinFile::IndexOf(const QString& scheme) const {
  for (size_t i = 0; i < schemes_.size(); ++i)
    if (schemes_[i].name == scheme) return static_cast<int>(i);
  return -1;
}

QPalette SkinFile::PaletteFor(int scheme, const QPalette& base) const {
  QPalette p = base;
  // An out-of-range index returns base unchanged, with no fading of disabled text.
  if (scheme < 0 || scheme >= static_cast<int>(schemes_.size())) return p;
  const ColorScheme& chosen = schemes_[static_cast<size_t>(scheme)];
  // setColor without a group sets the role in every colour group.
  for (const auto& [role, colour] : chosen.colours) p.setColor(role, colour);
  // A scheme names one colour per role; a disabled control's text is that colour faded
  // towards its background, so that it does not look as if it could be used.
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> texts[] = {
      {QPalette::WindowText, QPalette::Window},
      {QPalette::ButtonText, QPalette::Button},
      {QPalette::Text, QPalette::Base}};
  // Example: text #000000 on window #f0f0f0 gives (0 + 2*240)/3 - 16 = 144, so disabled text is
  // #909090; max keeps dark pairs from going below 0.
  for (const auto& [text, background] : texts) {
    const QColor t = p.color(QPalette::Active, text);
    const QColor b = p.color(QPalette::Active, background);
    auto mix = [](int tc, int bc) { return std::max(0, (tc + 2 * bc) / 3 - 16); };
    p.setColor(QPalette::Disabled, text,
               QColor(mix(t.red(), b.red()), mix(t.green(), b.green()), mix(t.blue(), b.blue())));
  }
  return p;
}

QString SkinFile::StyleSheetFor(const QPalette& palette) const {
  // A token is @ followed by ASCII letters, so '@Button;' matches Button and stops at the
  // semicolon.
  static const QRegularExpression token(QStringLiteral("@([A-Za-z]+)"));
  QString out;
  qsizetype from = 0;
  for (auto it = token.globalMatch(styleSheet_); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(styleSheet_).mid(from, m.capturedStart() - from);
    // name() gives #rrggbb from the palette's current group, without alpha.
    if (const auto role = PaletteRoleByName(m.captured(1)))
      out += palette.color(*role).name();
    else
      out += m.captured(0);
    from = m.capturedEnd();
  }
  // Adds the text after the last token, or the whole sheet when nothing matched.
  out += QStringView(styleSheet_).mid(from);
  return out;
}

}  // namespace theme
