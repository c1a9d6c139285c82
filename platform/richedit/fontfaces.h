#pragma once
// Font faces named by other machines ("宋体", "Tahoma", "Courier New") drawn with the fonts
// this system has: each face keeps its name (a message read back names it as its sender did)
// and Qt's font matching is told which installed families stand in for it.
#include <QString>
#include <QStringList>

namespace richedit {

// The installed families that stand in for `face`, best first; empty for a face this table
// does not know.
QStringList StandInFamilies(const QString& face);
// The family drawn for `face`: the face itself when it is installed, else its first installed
// stand-in, else the face (fontconfig then picks a fallback of its own).
QString InstalledFamily(const QString& face);
// Registers every known face with its stand-ins as Qt font substitutions (once per process).
void RegisterFaceSubstitutions();

}  // namespace richedit
