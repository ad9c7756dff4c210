// write_file_atomically(target, bytes): replaces the file at `target` with
// `bytes` so that a reader sees the old file or the new one whole, never a
// mixture, also when several threads or processes write the same target.
//
// A target that is a symbolic link is resolved first (see link_target): the
// link stays as it is and the file it points to is replaced; a dangling link
// creates the file it points to.
//
// The bytes go to a temporary file of a unique name beside the target
// ("{name}.{12 hex digits}.tmp", created with O_CREAT | O_EXCL), are synced to
// stable storage (unless Cached) and renamed onto the target. The new file keeps the
// permission bits of the file it replaces; a new file gets 0666 less the
// umask. On any failure the temporary file is removed and the target is left
// as it was.
//
// Refused before anything is created: a target that names a directory (an
// existing one, or a path ending in "/", "/." or "/..") with
// IoError::from_os(EISDIR) "Is a directory (os error 21)"; an existing target
// that is not a regular file (a device, FIFO or socket) with
// IoError::not_regular_file(); a path holding a NUL byte. Other failures are
// the operating system's, as IoError::from_os(errno).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "io/io_error.hpp"

namespace kalder {

// Synced files reach stable storage before the rename, so that not even a
// crash can expose a half-written file; Cached ones are left to the
// operating system's write-back, for files that are easily written again
// (exports): readers still see the old file or the new one whole.
enum class Durability { Synced, Cached };

std::expected<void, IoError> write_file_atomically(const std::string& target, std::string_view bytes,
                                                   Durability durability = Durability::Synced);

// Whether a path names a directory by its form alone: its last component is
// empty (the path ends in "/"), "." or "..". Callers that normalise a path
// before writing ask this of the path they were given.
bool names_directory(std::string_view path);

}  // namespace kalder
