/*
 * Runs a program as a child with its standard input and output on pipes; the parent keeps the
 * write end of one and the read end of the other. ReadLine() buffers bytes in pending_ and hands
 * out one line at a time. Reap() polls waitpid without blocking, stores the exit code and sets
 * pid_ to -1, so later checks see the child as ended. The destructor closes the input first, then
 * waits up to five seconds and kills if needed.
 */
#include "pipedchild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

PipedChild::PipedChild(const std::string& program, const std::vector<std::string>& args) {
  int toChild[2], fromChild[2];
  // Close-on-exec keeps these ends out of other programs, and dup2 clears the flag on the copies
  // made onto standard input and output.
  if (::pipe2(toChild, O_CLOEXEC) != 0) return;
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the test ended before the line above
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // After a failed fork pid_ is negative and out_ stays -1, so started() is false and ReadLine()
  // returns at once.
  if (pid_ < 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return;
  }
  in_ = toChild[1];
  out_ = fromChild[0];
}

PipedChild::~PipedChild() {
  CloseInput();
  if (!Wait(5000)) {
    Kill();
    Wait(5000);
  }
  if (out_ >= 0) ::close(out_);
}

std::string PipedChild::ReadLine(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (out_ >= 0) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    if (std::chrono::steady_clock::now() >= until) break;
    pollfd p{out_, POLLIN, 0};
    // Polling in 50 ms slices lets the deadline be checked between waits.
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    // End of file or a read error ends the wait. A partial line without its line end stays in
    // pending_.
    if (n <= 0) break;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  return {};
}

bool PipedChild::WriteLine(const std::string& line) {
  const std::string all = line + "\n";
  std::size_t done = 0;
  while (in_ >= 0 && done < all.size()) {
    const ssize_t n = ::write(in_, all.data() + done, all.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return in_ >= 0;
}

void PipedChild::CloseInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

void PipedChild::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

bool PipedChild::Reap(bool block) {
  if (pid_ <= 0) return true;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  // waitpid gives 0 while the child still runs and -1 on error, and both leave pid_ as it is.
  if (r != pid_) return false;
  pid_ = -1;
  exited_ = true;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool PipedChild::Running() {
  return pid_ > 0 && !Reap(false);
}

bool PipedChild::Wait(int ms) {
  // Checks every 10 ms, so Wait(0) still checks once before the final check.
  for (int waited = 0; waited <= ms; waited += 10) {
    if (Reap(false)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Reap(false);
}
