// Built into the test programs of the ThreadSanitizer tree only.
//
// QProcess starts a program with vfork's semantics: clone(CLONE_VM | CLONE_VFORK), a child that
// runs in the parent's memory until it runs the program. The thread checker takes every clone
// for a fork: it holds its own locks across it and starts its records afresh in the child. With
// CLONE_VM the child's records are the parent's, and the child's calls into the C library write
// them too. After the first QProcess start of a test program, the checker's record of which
// thread's access came before which no longer holds: it reports races that are none (seen in
// the tests that start the stand-in server and also use the sound server), and could miss real
// ones. Here such a clone becomes a fork-like one, a child with a copy of the memory, which is
// what the checker's handling expects. Threads (CLONE_THREAD) are left as they are.
#include <linux/sched.h>

#include <cstdarg>
#include <sys/types.h>

extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, ...);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept {
  va_list rest;
  va_start(rest, arg);
  pid_t* parentTid = va_arg(rest, pid_t*);
  void* tls = va_arg(rest, void*);
  pid_t* childTid = va_arg(rest, pid_t*);
  va_end(rest);
  if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD))
    flags &= ~(CLONE_VM | CLONE_VFORK);
  return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
