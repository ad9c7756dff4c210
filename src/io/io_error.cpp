#include "io/io_error.hpp"

#include <cstring>

namespace kalder {

namespace {

// strerror_r comes in a GNU flavour (returns the text) and an XSI flavour
// (fills the buffer); accept either.
[[maybe_unused]] const char* pick_error_text(const char* returned, const char*) { return returned; }
[[maybe_unused]] const char* pick_error_text(int, const char* buffer) { return buffer; }

std::string os_description(int code) {
    char buffer[256] = {};
    return pick_error_text(strerror_r(code, buffer, sizeof buffer), buffer);
}

}  // namespace

IoError IoError::from_os(int code) {
    return IoError{code, os_description(code) + " (os error " + std::to_string(code) + ")"};
}
IoError IoError::empty_path() { return IoError{0, "cannot make an empty path absolute"}; }
IoError IoError::nul_in_path() { return IoError{0, "file name contained an unexpected NUL byte"}; }
IoError IoError::invalid_utf8() { return IoError{0, "stream did not contain valid UTF-8"}; }
IoError IoError::short_write() { return IoError{0, "failed to write whole buffer"}; }
// Capitalised like the operating system's texts it stands among; callers match it byte for byte.
IoError IoError::not_regular_file() { return IoError{0, "Not a regular file"}; }

}  // namespace kalder
