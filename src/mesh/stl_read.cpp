// Binary and ASCII STL. A file beginning with "solid" is first tried as text
// (or, when its first line is not "solid " text, by a lenient binary read);
// when that yields no mesh, the strict binary parse decides.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "base/expected.hpp"
#include "base/text.hpp"
#include "mesh/flat_build.hpp"
#include "mesh/mesh_read.hpp"
#include "mesh/number_text.hpp"
#include "mesh/text_lines.hpp"

namespace kalder {

namespace {

constexpr std::size_t HEADER_BYTES = 84;
constexpr std::size_t RECORD_BYTES = 50;
constexpr std::string_view SHORT_READ = "failed to fill whole buffer";

using Triangles = std::vector<std::array<Vec3, 3>>;

// The little-endian number at `at`, loaded whole.
std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = std::byteswap(v);
    return v;
}

double f32_at(std::string_view bytes, std::size_t at) { return std::bit_cast<float>(u32_at(bytes, at)); }

// The mesh of `count` records that the caller has found present in full.
// Counts above the triangle limit are refused before anything is allocated.
std::expected<TriMesh, MeshError> records_to_mesh(std::string_view bytes, std::uint32_t count, std::string_view path) {
    if (count > MAX_MESH_TRIANGLES) return std::unexpected(MeshError::too_many_triangles(path, count));
    TriMesh mesh = flat_triangles(count, [bytes](std::size_t i) {
        const std::size_t at = HEADER_BYTES + RECORD_BYTES * i + 12;
        std::array<Vec3, 3> corners;
        for (int corner = 0; corner < 3; ++corner)
            for (int axis = 0; axis < 3; ++axis) corners[corner][axis] = f32_at(bytes, at + 12 * corner + 4 * axis);
        return corners;
    });
    return checked_new(std::move(mesh), path);
}

// Why an attempt produced no mesh: a reader's text (the next step may still
// succeed), or a mesh error that ends the read.
using Attempt = std::expected<TriMesh, std::variant<std::string, MeshError>>;

Attempt text_failure(std::string text) { return std::unexpected(std::move(text)); }

Attempt mesh_or_error(std::expected<TriMesh, MeshError> mesh) {
    if (mesh) return std::move(*mesh);
    return forward_error(mesh);
}

// The binary read behind the "solid" probe: the records that the header
// counts, whatever follows them.
Attempt lenient_binary(std::string_view bytes, std::string_view path) {
    if (bytes.size() < HEADER_BYTES) return text_failure(std::string(SHORT_READ));
    std::uint32_t count = u32_at(bytes, 80);
    if ((bytes.size() - HEADER_BYTES) / RECORD_BYTES < count) return text_failure(std::string(SHORT_READ));
    if (count == 0) return text_failure("no facets");
    return mesh_or_error(records_to_mesh(bytes, count, path));
}

class AsciiStl {
public:
    AsciiStl(std::string_view bytes, std::string_view path) : lines_(bytes), path_(path) {}

    Attempt parse() {
        std::string_view first;
        lines_.next(first);  // "solid ...", checked by the probe
        std::size_t facets = 0;
        for (;;) {
            auto status = next_tokens();
            if (!status) return text_failure(std::move(status.error()));
            // The full stop belongs to the text (its siblings have none): callers match it byte for byte.
            if (!*status) return text_failure("EOF while expecting facet or endsolid.");
            if (tokens_[0] == "endsolid") break;
            std::array<Vec3, 3> corners;
            if (auto failure = facet(corners)) return text_failure(std::move(*failure));
            // Facets past the triangle limit are counted, not kept: the file
            // is refused whole unless a later line fails first.
            if (++facets <= MAX_MESH_TRIANGLES) triangles_.push_back(corners);
        }
        if (facets == 0) return text_failure("no facets");
        if (facets > MAX_MESH_TRIANGLES) return std::unexpected(MeshError::too_many_triangles(path_, facets));
        return mesh_or_error(from_triangles(std::move(triangles_), path_));
    }

private:
    using Failure = std::optional<std::string>;

    // The next line with tokens: true, false at the end, or the failure of a line that is not UTF-8.
    std::expected<bool, std::string> next_tokens() {
        while (lines_.next(line_)) {
            if (!is_valid_utf8(line_)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
            UnicodeTokens tokens(line_);
            count_ = tokens.take(tokens_);
            if (count_ > 0) return true;
        }
        return false;
    }

    bool line_is(std::span<const std::string_view> wanted) const {
        return std::ranges::equal(std::span(tokens_.data(), count_), wanted);
    }

    Failure expect_line(std::initializer_list<std::string_view> expected) {
        const std::span wanted(expected.begin(), expected.size());
        auto status = next_tokens();
        if (!status) return std::move(status.error());
        if (!*status) return "EOF while expecting " + quoted_token_list(wanted);
        if (!line_is(wanted)) return "expected " + quoted_token_list(wanted) + ", got " + quoted_line_tokens(line_);
        return std::nullopt;
    }

    Failure number(std::string_view token, double& out) {
        auto value = parse_f32(token);
        if (!value) return std::string(value.error());
        // "Nan" is the class's own spelling, not a slip for "NaN": callers match it byte for byte.
        if (std::isnan(*value)) return std::string("expected finite f32, got NaN which is Nan");
        if (std::isinf(*value)) return std::string("expected finite f32, got ") + (*value < 0 ? "-inf" : "inf") + " which is Infinite";
        out = *value;
        return std::nullopt;
    }

    Failure numbers(std::size_t from, Vec3& out) {
        for (int axis = 0; axis < 3; ++axis)
            if (auto failure = number(tokens_[from + axis], out[axis])) return failure;
        return std::nullopt;
    }

    Failure facet(std::array<Vec3, 3>& corners) {
        if (count_ != 5 || tokens_[0] != "facet" || tokens_[1] != "normal")
            return "invalid facet header: " + quoted_line_tokens(line_);
        Vec3 normal;
        if (auto failure = numbers(2, normal)) return failure;
        if (auto failure = expect_line({"outer", "loop"})) return failure;
        for (Vec3& corner : corners) {
            auto status = next_tokens();
            if (!status) return std::move(status.error());
            if (!*status) return std::string("EOF while expecting vertex");
            if (count_ != 4 || tokens_[0] != "vertex")
                return "vertex f32 f32 f32, got " + quoted_line_tokens(line_);
            if (auto failure = numbers(1, corner)) return failure;
        }
        if (auto failure = expect_line({"endloop"})) return failure;
        return expect_line({"endfacet"});
    }

    LineReader lines_;
    std::string_view path_;
    // The current line and its first tokens, enough to match it against any
    // line form (five tokens at most): a count of six stands for six or more,
    // so that no line is ever held as a list of all its tokens.
    std::string_view line_;
    std::array<std::string_view, 6> tokens_;
    std::size_t count_ = 0;
    Triangles triangles_;
};

// The first line (through its "\n") is "solid " text.
bool first_line_is_solid_text(std::string_view bytes) {
    std::size_t end = bytes.find('\n');
    std::string_view line = end == std::string_view::npos ? bytes : bytes.substr(0, end + 1);
    return line.starts_with("solid ") && is_valid_utf8(line);
}

Attempt text_attempt(std::string_view bytes, std::string_view path) {
    if (first_line_is_solid_text(bytes)) return AsciiStl(bytes, path).parse();
    return lenient_binary(bytes, path);
}

Attempt strict_binary(std::string_view bytes, std::string_view path) {
    const std::size_t length = bytes.size();
    if (length < HEADER_BYTES)
        return text_failure(std::to_string(length) + " bytes is shorter than the " + std::to_string(HEADER_BYTES) +
                            "-byte header");
    std::uint32_t count = u32_at(bytes, 80);
    std::uint64_t expected = HEADER_BYTES + std::uint64_t{RECORD_BYTES} * count;
    if (length != expected)
        return text_failure("header says " + std::to_string(count) + " facets (" + std::to_string(expected) +
                            " bytes) but the file is " + std::to_string(length) + " bytes");
    if (count == 0) return TriMesh{};
    return mesh_or_error(records_to_mesh(bytes, count, path));
}

}  // namespace

std::expected<TriMesh, MeshError> read_stl_bytes(std::string_view bytes, std::string_view path) {
    std::optional<std::string> text_attempt_failure;
    if (bytes.size() >= 5 && bytes.starts_with("solid")) {
        Attempt attempt = text_attempt(bytes, path);
        if (attempt) return std::move(*attempt);
        if (auto* fatal = std::get_if<MeshError>(&attempt.error())) return std::unexpected(std::move(*fatal));
        text_attempt_failure = std::get<std::string>(std::move(attempt.error()));
    }
    Attempt binary = strict_binary(bytes, path);
    if (binary) return std::move(*binary);
    if (auto* fatal = std::get_if<MeshError>(&binary.error())) return std::unexpected(std::move(*fatal));
    const std::string& b = std::get<std::string>(binary.error());
    // The text attempt's reason quotes a whole line, as long as the file at
    // worst: it is moved into the message, not copied.
    if (text_attempt_failure)
        return std::unexpected(MeshError::format(
            path, "not ASCII STL (" + std::move(*text_attempt_failure) + ") and not binary STL (" + b + ")"));
    return std::unexpected(MeshError::format(path, "not binary STL (" + b + ")"));
}

}  // namespace kalder
