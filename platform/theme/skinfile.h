#pragma once
// A skin file: our own readable text format, kept under the ".msstyles" names the program
// and its settings use. UTF-8, one item per line, ';' or '#' starts a comment line:
//
//   [skin]
//   name=Blue Chrome
//   [scheme]                 one section per colour scheme, in menu order
//   name=Normal
//   Button=#c8d8f0           palette roles by their Qt names (QPalette::ColorRole)
//   Highlight=#3a6ea5
//   [style]                  a Qt style sheet, taken line by line; @Role stands for the
//   QPushButton { background: @Button; }      active scheme's colour of that role
//
// Roles a scheme leaves out keep the colour of the palette the skin is put on. The reader
// takes outside input: it is bounded in file size, in the number of schemes and in the
// length of names, and refuses a file without its [skin] section or without any scheme.
#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace theme {

struct ColorScheme {
  QString name;
  std::vector<std::pair<QPalette::ColorRole, QColor>> colours;
};

class SkinFile {
 public:
  static constexpr qsizetype kMaxBytes = 256 * 1024;
  static constexpr int kMaxSchemes = 64;
  static constexpr int kMaxNameLength = 63;

  // Nothing when the text is not a skin.
  static std::optional<SkinFile> Parse(const QByteArray& text);
  static std::optional<SkinFile> Read(const QString& path);

  const QString& Name() const { return name_; }
  const std::vector<ColorScheme>& Schemes() const { return schemes_; }
  QStringList SchemeNames() const;
  // The scheme's index by name; -1 when there is none of that name.
  int IndexOf(const QString& scheme) const;
  // `base` with the scheme's colours, in every colour group.
  QPalette PaletteFor(int scheme, const QPalette& base) const;
  // The style sheet with each @Role replaced by the colour `palette` gives the role (as
  // #rrggbb); an unknown @word stays as it is.
  QString StyleSheetFor(const QPalette& palette) const;
  const QString& StyleSheet() const { return styleSheet_; }

 private:
  QString name_;
  std::vector<ColorScheme> schemes_;
  QString styleSheet_;
};

// The role of a palette colour by its Qt name ("Button", "WindowText"...).
std::optional<QPalette::ColorRole> PaletteRoleByName(const QString& name);

}  // namespace theme
