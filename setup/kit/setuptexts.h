#pragma once
// The setup's own texts in the language it shows its pages in: simplified Chinese under the
// code page 936, English under every other. The reasons of a refusal or a failure are made in
// English where they happen (the archive's, the installation's) and put into the pages'
// language where they are shown: the pages and the standard error.
#include <QString>

// `english` in the setup's language for `codePage`; a text the setup has no line for comes
// back as it is. A line's %1, %2 stand for the names and numbers the text holds.
QString SetupText(const QString& english, int codePage);
