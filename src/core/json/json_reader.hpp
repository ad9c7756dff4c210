// A one-pass JSON text reader that typed readers drive value by value, with
// no value tree in between: the text source of the shape readers
// (shape_read.hpp).
//
// Every fault keeps the byte offset where it surfaced. Syntax faults point
// just after the offending byte (or at the end of the text). Shape faults
// point where the reader stands when it finds them: an unknown, duplicate or
// unparsable key just after the key, a wrong scalar just after it, a wrong
// container at its bracket, a bare variant name just after the string. The
// faults found at a closing bracket (a missing member, too few elements) are
// raised "unplaced" and take the point after that bracket once the container
// has closed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json/json_error.hpp"
#include "core/json/json_messages.hpp"
#include "core/json/read_steps.hpp"

namespace kalder {

// The reader's syntax faults.
namespace json_syntax {
inline constexpr std::string_view eof_list = "EOF while parsing a list";  // "list" for an array: callers match it
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_list_comma_or_end = "expected `,` or `]`";
inline constexpr std::string_view expected_object_comma_or_end = "expected `,` or `}`";
inline constexpr std::string_view expected_ident = "expected ident";  // abbreviated as callers match it
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view key_must_be_a_string = "key must be a string";
inline constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view unexpected_end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit_exceeded = "recursion limit exceeded";
}  // namespace json_syntax

// A JSON number as read: a non-negative integer within 64 bits, a negative
// integer within 64 bits, or anything else (a fraction, an exponent, -0, an
// integer beyond those ranges) as the correctly rounded double.
struct JsonNumber {
    enum class Kind : std::uint8_t { Unsigned, Negative, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0.0;

    // "integer `3`" or "floating point `1.5`"
    std::string describe() const;
};

class JsonReader {
public:
    static constexpr int nesting_budget = 128;

    explicit JsonReader(std::string_view text) : text_(text) {}

    // ---- Faults. Each fail_* records the fault and returns false.
    bool fail_at(std::string_view message);     // at the current position
    bool fail_after(std::string_view message);  // just after the byte there
    bool fail_unplaced(std::string message);    // found at a closing bracket, placed after it
    void place_fault();                         // gives an unplaced fault the current position
    JsonError error() const;

    // ---- Containers, for typed readers driving them member by member.
    using Step = ReadStep;
    // The next member's key (decoded) of an open object; End at its "}".
    // `first` starts true for each object.
    Step next_member(bool& first, std::string& key);
    // The ":" after a key.
    bool member_colon();
    // Positions at the next element of an open array; End at its "]".
    Step next_element(bool& first);

    // A record: "{" runs members(), "[" runs elements(), each of which reads
    // the contents and returns false on a fault; then the container must close.
    // Any other value is refused as an invalid type naming `expected`.
    template <class Members, class Elements>
    bool read_struct(std::string_view expected, Members&& members, Elements&& elements);
    template <class Elements>
    bool read_seq(std::string_view expected, Elements&& elements);
    template <class Members>
    bool read_map(std::string_view expected, Members&& members);

    // A tagged variant: a bare name string or a one-member object.
    // on_variant(index into `names`, form) reads what follows the name, using
    // unit_variant / newtype_variant / struct_variant.
    template <class OnVariant>
    bool read_enum(std::span<const std::string_view> names, OnVariant&& on_variant);
    bool unit_variant(VariantForm form);
    template <class Content>
    bool newtype_variant(VariantForm form, Content&& read_content);
    template <class Content>
    bool struct_variant(VariantForm form, Content&& read_content);

    // ---- Scalars.
    bool read_f64(double& out);
    bool read_f32(float& out);  // rounded to the nearest 32-bit float
    bool read_u32(std::uint32_t& out);
    bool read_u64(std::uint64_t& out);
    bool read_string(std::string& out, std::string_view expected);
    // A string handed to visit(decoded text), which may refuse it (a bad id
    // text, say); the refusal points just after the string.
    template <class Visit>
    bool read_str(std::string_view expected, Visit&& visit);
    // The head of an optional value: consumes a null and sets is_null, or
    // leaves the value for its own reader.
    bool read_null_if_present(bool& is_null);
    // Skips one well-formed value of any kind without building it.
    bool ignore_value();

    // After the top-level value only whitespace may follow.
    bool end_of_text();

private:
    struct Fault {
        std::string message;
        std::size_t point = 0;
        bool placed = false;
    };

    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    int peek_past_whitespace();
    void eat() { ++pos_; }

    bool enter();
    void leave() { ++budget_; }
    // At the bracket `open`: the container's contents, then its closing.
    template <class Contents>
    bool read_contents(char open, Contents& contents);
    Step step_to_item(bool& first, char close, std::string_view expected_comma_or_end, std::string_view eof);
    bool finish_object(bool contents_read);
    bool finish_array(bool contents_read);

    // An invalid-type fault naming the value here (end of text: EOF).
    bool refuse_found_value(std::string_view expected);
    template <class Visit>
    bool read_number(std::string_view expected, Visit&& visit);
    bool parse_number(JsonNumber& out, bool positive);
    bool number_from_text(JsonNumber& out, bool positive, std::size_t begin, bool integral);
    bool parse_ident(std::string_view rest);
    bool skip_plain_string_bytes();
    bool parse_string(std::string& out);
    bool parse_escape(std::string& out);
    bool parse_unicode_escape(std::string& out);
    bool hex_escape(std::uint16_t& out);
    bool ignore_string();
    bool ignore_escape();
    bool ignore_number();
    bool ignore_fraction();
    bool ignore_exponent();
    bool read_variant_name(std::span<const std::string_view> names, std::size_t& index);

    std::string_view text_;
    std::size_t pos_ = 0;
    int budget_ = nesting_budget;
    std::optional<Fault> fault_;
    std::string scratch_;
};

// ---- Template members.

template <class Members, class Elements>
bool JsonReader::read_struct(std::string_view expected, Members&& members, Elements&& elements) {
    int c = peek_past_whitespace();
    if (c == '{') return read_contents('{', members);
    if (c == '[') return read_contents('[', elements);
    return refuse_found_value(expected);
}

template <class Elements>
bool JsonReader::read_seq(std::string_view expected, Elements&& elements) {
    if (peek_past_whitespace() == '[') return read_contents('[', elements);
    return refuse_found_value(expected);
}

template <class Members>
bool JsonReader::read_map(std::string_view expected, Members&& members) {
    if (peek_past_whitespace() == '{') return read_contents('{', members);
    return refuse_found_value(expected);
}

template <class Contents>
bool JsonReader::read_contents(char open, Contents& contents) {
    if (!enter()) return false;
    eat();
    bool ok = contents();
    leave();
    ok = open == '{' ? finish_object(ok) : finish_array(ok);
    if (!ok) place_fault();
    return ok;
}

template <class Visit>
bool JsonReader::read_str(std::string_view expected, Visit&& visit) {
    if (peek_past_whitespace() != '"') return refuse_found_value(expected);
    eat();
    scratch_.clear();
    if (!parse_string(scratch_)) return false;
    if (visit(std::string_view(scratch_))) return true;
    place_fault();
    return false;
}

template <class OnVariant>
bool JsonReader::read_enum(std::span<const std::string_view> names, OnVariant&& on_variant) {
    int c = peek_past_whitespace();
    std::size_t index = 0;
    if (c == '{') {
        if (!enter()) return false;
        eat();
        // The one key must be a string; "{}" has no value where the name belongs.
        c = peek_past_whitespace();
        if (c < 0) return fail_after(json_syntax::eof_object);
        if (c != '"' && c != '}') return fail_after(json_syntax::key_must_be_a_string);
        bool ok = read_variant_name(names, index) && member_colon() && on_variant(index, VariantForm::Content);
        leave();
        if (!ok) return false;
        c = peek_past_whitespace();
        if (c == '}') {
            eat();
            return true;
        }
        // A second member, or anything else in its place, is refused at its first byte.
        return fail_after(c < 0 ? json_syntax::eof_object : json_syntax::expected_value);
    }
    if (c == '"') return read_variant_name(names, index) && on_variant(index, VariantForm::Bare);
    return fail_after(c < 0 ? json_syntax::eof_value : json_syntax::expected_value);
}

template <class Content>
bool JsonReader::newtype_variant(VariantForm form, Content&& read_content) {
    if (form == VariantForm::Bare)
        return fail_at(invalid_type_message(found_unit_variant, json_expect::newtype_variant));
    return read_content();
}

template <class Content>
bool JsonReader::struct_variant(VariantForm form, Content&& read_content) {
    if (form == VariantForm::Bare)
        return fail_at(invalid_type_message(found_unit_variant, json_expect::struct_variant));
    return read_content();
}

}  // namespace kalder
