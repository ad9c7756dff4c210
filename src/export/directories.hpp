// Creating a directory together with its missing parents.
#pragma once

#include <expected>
#include <string>

#include "io/io_error.hpp"

namespace kalder {

// Creates `path` and every missing parent (0777 less the umask); an existing
// directory is fine, an existing file in the way is an error.
std::expected<void, IoError> create_directories(const std::string& path);

}  // namespace kalder
