// Writing document records into a value tree: the tree is a sink for the
// shape writers (core/json/shape_write.hpp, core/document_shape.hpp), which
// decide members, variants, ids and paths as they do for the JSON text.
// Object members come out in ascending key order whatever order they are
// written in.
#include "values/doc_write.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/internal_error.hpp"
#include "core/document_shape.hpp"
#include "core/ids.hpp"
#include "core/json/shape_write.hpp"

namespace kalder {

namespace {

class TreeSink {
public:
    void begin_object() { open(place(DocValue::from_object({}))); }
    void begin_array() {
        // Most arrays are points, quaternions and colours.
        DocValue::Array elements;
        elements.reserve(4);
        open(place(DocValue::from_array(std::move(elements))));
    }
    void end_object() { --depth_; }
    void end_array() { --depth_; }
    // The key is taken by the value that follows it, before any other key.
    void key(std::string_view name) { key_ = name; }
    void id_key(char prefix, std::uint32_t number) {
        id_key_text_ = id_text(prefix, number);
        key_ = id_key_text_;
    }
    void element() {}

    void null() { place(DocValue::null()); }
    void f64(double value) { place(DocValue::from_double(value)); }
    // A colour component widened exactly.
    void f32(float value) { place(DocValue::from_double(static_cast<double>(value))); }
    void unsigned_integer(std::uint64_t value) { place(DocValue::from_unsigned(value)); }
    void string(std::string_view text) { place(DocValue::from_string(std::string(text))); }
    void id(char prefix, std::uint32_t number) { place(DocValue::from_string(id_text(prefix, number))); }

    void refuse(std::string message) {
        if (!refusal_) refusal_ = std::move(message);
    }

    // The value written, or the first refusal.
    std::expected<DocValue, std::string> take() && {
        if (refusal_) return std::unexpected(std::move(*refusal_));
        return std::move(root_);
    }

private:
    // The deepest record, a link with primitive collisions, nests seven
    // containers.
    static constexpr std::size_t max_depth = 16;

    // Puts the value where it belongs: the root, the next element of the
    // innermost open array, or the member of the innermost open object under
    // the key just given. Each value is built in its final place, so an open
    // container's node stays where it is until it closes (only the innermost
    // one grows).
    DocValue& place(DocValue value) {
        if (depth_ == 0) return root_ = std::move(value);
        DocValue& parent = *open_[depth_ - 1];
        if (parent.kind() == DocValue::Kind::Array) {
            DocValue::Array& elements = parent.as_array();
            elements.push_back(std::move(value));
            return elements.back();
        }
        return parent.as_object().insert_or_assign(std::string(key_), std::move(value));
    }

    void open(DocValue& container) {
        if (depth_ == max_depth) throw InternalError("a value tree nests deeper than any document record");
        open_[depth_++] = &container;
    }

    DocValue root_;
    std::array<DocValue*, max_depth> open_{};
    std::size_t depth_ = 0;
    std::string_view key_;  // of the member whose value comes next
    std::string id_key_text_;
    std::optional<std::string> refusal_;
};

template <class T>
std::expected<DocValue, std::string> write_whole(const T& value) {
    TreeSink sink;
    shape::write_value(sink, value);
    return std::move(sink).take();
}

// For the records that cannot be refused (no path in them).
template <class T>
DocValue write_record(const T& value) {
    return *write_whole(value);
}

}  // namespace

DocValue vec3_to_value(const Vec3& v) { return write_record(v); }
DocValue pose_to_value(const Pose& pose) { return write_record(pose); }
DocValue geoms_to_value(const std::vector<Geom>& geoms) { return write_record(geoms); }
DocValue link_to_value(const Link& link) { return write_record(link); }
DocValue joint_to_value(const Joint& joint) { return write_record(joint); }
DocValue frame_to_value(const Frame& frame) { return write_record(frame); }
std::expected<DocValue, std::string> mesh_asset_to_value(const MeshAsset& asset) { return write_whole(asset); }
DocValue material_to_value(const Material& material) { return write_record(material); }
DocValue materials_to_value(const MaterialMap& materials) { return write_record(materials); }

}  // namespace kalder
