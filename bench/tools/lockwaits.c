// Counts how often and how long a process waited for a lock: a preloaded library (LD_PRELOAD)
// that wraps fcntl's lock calls. A wait is a lock refused and later had by the same process at
// the same place, or a blocking lock call that took over 50 microseconds. At exit each process
// appends "waits waited_ms longest_ms" to the file named by LOCKWAITS_FILE.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef int (*FcntlFn)(int, int, ...);

struct Pending {
  int Fd;
  long long Start;
  double Since;
  int Used;
};

static struct Pending pending[32];
static long waits;
static double waitedMs, longestMs;

static double NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static void Waited(double ms) {
  ++waits;
  waitedMs += ms;
  if (ms > longestMs) longestMs = ms;
}

static struct Pending* Find(int fd, long long start, int create) {
  struct Pending* unused = NULL;
  for (int i = 0; i < 32; ++i) {
    if (pending[i].Used && pending[i].Fd == fd && pending[i].Start == start) return &pending[i];
    if (!pending[i].Used && !unused) unused = &pending[i];
  }
  if (create && unused) {
    unused->Used = 1;
    unused->Fd = fd;
    unused->Start = start;
  }
  return create ? unused : NULL;
}

// dlsym gives an object pointer; POSIX lets it be a function's, copied bytewise.
static FcntlFn Next(const char* name) {
  FcntlFn fn;
  void* symbol = dlsym(RTLD_NEXT, name);
  memcpy(&fn, &symbol, sizeof fn);
  return fn;
}

static int Wrap(FcntlFn real, int fd, int cmd, void* arg) {
  const int lock = cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW || cmd == F_SETLK || cmd == F_SETLKW;
  if (!lock || ((struct flock*)arg)->l_type == F_UNLCK) return real(fd, cmd, arg);
  const long long start = (long long)((struct flock*)arg)->l_start;
  const double before = NowMs();
  const int result = real(fd, cmd, arg);
  const int saved = errno;
  const double after = NowMs();
  if (result == -1 && (saved == EAGAIN || saved == EACCES)) {
    struct Pending* p = Find(fd, start, 0);
    if (!p && (p = Find(fd, start, 1)) != NULL) p->Since = before;
  } else if (result == 0) {
    struct Pending* p = Find(fd, start, 0);
    if (p) {
      Waited(after - p->Since);
      p->Used = 0;
    } else if ((cmd == F_OFD_SETLKW || cmd == F_SETLKW) && after - before > 0.05) {
      Waited(after - before);
    }
  }
  errno = saved;
  return result;
}

// glibc's callers reach either name; both go through Wrap with the real function behind it.
static FcntlFn realFcntl, realFcntl64;

static int Forward(FcntlFn* real, const char* name, int fd, int cmd, va_list ap) {
  if (!*real) *real = Next(name);
  return Wrap(*real, fd, cmd, va_arg(ap, void*));
}

int fcntl(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  const int result = Forward(&realFcntl, "fcntl", fd, cmd, ap);
  va_end(ap);
  return result;
}

int fcntl64(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  const int result = Forward(&realFcntl64, "fcntl64", fd, cmd, ap);
  va_end(ap);
  return result;
}

__attribute__((destructor)) static void Report(void) {
  const char* path = getenv("LOCKWAITS_FILE");
  if (!path || !*path) return;
  FILE* out = fopen(path, "a");
  if (!out) return;
  fprintf(out, "%ld %.3f %.3f\n", waits, waitedMs, longestMs);
  fclose(out);
}
