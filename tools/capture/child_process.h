// Programs started as child processes, looked up on PATH (posix_spawnp), with their standard
// streams given to pipes or dropped, and waited for. POSIX only.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SpawnSettings {
  int input = -1;          // becomes the program's standard input when >= 0
  int closeInChild = -1;   // our end of that pipe, which the program must not hold open
  int output = -1;         // becomes the program's standard output when >= 0
  bool quiet = false;      // standard output and error to /dev/null
  bool ownGroup = false;   // a process group of its own, out of reach of the terminal's Ctrl+C
};

// Starts args[0], looked up on PATH, with the arguments that follow. Returns its pid, or -1.
pid_t spawn(const std::vector<std::string>& args, const SpawnSettings& settings);

// Waits for the program; true when it exited with status 0.
bool exitedCleanly(pid_t pid);
