/* The floor for tools/bench.py: what any converter of a year's thirteen exports has to do at the
 * least, and a launcher that times one run of a program from outside.
 *
 *   bench_floor floor YEAR SIZE CODE ...
 *       in the folder of the exports: reads the export CODE YEAR.TXT of each CODE (tools/bench.py
 *       gives the codes of vocabulary/exports.h) to its end through a 64 KiB buffer, writes SIZE
 *       bytes (the size of the year file) from it as _YEAR.TXT.tmp, syncs it, closes it, renames
 *       it to _YEAR.TXT and syncs the folder, as a converter that keeps its output safe must.
 *   bench_floor run PROGRAM [ARG ...]
 *       forks, runs PROGRAM with its standard output and error on /dev/null and waits for it;
 *       prints the wall time in microseconds, the program's peak memory (maximum resident set
 *       size) in KiB and its exit code. The launcher is small, so the peak is the program's own
 *       and not that of a large parent such as a Python interpreter.
 *   bench_floor empty
 *       does nothing: the start and end of a process, for comparison with the converter's.
 *   bench_floor tables SIZE [huge]
 *       maps SIZE bytes of fresh memory with its pages in place at once, as the converter holds
 *       its tables, and does nothing else; with "huge" in one transparent huge page of 2 MiB
 *       where the system gives one, as the static release converter does.
 *
 * Build: cc -O2 -o bench_floor tools/bench_floor.c
 * Built with -DWITH_LIBM and -lm, `empty` calls the C library's mathematics (which the converter
 * needs): that build starts as a program that loads it.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#ifdef WITH_LIBM
#include <math.h>
#endif
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void fail(const char* what) {
  perror(what);
  exit(1);
}

/* One buffer for everything read and written, of the size the converter reads and writes in. */
static char buffer[64 * 1024];

/* Reads the file `name` through the buffer to its end. */
static void read_through(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(name);
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) fail(name);
    if (n == 0) break;
  }
  if (close(fd) != 0) fail(name);
}

static int floor_run(const char* year, size_t out_size, int codes, char** code) {
  char name[256], temporary[256], final_name[256];
  for (int k = 0; k < codes; ++k) {
    snprintf(name, sizeof name, "%s%s.TXT", code[k], year);
    read_through(name);
  }
  snprintf(final_name, sizeof final_name, "_%s.TXT", year);
  snprintf(temporary, sizeof temporary, "_%s.TXT.tmp", year);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(temporary);
  /* The year file's size in bytes of the buffer, a buffer at a time. */
  for (size_t done = 0; done < out_size;) {
    size_t chunk = out_size - done < sizeof buffer ? out_size - done : sizeof buffer;
    ssize_t n = write(fd, buffer, chunk);
    if (n < 0) fail(temporary);
    done += (size_t)n;
  }
  if (fsync(fd) != 0) fail("fsync");
  if (close(fd) != 0) fail(temporary);
  if (rename(temporary, final_name) != 0) fail("rename");
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) fail(".");
  if (fsync(folder) != 0) fail("fsync .");
  if (close(folder) != 0) fail(".");
  return 0;
}

static int launch(char** command) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(command[0], command);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) fail("wait4");
  clock_gettime(CLOCK_MONOTONIC, &end);
  const long long micros =
      (long long)(end.tv_sec - start.tv_sec) * 1000000 + (end.tv_nsec - start.tv_nsec) / 1000;
  printf("%lld %ld %d\n", micros, usage.ru_maxrss,
         WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 5 && strcmp(argv[1], "floor") == 0) {
    return floor_run(argv[2], (size_t)strtoull(argv[3], NULL, 10), argc - 4, argv + 4);
  }
  if (argc >= 3 && strcmp(argv[1], "run") == 0) return launch(argv + 2);
  if (argc == 2 && strcmp(argv[1], "empty") == 0) {
#ifdef WITH_LIBM
    return cos(strtod(argv[1], NULL)) > 1; /* a value the compiler cannot know */
#else
    return 0;
#endif
  }
  if (argc >= 3 && strcmp(argv[1], "tables") == 0) {
    const size_t size = (size_t)strtoull(argv[2], NULL, 10);
    const size_t huge = (size_t)2 << 20;
    if (argc == 4 && strcmp(argv[3], "huge") == 0 && size <= huge) {
      /* As the static release converter maps them: in one huge page where there is one. */
      char* reserved =
          mmap(NULL, 2 * huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (reserved == MAP_FAILED) fail("mmap");
      char* page = reserved + (huge - (size_t)reserved % huge) % huge;
      madvise(page, huge, MADV_HUGEPAGE);
      if (madvise(page, size, MADV_POPULATE_WRITE) != 0) fail("madvise");
      return 0;
    }
    void* memory =
        mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED) fail("mmap");
    return 0;
  }
  fprintf(stderr, "usage: bench_floor floor YEAR SIZE CODE ... | run PROGRAM [ARG ...] | empty | "
                  "tables SIZE [huge]\n");
  return 2;
}
