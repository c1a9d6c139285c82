#pragma once
// A private user for the setup and uninstaller tests: HOME and the XDG folders in a fresh
// folder, the registry files there, message boxes that answer as told, a chosen code page.
// Everything goes back as it was when the sandbox ends. Shared by the setup's and the
// uninstaller's tests (header only: each test folder is a program of its own).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/win/codepage.h"
#include "platform/win/fileregistry.h"
#include "platform/win/messagebox.h"
#include "platform/win/registry.h"
#include "setup/archive/ysflcompress.h"
#include "support/tempdir.h"

class SetupSandbox {
 public:
  explicit SetupSandbox(int codePage = 1252) {
    for (const char* v : kVariables) saved_.append({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
    qputenv("HOME", dir.file("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.file("home/.config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.file("home/.local/share").toUtf8());
    qunsetenv("TOLBRIN_REGISTRY_DIR");
    QDir().mkpath(dir.file("home/Desktop"));
    previousRegistry_ = win::setRegistry(std::make_unique<win::FileRegistry>());
    auto boxes = std::make_unique<win::FakeMessageBoxes>();
    this->boxes = boxes.get();
    previousBoxes_ = win::setMessageBoxes(std::move(boxes));
    win::CodePage::setOverride(codePage);
  }
  ~SetupSandbox() {
    win::CodePage::setOverride(0);
    win::setMessageBoxes(std::move(previousBoxes_));
    win::setRegistry(std::move(previousRegistry_));
    for (const Saved& s : saved_) {
      if (s.set)
        qputenv(s.name, s.value);
      else
        qunsetenv(s.name);
    }
  }

  QString Home(const QString& rel = {}) const { return dir.file("home/" + rel); }
  QString DataHome(const QString& rel = {}) const { return dir.file("home/.local/share/" + rel); }

  // A main archive of a small program folder (scripts standing for the programs).
  QString MakeFiles1() const {
    const QString stage = dir.file("stage");
    dir.write("stage/tolbi", "#!/bin/sh\necho tolbi\n");
    dir.write("stage/load", "#!/bin/sh\necho load\n");
    dir.write("stage/Uninstall/uninstall", "#!/bin/sh\necho uninstall\n");
    dir.write("stage/language/English.ini", "[TntForm1]\nCaption=Tolbrin\n");
    dir.write("stage/system.ini", "[test]\nInterval=5\n");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(stage);
    TYsflCompress a;
    a.SetCompressedFile(dir.file("files.1"));
    a.SetFilesToProcess(
        {"tolbi", "load", "Uninstall/uninstall", "language/English.ini", "system.ini"});
    a.CompressionLevel = TCompressionLevel::colFastest;
    a.Add(TlzhCommand::lzcOverwrite);
    QDir::setCurrent(previous);
    return dir.file("files.1");
  }

  // desktop-file-validate's complaints about `file` (empty when it passes); nullopt when the
  // tool is not installed.
  static std::optional<QString> Validate(const QString& file) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(tool, {file});
    p.waitForFinished(30000);
    const QString out =
        QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    return p.exitCode() == 0 ? QString() : out;
  }

  TestDir dir;
  win::FakeMessageBoxes* boxes = nullptr;

 private:
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                               "TOLBRIN_REGISTRY_DIR"};
  struct Saved {
    const char* name;
    QByteArray value;
    bool set;
  };
  QList<Saved> saved_;
  std::unique_ptr<win::Registry> previousRegistry_;
  std::unique_ptr<win::MessageBoxes> previousBoxes_;
};
