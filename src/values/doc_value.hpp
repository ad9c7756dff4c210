// The document value tree: a JSON value held in memory, the form in which
// document records cross the Python boundary. Objects keep their keys unique
// and in ascending byte order, whatever order they were inserted in, so the
// Python dicts built from them list their keys in that order too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalder {

class DocValue;
struct DocMember;

// The members of an object node, sorted by key bytes, each key once.
class DocObject {
public:
    // Inserts the member, or replaces the value of the member with that key;
    // returns the member's value, valid until the object next changes.
    DocValue& insert_or_assign(std::string key, DocValue value);
    DocValue* find(std::string_view key);
    const DocValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    DocMember* begin();
    DocMember* end();
    const DocMember* begin() const;
    const DocMember* end() const;

    friend bool operator==(const DocObject&, const DocObject&);

private:
    std::vector<DocMember> members_;
};

// One node. A non-negative integer is always held unsigned and a negative one
// signed; a float is always finite (the factory turns NaN and infinities into
// null, which is what every writer wants).
class DocValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Float, String, Array, Object };
    using Array = std::vector<DocValue>;

    DocValue() = default;  // null

    static DocValue null() { return DocValue(); }
    static DocValue from_bool(bool value);
    static DocValue from_unsigned(std::uint64_t value);
    static DocValue from_signed(std::int64_t value);
    static DocValue from_double(double value);
    static DocValue from_string(std::string value);
    static DocValue from_array(Array elements);
    static DocValue from_object(DocObject members);

    Kind kind() const { return static_cast<Kind>(node_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    // True for the three number kinds.
    bool is_number() const;

    bool as_bool() const { return std::get<bool>(node_); }
    std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(node_); }
    std::int64_t as_negative() const { return std::get<std::int64_t>(node_); }
    double as_float() const { return std::get<double>(node_); }
    // The nearest double of any number node.
    double number_as_double() const;
    const std::string& as_string() const { return std::get<std::string>(node_); }
    std::string& as_string() { return std::get<std::string>(node_); }
    const Array& as_array() const { return std::get<Array>(node_); }
    Array& as_array() { return std::get<Array>(node_); }
    const DocObject& as_object() const { return std::get<DocObject>(node_); }
    DocObject& as_object() { return std::get<DocObject>(node_); }

    friend bool operator==(const DocValue&, const DocValue&) = default;

private:
    // Alternatives in the order of Kind.
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, DocObject> node_;
};

struct DocMember {
    std::string key;
    DocValue value;
    friend bool operator==(const DocMember&, const DocMember&) = default;
};

inline DocMember* DocObject::begin() { return members_.data(); }
inline DocMember* DocObject::end() { return members_.data() + members_.size(); }
inline const DocMember* DocObject::begin() const { return members_.data(); }
inline const DocMember* DocObject::end() const { return members_.data() + members_.size(); }

// What a reader found where it expected something else, as its messages name
// it: "null", "boolean `true`", "integer `-3`", "floating point `1.5`",
// "string \"x\"", "sequence" or "map".
std::string describe_found(const DocValue& value);

}  // namespace kalder
