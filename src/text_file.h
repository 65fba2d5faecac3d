// Text files read whole for the shader reload: regular files only, of a bounded size, without NUL
// bytes, with CR LF line ends read as LF and a UTF-8 byte order mark dropped. Plain C stdio and
// stat; no GL, no platform layer.
#pragma once

// The largest file read, about a hundred times the largest of the demo's shaders: anything bigger
// is a mistake (a log or a video saved under the shader's name), not worth a long compile.
inline constexpr long kShaderFileLimit = 1 << 20;

// Reads a whole text file into a NUL-terminated heap buffer, CR LF read as LF. A UTF-8 byte order
// mark at the start, which some editors write and no GLSL compiler takes, is dropped. The caller
// frees the buffer with std::free. Returns nullptr, with errno saying why, when the file cannot be
// opened or read: EISDIR for a folder and EINVAL for anything else that is not a regular file (a
// pipe, a device), which is refused without being opened; EFBIG for a file over kShaderFileLimit
// bytes, and EILSEQ for one holding a NUL byte (UTF-16 text has them), which is not text and would
// cut the source short unseen.
char* readTextFile(const char* path);
