// Counts how often and how long a process waited for a lock: a preloaded library (LD_PRELOAD)
// that wraps fcntl's lock calls. A wait is a lock refused and later had by the same process at
// the same place, or a blocking lock call that took over 50 microseconds. At exit each process
// appends "waits waited_ms longest_ms" to the file named by LOCKWAITS_FILE, then a line
// "file NAME waits waited_ms longest_ms" for each file it waited for: the game's file names are
// known here, and the byte of the lock file a name is guarded by is worked out as the game does.
// How long each lock was held goes in a line "held NAME count held_ms longest_ms" (from the lock
// had to its F_UNLCK or the close of its descriptor; a slot's hold, kept all session, is left out).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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

// Locks had and not yet let go.
struct Holding {
  int Fd;
  long long Start;
  double Since;
  int Used;
};
static struct Holding holding[64];

// Waits and holds by the byte.
struct Tally {
  int Used;
  long long Start;
  long Waits;
  double Ms, Longest;
  long Helds;
  double HeldMs, LongestHeld;
};
static struct Tally tallies[128];

static double NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static struct Tally* TallyOf(long long start) {
  for (int i = 0; i < 128; ++i) {
    struct Tally* t = &tallies[i];
    if (t->Used && t->Start != start) continue;
    t->Used = 1;
    t->Start = start;
    return t;
  }
  return NULL;
}

static void Waited(long long start, double ms) {
  ++waits;
  waitedMs += ms;
  if (ms > longestMs) longestMs = ms;
  struct Tally* t = TallyOf(start);
  if (!t) return;
  ++t->Waits;
  t->Ms += ms;
  if (ms > t->Longest) t->Longest = ms;
}

// A slot's hold (from 2^62, a stretch of 2^16 bytes a slot) lasts the session: not counted.
static int IsSlotHold(long long start) {
  const unsigned long long at = (unsigned long long)start, holds = 1ULL << 62;
  return at >= holds && at < holds + (1ULL << 40);
}

static void Had(int fd, long long start, double at) {
  if (IsSlotHold(start)) return;
  for (int i = 0; i < 64; ++i) {
    if (holding[i].Used && holding[i].Fd == fd && holding[i].Start == start) return;
  }
  for (int i = 0; i < 64; ++i) {
    if (holding[i].Used) continue;
    holding[i] = (struct Holding){fd, start, at, 1};
    return;
  }
}

static void LetGo(struct Holding* h, double at) {
  h->Used = 0;
  struct Tally* t = TallyOf(h->Start);
  if (!t) return;
  const double ms = at - h->Since;
  ++t->Helds;
  t->HeldMs += ms;
  if (ms > t->LongestHeld) t->LongestHeld = ms;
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
  if (!lock) return real(fd, cmd, arg);
  const long long start = (long long)((struct flock*)arg)->l_start;
  if (((struct flock*)arg)->l_type == F_UNLCK) {
    const int result = real(fd, cmd, arg);
    const int saved = errno;
    for (int i = 0; i < 64 && result == 0; ++i) {
      if (holding[i].Used && holding[i].Fd == fd && holding[i].Start == start)
        LetGo(&holding[i], NowMs());
    }
    errno = saved;
    return result;
  }
  const double before = NowMs();
  const int result = real(fd, cmd, arg);
  const int saved = errno;
  const double after = NowMs();
  if (result == -1 && (saved == EAGAIN || saved == EACCES)) {
    struct Pending* p = Find(fd, start, 0);
    if (!p && (p = Find(fd, start, 1)) != NULL) p->Since = before;
  } else if (result == 0) {
    Had(fd, start, after);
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

// A closed descriptor lets go of its locks, and a refusal it had is not waited for any more.
typedef int (*CloseFn)(int);
static CloseFn realClose;

int close(int fd) {
  if (!realClose) {
    void* symbol = dlsym(RTLD_NEXT, "close");
    memcpy(&realClose, &symbol, sizeof realClose);
  }
  const double at = NowMs();
  for (int i = 0; i < 64; ++i) {
    if (holding[i].Used && holding[i].Fd == fd) LetGo(&holding[i], at);
  }
  for (int i = 0; i < 32; ++i) {
    if (pending[i].Used && pending[i].Fd == fd) pending[i].Used = 0;
  }
  return realClose(fd);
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
    char key[32];
    for (int number = 0; number <= 32767; ++number) {
      snprintf(key, sizeof key, "message %d", number);
      if (at == others + (LockOffset(key) & mask)) return "hold: a message's number";
      snprintf(key, sizeof key, "message %d writing", number);
      if (at == others + (LockOffset(key) & mask)) return "hold: a message being written";
    }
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

// One write of the whole report: the nodes end at once, and lines of theirs must not mix.
__attribute__((destructor)) static void Report(void) {
  const char* path = getenv("LOCKWAITS_FILE");
  if (!path || !*path) return;
  static char text[32768];
  size_t used = 0;
  used += (size_t)snprintf(text, sizeof text, "%ld %.3f %.3f\n", waits, waitedMs, longestMs);
  for (int i = 0; i < 128 && tallies[i].Used && used < sizeof text; ++i) {
    const struct Tally* t = &tallies[i];
    if (t->Waits != 0 && used < sizeof text)
      used += (size_t)snprintf(text + used, sizeof text - used, "file %s\t%ld %.3f %.3f\n",
                               NameOf(t->Start), t->Waits, t->Ms, t->Longest);
    if (t->Helds != 0 && used < sizeof text)
      used += (size_t)snprintf(text + used, sizeof text - used, "held %s\t%ld %.3f %.3f\n",
                               NameOf(t->Start), t->Helds, t->HeldMs, t->LongestHeld);
  }
  if (used > sizeof text) used = sizeof text;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, text, used) < 0) {
  }
  close(fd);
}
