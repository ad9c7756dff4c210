// Paths are byte strings split at "/"; nothing here touches the file system
// except path_absolute and directory_of, which ask for the current directory.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "base/text.hpp"
#include "io/io_error.hpp"

namespace kalder {

// A path beginning with "/" unchanged, any other non-empty path appended to
// the current directory. No link is followed, nothing is tested for existence.
std::expected<std::string, IoError> path_absolute(std::string_view path);

// Drops "." components, lets ".." remove the name before it (dropped right
// after the root, kept when nothing is left to remove), joins names with "/".
std::string normalize_lexically(std::string_view path);

// The form in which two paths are equal when they name the same components:
// repeated separators, "." components after the first and a trailing
// separator make no difference; ".." does (it is not resolved).
std::string path_comparison_key(std::string_view path);

// `path` relative to the directory `base`, both normalised first: one ".."
// per component of base past the shared ones, then the rest of path, shown
// lossily. When the two do not share their first component, path itself.
std::string relative_path(std::string_view path, std::string_view base);

// The directory of a normalised absolute path: all but its last component,
// or "/" when nothing is left.
std::string parent_directory(std::string_view normalized);

// The directory of a file: its path made absolute and normalised, without
// the last component.
std::expected<std::string, IoError> directory_of(std::string_view path);

// `path` resolved against the directory `dir`: an absolute path normalised,
// any other (the empty one included) joined to dir, then normalised.
std::string resolve_against(std::string_view dir, std::string_view path);

// `piece` appended to `base` with a separator between them; a piece that
// begins with "/" replaces the base, an empty one adds a trailing separator.
std::string join_path(std::string_view base, std::string_view piece);

// The last name of the path without its extension; empty when the path ends
// in ".." or has no name ("/", "").
std::string file_stem(std::string_view path);

}  // namespace kalder
