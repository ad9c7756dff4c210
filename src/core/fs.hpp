// File-system operations on byte-string paths, with the error texts users
// see: an operating-system failure reads "{description} (os error {code})",
// the failures found without the operating system carry fixed texts.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kalder {

struct IoError {
    int os_code = 0;      // the errno value when the operating system reported it, else 0
    std::string message;  // the text shown to users

    static IoError from_os(int code);
    static IoError empty_path();     // "cannot make an empty path absolute"
    static IoError nul_in_path();    // "file name contained an unexpected NUL byte"
    static IoError invalid_utf8();   // "stream did not contain valid UTF-8"
    static IoError short_write();    // "failed to write whole buffer"

    friend bool operator==(const IoError&, const IoError&) = default;
};

// The whole file as bytes.
std::expected<std::string, IoError> read_file_bytes(const std::string& path);
// The whole file, which must be valid UTF-8.
std::expected<std::string, IoError> read_file_text(const std::string& path);
// Creates or truncates the file, writes every byte and flushes it to stable
// storage, so that a rename after it never exposes a half-written file.
std::expected<void, IoError> write_file_durably(const std::string& path, std::string_view bytes);
// Moves `from` onto `to`, replacing what is there.
std::expected<void, IoError> rename_file(const std::string& from, const std::string& to);
// The process's current working directory, asked of the system at each call.
std::expected<std::string, IoError> current_dir();

}  // namespace kalder
