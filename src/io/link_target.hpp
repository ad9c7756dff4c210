// link_target(path): the file a write to `path` lands on. A path whose last
// component is a symbolic link names the link's target, followed through a
// chain of links, a relative target read against its link's directory; any
// other path names itself. Directories along the way are the operating
// system's to follow.
//
// A dangling link names the missing file it points to, as the shell's
// `echo > link` creates it. More than 40 links in a chain (a loop) fail with
// IoError::from_os(ELOOP); another failure to inspect a component is
// IoError::from_os(errno). Nothing is created or changed.
#pragma once

#include <expected>
#include <string>

#include "io/io_error.hpp"

namespace kalder {

std::expected<std::string, IoError> link_target(const std::string& path);

}  // namespace kalder
