// Counts how often and how long a process waited for a lock: a preloaded library (LD_PRELOAD)
// that wraps fcntl's lock calls. A wait is a lock refused and later had by the same process at
// the same place, or a blocking lock call that took over 50 microseconds. At exit each process
// appends "waits waited_ms longest_ms" to the file named by LOCKWAITS_FILE, then a line
// "file NAME waits waited_ms longest_ms" for each file it waited for: the game's file names are
// known here, and the byte of the lock file a name is guarded by is worked out as the game does.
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

// Waits by the byte waited for.
struct Tally {
  long long Start;
  long Waits;
  double Ms, Longest;
};
static struct Tally tallies[64];

static double NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static void Waited(long long start, double ms) {
  ++waits;
  waitedMs += ms;
  if (ms > longestMs) longestMs = ms;
  for (int i = 0; i < 64; ++i) {
    struct Tally* t = &tallies[i];
    if (t->Waits != 0 && t->Start != start) continue;
    t->Start = start;
    ++t->Waits;
    t->Ms += ms;
    if (ms > t->Longest) t->Longest = ms;
    return;
  }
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
      Waited(start, after - p->Since);
      p->Used = 0;
    } else if ((cmd == F_OFD_SETLKW || cmd == F_SETLKW) && after - before > 0.05) {
      Waited(start, after - before);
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

// The game's byte for a name (FNV-1a, as common/gamefiles/names.h).
static unsigned long long LockOffset(const char* name) {
  unsigned long long h = 14695981039346656037ULL;
  for (const unsigned char* c = (const unsigned char*)name; *c; ++c) {
    h ^= *c;
    h *= 1099511628211ULL;
  }
  return h & ((1ULL << 62) - 1);
}

// What a byte guards: a file of the game, a slot's page or duel file, a running game's hold.
static const char* NameOf(long long start) {
  static const char* const files[] = {
      "users.dat", "page.dat",          "log.dat",     "yestlog.dat",  "messages.dat",
      "heros.dat", "misc.dat",          "planets.dat", "skarnoth.log", "bathroom.dat",
      "sysop.cfg", "SCORES.ANS",        "SCORES.ASC",  "weapons.dat",  "armor.dat",
      "items.dat", "ships.dat",         "enemies.dat", "monsters.dat", "trivia.dat",
      "zyr.ctl",   ".skarnoth.screens", "pi.dat",      "story.dat",    "win.dat"};
  const unsigned long long at = (unsigned long long)start;
  const unsigned long long holds = 1ULL << 62, others = holds + (1ULL << 40);
  if (at >= others) {
    const unsigned long long mask = (1ULL << 40) - 1;
    if (at == others + (LockOffset("maintenance") & mask)) return "hold: the day's maintenance";
    return "hold: a character under attack";
  }
  if (at >= holds) return "hold: a paging slot";
  for (size_t i = 0; i < sizeof files / sizeof files[0]; ++i)
    if (LockOffset(files[i]) == at) return files[i];
  char name[16];
  for (int slot = 1; slot <= 255; ++slot) {
    snprintf(name, sizeof name, "!%d.pag", slot);
    if (LockOffset(name) == at) return "!N.pag";
    snprintf(name, sizeof name, "!%d.war", slot);
    if (LockOffset(name) == at) return "!N.war";
  }
  for (int number = 0; number <= 32767; ++number) {
    snprintf(name, sizeof name, "%d.msg", number);
    if (LockOffset(name) == at) return "N.msg (a message)";
    snprintf(name, sizeof name, "%d.Msg", number);
    if (LockOffset(name) == at) return "N.msg (a message)";
  }
  return "another file";
}

__attribute__((destructor)) static void Report(void) {
  const char* path = getenv("LOCKWAITS_FILE");
  if (!path || !*path) return;
  FILE* out = fopen(path, "a");
  if (!out) return;
  fprintf(out, "%ld %.3f %.3f\n", waits, waitedMs, longestMs);
  for (int i = 0; i < 64 && tallies[i].Waits != 0; ++i)
    fprintf(out, "file %s\t%ld %.3f %.3f\n", NameOf(tallies[i].Start), tallies[i].Waits,
            tallies[i].Ms, tallies[i].Longest);
  fclose(out);
}
