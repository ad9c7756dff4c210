// Reading document records from a value tree: the tree is a source of tokens
// for the shape readers (core/json/shape_read.hpp), which decide fields,
// orders and messages as they do for the JSON text. What the tree changes:
// objects come in key order and hold each key once, an array with elements
// left over is refused by its length, a variant's fields must be an object,
// and no message carries a position.
#include "values/doc_read.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document_shape.hpp"
#include "core/json/json_messages.hpp"
#include "core/json/json_number.hpp"
#include "core/json/read_steps.hpp"
#include "core/json/shape_read.hpp"

namespace kalder {

namespace {

// Walks a DocValue tree as the token source that the shape readers drive. at_ points at the node
// the next read consumes, open_ stacks the containers being iterated with their next index, and
// message_ keeps the fault. It holds pointers into the tree, so the tree must outlive it.
class TreeSource {
public:
    explicit TreeSource(const DocValue& root) : at_(&root) {}

    const std::string& message() const { return message_; }

    // ---- Faults: a tree has no positions, so every fault is the message alone.
    bool fail_at(std::string_view message) {
        // Returning false lets each reader end with return fail_at(...), which stops the whole
        // read.
        message_ = message;
        return false;
    }
    bool fail_unplaced(std::string message) {
        message_ = std::move(message);
        return false;
    }

    // ---- Containers

    template <class Members, class Elements>
    bool read_struct(std::string_view expected, Members&& members, Elements&& elements) {
        // A record accepts both forms: an object gives fields by name and an array gives them in
        // order. Any other node is a type error naming `expected`.
        if (at_->kind() == DocValue::Kind::Object) return read_contents(members);
        if (at_->kind() == DocValue::Kind::Array) return read_contents(elements);
        return refuse_found(expected);
    }

    template <class Elements>
    bool read_seq(std::string_view expected, Elements&& elements) {
        if (at_->kind() == DocValue::Kind::Array) return read_contents(elements);
        return refuse_found(expected);
    }

    template <class Members>
    bool read_map(std::string_view expected, Members&& members) {
        if (at_->kind() == DocValue::Kind::Object) return read_contents(members);
        return refuse_found(expected);
    }

    // The bool that the JSON source uses is ignored here. Members come in the object's sorted key
    // order, and at_ moves to the member's value so that the next read consumes it.
    ReadStep next_member(bool&, std::string& key) {
        Open& open = open_.back();
        const DocObject& object = open.container->as_object();
        if (open.next == object.size()) return ReadStep::End;
        const DocMember& member = object.begin()[open.next++];
        key = member.key;
        at_ = &member.value;
        return ReadStep::Item;
    }

    // A tree has no colon token, so this always succeeds.
    bool member_colon() { return true; }

    // Like next_member: at_ moves to the element, and End comes once open.next reaches the array's
    // size.
    ReadStep next_element(bool&) {
        Open& open = open_.back();
        const DocValue::Array& elements = open.container->as_array();
        if (open.next == elements.size()) return ReadStep::End;
        at_ = &elements[open.next++];
        return ReadStep::Item;
    }

    // ---- Variants: a string naming the variant, or an object of one member,
    // the variant's name holding its content.

    template <class OnVariant>
    bool read_enum(std::span<const std::string_view> names, OnVariant&& on_variant) {
        // A string gives a bare variant. An object of exactly one member gives its key as the
        // name, with content. For example, {"name": {...}} names "name" with the inner object as
        // content, while {} or an object of two members fails with the single-key message.
        const DocValue& v = *at_;
        std::string_view name;
        VariantForm form = VariantForm::Bare;
        if (v.kind() == DocValue::Kind::String) {
            name = v.as_string();
        } else if (v.kind() == DocValue::Kind::Object) {
            const DocObject& object = v.as_object();
            if (object.size() != 1) return fail_at(invalid_value_message(found_map, "map with a single key"));
            name = object.begin()->key;
            form = VariantForm::Content;
        } else {
            return refuse_found("string or map");
        }
        // on_variant receives the name's index in `names`; an unknown name fails with a message
        // listing the known names.
        auto found = std::ranges::find(names, name);
        if (found == names.end()) return fail_unplaced(unknown_variant_message(name, names));
        // Only the content form moves at_ into the member's value, so the variant reader reads the
        // content and not the wrapping object.
        if (form == VariantForm::Content) at_ = &v.as_object().begin()->value;
        return on_variant(static_cast<std::size_t>(found - names.begin()), form);
    }

    bool unit_variant(VariantForm form) {
        // A unit variant also accepts the content form when the content is null, as in {"name":
        // null}.
        if (form == VariantForm::Bare || at_->is_null()) return true;
        return refuse_found(json_expect::unit);
    }

    template <class Content>
    bool newtype_variant(VariantForm form, Content&& read_content) {
        // A bare string cannot carry the content that a newtype or struct variant needs.
        if (form == VariantForm::Bare)
            return fail_at(invalid_type_message(found_unit_variant, json_expect::newtype_variant));
        return read_content();
    }

    template <class Content>
    bool struct_variant(VariantForm form, Content&& read_content) {
        if (form == VariantForm::Bare)
            return fail_at(invalid_type_message(found_unit_variant, json_expect::struct_variant));
        // Struct content must be an object, unlike a record, which also takes an array.
        if (at_->kind() != DocValue::Kind::Object) return refuse_found(json_expect::struct_variant);
        return read_content();
    }

    // ---- Values

    bool read_f64(double& out) {
        // Any of the three number kinds is accepted, and integers are converted through
        // number_as_double.
        if (!at_->is_number()) return refuse_found(json_expect::f64);
        out = at_->number_as_double();
        return true;
    }

    bool read_f32(float& out) {
        // Each kind straight to float: an integer through double could round twice.
        switch (at_->kind()) {
        case DocValue::Kind::Unsigned: out = static_cast<float>(at_->as_unsigned()); return true;
        case DocValue::Kind::Negative: out = static_cast<float>(at_->as_negative()); return true;
        case DocValue::Kind::Float: out = narrow_to_f32(at_->as_float()); return true;
        default: return refuse_found(json_expect::f32);
        }
    }

    bool read_u32(std::uint32_t& out) { return read_unsigned(out, json_expect::u32); }
    bool read_u64(std::uint64_t& out) { return read_unsigned(out, json_expect::u64); }

    template <class Visit>
    bool read_str(std::string_view expected, Visit&& visit) {
        if (at_->kind() != DocValue::Kind::String) return refuse_found(expected);
        return visit(std::string_view(at_->as_string()));
    }

    bool read_string(std::string& out, std::string_view expected) {
        if (at_->kind() != DocValue::Kind::String) return refuse_found(expected);
        out = at_->as_string();
        return true;
    }

    // Never fails; it only reports whether the current node is null and does not move at_.
    bool read_null_if_present(bool& is_null) {
        is_null = at_->is_null();
        return true;
    }

    // Nothing to skip: the node is simply left behind when at_ moves on.
    bool ignore_value() { return true; }

private:
    // A container being iterated, with the index of its next member or element.
    struct Open {
        const DocValue* container;
        std::size_t next = 0;
    };

    // The open container's contents; an array must have none left.
    template <class Contents>
    bool read_contents(Contents& contents) {
        // The container is saved first, because contents() moves at_ into its children.
        const DocValue* container = at_;
        open_.push_back({container, 0});
        bool ok = contents();
        // The index is read before the pop, since it counts what the readers consumed.
        const std::size_t read = open_.back().next;
        open_.pop_back();
        // Leftover object members are not checked here; only a partly read array fails. For
        // example, a 4-element array read as a 3-field record reports length 4.
        if (ok && container->kind() == DocValue::Kind::Array && read < container->as_array().size())
            // "fewer elements in array" for a too long array reads backwards, but callers match it as is.
            return fail_at(invalid_length_message(container->as_array().size(), "fewer elements in array"));
        return ok;
    }

    // The message pairs the found node's description with what was expected.
    bool refuse_found(std::string_view expected) { return fail_at(invalid_type_message(describe_found(*at_), expected)); }

    // An unsigned integer within the type's range; a negative or larger
    // integer is an invalid value, anything else (a float too) an invalid type.
    template <class Unsigned>
    bool read_unsigned(Unsigned& out, std::string_view expected) {
        switch (at_->kind()) {
        case DocValue::Kind::Unsigned:
            // For example, 4294967296 read as u32 exceeds the maximum 4294967295, so it is an
            // invalid value, not an invalid type.
            if (at_->as_unsigned() > std::numeric_limits<Unsigned>::max())
                return fail_at(invalid_value_message(describe_found(*at_), expected));
            out = static_cast<Unsigned>(at_->as_unsigned());
            return true;
        case DocValue::Kind::Negative: return fail_at(invalid_value_message(describe_found(*at_), expected));
        default: return refuse_found(expected);
        }
    }

    // The node the next read consumes, moved by next_member, next_element and read_enum.
    const DocValue* at_;
    std::vector<Open> open_;
    std::string message_;
};

// Reads the whole tree as T, starting from a value-initialised T; on failure, only the source's
// message is kept.
template <class T>
DocRead<T> read_whole(const DocValue& v) {
    TreeSource source(v);
    T out{};
    if (!shape::read_value(source, out)) return std::unexpected(DocReadError{source.message()});
    return out;
}

}  // namespace

// Each reader is read_whole for its own type; vec4_from_value reads through the Quat shape.
DocRead<Pose> pose_from_value(const DocValue& value) { return read_whole<Pose>(value); }
DocRead<Joint> joint_from_value(const DocValue& value) { return read_whole<Joint>(value); }
DocRead<std::optional<Limits>> limits_from_value(const DocValue& value) {
    return read_whole<std::optional<Limits>>(value);
}
DocRead<Dynamics> dynamics_from_value(const DocValue& value) { return read_whole<Dynamics>(value); }
DocRead<Geom> geom_from_value(const DocValue& value) { return read_whole<Geom>(value); }
DocRead<Material> material_from_value(const DocValue& value) { return read_whole<Material>(value); }
DocRead<MeshAsset> mesh_asset_from_value(const DocValue& value) { return read_whole<MeshAsset>(value); }

DocRead<LinkId> link_id_from_value(const DocValue& value) { return read_whole<LinkId>(value); }
DocRead<GeomId> geom_id_from_value(const DocValue& value) { return read_whole<GeomId>(value); }
DocRead<MeshId> mesh_id_from_value(const DocValue& value) { return read_whole<MeshId>(value); }

DocRead<Vec3> vec3_from_value(const DocValue& value) { return read_whole<Vec3>(value); }
DocRead<Quat> vec4_from_value(const DocValue& value) { return read_whole<Quat>(value); }
DocRead<Rgba> color_from_value(const DocValue& value) { return read_whole<Rgba>(value); }

DocRead<JointKind> joint_kind_from_value(const DocValue& value) { return read_whole<JointKind>(value); }
DocRead<InertialSpec> inertial_spec_from_value(const DocValue& value) { return read_whole<InertialSpec>(value); }
DocRead<CollisionPolicy> collision_policy_from_value(const DocValue& value) {
    return read_whole<CollisionPolicy>(value);
}
DocRead<Primitive> primitive_from_value(const DocValue& value) { return read_whole<Primitive>(value); }

}  // namespace kalder
