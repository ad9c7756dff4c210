// OBJ text: positions, texture coordinates and normals, faces triangulated as
// fans, one vertex per distinct (position, texcoord, normal) corner, one model
// per object or group, all models merged into one mesh. Points, lines,
// smoothing groups, materials and unknown statements leave the mesh as it is.
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/text.hpp"
#include "mesh/flat_table.hpp"
#include "mesh/mesh_read.hpp"
#include "mesh/number_text.hpp"
#include "mesh/text_lines.hpp"

namespace kalder {

namespace {

// The OBJ reader's failure texts (those this reader can meet).
constexpr std::string_view READ_ERROR = "read error";
constexpr std::string_view POSITION_PARSE_ERROR = "position parse error";
constexpr std::string_view SCALING_BY_ZERO = "scaling (w) by zero";
constexpr std::string_view COLOR_PARSE_ERROR = "color parse error (too many or too few components)";
constexpr std::string_view NORMAL_PARSE_ERROR = "normal parse error";
constexpr std::string_view TEXCOORD_PARSE_ERROR = "texcoord parse error";
constexpr std::string_view FACE_PARSE_ERROR = "face parse error";
constexpr std::string_view MATERIAL_PARSE_ERROR = "material parse error";
constexpr std::string_view INVALID_OBJECT_NAME = "invalid object name";
constexpr std::string_view INVALID_POLYGON = "invalid polygon";
constexpr std::string_view VERTEX_INDEX_OUT_OF_BOUNDS = "face vertex index out of bounds";
constexpr std::string_view TEXCOORD_INDEX_OUT_OF_BOUNDS = "face texcoord index out of bounds";
constexpr std::string_view NORMAL_INDEX_OUT_OF_BOUNDS = "face normal index out of bounds";

constexpr std::uint64_t NO_INDEX = ~std::uint64_t{0};

struct Model {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per vertex that names a normal
    std::vector<std::uint32_t> indices;
};

using Failure = std::optional<std::string_view>;

class ObjParser {
public:
    // Models in file order; a model without faces adds nothing and is left out.
    std::expected<std::vector<Model>, std::string_view> parse(std::string_view bytes) {
        LineReader lines(bytes);
        std::string_view line;
        while (lines.next(line)) {
            if (!is_valid_utf8(line)) return std::unexpected(READ_ERROR);
            AsciiTokens tokens(line);
            std::string_view keyword;
            if (!tokens.next(keyword) || keyword.starts_with('#')) continue;
            if (auto failure = statement(keyword, tokens)) return std::unexpected(*failure);
        }
        close_model();
        return std::move(models_);
    }

    // Every triangle of the file, those past the limit included.
    std::uint64_t triangle_count() const { return triangles_; }

private:
    // A statement's values after its keyword; a count of one more than a
    // statement takes stands for "too many", however many the line holds.
    struct Values {
        std::string_view items[7];  // "v" takes six at most
        std::size_t count = 0;
    };

    static Values values_of(AsciiTokens& tokens, std::size_t most) {
        Values values;
        values.count = tokens.take(std::span(values.items, most + 1));
        return values;
    }

    Failure statement(std::string_view keyword, AsciiTokens& tokens) {
        if (keyword == "v") return position(values_of(tokens, 6));
        if (keyword == "vt") {
            // Texture coordinates only tell vertices apart: they are counted, not kept.
            Vec3 unused;
            if (auto failure = numbers_in(values_of(tokens, 3), 1, unused, TEXCOORD_PARSE_ERROR)) return failure;
            ++texcoord_count_;
            return std::nullopt;
        }
        if (keyword == "vn") {
            Vec3 normal;
            if (auto failure = numbers_in(values_of(tokens, 3), 3, normal, NORMAL_PARSE_ERROR)) return failure;
            file_normals_.push_back(normal);
            return std::nullopt;
        }
        if (keyword == "f") return face(tokens);
        std::string_view name;
        if (keyword == "o" || keyword == "g") {
            if (keyword == "o" && !tokens.next(name)) return INVALID_OBJECT_NAME;
            close_model();
            return std::nullopt;
        }
        if (keyword == "usemtl" && !tokens.next(name)) return MATERIAL_PARSE_ERROR;
        return std::nullopt;
    }

    // "v x y z", "v x y z w" (divided by w) or "v x y z r g b" (a colour, unused).
    Failure position(const Values& values) {
        const std::size_t n = values.count;
        if (n < 3) return POSITION_PARSE_ERROR;
        if (n != 3 && n != 4 && n != 6) return COLOR_PARSE_ERROR;
        double v[6];
        for (std::size_t k = 0; k < n; ++k) {
            auto value = parse_f64(values.items[k]);
            if (!value) return k < 3 || n == 4 ? POSITION_PARSE_ERROR : COLOR_PARSE_ERROR;
            v[k] = *value;
        }
        Vec3 p{v[0], v[1], v[2]};
        if (n == 4) {
            if (v[3] == 0.0) return SCALING_BY_ZERO;
            for (double& c : p) c /= v[3];
        }
        file_positions_.push_back(p);
        return std::nullopt;
    }

    // Between `least` and three numbers (values_of took at most one more).
    static Failure numbers_in(const Values& values, std::size_t least, Vec3& v, std::string_view failure) {
        const std::size_t n = values.count;
        if (n < least || n > 3) return failure;
        v = {0, 0, 0};
        for (std::size_t k = 0; k < n; ++k) {
            auto value = parse_f64(values.items[k]);
            if (!value) return failure;
            v[k] = *value;
        }
        return std::nullopt;
    }

    // A 1-based index, or negative counting back from the latest element.
    static std::optional<std::uint64_t> element(std::string_view text, std::size_t count, bool& malformed) {
        long long k = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), k);
        if (text.empty() || error != std::errc{} || end != text.data() + text.size() || k == 0) {
            malformed = true;
            return std::nullopt;
        }
        long long resolved = k > 0 ? k - 1 : static_cast<long long>(count) + k;
        if (resolved < 0 || static_cast<unsigned long long>(resolved) >= count) return std::nullopt;
        return static_cast<std::uint64_t>(resolved);
    }

    // One face corner "v", "v/t", "v//n" or "v/t/n" (an empty part names
    // nothing): its position, texcoord and normal indices in the file.
    Failure corner(std::string_view text, WeldKey& key) {
        std::string_view parts[3];
        std::size_t count = 0;
        for (std::size_t start = 0;;) {
            std::size_t slash = text.find('/', start);
            if (count == 3) return FACE_PARSE_ERROR;
            parts[count++] = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        bool malformed = false;
        auto v = element(parts[0], file_positions_.size(), malformed);
        if (malformed) return FACE_PARSE_ERROR;
        if (!v) return VERTEX_INDEX_OUT_OF_BOUNDS;
        std::uint64_t t = NO_INDEX, n = NO_INDEX;
        if (count > 1 && !parts[1].empty()) {
            auto found = element(parts[1], texcoord_count_, malformed);
            if (malformed) return FACE_PARSE_ERROR;
            if (!found) return TEXCOORD_INDEX_OUT_OF_BOUNDS;
            t = *found;
        }
        if (count > 2 && !parts[2].empty()) {
            auto found = element(parts[2], file_normals_.size(), malformed);
            if (malformed) return FACE_PARSE_ERROR;
            if (!found) return NORMAL_INDEX_OUT_OF_BOUNDS;
            n = *found;
        }
        key = {*v, t, n};
        return std::nullopt;
    }

    // The corner's vertex in the current model, added when new.
    std::uint32_t vertex_of(const WeldKey& key) {
        std::size_t before = vertices_.size();
        const std::uint32_t vertex = vertices_.id_of(key);
        if (vertices_.size() > before) {
            model_.positions.push_back(file_positions_[key[0]]);
            if (key[2] != NO_INDEX) model_.normals.push_back(file_normals_[key[2]]);
        }
        return vertex;
    }

    // A fan around the first corner, triangulated as the corners come: a
    // face of any length is never held whole.
    Failure face(AsciiTokens& tokens) {
        std::uint64_t corners = 0;
        std::uint32_t first = 0, previous = 0;
        std::string_view text;
        while (tokens.next(text)) {
            WeldKey key;
            if (auto failure = corner(text, key)) return failure;
            if (++corners >= 3) ++triangles_;
            if (triangles_ > MAX_MESH_TRIANGLES && keeping_) stop_keeping();
            if (!keeping_) continue;
            const std::uint32_t vertex = vertex_of(key);
            if (corners == 1) first = vertex;
            if (corners >= 3) model_.indices.insert(model_.indices.end(), {first, previous, vertex});
            previous = vertex;
        }
        if (corners < 3) return INVALID_POLYGON;
        return std::nullopt;
    }

    // Past the triangle limit the file is refused whole, unless a later line
    // fails first: from there on faces are checked and counted, and nothing
    // of the mesh is kept.
    void stop_keeping() {
        keeping_ = false;
        models_ = {};
        model_ = Model{};
        vertices_ = WeldTable(16);
    }

    void close_model() {
        if (!model_.indices.empty()) models_.push_back(std::move(model_));
        model_ = Model{};
        vertices_ = WeldTable(16);
    }

    std::vector<Vec3> file_positions_;
    std::size_t texcoord_count_ = 0;
    std::vector<Vec3> file_normals_;
    std::uint64_t triangles_ = 0;
    bool keeping_ = true;
    WeldTable vertices_{16};  // the current model's vertices by (position, texcoord, normal) index
    Model model_;
    std::vector<Model> models_;
};

}  // namespace

std::expected<TriMesh, MeshError> read_obj_bytes(std::string_view bytes, std::string_view path) {
    ObjParser parser;
    auto models = parser.parse(bytes);
    if (!models) return std::unexpected(MeshError::format(path, std::string(models.error())));
    if (parser.triangle_count() > MAX_MESH_TRIANGLES)
        return std::unexpected(MeshError::too_many_triangles(path, parser.triangle_count()));
    TriMesh merged;
    bool normals_usable = true;
    for (const Model& model : *models) {
        auto offset = static_cast<std::uint32_t>(merged.positions.size());
        merged.positions.insert(merged.positions.end(), model.positions.begin(), model.positions.end());
        for (std::uint32_t index : model.indices) merged.indices.push_back(index + offset);
        if (model.normals.size() != model.positions.size()) normals_usable = false;
        if (normals_usable)
            for (const Vec3& n : model.normals) merged.normals.push_back(unit_or_zero(n));
    }
    if (merged.indices.empty()) return std::unexpected(MeshError::format(path, "no faces"));
    if (normals_usable) return checked_new(std::move(merged), path);
    merged.normals.clear();
    if (merged.indices.size() % 3 != 0)
        return std::unexpected(MeshError::index_count_not_multiple_of_three(merged.indices.size()));
    for (std::uint32_t index : merged.indices)
        if (index >= merged.positions.size())
            return std::unexpected(MeshError::index_out_of_range(index, merged.positions.size()));
    flat_shaded(merged);
    return checked_new(std::move(merged), path);
}

}  // namespace kalder
