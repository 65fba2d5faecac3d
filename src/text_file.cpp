#include "text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

char* failWith(std::FILE* file, char* buffer, int error) {
  std::free(buffer);
  std::fclose(file);
  errno = error;
  return nullptr;
}

}  // namespace

char* readTextFile(const char* path) {
  // Only regular files are read: opening a pipe without a writer would block for ever, a device
  // may never end, and a folder has no text (Windows would not even open it).
  struct stat status = {};
  if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  // Replaced by something else since the check: refuse it before sizing a buffer.
  if (fstat(fileno(file), &status) == 0 && !S_ISREG(status.st_mode))
    return failWith(file, nullptr, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  if (std::fseek(file, 0, SEEK_END) != 0) return failWith(file, nullptr, errno);
  const long size = std::ftell(file);
  if (size < 0) return failWith(file, nullptr, errno);
  if (size > kShaderFileLimit) return failWith(file, nullptr, EFBIG);
  std::rewind(file);
  char* buffer = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
  if (!buffer) return failWith(file, nullptr, ENOMEM);
  const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(size), file);
  if (std::ferror(file)) return failWith(file, buffer, errno ? errno : EIO);
  std::fclose(file);
  if (std::memchr(buffer, 0, read)) {
    std::free(buffer);
    errno = EILSEQ;
    return nullptr;
  }
  // Text as a text-mode read gives it: every CR LF becomes LF; a lone CR stays.
  const std::size_t start = read >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  std::size_t length = 0;
  for (std::size_t at = start; at < read; ++at)
    if (!(buffer[at] == '\r' && at + 1 < read && buffer[at + 1] == '\n')) buffer[length++] = buffer[at];
  buffer[length] = 0;
  return buffer;
}
