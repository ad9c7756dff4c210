/*
 * Lexical path arithmetic on byte strings split at '/'. Rewriting is built from three helpers:
 * path_names yields the non-empty names, normalized_components resolves '.' and '..' without
 * touching the disk, and join_names puts back one '/' between names after an optional '/' prefix.
 * Of these functions only path_absolute asks for the current directory, and directory_of builds on
 * it.
 */
#include "core/paths.hpp"

#include "base/expected.hpp"
#include "io/current_dir.hpp"

#include <cstdint>
#include <vector>

namespace kalder {

namespace {

struct Components {
    bool rooted = false;
    std::vector<std::string_view> names;  // may hold ".." only when not rooted
};

// The names between the separators of a path, in order; repeated and
// trailing separators give none.
std::vector<std::string_view> path_names(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '/') {
            ++i;
            continue;
        }
        // Each name runs to the next '/' or the end, and separators are skipped one at a time, so
        // "a//b/" gives ["a", "b"] and "/" gives no names.
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        names.push_back(path.substr(i, end - i));
        i = end;
    }
    return names;
}

// Lexically normalised components of a path.
Components normalized_components(std::string_view path) {
    Components out;
    out.rooted = !path.empty() && path.front() == '/';
    for (std::string_view name : path_names(path)) {
        if (name == ".") continue;
        if (name == "..") {
            // A ".." cancels the real name before it but never a ".." kept earlier, so "a/../../b"
            // becomes ["..", "b"]. Under a root there is nothing above it, so "/../a" becomes
            // ["a"].
            if (!out.names.empty() && out.names.back() != "..") {
                out.names.pop_back();
            } else if (!out.rooted) {
                out.names.push_back(name);
            }
            continue;
        }
        out.names.push_back(name);
    }
    return out;
}

std::string join_names(const std::vector<std::string_view>& names, std::size_t from, std::string out) {
    for (std::size_t k = from; k < names.size(); ++k) {
        // The separator goes only between existing text and a name, so the "/" prefix gives "/a"
        // and an empty prefix gives no leading slash. With no names the prefix is returned alone,
        // so "a/.." normalises to "".
        if (!out.empty() && out.back() != '/') out += '/';
        out += names[k];
    }
    return out;
}

}  // namespace

std::expected<std::string, IoError> path_absolute(std::string_view path) {
    if (path.empty()) return std::unexpected(IoError::empty_path());
    if (path.front() == '/') return std::string(path);
    auto cwd = current_dir();
    if (!cwd) return forward_error(cwd);
    std::string out = std::move(*cwd);
    // A current directory of "/" gets no second slash. The joined path is not normalised here, so
    // a "./x" argument keeps its "./".
    if (out.empty() || out.back() != '/') out += '/';
    out += path;
    return out;
}

std::string normalize_lexically(std::string_view path) {
    Components c = normalized_components(path);
    return join_names(c.names, 0, c.rooted ? "/" : "");
}

std::string path_comparison_key(std::string_view path) {
    const bool rooted = !path.empty() && path.front() == '/';
    std::vector<std::string_view> names = path_names(path);
    // A "." is dropped after the first name; a relative path keeps a leading
    // one, so ./a and a differ.
    std::erase_if(names, [&, first = true](std::string_view name) mutable {
        // first turns false after the first name, whatever that name is. So "./a/./b" keeps only
        // the leading "." and gives "./a/b", while "/./a" gives "/a".
        const bool drop = name == "." && (rooted || !first);
        first = false;
        return drop;
    });
    return join_names(names, 0, rooted ? "/" : "");
}

std::string relative_path(std::string_view path, std::string_view base) {
    Components p = normalized_components(path);
    Components b = normalized_components(base);
    // The root counts as the first component.
    bool p_empty = !p.rooted && p.names.empty();
    bool b_empty = !b.rooted && b.names.empty();
    // Different roots, exactly one empty side, or relative paths with different first names share
    // nothing, so the path comes back normalised. Two empty paths pass this test and give "".
    if (p_empty != b_empty || p.rooted != b.rooted ||
        (!p.rooted && !p_empty && p.names.front() != b.names.front())) {
        return normalize_lexically(path);
    }
    std::size_t shared = 0;
    while (shared < p.names.size() && shared < b.names.size() && p.names[shared] == b.names[shared]) ++shared;
    // One ".." for each base name past the shared ones, then the rest of the path. For example,
    // "/x/y/z" against "/x/w/v" shares one name and gives "../../y/z".
    std::vector<std::string_view> parts(b.names.size() - shared, "..");
    parts.insert(parts.end(), p.names.begin() + static_cast<std::ptrdiff_t>(shared), p.names.end());
    return lossy_utf8(join_names(parts, 0, ""));
}

std::string parent_directory(std::string_view normalized) {
    std::size_t slash = normalized.rfind('/');
    // "a" has no slash and "/a" has only the root one, so both give "/", while "/a/b" gives "/a".
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(normalized.substr(0, slash));
}

std::expected<std::string, IoError> directory_of(std::string_view path) {
    auto absolute = path_absolute(path);
    if (!absolute) return forward_error(absolute);
    return parent_directory(normalize_lexically(*absolute));
}

std::string resolve_against(std::string_view dir, std::string_view path) {
    // Normalising after the join lets ".." climb out of dir, so "/r" with "../m.stl" gives
    // "/m.stl".
    if (!path.empty() && path.front() == '/') return normalize_lexically(path);
    std::string joined(dir);
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += path;
    return normalize_lexically(joined);
}

std::string join_path(std::string_view base, std::string_view piece) {
    // Nothing is normalised here: "a" and "../b" give "a/../b", and an empty base gives the piece
    // alone.
    if (!piece.empty() && piece.front() == '/') return std::string(piece);
    std::string out(base);
    if (!out.empty() && out.back() != '/') out += '/';
    out += piece;
    return out;
}

std::string file_stem(std::string_view path) {
    // The last component that is neither empty nor ".".
    std::string_view name;
    // start goes up to size + 1, so the text after the last '/' is visited even when it is empty;
    // "a/b.c/." ends with the name "b.c". No ".." is resolved, so "x/.." yields "..".
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view component = path.substr(start, slash - start);
        if (!component.empty() && component != ".") name = component;
        start = slash + 1;
    }
    if (name == "..") return {};
    return std::string(name.substr(0, extension_dot(name)));
}

}  // namespace kalder
