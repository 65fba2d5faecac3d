// Compiler and linker logs of the GL driver, rewritten so that each message points at the source
// file as terminals and editors link it: "../src/shaders/post.frag:12:3: error: ...".
//
// The drivers number the sources of a program from 0 and lines from 1. Forms understood:
//   Mesa     "0:12(3): error: ..."        -> "FILE:12:3: error: ..."
//   NVIDIA   "0(12) : error C1008: ..."   -> "FILE:12: error C1008: ..."
//   AMD      "ERROR: 0:12: ..."           -> "FILE:12: error: ..."
// A line in none of these forms (a linker message without a place) is kept as it is, after
// "FILE: ". Pure text work, no GL.
#pragma once

#include <string>

// The log with every message mapped to path; lines end in LF; empty lines are dropped.
std::string mapShaderLog(const std::string& log, const std::string& path);

// The first line of a mapped log that holds ": error", else its first line; "" for an empty log.
std::string firstLogError(const std::string& mapped);
