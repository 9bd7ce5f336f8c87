/* Runs a program and writes its wall time (nanoseconds) and its peak resident
   set size (KiB) to a file:  spawn RESULT-FILE PROGRAM [ARGUMENTS...]
   The kernel counts into a process's peak the memory its parent had when it
   forked it; a child forked from this small process starts from almost
   nothing, so the peak reported is the program's own. The exit status is the
   program's, or 128 + the signal that ended it. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return 126;
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  FILE* result = fopen(argv[1], "w");
  if (!result) return 126;
  fprintf(result, "%lld %ld\n", ns, usage.ru_maxrss);
  fclose(result);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
