// Folder watch for Linux over inotify, linked into every Linux backend that opens a window.
//
// The folder is watched, not the files: an editor that saves through a temporary file renames it
// over the old one, which replaces the watched file, and a watch on the file would see nothing
// after the first such save. A file counts as changed when it is closed after writing or renamed
// into the folder. The descriptor is non-blocking: reading it takes what the kernel has queued.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

int watchDescriptor = -1;
// Events read but not yet handed out; one read may bring several.
alignas(inotify_event) char pending[4096];
long pendingBytes = 0;
long pendingAt = 0;

}  // namespace

bool platformWatchFolder(const char* path) {
  if (watchDescriptor < 0) watchDescriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watchDescriptor < 0 || inotify_add_watch(watchDescriptor, path, IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    std::fprintf(stderr, "kyla: cannot watch '%s' for changes (%s)\n", path, std::strerror(errno));
    return false;
  }
  return true;
}

bool platformFolderChanged(char* name, int capacity) {
  if (watchDescriptor < 0) return false;
  for (;;) {
    if (pendingAt >= pendingBytes) {
      pendingAt = pendingBytes = 0;
      const ssize_t got = read(watchDescriptor, pending, sizeof pending);
      if (got <= 0) return false;
      pendingBytes = got;
    }
    const auto* event = reinterpret_cast<const inotify_event*>(pending + pendingAt);
    pendingAt += static_cast<long>(sizeof(inotify_event) + event->len);
    // The folder was removed or its file system unmounted: no change will come any more.
    if (event->mask & IN_IGNORED)
      std::fprintf(stderr, "kyla: the watched folder is gone; saves are no longer seen (Ctrl+S still reloads)\n");
    // Events about the folder itself (that one, a full queue) carry no name.
    if (event->len == 0 || capacity <= 0) continue;
    std::snprintf(name, static_cast<std::size_t>(capacity), "%s", event->name);
    return true;
  }
}
