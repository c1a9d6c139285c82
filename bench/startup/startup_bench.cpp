// Start-up benchmark: how long tolbi takes from exec until its first window (on a fresh install
// the registration wizard, else the login dialog) is mapped on the X server, and how much memory it holds then, next to a
// minimal Qt Widgets program measured the same way in the same run, and next to a window with
// only what tolbi's first window needs (bench/windowneeds): an encrypted table read and text in
// the language font.
//
// Run it under an X server without a window manager, e.g.
//   taskset -c 6,7 xvfb-run -a build/bench/startup_bench --runs 9
// Each run starts the program from a fresh temporary folder: HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and TOLBRIN_REGISTRY_DIR point inside it, and
// tolbi runs from a fresh copy of the program folder (its tables and private.ini as after an
// install). The window is seen through SubstructureNotify on the root window (MapNotify) and
// through the structure and property events of every window created on it; the benchmark waits
// in poll() on the X connection and a pidfd of the child, so it never sleeps between checks.
// It prints figures only: it exits 0 whatever it measured, unless its own options are wrong.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

#ifndef TOLBRIN_STAGE_DIR
#define TOLBRIN_STAGE_DIR ""
#endif
#ifndef MINIMAL_QT_WINDOW
#define MINIMAL_QT_WINDOW ""
#endif
#ifndef WINDOW_NEEDS
#define WINDOW_NEEDS ""
#endif

using Clock = std::chrono::steady_clock;

// The first window of a start: the login dialog (TTntForm11 in client/session/loginwindow.cpp)
// or, on a first start with no account, the registration wizard (TTntForm10); their captions
// and translations are in data/language-source/ui.tsv, the language follows the locale.
const char* const kLoginTitles[] = {"用户登录",   "使用者登入",   "User Login",
                                    "注册新用户", "註冊新使用者", "Register a New User"};
constexpr char kMinimalTitle[] = "startup_bench minimal window";
constexpr char kNeedsTitle[] = "startup_bench window needs";

struct Options {
  int runs = 5;
  int warmup = 1;
  double timeoutSeconds = 20;
  std::string stage = TOLBRIN_STAGE_DIR;  // the program folder copied for every run
  std::string tolbiName = "tolbi";        // the program's file name inside it
  std::string minimal = MINIMAL_QT_WINDOW;
  std::string needs = WINDOW_NEEDS;
  std::vector<std::string> titles;
  std::string before;  // a second program folder measured in the same run (--before)
  bool skipMinimal = false;
  bool skipNeeds = false;
  bool keep = false;
  bool verbose = false;
};

struct Program {
  std::string label;
  std::string stage;       // copied into the run's folder when set
  std::string executable;  // absolute, or relative to the copied program folder
  std::vector<std::string> args;
  std::vector<std::string> titles;
};

struct RunResult {
  bool ok = false;
  double ms = 0;
  long rssKb = 0;
  int libraries = 0;  // shared libraries mapped at the window
  std::string failure;
};

void usage(const char* argv0) {
  std::printf(
      "usage: %s [options]\n"
      "  --runs N          measured runs of each program (default 5)\n"
      "  --warmup N        unmeasured runs of each program first (default 1)\n"
      "  --timeout S       seconds to wait for a window (default 20)\n"
      "  --stage DIR       tolbi's program folder, copied for each run (default %s)\n"
      "  --tolbi PATH      the tolbi binary; its folder is the program folder\n"
      "  --minimal PATH    the minimal Qt program (default %s)\n"
      "  --needs PATH      the window with only what tolbi's first window needs (default %s)\n"
      "  --before DIR      another tolbi program folder (an earlier build) measured in the same\n"
      "                    run, taking turns with the others\n"
      "  --title TEXT      the caption that ends a tolbi run (repeatable; default: the login\n"
      "                    dialog's caption in each language)\n"
      "  --no-minimal      measure tolbi only (also without the --needs window)\n"
      "  --no-needs        leave the --needs window out\n"
      "  --keep            keep the temporary folders (their paths are printed), with the\n"
      "                    program's smaps, smaps_rollup, maps and status at the window\n"
      "  --verbose         print every window mapped during a run\n",
      argv0, TOLBRIN_STAGE_DIR[0] ? TOLBRIN_STAGE_DIR : "(none)",
      MINIMAL_QT_WINDOW[0] ? MINIMAL_QT_WINDOW : "(none)", WINDOW_NEEDS[0] ? WINDOW_NEEDS : "(none)");
}

bool parseOptions(int argc, char** argv, Options& o) {
  const std::set<std::string> flags = {"--no-minimal", "--no-needs", "--keep", "--verbose",
                                       "--help", "-h"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (flags.count(a)) {
      if (a == "--no-minimal") o.skipMinimal = o.skipNeeds = true;
      if (a == "--no-needs") o.skipNeeds = true;
      if (a == "--keep") o.keep = true;
      if (a == "--verbose") o.verbose = true;
      if (a == "--help" || a == "-h") {
        usage(argv[0]);
        std::exit(0);
      }
      continue;
    }
    if (a != "--runs" && a != "--warmup" && a != "--timeout" && a != "--stage" && a != "--tolbi" &&
        a != "--minimal" && a != "--needs" && a != "--title" && a != "--before") {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return false;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", a.c_str());
      return false;
    }
    const char* v = argv[++i];
    if (a == "--runs" || a == "--warmup" || a == "--timeout") {
      char* end = nullptr;
      const double d = std::strtod(v, &end);
      if (!end || *end || d < 0 || (a == "--runs" && d < 1)) {
        std::fprintf(stderr, "bad value for %s: %s\n", a.c_str(), v);
        return false;
      }
      if (a == "--runs") o.runs = int(d);
      if (a == "--warmup") o.warmup = int(d);
      if (a == "--timeout") o.timeoutSeconds = d;
    } else if (a == "--stage") {
      o.stage = v;
    } else if (a == "--tolbi") {
      const fs::path p = fs::absolute(v);
      o.stage = p.parent_path().string();
      o.tolbiName = p.filename().string();
    } else if (a == "--minimal") {
      o.minimal = v;
    } else if (a == "--needs") {
      o.needs = v;
    } else if (a == "--before") {
      o.before = v;
    } else {
      o.titles.push_back(v);
    }
  }
  if (o.titles.empty()) o.titles.assign(std::begin(kLoginTitles), std::end(kLoginTitles));
  return true;
}

double msSince(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

long readRssKb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The shared objects the process has mapped (each file once).
int countLibraries(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(f, line)) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const std::string name = fs::path(path).filename().string();
    if (name.find(".so") != std::string::npos) files.insert(path);
  }
  return static_cast<int>(files.size());
}

std::string tail(const fs::path& file, std::size_t lines) {
  std::ifstream f(file);
  std::vector<std::string> all;
  std::string line;
  while (std::getline(f, line)) all.push_back(line);
  std::string out;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    out += "    | " + all[i] + "\n";
  return out;
}

// The X side: the root window's substructure and every window created on it.
class XWatch {
 public:
  bool open() {
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) return false;
    root_ = DefaultRootWindow(dpy_);
    netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
    netWmPid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    XSetErrorHandler(&XWatch::ignoreErrors);  // windows may be gone by the time they are read
    XSelectInput(dpy_, root_, SubstructureNotifyMask);
    XSync(dpy_, False);
    return true;
  }
  ~XWatch() {
    if (dpy_) XCloseDisplay(dpy_);
  }

  int fd() const { return ConnectionNumber(dpy_); }

  // Drops what earlier runs left queued.
  void reset() {
    XSync(dpy_, False);
    XEvent e;
    while (XPending(dpy_)) XNextEvent(dpy_, &e);
    mapped_.clear();
    seen_.clear();
  }

  // The titles of the program's windows that were mapped in this run, for a timeout's report.
  std::string seenTitles() const {
    std::string out;
    for (const std::string& t : seen_) out += (out.empty() ? "\"" : ", \"") + t + "\"";
    return out.empty() ? "none" : out;
  }

  // Handles the queued events; returns true when a mapped window of `pid` carries one of
  // `titles`.
  bool handleEvents(pid_t pid, const std::vector<std::string>& titles, bool verbose,
                    Clock::time_point t0) {
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
      Window w = 0;
      switch (e.type) {
        case CreateNotify:
          // Its own structure and property events, wherever it is reparented later.
          XSelectInput(dpy_, e.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
          break;
        case MapNotify:
          w = e.xmap.window;
          mapped_.insert(w);
          break;
        case UnmapNotify:
          mapped_.erase(e.xunmap.window);
          break;
        case DestroyNotify:
          mapped_.erase(e.xdestroywindow.window);
          break;
        case PropertyNotify:
          if ((e.xproperty.atom == netWmName_ || e.xproperty.atom == XA_WM_NAME) &&
              mapped_.count(e.xproperty.window))
            w = e.xproperty.window;
          break;
        default:
          break;
      }
      if (!w) continue;
      const std::string name = title(w);
      const long owner = windowPid(w);
      if (verbose)
        std::printf("    %8.1f ms  window 0x%lx pid %ld mapped, title \"%s\"\n",
                    msSince(t0, Clock::now()), w, owner, name.c_str());
      if (owner >= 0 && owner != pid) continue;
      if (std::find(seen_.begin(), seen_.end(), name) == seen_.end()) seen_.push_back(name);
      if (std::find(titles.begin(), titles.end(), name) != titles.end()) return true;
    }
    return false;
  }

 private:
  static int ignoreErrors(Display*, XErrorEvent*) { return 0; }

  std::string title(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(dpy_, w, netWmName_, 0, 1024, False, utf8_, &type, &format, &n, &after,
                           &data) == Success &&
        data && type == utf8_ && format == 8)
      out.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    if (!out.empty()) return out;
    XTextProperty tp{};
    if (XGetWMName(dpy_, w, &tp) && tp.value) {
      char** list = nullptr;
      int count = 0;
      if (Xutf8TextPropertyToTextList(dpy_, &tp, &list, &count) >= Success && list && count > 0)
        out = list[0];
      else
        out.assign(reinterpret_cast<char*>(tp.value), tp.nitems);
      if (list) XFreeStringList(list);
      XFree(tp.value);
    }
    return out;
  }

  long windowPid(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy_, w, netWmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data && format == 32 && n == 1)
      pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
  }

  Display* dpy_ = nullptr;
  Window root_ = 0;
  Atom netWmName_ = 0, netWmPid_ = 0, utf8_ = 0;
  std::set<Window> mapped_;
  std::vector<std::string> seen_;
};

int pidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  return int(::syscall(SYS_pidfd_open, pid, 0));
#else
  return -1;
#endif
}

// Waits up to `ms` for the child to end; true when it has (and is reaped).
bool waitChild(pid_t pid, int pidfd, int ms, int* status) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, int(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    } else {
      ::poll(nullptr, 0, 1);
    }
  }
}

std::vector<std::string> freshEnvironment(const fs::path& home) {
  const std::pair<std::string, fs::path> fresh[] = {
      {"HOME", home / "home"},
      {"XDG_CONFIG_HOME", home / "home/.config"},
      {"XDG_DATA_HOME", home / "home/.local/share"},
      {"XDG_CACHE_HOME", home / "home/.cache"},
      {"XDG_RUNTIME_DIR", home / "runtime"},
      {"TOLBRIN_REGISTRY_DIR", home / "registry"},
  };
  for (const auto& [name, dir] : fresh) fs::create_directories(dir);
  fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string key = kv.substr(0, kv.find('='));
    bool replaced = key == "QT_QPA_PLATFORM";
    for (const auto& f : fresh) replaced = replaced || key == f.first;
    if (!replaced) env.push_back(kv);
  }
  for (const auto& [name, dir] : fresh) env.push_back(name + "=" + dir.string());
  env.push_back("QT_QPA_PLATFORM=xcb");
  return env;
}

RunResult runOnce(XWatch& x, const Program& prog, const Options& o) {
  RunResult r;
  char tmpl[] = "/tmp/startup_bench.XXXXXX";
  if (!::mkdtemp(tmpl)) {
    r.failure = std::string("mkdtemp: ") + std::strerror(errno);
    return r;
  }
  const fs::path tmp = tmpl;
  std::vector<std::string> env;
  fs::path exe = prog.executable;
  try {
    env = freshEnvironment(tmp);
    if (!prog.stage.empty()) {
      const fs::path folder = tmp / "program";
      fs::copy(prog.stage, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      exe = folder / prog.executable;
    }
  } catch (const fs::filesystem_error& e) {
    r.failure = std::string("preparing the run folder: ") + e.what();
    fs::remove_all(tmp);
    return r;
  }
  const fs::path log = tmp / "output.log";

  std::vector<std::string> argvStrings{exe.string()};
  argvStrings.insert(argvStrings.end(), prog.args.begin(), prog.args.end());
  std::vector<char*> argvPtrs, envPtrs;
  for (auto& s : argvStrings) argvPtrs.push_back(s.data());
  argvPtrs.push_back(nullptr);
  for (auto& s : env) envPtrs.push_back(s.data());
  envPtrs.push_back(nullptr);
  const std::string home = (tmp / "home").string();
  const std::string logPath = log.string();

  x.reset();
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    r.failure = std::string("fork: ") + std::strerror(errno);
    fs::remove_all(tmp);
    return r;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    if (::chdir(home.c_str()) != 0) _exit(126);
    ::execve(argvPtrs[0], argvPtrs.data(), envPtrs.data());
    _exit(127);
  }
  ::setpgid(pid, pid);  // also here, so that the kill below reaches the group in any order
  const int pidfd = pidfdOpen(pid);

  const auto deadline = t0 + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(o.timeoutSeconds));
  bool exited = false;
  int status = 0;
  for (;;) {
    if (x.handleEvents(pid, prog.titles, o.verbose, t0)) {
      const auto t1 = Clock::now();
      r.rssKb = readRssKb(pid);
      r.libraries = countLibraries(pid);
      r.ms = msSince(t0, t1);
      r.ok = true;
      // A kept run also keeps the mappings as they were at the window, for a look at where
      // the memory went (private dirty pages by library, heap, anonymous).
      if (o.keep) {
        const std::string proc = "/proc/" + std::to_string(pid);
        for (const char* f : {"smaps", "smaps_rollup", "maps", "status"}) {
          // Read as a stream: the files' sizes are 0 for a copy that goes by them.
          std::ifstream in(proc + "/" + f);
          std::ofstream out(tmp / (std::string("at-window.") + f));
          out << in.rdbuf();
        }
      }
      break;
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      std::ostringstream s;
      s << "the program ended before its window was mapped (";
      if (WIFEXITED(status))
        s << "exit code " << WEXITSTATUS(status);
      else if (WIFSIGNALED(status))
        s << "signal " << WTERMSIG(status);
      s << ")";
      r.failure = s.str();
      break;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      std::ostringstream s;
      s << "TIMEOUT: no mapped window titled as expected within " << o.timeoutSeconds
        << " s (windows mapped: " << x.seenTitles() << ")";
      r.failure = s.str();
      break;
    }
    // Wakes on an X event or the child's end; without a pidfd the child's end is checked
    // every millisecond.
    pollfd p[2] = {{x.fd(), POLLIN, 0}, {pidfd, POLLIN, 0}};
    const long left = long(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    ::poll(p, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? int(left) : 1);
  }

  if (!exited) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    if (!waitChild(pid, pidfd, 5000, &status))
      std::fprintf(stderr, "  warning: process %d did not end within 5 s of SIGKILL\n", pid);
  }
  if (pidfd >= 0) ::close(pidfd);
  if (!r.ok) {
    const std::string out = tail(log, 15);
    r.failure += "\n  last output of the program:" + (out.empty() ? " none\n" : "\n" + out);
  }
  while (!r.failure.empty() && r.failure.back() == '\n') r.failure.pop_back();
  if (o.keep)
    std::printf("  kept %s\n", tmp.c_str());
  else
    fs::remove_all(tmp);
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
  std::vector<double> ms, rssKb, libraries;
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  Options o;
  if (!parseOptions(argc, argv, o)) {
    usage(argv[0]);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  if (o.stage.empty() || !fs::exists(fs::path(o.stage) / o.tolbiName)) {
    std::printf("startup_bench: no tolbi at %s/%s (give --stage or --tolbi); nothing measured\n",
                o.stage.c_str(), o.tolbiName.c_str());
    return 0;
  }
  if (!o.skipMinimal && (o.minimal.empty() || !fs::exists(o.minimal))) {
    std::printf("startup_bench: no minimal Qt program at \"%s\"; measuring tolbi only\n",
                o.minimal.c_str());
    o.skipMinimal = o.skipNeeds = true;
  }
  if (!o.skipNeeds && (o.needs.empty() || !fs::exists(o.needs))) {
    std::printf("startup_bench: no window-needs program at \"%s\"; leaving it out\n",
                o.needs.c_str());
    o.skipNeeds = true;
  }
  XWatch x;
  if (!x.open()) {
    std::printf(
        "startup_bench: cannot open the X display \"%s\" (run it under xvfb-run -a); "
        "nothing measured\n",
        std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 0;
  }

  std::vector<Program> programs;
  programs.push_back({"tolbi", fs::absolute(o.stage).string(), o.tolbiName, {}, o.titles});
  if (!o.skipMinimal)
    programs.push_back(
        {"minimal", "", fs::absolute(o.minimal).string(), {kMinimalTitle}, {kMinimalTitle}});
  if (!o.skipNeeds)
    programs.push_back(
        {"needs", "", fs::absolute(o.needs).string(), {kNeedsTitle}, {kNeedsTitle}});
  if (!o.before.empty())
    programs.push_back({"before", fs::absolute(o.before).string(), o.tolbiName, {}, o.titles});

  std::printf("startup_bench: tolbi from %s, %d run(s) after %d warm-up run(s), timeout %g s\n",
              programs[0].stage.c_str(), o.runs, o.warmup, o.timeoutSeconds);
  if (!o.skipMinimal) std::printf("  minimal Qt program %s\n", programs[1].executable.c_str());
  if (!o.skipNeeds) std::printf("  window-needs program %s\n", programs[2].executable.c_str());

  std::vector<Series> series(programs.size());
  // The programs take turns, so that a slow spell of the machine falls on both.
  for (int i = -o.warmup; i < o.runs; ++i) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      const RunResult r = runOnce(x, programs[p], o);
      const std::string which = i < 0 ? "warm-up" : "run " + std::to_string(i + 1);
      if (r.ok) {
        std::printf("  %-8s %-8s %8.1f ms  RSS %7.1f MiB  %3d libraries\n",
                    programs[p].label.c_str(), which.c_str(), r.ms, r.rssKb / 1024.0, r.libraries);
        if (i >= 0) {
          series[p].ms.push_back(r.ms);
          series[p].rssKb.push_back(double(r.rssKb));
          series[p].libraries.push_back(double(r.libraries));
        }
      } else {
        std::printf("  %-8s %-8s FAILED: %s\n", programs[p].label.c_str(), which.c_str(),
                    r.failure.c_str());
        if (i >= 0) ++series[p].failures;
      }
    }
  }

  std::printf("\nmedians over %d run(s):\n", o.runs);
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const Series& s = series[p];
    if (s.ms.empty()) {
      std::printf("  %-8s no successful run (%d failed)\n", programs[p].label.c_str(), s.failures);
      continue;
    }
    std::printf(
        "  %-8s time to window %8.1f ms   RSS %7.1f MiB   %3.0f libraries   (%zu ok, %d failed)\n",
        programs[p].label.c_str(), median(s.ms), median(s.rssKb) / 1024.0, median(s.libraries),
        s.ms.size(), s.failures);
  }
  // Each other program against the minimal window of the same run, and each tolbi against the
  // window of its first window's needs.
  const auto ratio = [&](std::size_t p, std::size_t base) {
    if (p == base || series[p].ms.empty() || series[base].ms.empty()) return;
    std::printf("  ratio %s/%s: time %.2f x, RSS %.2f x\n", programs[p].label.c_str(),
                programs[base].label.c_str(), median(series[p].ms) / median(series[base].ms),
                median(series[p].rssKb) / median(series[base].rssKb));
  };
  if (!o.skipMinimal)
    for (std::size_t p = 0; p < programs.size(); ++p) ratio(p, 1);
  if (!o.skipNeeds)
    for (std::size_t p = 0; p < programs.size(); ++p)
      if (programs[p].label != "needs" && programs[p].label != "minimal") ratio(p, 2);
  return 0;
}
