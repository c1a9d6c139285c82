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

#include "platform/win/autostart.h"
#include "platform/win/codepage.h"
#include "platform/win/fileregistry.h"
#include "platform/win/messagebox.h"
#include "platform/win/registry.h"
#include "setup/archive/ysflcompress.h"
#include "support/listing.h"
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

  // The small program folder's files in archive order (scripts standing for the programs).
  static QStringList StageFiles() {
    return {"tolbi", "load", "Uninstall/uninstall", "language/English.ini", "varnel.png",
            "system.ini"};
  }
  // A main archive (`name`, default files.1) of a small program folder, with `extra` files
  // (path = contents) in place of the usual ones or after them.
  QString MakeFiles1(const QList<std::pair<QString, QByteArray>>& extra = {},
                     const QString& name = "files.1") const {
    const QString stage = dir.file("stage-" + name);
    QDir(stage).removeRecursively();
    const QString s = "stage-" + name + "/";
    dir.write(s + "tolbi", "#!/bin/sh\necho tolbi\n");
    dir.write(s + "load", "#!/bin/sh\necho load\n");
    dir.write(s + "Uninstall/uninstall", "#!/bin/sh\necho uninstall\n");
    dir.write(s + "language/English.ini", "[TntForm1]\nCaption=Tolbrin\n");
    QFile icon(TOLBRIN_SOURCE_DIR "/data/varnel.png");
    icon.open(QIODevice::ReadOnly);
    dir.write(s + "varnel.png", icon.readAll());
    dir.write(s + "system.ini", "[test]\nInterval=5\n");
    QStringList files = StageFiles();
    for (const auto& [path, bytes] : extra) {
      dir.write(s + path, bytes);
      if (!files.contains(path)) files.append(path);
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(stage);
    TYsflCompress a;
    a.SetCompressedFile(dir.file(name));
    a.SetFilesToProcess(files);
    a.CompressionLevel = TCompressionLevel::colFastest;
    a.Add(TlzhCommand::lzcOverwrite);
    QDir::setCurrent(previous);
    return dir.file(name);
  }

  static QStringList Listing(const QString& folder) { return FolderListing(folder); }

  // The Exec= arguments of a desktop entry file.
  static QStringList ExecOf(const QString& entry) {
    QFile f(entry);
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("Exec="))
        return win::AutostartEntries::parseExec(QString::fromUtf8(line.mid(5)))
            .value_or(QStringList{});
    return {};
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
