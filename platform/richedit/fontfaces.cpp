#include "platform/richedit/fontfaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <map>
#include <vector>

namespace richedit {

namespace {

// Every list is ordered best first, because InstalledFamily and the first pass of FontThatFits
// take the earliest installed family.
const QStringList& ChineseFamilies() {
  static const QStringList families = {
      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
      QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN"),
      QStringLiteral("Droid Sans Fallback")};
  return families;
}
const QStringList& SansFamilies() {
  static const QStringList families = {QStringLiteral("DejaVu Sans"),
                                       QStringLiteral("Liberation Sans"),
                                       QStringLiteral("Noto Sans")};
  return families;
}
const QStringList& SerifFamilies() {
  static const QStringList families = {QStringLiteral("DejaVu Serif"),
                                       QStringLiteral("Liberation Serif"),
                                       QStringLiteral("Noto Serif")};
  return families;
}
const QStringList& MonoFamilies() {
  static const QStringList families = {QStringLiteral("DejaVu Sans Mono"),
                                       QStringLiteral("Liberation Mono"),
                                       QStringLiteral("Noto Sans Mono")};
  return families;
}

// `families` both fetches the list and names the kind of face: RegisterFaceSubstitutions looks its
// cache up by this pointer.
struct KnownFace {
  const char* name;  // UTF-8
  const QStringList& (*families)();
};

// The faces a Windows machine offers in its font lists, by what they look like.
const KnownFace kFaces[] = {
    {"宋体", ChineseFamilies},
    {"新宋体", ChineseFamilies},
    {"黑体", ChineseFamilies},
    {"楷体_GB2312", ChineseFamilies},
    {"仿宋_GB2312", ChineseFamilies},
    {"微软雅黑", ChineseFamilies},
    {"细明体", ChineseFamilies},
    {"新细明体", ChineseFamilies},
    {"細明體", ChineseFamilies},
    {"新細明體", ChineseFamilies},
    {"SimSun", ChineseFamilies},
    {"NSimSun", ChineseFamilies},
    {"SimHei", ChineseFamilies},
    {"Microsoft YaHei", ChineseFamilies},
    {"MingLiU", ChineseFamilies},
    {"PMingLiU", ChineseFamilies},
    {"Tahoma", SansFamilies},
    {"Arial", SansFamilies},
    {"Verdana", SansFamilies},
    {"MS Sans Serif", SansFamilies},
    {"Microsoft Sans Serif", SansFamilies},
    {"Times New Roman", SerifFamilies},
    {"Georgia", SerifFamilies},
    {"Courier New", MonoFamilies},
    {"Courier", MonoFamilies},
    {"Lucida Console", MonoFamilies},
};

// Each call asks QFontDatabase again with nothing cached here, which RegisterFaceSubstitutions
// counts as costly.
bool Installed(const QString& family) {
  return QFontDatabase::hasFamily(family);
}

}  // namespace

QStringList StandInFamilies(const QString& face) {
  for (const KnownFace& k : kFaces) {
    if (QString::fromUtf8(k.name).compare(face, Qt::CaseInsensitive) != 0) continue;
    QStringList out;
    for (const QString& f : k.families())
      if (Installed(f)) out.append(f);
    return out;
  }
  return {};
}

QString InstalledFamily(const QString& face) {
  if (face.isEmpty() || Installed(face)) return face;
  const QStringList standIns = StandInFamilies(face);
  return standIns.isEmpty() ? face : standIns.first();
}

std::optional<QFont> FontThatFits(const QFont& named, const QString& text, int width,
                                  int smallestPixels) {
  if (QFontMetrics(named).horizontalAdvance(text) <= width) return named;
  std::vector<QFont> faces{named};
  QStringList families = StandInFamilies(named.family());
  families.append(ChineseFamilies());
  for (const QString& family : families) {
    if (!Installed(family)) continue;
    QFont f = named;
    f.setFamily(family);
    faces.push_back(f);
  }
  QFont condensed = named;
  condensed.setStretch(QFont::Condensed);
  const auto fitting = [&](const std::vector<QFont>& among, int pixels) -> std::optional<QFont> {
    for (QFont f : among) {
      f.setPixelSize(pixels);
      if (QFontMetrics(f).horizontalAdvance(text) <= width) return f;
    }
    return std::nullopt;
  };
  // A font given in points has pixelSize -1, so QFontInfo resolves the size actually drawn.
  const int from = named.pixelSize() > 0 ? named.pixelSize() : QFontInfo(named).pixelSize();
  // One pixel less in a face of full width reads as the text around it; a condensed cut
  // looks squeezed beside it, so it is taken only after that.
  for (int pixels = from; pixels >= std::max(from - 1, smallestPixels); --pixels)
    if (auto f = fitting(faces, pixels)) return f;
  std::vector<QFont> all{named, condensed};
  all.insert(all.end(), faces.begin() + 1, faces.end());
  for (int pixels = from; pixels >= smallestPixels; --pixels)
    if (auto f = fitting(all, pixels)) return f;
  return std::nullopt;
}

// The static's initialiser runs once per process, and C++ makes that run safe when several threads
// call it.
void RegisterFaceSubstitutions() {
  static const bool done = [] {
    // Each look-up of a family asks fontconfig for its aliases, which costs a start far more
    // than the rest of the first window: the installed stand-ins of each kind of face are
    // looked up once here, not once for every face of that kind.
    std::map<const QStringList& (*)(), QStringList> standIns;
    for (const KnownFace& k : kFaces) {
      const QString face = QString::fromUtf8(k.name);
      // An installed face draws as itself and gets no substitutions.
      if (Installed(face)) continue;
      auto found = standIns.find(k.families);
      if (found == standIns.end()) {
        QStringList installed;
        for (const QString& f : k.families())
          if (Installed(f)) installed.append(f);
        found = standIns.emplace(k.families, installed).first;
      }
      if (!found->second.isEmpty()) QFont::insertSubstitutions(face, found->second);
    }
    return true;
  }();
  (void)done;
}

}  // namespace richedit
