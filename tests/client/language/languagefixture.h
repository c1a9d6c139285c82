#pragma once
// A program folder of its own with language files written by the test, and the language
// globals reset around each test.
#include <QDir>
#include <QStringList>

#include <memory>

#include "client/core/appstate.h"
#include "client/core/language.h"
#include "client/core/languagesetting.h"
#include "client/core/programfolder.h"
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
    auto store = std::make_unique<MemoryLanguageSettingStore>();
    setting = store.get();
    previousStore_ = setLanguageSettingStore(std::move(store));
    LanguageTable.clear();
    MessageTable.assign({});
    CurrentLanguage = QStringLiteral("chinese");
    LanguageCharset = 0;
    LanguageFitsCodePage = false;
    OemCodePage = 936;
  }
  void TearDown() override {
    setLanguageSettingStore(std::move(previousStore_));
    SetProgramFolder(savedFolder_);
    QDir::setCurrent(savedCwd_);
    LanguageTable.clear();
    MessageTable.assign({});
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

  TestDir dir;
  MemoryLanguageSettingStore* setting = nullptr;

 private:
  QString savedCwd_, savedFolder_;
  std::unique_ptr<LanguageSettingStore> previousStore_;
};
