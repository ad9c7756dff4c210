// Reading files that the caller names (documents, mesh files, URDF files)
// safely: only regular files are read. A device such as /dev/zero, a FIFO, a
// socket or a directory is refused at once, without blocking and without
// reading, in the same error form as any failed read. No read allocates more
// than the file's size as it stood when the file was opened.
//
//   read_file_bytes(path)      the whole file as bytes
//   for_each_file_chunk(path, visit)
//                              streams the file in fixed-size chunks, in
//                              constant memory (used for content hashes)
//
// Errors: IoError::from_os(errno) for operating-system failures (a missing
// file reads "No such file or directory (os error 2)", a directory "Is a
// directory (os error 21)"), IoError::not_regular_file() for a device, FIFO
// or socket, IoError::nul_in_path() for a path holding a NUL byte.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "io/io_error.hpp"
#include "io/unique_fd.hpp"

namespace kalder {

std::expected<std::string, IoError> read_file_bytes(const std::string& path);

// A regular file opened for reading, for callers that read it piece by piece.
struct OpenFile {
    UniqueFd fd;
    std::size_t size = 0;  // the size when opened: reads stop there
};
std::expected<OpenFile, IoError> open_regular_file(const std::string& path);

// Reads up to `want` bytes into `buffer`; fewer only at the end of the file.
std::expected<std::size_t, IoError> read_some(int fd, char* buffer, std::size_t want);

// Calls `visit` with consecutive pieces of the file's bytes, in order.
std::expected<void, IoError> for_each_file_chunk(const std::string& path,
                                                 const std::function<void(std::string_view)>& visit);

}  // namespace kalder
