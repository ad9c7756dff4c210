/*
 * Implements the value tree shared by the readers and writers. DocValue holds one node kind at a
 * time and is built through the from_ factories. DocObject keeps its members in a vector sorted by
 * key, and insert_or_assign keeps that order with unique keys, which find's binary search and
 * member-wise equality depend on. The rest renders values for error text: describe_found names a
 * node's kind and content, float_message_text prints floats in fixed notation, and debug_quoted
 * quotes strings with escapes.
 */
#include "py/doc_value.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace kalder {

namespace {

auto lower_bound_key(auto& members, std::string_view key) {
    return std::lower_bound(members.begin(), members.end(), key,
                            [](const DocMember& member, std::string_view k) { return std::string_view(member.key) < k; });
}

}  // namespace

void DocObject::insert_or_assign(std::string key, DocValue value) {
    // Writers insert in ascending order: append without a search.
    if (members_.empty() || members_.back().key < key) {
        members_.push_back(DocMember{std::move(key), std::move(value)});
        return;
    }
    // Otherwise a binary search runs. An equal key has its value replaced; any other key goes in
    // before the first larger key. For example, inserting "b" into ["a","c"] gives ["a","b","c"].
    auto at = lower_bound_key(members_, key);
    if (at != members_.end() && at->key == key) {
        at->value = std::move(value);
        return;
    }
    members_.insert(at, DocMember{std::move(key), std::move(value)});
}

DocValue* DocObject::find(std::string_view key) {
    auto at = lower_bound_key(members_, key);
    return at != members_.end() && at->key == key ? &at->value : nullptr;
}

const DocValue* DocObject::find(std::string_view key) const {
    auto at = lower_bound_key(members_, key);
    return at != members_.end() && at->key == key ? &at->value : nullptr;
}

// Comparing the sorted vectors makes two objects equal when they hold the same keys and values,
// whatever order they were inserted in.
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
    // Non-negative values are stored as Unsigned. This keeps the Negative kind for values below
    // zero only, so each integer has one representation.
    if (value >= 0) return from_unsigned(static_cast<std::uint64_t>(value));
    DocValue v;
    v.node_.emplace<std::int64_t>(value);
    return v;
}

DocValue DocValue::from_double(double value) {
    DocValue v;
    // NaN and infinities are not stored; the result stays a default-constructed DocValue.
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

// Callers check is_number first, so any kind other than the two integer kinds is taken as Float.
double DocValue::number_as_double() const {
    switch (kind()) {
    case Kind::Unsigned: return static_cast<double>(as_unsigned());
    case Kind::Negative: return static_cast<double>(as_negative());
    default: return as_float();
    }
}

std::string float_message_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Fixed notation of the largest or smallest double runs to a few hundred digits.
    char digits[400];
    auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    std::string text(digits, end);
    // to_chars gives the shortest digits that read back to the same double. So 1.0 prints as "1"
    // and gets ".0" appended, while 0.5 stays "0.5".
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

namespace {

constexpr char32_t invalid_byte = 0x110000;

// Decodes one UTF-8 sequence at `at`; a byte that starts no valid sequence
// decodes as `invalid_byte`.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    // The lead byte's high bits give the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx
    // three and 11110xxx four. A continuation byte, or 0xF8 and above, gives zero.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // On a bad lead or a truncated sequence, only one byte is consumed, so the following bytes are
    // decoded afresh.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return invalid_byte;
    }
    // Worked example for é (C3 A9): the length is 2, then 0xC3 & 0x1F = 0x03, then (0x03 << 6) |
    // 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return invalid_byte;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return code;
}

// Characters a debug string shows as \u{...}: controls, invisible format
// characters and combining marks (which would otherwise join the quote).
bool shown_escaped(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range ranges[] = {
        {0x00, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},     {0x300, 0x36F},   {0x483, 0x489},
        {0x591, 0x5BD},   {0x600, 0x605},   {0x61C, 0x61C},   {0x6DD, 0x6DD},   {0x70F, 0x70F},
        {0x180E, 0x180E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E},
        {0x2060, 0x206F}, {0x20D0, 0x20FF}, {0xD800, 0xDFFF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
        {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE0FFF},
    };
    // A linear scan over the range table.
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const Range& r) { return c >= r.first && c <= r.last; });
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        std::size_t start = at;
        char32_t c = next_code_point(text, at);
        switch (c) {
        case U'\0': out += "\\0"; continue;
        case U'\t': out += "\\t"; continue;
        case U'\r': out += "\\r"; continue;
        case U'\n': out += "\\n"; continue;
        case U'\\': out += "\\\\"; continue;
        case U'"': out += "\\\""; continue;
        default: break;
        }
        if (c == invalid_byte) {
            out += "\\u{fffd}";
        } else if (shown_escaped(c)) {
            char hex[16];
            auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16).ptr;
            out += "\\u{";
            out.append(hex, end);
            out += '}';
        } else {
            // Any other code point is copied as its original bytes.
            out.append(text.substr(start, at - start));
        }
    }
    out += '"';
    return out;
}

std::string describe_found(const DocValue& value) {
    switch (value.kind()) {
    case DocValue::Kind::Null: return "null";
    case DocValue::Kind::Bool: return value.as_bool() ? "boolean `true`" : "boolean `false`";
    case DocValue::Kind::Unsigned: return "integer `" + std::to_string(value.as_unsigned()) + "`";
    case DocValue::Kind::Negative: return "integer `" + std::to_string(value.as_negative()) + "`";
    case DocValue::Kind::Float: return "floating point `" + float_message_text(value.as_float()) + "`";
    // Strings are shown through debug_quoted, so quotes, control characters and invalid bytes
    // inside them stay visible in the message.
    case DocValue::Kind::String: return "string " + debug_quoted(value.as_string());
    case DocValue::Kind::Array: return "sequence";
    case DocValue::Kind::Object: return "map";
    }
    return {};
}

}  // namespace kalder
