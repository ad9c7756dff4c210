/*
 * Builds the error texts of the JSON readers. The found_* functions describe the value met, and
 * the *_message functions join a found text with an expected text or a field name. The private
 * helpers one_of, two_part and quoted_field shape those joins. quoted_escaped walks a string one
 * UTF-8 character at a time through utf8_char_at and escapes quotes, backslashes and control
 * characters.
 */
#include "core/json/json_messages.hpp"

#include <charconv>

#include "base/text.hpp"
#include "core/json/json_number.hpp"

namespace kalder {

namespace {

template <class Integer>
std::string found_integer(Integer value) {
    // Twenty-four bytes hold any 64-bit integer with its sign.
    char text[24];
    std::string out = "integer `";
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    out += '`';
    return out;
}

void append_hex(std::string& out, std::uint32_t value) {
    char text[12];
    // Base 16 is written in lowercase without leading zeros, so 0x1B gives "1b".
    const char* end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    out += std::string_view(text, static_cast<std::size_t>(end - text));
}

// The names, each in backticks: "`a` or `b`" for two, "one of `a`, `b`, `c`" for more.
std::string one_of(std::span<const std::string_view> names) {
    std::string out;
    auto quoted = [&](std::string_view name) {
        out += '`';
        out += name;
        out += '`';
    };
    // An empty span falls to the last branch and yields just "one of ".
    if (names.size() == 1) {
        quoted(names[0]);
    } else if (names.size() == 2) {
        quoted(names[0]);
        out += " or ";
        quoted(names[1]);
    } else {
        out += "one of ";
        // Three names give "one of `a`, `b`, `c`".
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) out += ", ";
            quoted(names[i]);
        }
    }
    return out;
}

std::string two_part(std::string_view head, std::string_view found, std::string_view expected) {
    std::string out(head);
    out += found;
    out += ", expected ";
    out += expected;
    return out;
}

std::string quoted_field(std::string_view head, std::string_view field) {
    std::string out(head);
    out += '`';
    out += field;
    out += '`';
    return out;
}

}  // namespace

std::string found_boolean(bool value) { return value ? "boolean `true`" : "boolean `false`"; }
std::string found_unsigned(std::uint64_t value) { return found_integer(value); }
std::string found_signed(std::int64_t value) { return found_integer(value); }

std::string found_float(double value) {
    std::string out = "floating point `";
    append_plain_f64(out, value);
    out += '`';
    return out;
}

std::string quoted_escaped(std::string_view value) {
    std::string out = "\"";
    for (std::size_t i = 0; i < value.size();) {
        std::size_t invalid = 0;
        const Utf8Char c = utf8_char_at(value, i, invalid);
        // A zero length marks bytes that are not UTF-8; `invalid` tells how many to copy and skip.
        if (c.length == 0) {  // bytes that are no UTF-8 are copied as they are
            out.append(value.substr(i, invalid));
            i += invalid;
            continue;
        }
        const std::uint32_t cp = c.code;
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            // NUL gets its short form here, before the general rule for control characters.
            case 0: out += "\\0"; break;
            default:
                if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
                    out += "\\u{";
                    append_hex(out, cp);
                    out += '}';
                } else {
                    // Any other character is copied as its original bytes, so multibyte sequences
                    // stay intact.
                    out.append(value.substr(i, c.length));
                }
        }
        i += c.length;
    }
    out += '"';
    return out;
}

std::string found_string(std::string_view value) { return "string " + quoted_escaped(value); }

std::string invalid_type_message(std::string_view found, std::string_view expected) {
    return two_part("invalid type: ", found, expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
    return two_part("invalid value: ", found, expected);
}

std::string invalid_length_message(std::size_t count, std::string_view expected) {
    char text[24];
    std::string out = "invalid length ";
    out.append(text, std::to_chars(text, text + sizeof text, count).ptr);
    out += ", expected ";
    out += expected;
    return out;
}

std::string unknown_field_message(std::string_view name, std::span<const std::string_view> fields) {
    // For example, "x" with fields "t" and "r" gives "unknown field `x`, expected `t` or `r`".
    return quoted_field("unknown field ", name) + ", expected " + one_of(fields);
}

std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> variants) {
    return quoted_field("unknown variant ", name) + ", expected " + one_of(variants);
}

std::string missing_field_message(std::string_view field) { return quoted_field("missing field ", field); }

std::string duplicate_field_message(std::string_view field) { return quoted_field("duplicate field ", field); }

}  // namespace kalder
