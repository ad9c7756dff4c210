/*
 * Builds each MeshError variant and renders the text users see for it. The named constructors fill
 * kind, a path passed through lossy_utf8 where the variant has one, and whichever of detail,
 * number and vertices the variant needs. text switches on kind and reads back only those fields.
 * Variants without a path leave it empty, and unused numbers stay at zero.
 */
#include "mesh/mesh_error.hpp"

#include "base/text.hpp"
#include "mesh/tri_mesh.hpp"

namespace kalder {

MeshError MeshError::io(std::string_view path, std::string message) {
    // Aggregate order is kind, path, detail, number, vertices, so any trailing members left out
    // keep their defaults.
    return {MeshErrorKind::Io, lossy_utf8(path), std::move(message)};
}

MeshError MeshError::format(std::string_view path, std::string message) {
    return {MeshErrorKind::Format, lossy_utf8(path), std::move(message)};
}

MeshError MeshError::unsupported_format(std::string_view path, std::string extension) {
    return {MeshErrorKind::UnsupportedFormat, lossy_utf8(path), std::move(extension)};
}

MeshError MeshError::too_many_triangles(std::string_view path, std::uint64_t triangles) {
    // The count goes in number with detail left empty, and text prints it beside
    // MAX_MESH_TRIANGLES.
    return {MeshErrorKind::TooManyTriangles, lossy_utf8(path), {}, triangles};
}

MeshError MeshError::index_count_not_multiple_of_three(std::uint64_t count) {
    return {MeshErrorKind::IndexCountNotMultipleOfThree, {}, {}, count};
}

MeshError MeshError::index_out_of_range(std::uint32_t index, std::uint64_t vertices) {
    // The 32-bit index widens into number, so 7 against 5 vertices renders as "index 7 out of
    // range for 5 vertices".
    return {MeshErrorKind::IndexOutOfRange, {}, {}, index, vertices};
}

MeshError MeshError::normal_count_mismatch(std::uint64_t normals, std::uint64_t vertices) {
    return {MeshErrorKind::NormalCountMismatch, {}, {}, normals, vertices};
}

MeshError MeshError::no_convex_hull(std::string reason) {
    return {MeshErrorKind::NoConvexHull, {}, std::move(reason)};
}

std::string MeshError::text() const {
    using std::to_string;
    switch (kind) {
        case MeshErrorKind::Io:
        // Io and Format differ only in kind, so a caller can still tell them apart while the text
        // is the same.
        case MeshErrorKind::Format: return path + ": " + detail;
        case MeshErrorKind::UnsupportedFormat:
            return path + ": unsupported format \"." + detail + "\" (STL and OBJ are supported)";
        case MeshErrorKind::TooManyTriangles:
            // kalder has no viewport, yet this is the wording callers match byte for byte: keep it.
            return path + ": " + to_string(number) + " triangles, more than the " + to_string(MAX_MESH_TRIANGLES) +
                   " the viewport can pick";
        case MeshErrorKind::IndexCountNotMultipleOfThree:
            return "index count " + to_string(number) + " is not a multiple of three";
        case MeshErrorKind::IndexOutOfRange:
            return "index " + to_string(number) + " out of range for " + to_string(vertices) + " vertices";
        case MeshErrorKind::NormalCountMismatch:
            return to_string(number) + " normals for " + to_string(vertices) +
                   " vertices (expected none or one per vertex)";
        case MeshErrorKind::NoConvexHull: return "no convex hull: " + detail;
    }
    // Every listed kind returns above, so only a value outside the enumerators reaches this line.
    return detail;
}

}  // namespace kalder
