/* Runs one command for the benchmarks and prints "seconds peak-KiB exit-status" on stdout.
 *   runner [-C DIR] [-i FILE] [-o FILE] -- PROGRAM ARG...
 * The command's standard output goes to FILE (-o) or nowhere; its input comes from FILE (-i) or
 * nowhere. The runner is small, so the peak resident set of the command, which it inherits at
 * fork, is the command's own. Times come from the monotonic clock. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
  const char *dir = NULL, *in = "/dev/null", *out = "/dev/null";
  int i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; i += 2) {
    if (i + 1 >= argc) return 2;
    if (strcmp(argv[i], "-C") == 0) dir = argv[i + 1];
    else if (strcmp(argv[i], "-i") == 0) in = argv[i + 1];
    else if (strcmp(argv[i], "-o") == 0) out = argv[i + 1];
    else return 2;
  }
  if (i + 1 >= argc) {
    fprintf(stderr, "usage: runner [-C DIR] [-i FILE] [-o FILE] -- PROGRAM ARG...\n");
    return 2;
  }
  char **cmd = argv + i + 1;
  fflush(stdout);
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid == 0) {
    int fi = open(in, O_RDONLY), fo = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fi < 0 || fo < 0 || (dir && chdir(dir) != 0)) _exit(126);
    dup2(fi, 0);
    dup2(fo, 1);
    close(fi);
    close(fo);
    execvp(cmd[0], cmd);
    _exit(127);
  }
  if (pid < 0) return 2;
  int status = 0;
  struct rusage use;
  if (wait4(pid, &status, 0, &use) < 0) return 2;
  clock_gettime(CLOCK_MONOTONIC, &t1);
  double secs = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("%.6f %ld %d\n", secs, use.ru_maxrss, code);
  return 0;
}
