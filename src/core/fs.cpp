/*
 * Wraps POSIX file calls so that each failure comes back as an IoError carrying errno and a
 * user-facing text. Paths are checked for NUL bytes before any call. Descriptors close through the
 * Fd guard on every return path, and interrupted reads and writes are retried. Writes are flushed
 * with fsync, so a later rename_file moves only finished content.
 */
#include "core/fs.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/paths.hpp"

namespace kalder {

namespace {

// strerror_r comes in a GNU flavour (returns the text) and an XSI flavour
// (fills the buffer); accept either.
[[maybe_unused]] const char* pick_error_text(const char* returned, const char*) { return returned; }
// Overload resolution on strerror_r's return type selects one of these; the other goes unused on
// that platform.
[[maybe_unused]] const char* pick_error_text(int, const char* buffer) { return buffer; }

std::string os_description(int code) {
    // Zeroed so that a strerror_r that leaves the buffer untouched yields an empty description.
    char buffer[256] = {};
    return pick_error_text(strerror_r(code, buffer, sizeof buffer), buffer);
}

// c_str hands the system only the bytes before the first NUL, so such a path would name a
// different file.
bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

// Closes on scope exit; close errors are of no use once the data is synced.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

IoError IoError::from_os(int code) {
    return IoError{code, os_description(code) + " (os error " + std::to_string(code) + ")"};
}
// os_code 0 marks the failures found without the operating system.
IoError IoError::empty_path() { return IoError{0, "cannot make an empty path absolute"}; }
IoError IoError::nul_in_path() { return IoError{0, "file name contained an unexpected NUL byte"}; }
IoError IoError::invalid_utf8() { return IoError{0, "stream did not contain valid UTF-8"}; }
IoError IoError::short_write() { return IoError{0, "failed to write whole buffer"}; }

std::expected<std::string, IoError> read_file_bytes(const std::string& path) {
    if (has_nul(path)) return std::unexpected(IoError::nul_in_path());
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::unexpected(IoError::from_os(errno));
    std::string bytes;
    struct stat info {};
    // The size is only a capacity hint. A failed fstat or a reported size of 0 skips it, and
    // reading still runs until read returns 0.
    if (::fstat(file.fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_os(errno));
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::expected<std::string, IoError> read_file_text(const std::string& path) {
    auto bytes = read_file_bytes(path);
    // Read errors pass through unchanged; only bytes that were read successfully are checked.
    if (bytes && !is_valid_utf8(*bytes)) return std::unexpected(IoError::invalid_utf8());
    return bytes;
}

std::expected<void, IoError> write_file_durably(const std::string& path, std::string_view bytes) {
    if (has_nul(path)) return std::unexpected(IoError::nul_in_path());
    Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0) return std::unexpected(IoError::from_os(errno));
    while (!bytes.empty()) {
        ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_os(errno));
        }
        // A zero-byte write with data left would loop forever, so it is reported instead.
        if (n == 0) return std::unexpected(IoError::short_write());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(file.fd) != 0) return std::unexpected(IoError::from_os(errno));
    return {};
}

std::expected<void, IoError> rename_file(const std::string& from, const std::string& to) {
    if (has_nul(from) || has_nul(to)) return std::unexpected(IoError::nul_in_path());
    // std::rename replaces an existing target in one step on POSIX systems.
    if (std::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(IoError::from_os(errno));
    return {};
}

std::expected<std::string, IoError> current_dir() {
    std::vector<char> buffer(512);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
        if (errno != ERANGE) return std::unexpected(IoError::from_os(errno));
        // ERANGE means the buffer was too short. It doubles from 512 to 1024, 2048 and so on until
        // the path fits.
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace kalder
