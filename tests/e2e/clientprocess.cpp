/*
 * Prepares, starts and ends one client process for an end-to-end test. Unless a command is given,
 * Start first builds a program folder from the stage. It then makes owner-only run and driver
 * folders, confines the child's environment to the root, sends its output to one log file, starts
 * it and connects the driver to the socket named in TOLBRIN_TEST_DRIVER. Output reads that log
 * back, and the destructor kills a process still running.
 */
#include "clientprocess.h"

#include <QDir>
#include <QFile>

#include "support/childprocess.h"

namespace clientprocess {

// Start uses this limit twice, once for the process to start and once for the driver socket to
// accept.
constexpr int kProgramStartMs = 20000;

// Copies the files first, then recurses into subfolders, and stops at the first failure;
// QFile::copy does not overwrite, so an existing target file fails.
bool CopyTree(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  const QDir src(from);
  for (const QString& name : src.entryList(QDir::Files))
    if (!QFile::copy(src.filePath(name), to + '/' + name)) return false;
  for (const QString& name : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (!CopyTree(src.filePath(name), to + '/' + name)) return false;
  return true;
}

// mkpath also succeeds on an existing folder; the permissions are set to owner-only read, write
// and search either way.
bool PrivateFolder(const QString& path) {
  return QDir().mkpath(path) &&
         QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace clientprocess

ClientProcess::ClientProcess(Options options) : options_(std::move(options)) {}

ClientProcess::~ClientProcess() {
  Kill();
}

bool ClientProcess::MakeProgramFolder(QString* error) const {
  using namespace clientprocess;
  const QString stage = QStringLiteral(TOLBRIN_STAGE_DIR);
  const QString prog = options_.root + "/prog";
  QDir().mkpath(prog);
  for (const char* f : {"libqvcap.so", "bar.bmp", "system.ini"}) {
    if (!QFile::copy(stage + '/' + f, prog + '/' + f)) {
      *error = QStringLiteral("cannot copy %1 from %2").arg(f, stage);
      return false;
    }
  }
#ifdef TOLBRIN_DRIVEN_TOLBI
  // The program with the driver lives outside the stage, which holds none.
  const QString program = QStringLiteral(TOLBRIN_DRIVEN_TOLBI);
#else
  const QString program = stage + "/tolbi";
#endif
  if (!QFile::copy(program, prog + "/tolbi")) {
    *error = QStringLiteral("cannot copy %1").arg(program);
    return false;
  }
  QFile(prog + "/tolbi").setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
  for (const char* sub : {"face", "database", "language", "emoticons"}) {
    // Optional folders absent from the stage are skipped, but the table check below still requires
    // database/user.dat.
    if (!QDir(stage + '/' + sub).exists()) continue;
    if (!CopyTree(stage + '/' + sub, prog + '/' + sub)) {
      *error = QStringLiteral("cannot copy the folder %1").arg(sub);
      return false;
    }
  }
  if (!QFile::exists(prog + "/database/user.dat")) {
    *error = "the stage has no tables (build the stage_database target)";
    return false;
  }
  return true;
}

bool ClientProcess::Start(QString* error) {
  using namespace clientprocess;
  // With a command, no program folder is made and the program runs as given.
  if (options_.command.isEmpty() && !MakeProgramFolder(error)) return false;
  const QString& r = options_.root;
  if (!PrivateFolder(r + "/run") || !PrivateFolder(r + "/driver")) {
    *error = "cannot make the private folders";
    return false;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", options_.underX ? "xcb" : "offscreen");
  if (options_.underX && !options_.display.isEmpty()) env.insert("DISPLAY", options_.display);
  env.insert("XDG_RUNTIME_DIR", r + "/run");
  const QString home = options_.home.isEmpty() ? r + "/home" : options_.home;
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  // With the caller's home, an inherited registry folder is removed instead of pointed into the
  // root.
  if (options_.home.isEmpty()) {
    env.insert("TOLBRIN_REGISTRY_DIR", r + "/registry");
  } else {
    env.remove("TOLBRIN_REGISTRY_DIR");
  }
  env.insert("TOLBRIN_SERVER_PORT", QString::number(options_.tcpPort));
  env.insert("TOLBRIN_SERVER_UDP_PORT", QString::number(options_.udpPort));
  const QString socket = r + "/driver/socket";
  env.insert("TOLBRIN_TEST_DRIVER", socket);
  // Inserted last, so the caller's values replace any set above.
  env.insert(options_.environment);
  proc_ = std::make_unique<QProcess>();
  proc_->setProcessEnvironment(env);
  proc_->setWorkingDirectory(r);
  // Into a file: nothing reads a pipe while the test waits on the driver, and a full pipe would
  // stop the client at its next trace line.
  proc_->setStandardOutputFile(r + "/output.log");
  // Standard output truncates the log and standard error appends to it, so both end up in one
  // file.
  proc_->setStandardErrorFile(r + "/output.log", QIODevice::Append);
  endWithTest(*proc_);
  if (options_.command.isEmpty()) {
    proc_->start(r + "/prog/tolbi", {});
  } else {
    proc_->start(options_.command.first(), options_.command.mid(1));
  }
  if (!proc_->waitForStarted(kProgramStartMs)) {
    *error = "tolbi did not start: " + proc_->errorString();
    return false;
  }
  // The end of the log goes into the error, showing what the program wrote before the driver
  // failed to answer.
  if (!driver_.Connect(socket, kProgramStartMs)) {
    *error = "no test driver at " + socket + "; output: " + Output();
    return false;
  }
  return true;
}

bool ClientProcess::Running() const {
  return proc_ && proc_->state() == QProcess::Running;
}

QString ClientProcess::Output() const {
  QFile f(options_.root + "/output.log");
  // An unreadable or missing log gives an empty string.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
}

bool ClientProcess::WaitForExit(int timeoutMs) {
  // True also when nothing was started or the process has already ended.
  return !proc_ || proc_->state() == QProcess::NotRunning || proc_->waitForFinished(timeoutMs);
}

void ClientProcess::Kill() {
  // A process never started or already ended is left alone; otherwise it is waited on for up to 5
  // s after the kill.
  if (!Running()) return;
  proc_->kill();
  proc_->waitForFinished(5000);
}
