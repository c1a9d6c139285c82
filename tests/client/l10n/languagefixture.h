#pragma once
// A program folder of its own with language files written by the test, a registry in memory,
// and the language globals reset around each test.
#include <QDir>
#include <QStringList>
#include <optional>

#include "client/l10n/language.h"
#include "client/l10n/languagesetting.h"
#include "client/l10n/qttranslations.h"
#include "client/store/appstate.h"
#include "client/store/productkey.h"
#include "client/store/programfolder.h"
#include "platform/win/fakeregistry.h"
#include "support/tempdir.h"

// UTF-16LE with a byte-order mark and CR LF line ends, as the shipped files are.
inline QByteArray Utf16File(const QStringList& lines) {
  QByteArray out("\xFF\xFE", 2);
  for (const QString& l : lines) {
    const QString line = l + QStringLiteral("\r\n");
    for (QChar c : line) {
      out.append(static_cast<char>(c.unicode() & 0xFF));
      out.append(static_cast<char>(c.unicode() >> 8));
    }
  }
  return out;
}

class LanguageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCwd_ = QDir::currentPath();
    savedFolder_ = ProgramFolder();
    SetProgramFolder(dir.path());
    LanguageTable.clear();
    MessageTable.assign({});
    CurrentLanguage = QStringLiteral("chinese");
    LanguageCharset = 0;
    LanguageFitsCodePage = false;
    OemCodePage = 936;
  }
  void TearDown() override {
    SetProgramFolder(savedFolder_);
    QDir::setCurrent(savedCwd_);
    LanguageTable.clear();
    MessageTable.assign({});
    UnloadQtTranslation();
    OemCodePage = 1252;
  }
  // Writes language/<name>.<ext> in the test's program folder.
  void writeLanguageFile(const QString& name, const QString& ext, const QStringList& lines) {
    dir.write(QStringLiteral("language/") + name + ext, Utf16File(lines));
  }
  void writeLanguage(const QString& name, const QStringList& ini, const QStringList& txt) {
    writeLanguageFile(name, ".ini", ini);
    writeLanguageFile(name, ".txt", txt);
  }

  // The stored language (nothing when the value is missing or not a string).
  std::optional<QString> storedLanguage() {
    return registry->readString(win::RegRoot::CurrentUser, ProductKey::kPath, "language");
  }
  void storeLanguage(const QString& name) {
    auto key = registry->openKey(win::RegRoot::CurrentUser, ProductKey::kPath, true);
    key.writeString("language", name);
  }

  TestDir dir;
  win::ScopedFakeRegistry registry;

 private:
  QString savedCwd_, savedFolder_;
};
