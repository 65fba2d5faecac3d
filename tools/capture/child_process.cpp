/*
 * Starts a program through posix_spawnp with its standard streams rewired by file actions, and
 * reaps it. spawn's argv points into the strings of args, so args must outlive the call.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

pid_t spawn(const std::vector<std::string>& args, const SpawnSettings& s) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (s.input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, s.input, STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, s.input);
  }
  // Closing our end of the pipe in the child lets the program see end of input once we close our
  // own copy.
  if (s.closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, s.closeInChild);
  if (s.output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, s.output, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, s.output);
  }
  if (s.quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (s.ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns an error number instead of setting errno; any nonzero result means no
  // child, reported as -1.
  return spawned == 0 ? pid : -1;
}

bool exitedCleanly(pid_t pid) {
  int status = 0;
  // A wait cut short by a signal is retried; any other failure counts as not clean.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
