// Any bytes as a saved shader file, through the reader the reload uses (from a memory-backed file,
// so a run costs no disk). It refuses exactly the files holding a NUL byte; anything else comes
// back whole, without its byte order mark and with each CR LF read as LF.
#include <sys/mman.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int file = memfd_create("shader", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  errno = 0;
  char* text = readTextFile(path.c_str());
  const bool hasNul = std::memchr(data, 0, size) != nullptr;
  assert((text == nullptr) == hasNul);
  if (!text) {
    assert(errno == EILSEQ);
    return 0;
  }
  std::size_t pairs = 0;
  for (std::size_t at = 0; at + 1 < size; ++at) pairs += data[at] == '\r' && data[at + 1] == '\n';
  const std::size_t mark = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  assert(std::strlen(text) == size - pairs - mark);
  std::free(text);
  return 0;
}
