// IoError: why a file operation failed, with the text users see. An
// operating-system failure reads "{description} (os error {code})"; failures
// found without the operating system carry fixed texts.
#pragma once

#include <string>

namespace kalder {

struct IoError {
    int os_code = 0;      // the errno value when the operating system reported it, else 0
    std::string message;  // the text shown to users

    static IoError from_os(int code);
    static IoError empty_path();        // "cannot make an empty path absolute"
    static IoError nul_in_path();       // "file name contained an unexpected NUL byte"
    static IoError invalid_utf8();      // "stream did not contain valid UTF-8"
    static IoError short_write();       // "failed to write whole buffer"
    static IoError not_regular_file();  // "Not a regular file" (a device, FIFO or socket)

    friend bool operator==(const IoError&, const IoError&) = default;
};

// Whether a path holds a NUL byte, which no operating-system call can take.
inline bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

}  // namespace kalder
