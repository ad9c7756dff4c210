// current_dir(): the process's current working directory, asked of the
// operating system at each call.
#pragma once

#include <expected>
#include <string>

#include "io/io_error.hpp"

namespace kalder {

std::expected<std::string, IoError> current_dir();

}  // namespace kalder
