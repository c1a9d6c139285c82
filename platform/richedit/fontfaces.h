#pragma once
// Font faces named by other machines ("宋体", "Tahoma", "Courier New") drawn with the fonts
// this system has: each face keeps its name (a message read back names it as its sender did)
// and Qt's font matching is told which installed families stand in for it.
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

namespace richedit {

// The installed families that stand in for `face`, best first; empty for a face this table
// does not know.
QStringList StandInFamilies(const QString& face);
// The family drawn for `face`: the face itself when it is installed, else its first installed
// stand-in, else the face (fontconfig then picks a fallback of its own).
QString InstalledFamily(const QString& face);
// A font in which `text` is at most `width` pixels wide, for a place too narrow to grow:
// `named` itself when the text fits, else the named face or one of its installed stand-ins a
// pixel smaller, else the largest size down to `smallestPixels` at which the named face, its
// condensed cut or one of its stand-ins holds it, in that order.
// Nothing when no installed face is small enough.
std::optional<QFont> FontThatFits(const QFont& named, const QString& text, int width,
                                  int smallestPixels = 8);
// Registers every known face with its stand-ins as Qt font substitutions (once per process).
void RegisterFaceSubstitutions();

}  // namespace richedit
