/*
 * Implements the value tree's object and node operations. DocObject keeps its members sorted by
 * key bytes, with each key once. insert_or_assign appends when the key sorts after the last
 * member; otherwise it binary-searches to replace or insert, and find uses the same search. The
 * DocValue factories fix each node's kind, turning non-negative signed integers into unsigned and
 * non-finite doubles into null. describe_found names a node for reader messages.
 */
#include "values/doc_value.hpp"

#include <algorithm>
#include <cmath>

#include "core/json/json_messages.hpp"

namespace kalder {

namespace {

// Binary search over the sorted members, giving the first member whose key is not less than `key`.
auto lower_bound_key(auto& members, std::string_view key) {
    return std::lower_bound(members.begin(), members.end(), key,
                            [](const DocMember& member, std::string_view k) { return std::string_view(member.key) < k; });
}

}  // namespace

DocValue& DocObject::insert_or_assign(std::string key, DocValue value) {
    // Writers insert in ascending order: append without a search.
    if (members_.empty() || members_.back().key < key) {
        members_.push_back(DocMember{std::move(key), std::move(value)});
        return members_.back().value;
    }
    auto at = lower_bound_key(members_, key);
    // An equal key already present is overwritten in place, so keys stay unique.
    if (at != members_.end() && at->key == key) {
        at->value = std::move(value);
        return at->value;
    }
    // Inserting in the middle shifts later members, which invalidates references returned earlier.
    return members_.insert(at, DocMember{std::move(key), std::move(value)})->value;
}

DocValue* DocObject::find(std::string_view key) {
    auto at = lower_bound_key(members_, key);
    return at != members_.end() && at->key == key ? &at->value : nullptr;
}

const DocValue* DocObject::find(std::string_view key) const {
    auto at = lower_bound_key(members_, key);
    return at != members_.end() && at->key == key ? &at->value : nullptr;
}

// Compares members in order; because both sides are sorted and unique, equal contents compare
// equal whatever order they were inserted in.
bool operator==(const DocObject& a, const DocObject& b) { return a.members_ == b.members_; }

DocValue DocValue::from_bool(bool value) {
    DocValue v;
    v.node_.emplace<bool>(value);
    return v;
}

DocValue DocValue::from_unsigned(std::uint64_t value) {
    DocValue v;
    v.node_.emplace<std::uint64_t>(value);
    return v;
}

DocValue DocValue::from_signed(std::int64_t value) {
    // For example, 5 becomes Unsigned 5 while -5 stays Negative, so each integer has only one
    // kind.
    if (value >= 0) return from_unsigned(static_cast<std::uint64_t>(value));
    DocValue v;
    v.node_.emplace<std::int64_t>(value);
    return v;
}

DocValue DocValue::from_double(double value) {
    DocValue v;
    // A non-finite value leaves v at its default, null.
    if (std::isfinite(value)) v.node_.emplace<double>(value);
    return v;
}

DocValue DocValue::from_string(std::string value) {
    DocValue v;
    v.node_.emplace<std::string>(std::move(value));
    return v;
}

DocValue DocValue::from_array(Array elements) {
    DocValue v;
    v.node_.emplace<Array>(std::move(elements));
    return v;
}

DocValue DocValue::from_object(DocObject members) {
    DocValue v;
    v.node_.emplace<DocObject>(std::move(members));
    return v;
}

bool DocValue::is_number() const {
    Kind k = kind();
    return k == Kind::Unsigned || k == Kind::Negative || k == Kind::Float;
}

double DocValue::number_as_double() const {
    switch (kind()) {
    // Integers above 2^53 are rounded to the nearest double.
    case Kind::Unsigned: return static_cast<double>(as_unsigned());
    case Kind::Negative: return static_cast<double>(as_negative());
    default: return as_float();
    }
}

std::string describe_found(const DocValue& value) {
    switch (value.kind()) {
    case DocValue::Kind::Null: return std::string(found_null);
    case DocValue::Kind::Bool: return found_boolean(value.as_bool());
    case DocValue::Kind::Unsigned: return found_unsigned(value.as_unsigned());
    case DocValue::Kind::Negative: return found_signed(value.as_negative());
    case DocValue::Kind::Float: return found_float(value.as_float());
    case DocValue::Kind::String: return found_string(value.as_string());
    case DocValue::Kind::Array: return std::string(found_sequence);
    case DocValue::Kind::Object: return std::string(found_map);
    }
    return {};
}

}  // namespace kalder
