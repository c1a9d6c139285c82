#pragma once
// A child process with a pipe to its standard input and one from its standard output, made
// with a plain fork and exec, which the thread checker follows (QProcess's children it follows
// only through tsanclone.cpp). The child ends with the test program (it gets SIGKILL when the
// parent goes) and its standard error is the test's own, where a failure shows it.
#include <string>
#include <vector>

class PipedChild {
 public:
  PipedChild(const std::string& program, const std::vector<std::string>& args);
  ~PipedChild();
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  // Whether the fork worked (an exec that fails ends the child with 127).
  bool started() const { return pid_ > 0 || exited_; }
  // One line of its output, without the line end; empty after `ms` without one.
  std::string ReadLine(int ms);
  // Writes `line` and a line end to its input; false when it cannot take it (it has ended).
  bool WriteLine(const std::string& line);
  void CloseInput();
  void Kill();
  // Waits at most `ms` for it to end; whether it did.
  bool Wait(int ms);
  bool Running();
  // The exit code once it has ended normally; -1 before, or after a signal ended it.
  int ExitCode() const { return exitCode_; }

 private:
  bool Reap(bool block);

  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
  std::string pending_;
};
