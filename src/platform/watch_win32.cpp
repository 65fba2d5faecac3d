// Folder watch for Windows over ReadDirectoryChangesW, linked with the Win32 backend.
//
// The folder is watched, not the files, so that a save through a temporary file renamed over the
// old one is seen. One overlapped read is kept queued; each call collects it when it has
// completed and queues the next, so nothing here waits. Names come as UTF-16 and are handed out
// as UTF-8.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

HANDLE folder = INVALID_HANDLE_VALUE;
OVERLAPPED overlapped = {};
// The system writes into incoming while a read is queued; records holds the last completed one.
alignas(DWORD) unsigned char incoming[8192];
alignas(DWORD) unsigned char records[8192];
DWORD recordBytes = 0;
DWORD recordAt = 0;
bool readQueued = false;

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

void queueRead() {
  readQueued = ReadDirectoryChangesW(folder, incoming, sizeof incoming, FALSE, kChanges, nullptr, &overlapped, nullptr);
}

}  // namespace

bool platformWatchFolder(const char* path) {
  folder = CreateFileA(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "kyla: cannot watch '%s' for changes (Windows error %lu)\n", path, GetLastError());
    return false;
  }
  overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  queueRead();
  if (!readQueued) {
    std::fprintf(stderr, "kyla: cannot watch '%s' for changes (Windows error %lu)\n", path, GetLastError());
    return false;
  }
  return true;
}

bool platformFolderChanged(char* name, int capacity) {
  for (;;) {
    if (recordAt >= recordBytes) {
      if (!readQueued) return false;
      DWORD got = 0;
      if (!GetOverlappedResult(folder, &overlapped, &got, FALSE)) return false;  // still pending
      std::memcpy(records, incoming, got);
      recordBytes = got;
      recordAt = 0;
      ResetEvent(overlapped.hEvent);
      queueRead();
      // A zero-byte result means the buffer overflowed: the names are lost.
      if (got == 0) return false;
    }
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records + recordAt);
    recordAt = record->NextEntryOffset ? recordAt + record->NextEntryOffset : recordBytes;
    if (record->Action == FILE_ACTION_REMOVED || record->Action == FILE_ACTION_RENAMED_OLD_NAME) continue;
    const int length = WideCharToMultiByte(CP_UTF8, 0, record->FileName,
                                           static_cast<int>(record->FileNameLength / sizeof(WCHAR)), name,
                                           capacity - 1, nullptr, nullptr);
    if (length <= 0) continue;
    name[length] = 0;
    return true;
  }
}
