#pragma once
// Qt's own texts (the file dialogs' "Look in", "Open", "Cancel", the message boxes' buttons,
// the edit fields' menus) in the language of the interface: Qt's translation catalogue for
// it, qtbase_zh_CN for "Chinese" and qtbase_zh_TW for "ChineseT"; English is Qt's own.
//
// The catalogues are looked for in the program folder's translations/ first, where the build
// puts those of the Qt it was built with, so that an installed copy has them whatever the
// machine carries, and then in Qt's own translations folder.
#include <QString>

// The base name of the catalogue for a language of the interface; empty for English and
// any other name.
QString QtCatalogueFor(const QString& language);

// Puts the catalogue of `language` in force in place of the one before (none for English).
// Qt's windows are told of the change by the caller, with the program's own: Qt's broadcast of
// it to every window is held back. Returns whether the language has its catalogue in force
// (true for English, which needs none).
bool LoadQtTranslation(const QString& language);

// Takes the catalogue out of force, without telling any window (a fresh start's state).
void UnloadQtTranslation();

// Qt's own windows that no program window owns (a file dialog, a message box): each gets
// one QEvent::LanguageChange, on which Qt's widgets take their texts again.
void RetranslateQtWindows();
