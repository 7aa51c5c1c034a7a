// Files made afresh under a name, never written through whatever a neighbour
// planted there (a symbolic link, a hard link to another file, a pipe).
// Each returns an open descriptor holding the file's exclusive lock, or -1
// with errno set (EBUSY: another opener holds the name).
#pragma once

namespace zvx::os::posix {

// A new, empty file under `path`, read and write. What stands under the name
// is replaced (its name removed, the file itself never opened for writing);
// a file another opener holds locked stays, and the call fails with EBUSY.
int CreateAlone(const char* path);

// A new file under `path`, read and write; EEXIST when anything stands there.
int CreateNew(const char* path);

}  // namespace zvx::os::posix
