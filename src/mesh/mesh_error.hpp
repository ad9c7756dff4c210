// The one error type of the mesh component: reading files, checking meshes,
// building hulls. Each variant has one message builder; `text` is what users see.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kalder {

enum class MeshErrorKind : std::uint8_t {
    Io,
    Format,
    UnsupportedFormat,
    TooManyTriangles,
    IndexCountNotMultipleOfThree,
    IndexOutOfRange,
    NormalCountMismatch,
    NoConvexHull,
};

struct MeshError {
    MeshErrorKind kind;
    std::string path;      // shown lossily; empty for the variants without a path
    std::string detail;    // Io/Format: the message; UnsupportedFormat: the extension; NoConvexHull: the reason
    std::uint64_t number = 0;    // triangles, index count, index or normal count
    std::uint64_t vertices = 0;  // IndexOutOfRange and NormalCountMismatch

    // Paths are taken as the caller's bytes and kept in their lossy text form.
    static MeshError io(std::string_view path, std::string message);
    static MeshError format(std::string_view path, std::string message);
    static MeshError unsupported_format(std::string_view path, std::string extension);
    static MeshError too_many_triangles(std::string_view path, std::uint64_t triangles);
    static MeshError index_count_not_multiple_of_three(std::uint64_t count);
    static MeshError index_out_of_range(std::uint32_t index, std::uint64_t vertices);
    static MeshError normal_count_mismatch(std::uint64_t normals, std::uint64_t vertices);
    static MeshError no_convex_hull(std::string reason);

    std::string text() const;

    friend bool operator==(const MeshError&, const MeshError&) = default;
};

}  // namespace kalder
