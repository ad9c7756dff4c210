/*
 * Reads JSON text in one forward pass for typed readers. Scalars are lexed and converted on
 * demand, containers are stepped item by item through step_to_item, next_member and next_element,
 * and ignore_value skips any value a typed reader does not want. All methods share the cursor
 * pos_, the nesting budget_ that enter spends and leave returns, the single fault_ slot, and
 * scratch_, which holds the last decoded string. Each failing step records its fault and returns
 * false, and callers stop at the first false. A fault raised unplaced gets its point from
 * place_fault once the reader has moved past the scalar or closing bracket, and error() turns that
 * byte offset into a line and column.
 */
#include "core/json/json_reader.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/json/json_number.hpp"

namespace kalder {

namespace syn = json_syntax;

namespace {

// Takes an int so that peek()'s -1 for the end of the text is simply not a digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Value of one hexadecimal digit of either case, or -1, which hex_escape reports as an invalid
// escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by its range; for example 0xE9 is below
// 0x800 and becomes 0xC3 0xA9 (0xC0 | 3, then 0x80 | 0x29).
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decimal exponent of the first significant digit of a number text whose
// mantissa is not all zeros (digits, optional fraction, optional exponent).
long long leading_exponent(std::string_view number) {
    // parse_number guarantees a digit after any e or E, so front() below has a byte, and it only
    // passes exponents that fit in 32 bits, so they fit the long long.
    std::size_t e = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view text = number.substr(e + 1);
        bool negative = text.front() == '-';
        if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
        std::from_chars(text.data(), text.data() + text.size(), exponent);
        if (negative) exponent = -exponent;
    }
    // Worked cases: in "123.4e5" the integral part "123" has its first nonzero digit at offset 0,
    // giving 5 + 3 - 0 - 1 = 7; "0.00123e2" has an all-zero integral part, so the first nonzero
    // fraction digit at offset 2 gives 2 - 2 - 1 = -1, matching 1.23e-1.
    std::size_t point = mantissa.find('.');
    std::string_view integral = mantissa.substr(0, point);
    std::size_t first = integral.find_first_not_of('0');
    if (first != std::string_view::npos) return exponent + static_cast<long long>(integral.size() - first) - 1;
    std::string_view fraction = mantissa.substr(point + 1);
    return exponent - static_cast<long long>(fraction.find_first_not_of('0')) - 1;
}

}  // namespace

// Renders the fault as "<message> at line L column C".
std::string JsonError::to_string() const {
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Float breaks out of the switch and shares the return after it, so every kind yields a
// description.
std::string JsonNumber::describe() const {
    switch (kind) {
        case Kind::Unsigned: return found_unsigned(unsigned_value);
        case Kind::Negative: return found_signed(negative_value);
        case Kind::Float: break;
    }
    return found_float(float_value);
}

// ---- Faults

bool JsonReader::fail_at(std::string_view message) {
    // Any earlier fault is replaced; the point is the byte the cursor stands on, or the end of the
    // text.
    fault_ = Fault{std::string(message), pos_, true};
    return false;
}

bool JsonReader::fail_after(std::string_view message) {
    // One past the cursor, clamped to the text's size, so a fault at the end of the text points at
    // its end rather than beyond it.
    fault_ = Fault{std::string(message), std::min(pos_ + 1, text_.size()), true};
    return false;
}

bool JsonReader::fail_unplaced(std::string message) {
    // The point stays 0 and unplaced until place_fault runs after the reader has moved past the
    // refused scalar or closed the container.
    fault_ = Fault{std::move(message), 0, false};
    return false;
}

void JsonReader::place_fault() {
    // Only the first placement counts: when nested read_contents calls each run place_fault on the
    // way out, the innermost one fixes the point and the outer ones leave it.
    if (fault_ && !fault_->placed) {
        fault_->point = pos_;
        fault_->placed = true;
    }
}

JsonError JsonReader::error() const {
    std::string message = fault_ ? fault_->message : std::string();
    // Without a placed fault the cursor is used, and with no fault at all the message is empty.
    std::size_t point = fault_ && fault_->placed ? fault_->point : pos_;
    std::string_view before = text_.substr(0, point);
    std::size_t last_feed = before.rfind('\n');
    std::size_t line_start = last_feed == std::string_view::npos ? 0 : last_feed + 1;
    auto feeds = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    return JsonError{std::move(message), 1 + feeds, point - line_start};
}

// ---- Tokens and containers

int JsonReader::peek_past_whitespace() {
    // Skips only the four JSON whitespace bytes and leaves the cursor on the next byte without
    // consuming it. Returns that byte as 0..255, or -1 at the end of the text.
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
        ++pos_;
    }
    return -1;
}

bool JsonReader::enter() {
    // The budget is decremented before the test, so with nesting_budget 128 the 128th container
    // opened inside the others brings it to 0 and fails; each successful enter must be matched by
    // one leave.
    if (--budget_ == 0) return fail_after(syn::recursion_limit_exceeded);
    return true;
}

// Moves past the "," between items to the next item of an open container;
// End at its closing bracket.
JsonReader::Step JsonReader::step_to_item(bool& first, char close, std::string_view expected_comma_or_end,
                                          std::string_view eof) {
    int c = peek_past_whitespace();
    // A closing byte here ends the container, both when it is empty and after an item.
    if (c == close) return Step::End;
    // A "," before the first item is not consumed: control falls through and returns Item with the
    // cursor on the comma, leaving it to the item's reader.
    if (c == ',' && !first) {
        eat();
        c = peek_past_whitespace();
    } else if (c < 0) {
        fail_after(eof);
        return Step::Failed;
    } else if (!first) {
        fail_after(expected_comma_or_end);
        return Step::Failed;
    }
    first = false;
    // A closing byte right after a comma, as in "[1,]", is a trailing comma; the fault points just
    // after the bracket.
    if (c == close) {
        fail_after(syn::trailing_comma);
        return Step::Failed;
    }
    // The end of the text right after a comma is reported as a missing value.
    if (c < 0) {
        fail_after(syn::eof_value);
        return Step::Failed;
    }
    return Step::Item;
}

JsonReader::Step JsonReader::next_member(bool& first, std::string& key) {
    Step step = step_to_item(first, '}', syn::expected_object_comma_or_end, syn::eof_object);
    if (step != Step::Item) return step;
    // peek() is enough here because step_to_item has already skipped the whitespace.
    if (peek() != '"') {
        fail_after(syn::key_must_be_a_string);
        return Step::Failed;
    }
    eat();
    // parse_string appends, so the caller's key buffer is cleared first.
    key.clear();
    return parse_string(key) ? Step::Item : Step::Failed;
}

bool JsonReader::member_colon() {
    int c = peek_past_whitespace();
    if (c == ':') {
        eat();
        return true;
    }
    // The end of the text is reported as an unfinished object rather than as a missing colon.
    return fail_after(c < 0 ? syn::eof_object : syn::expected_colon);
}

JsonReader::Step JsonReader::next_element(bool& first) {
    return step_to_item(first, ']', syn::expected_list_comma_or_end, syn::eof_list);
}

// The closing of a container runs even when its contents failed: it moves
// past a "}" or "]" there, which is where an unplaced fault then points.
bool JsonReader::finish_object(bool contents_read) {
    int c = peek_past_whitespace();
    if (c == '}') {
        eat();
        return contents_read;
    }
    // When the contents failed and no "}" follows, nothing new is recorded and the cursor stays
    // where the contents stopped.
    if (!contents_read) return false;
    // Contents that returned true but stopped before the "}" get one of three faults, chosen by
    // the byte there: a comma, the end of the text, or anything else.
    if (c == ',') return fail_after(syn::trailing_comma);
    if (c < 0) return fail_after(syn::eof_object);
    return fail_after(syn::trailing_characters);
}

bool JsonReader::finish_array(bool contents_read) {
    int c = peek_past_whitespace();
    if (c == ']') {
        eat();
        return contents_read;
    }
    // A comma is eaten, along with the whitespace after it, even when the contents failed, so an
    // unplaced fault then points past them. With contents read, "[1,]" gives a trailing comma
    // pointing after the "]", while contents that return true after one element of "[1,2]" give
    // trailing characters pointing just after the "2".
    if (c == ',') {
        eat();
        int next = peek_past_whitespace();
        if (!contents_read) return false;
        return fail_after(next == ']' ? syn::trailing_comma : syn::trailing_characters);
    }
    if (!contents_read) return false;
    if (c < 0) return fail_after(syn::eof_list);
    return fail_after(syn::trailing_characters);
}

bool JsonReader::end_of_text() {
    // Only whitespace may remain; the first other byte is the fault, pointed just after.
    if (peek_past_whitespace() < 0) return true;
    return fail_after(syn::trailing_characters);
}

// ---- Variants

bool JsonReader::read_variant_name(std::span<const std::string_view> names, std::size_t& index) {
    // The index is the position of the matching name in `names`; an unknown name is raised
    // unplaced, and read_str places it just after the closing quote.
    return read_str(json_expect::variant_name, [&](std::string_view name) {
        auto found = std::ranges::find(names, name);
        if (found == names.end()) return fail_unplaced(unknown_variant_message(name, names));
        index = static_cast<std::size_t>(found - names.begin());
        return true;
    });
}

bool JsonReader::unit_variant(VariantForm form) {
    // The bare form is the name string alone, so nothing follows it; the one-member object form
    // needs the literal null as its value.
    if (form == VariantForm::Bare) return true;
    if (peek_past_whitespace() != 'n') return refuse_found_value(json_expect::unit);
    eat();
    return parse_ident("ull");
}

// ---- Scalars

// Reads the value at the position to name it in an invalid-type fault, which
// then points just after a scalar and at the bracket of a container.
bool JsonReader::refuse_found_value(std::string_view expected) {
    // The end of the text is a missing value rather than an invalid type.
    if (peek() < 0) return fail_after(syn::eof_value);
    std::string found;
    JsonNumber number;
    // Scalars are consumed so the fault can name them, such as "integer `3`"; a syntax fault
    // inside the scalar returns first and wins over the invalid type.
    switch (peek()) {
        case 'n':
            eat();
            if (!parse_ident("ull")) return false;
            found = found_null;
            break;
        case 't':
            eat();
            if (!parse_ident("rue")) return false;
            found = found_boolean(true);
            break;
        case 'f':
            eat();
            if (!parse_ident("alse")) return false;
            found = found_boolean(false);
            break;
        case '-':
            eat();
            if (!parse_number(number, false)) return false;
            found = number.describe();
            break;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            if (!parse_number(number, true)) return false;
            found = number.describe();
            break;
        case '"':
            eat();
            // scratch_ is shared with read_str and is cleared before each decode because
            // parse_string appends.
            scratch_.clear();
            if (!parse_string(scratch_)) return false;
            found = found_string(scratch_);
            break;
        // Containers are named from their bracket alone and are not consumed.
        case '[': found = found_sequence; break;
        case '{': found = found_map; break;
        default: return fail_after(syn::expected_value);
    }
    // fail_at uses the cursor: just after a consumed scalar, or on an unconsumed bracket.
    return fail_at(invalid_type_message(found, expected));
}

template <class Visit>
bool JsonReader::read_number(std::string_view expected, Visit&& visit) {
    // The sign is eaten here so parse_number starts at the first digit; anything that cannot start
    // a number is refused with the value found.
    int c = peek_past_whitespace();
    JsonNumber number;
    if (c == '-') {
        eat();
        if (!parse_number(number, false)) return false;
    } else if (is_digit(c)) {
        if (!parse_number(number, true)) return false;
    } else {
        return refuse_found_value(expected);
    }
    // A false visit has recorded an unplaced fault, which now points just after the number.
    if (visit(number)) return true;
    place_fault();
    return false;
}

bool JsonReader::read_f64(double& out) {
    return read_number(json_expect::f64, [&](const JsonNumber& n) {
        switch (n.kind) {
            // Integers above 2^53 round to the nearest double here.
            case JsonNumber::Kind::Unsigned: out = static_cast<double>(n.unsigned_value); break;
            case JsonNumber::Kind::Negative: out = static_cast<double>(n.negative_value); break;
            case JsonNumber::Kind::Float: out = n.float_value; break;
        }
        return true;
    });
}

bool JsonReader::read_f32(float& out) {
    // Each kind straight to float: an integer through double could round twice.
    return read_number(json_expect::f32, [&](const JsonNumber& n) {
        switch (n.kind) {
            case JsonNumber::Kind::Unsigned: out = static_cast<float>(n.unsigned_value); break;
            case JsonNumber::Kind::Negative: out = static_cast<float>(n.negative_value); break;
            case JsonNumber::Kind::Float: out = narrow_to_f32(n.float_value); break;
        }
        return true;
    });
}

bool JsonReader::read_u32(std::uint32_t& out) {
    return read_number(json_expect::u32, [&](const JsonNumber& n) {
        switch (n.kind) {
            case JsonNumber::Kind::Unsigned:
                // For example 4294967296 is an invalid value for u32, while 1.0 and -0 read as the
                // Float kind and so are an invalid type.
                if (n.unsigned_value > std::numeric_limits<std::uint32_t>::max())
                    return fail_unplaced(invalid_value_message(n.describe(), json_expect::u32));
                out = static_cast<std::uint32_t>(n.unsigned_value);
                return true;
            case JsonNumber::Kind::Negative:
                // Every negative integer is out of range rather than of the wrong type.
                return fail_unplaced(invalid_value_message(n.describe(), json_expect::u32));
            case JsonNumber::Kind::Float: break;
        }
        return fail_unplaced(invalid_type_message(n.describe(), json_expect::u32));
    });
}

bool JsonReader::read_u64(std::uint64_t& out) {
    return read_number(json_expect::u64, [&](const JsonNumber& n) {
        switch (n.kind) {
            case JsonNumber::Kind::Unsigned: out = n.unsigned_value; return true;
            case JsonNumber::Kind::Negative:
                return fail_unplaced(invalid_value_message(n.describe(), json_expect::u64));
            case JsonNumber::Kind::Float: break;
        }
        // An integer beyond 2^64-1 arrives here as Float and is refused as an invalid type, not as
        // an invalid value.
        return fail_unplaced(invalid_type_message(n.describe(), json_expect::u64));
    });
}

bool JsonReader::read_string(std::string& out, std::string_view expected) {
    return read_str(expected, [&](std::string_view text) {
        // The decoded text lives in scratch_, so it is copied into out.
        out.assign(text);
        return true;
    });
}

bool JsonReader::read_null_if_present(bool& is_null) {
    // Only the first byte is checked; a value starting with n that is not null fails in
    // parse_ident. Otherwise the cursor rests on the value's first byte for its own reader.
    is_null = peek_past_whitespace() == 'n';
    if (!is_null) return true;
    eat();
    return parse_ident("ull");
}

// ---- Lexing

bool JsonReader::parse_ident(std::string_view rest) {
    // The caller has already eaten the first letter. Each further byte is eaten before it is
    // compared, so a mismatch in "nulx" points just after the x, and the end of the text points at
    // the end.
    for (char expected : rest) {
        int c = peek();
        if (c < 0) return fail_at(syn::eof_value);
        eat();
        if (c != static_cast<unsigned char>(expected)) return fail_at(syn::expected_ident);
    }
    return true;
}

// Starts at the first digit, after any "-". Checks the grammar of a JSON
// number; the value is then read correctly rounded from its text.
bool JsonReader::parse_number(JsonNumber& out, bool positive) {
    // begin marks the first digit, so the sign is not part of the text converted later; positive
    // carries it instead.
    std::size_t begin = pos_;
    // Set by any nonzero digit of the integral part or the fraction; exponent digits do not count.
    bool nonzero_digit = false;
    auto eat_digits = [&] {
        bool any = false;
        while (is_digit(peek())) {
            nonzero_digit = nonzero_digit || peek() != '0';
            eat();
            any = true;
        }
        return any;
    };

    int c = peek();
    if (c < 0) return fail_at(syn::eof_value);
    eat();
    // A leading 0 must stand alone: "01" fails just after the 1.
    if (c == '0') {
        if (is_digit(peek())) return fail_after(syn::invalid_number);
    } else if (is_digit(c)) {
        nonzero_digit = true;
        eat_digits();
    } else {
        return fail_at(syn::invalid_number);
    }

    bool integral = true;
    if (peek() == '.') {
        eat();
        integral = false;
        // A point needs at least one digit after it: "1." fails as EOF at the end of the text, and
        // "1.e5" fails as an invalid number just after the e.
        if (!eat_digits()) return fail_after(peek() < 0 ? syn::eof_value : syn::invalid_number);
    }
    if (peek() == 'e' || peek() == 'E') {
        eat();
        integral = false;
        // Read before the sign byte is eaten; a missing sign means a positive exponent.
        bool positive_exponent = peek() != '-';
        if (peek() == '+' || peek() == '-') eat();
        c = peek();
        if (c < 0) return fail_at(syn::eof_value);
        eat();
        if (!is_digit(c)) return fail_at(syn::invalid_number);
        // The exponent is accumulated only to notice one beyond 32 bits; number_from_text reads it
        // again from the text.
        long long exponent = c - '0';
        while (is_digit(peek())) {
            int digit = peek() - '0';
            eat();
            exponent = exponent * 10 + digit;
            if (exponent > std::numeric_limits<std::int32_t>::max()) {
                // An exponent beyond 32 bits: infinite unless the value is 0.
                if (nonzero_digit && positive_exponent) return fail_at(syn::number_out_of_range);
                while (is_digit(peek())) eat();
                // For example "1e-99999999999" and "0e99999999999" both read as zero, keeping the
                // sign of the number.
                out.kind = JsonNumber::Kind::Float;
                out.float_value = positive ? 0.0 : -0.0;
                return true;
            }
        }
    }
    return number_from_text(out, positive, begin, integral);
}

bool JsonReader::number_from_text(JsonNumber& out, bool positive, std::size_t begin, bool integral) {
    // The text runs from the first digit to the cursor, so it holds no sign.
    const char* first = text_.data() + begin;
    const char* last = text_.data() + pos_;
    if (integral) {
        std::uint64_t magnitude = 0;
        // from_chars fails beyond 2^64-1, and the text is then converted as a double below.
        if (std::from_chars(first, last, magnitude).ec == std::errc{}) {
            if (positive) {
                out.kind = JsonNumber::Kind::Unsigned;
                out.unsigned_value = magnitude;
            } else if (magnitude == 0) {
                out.kind = JsonNumber::Kind::Float;  // -0 has no integer form
                out.float_value = -0.0;
            } else if (magnitude <= (std::uint64_t{1} << 63)) {
                out.kind = JsonNumber::Kind::Negative;
                out.negative_value = -static_cast<std::int64_t>(magnitude - 1) - 1;
            } else {
                // Beyond 2^63 a negative integer has no int64 form and is kept as a double.
                out.kind = JsonNumber::Kind::Float;
                out.float_value = -static_cast<double>(magnitude);
            }
            return true;
        }
        // Beyond 64 bits: read as a float.
    }
    double magnitude = 0.0;
    // from_chars reads the digits, fraction and exponent and rounds correctly; a range error is
    // either an overflow or an underflow.
    auto result = std::from_chars(first, last, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        // leading_exponent tells the two apart: "1e400" gives 400 and is out of range, while
        // "1e-400" gives -400 and becomes 0. The mantissa cannot be all zeros here, because zero
        // is always in range.
        if (leading_exponent(std::string_view(first, static_cast<std::size_t>(last - first))) > 0)
            return fail_at(syn::number_out_of_range);
        magnitude = 0.0;  // below the smallest subnormal
    }
    out.kind = JsonNumber::Kind::Float;
    out.float_value = positive ? magnitude : -magnitude;
    return true;
}

// Inside a string, moves past the bytes that stand for themselves to the
// next quote, backslash or control character; fails at the end of the text.
bool JsonReader::skip_plain_string_bytes() {
    while (pos_ < text_.size()) {
        auto c = static_cast<unsigned char>(text_[pos_]);
        // Bytes 0x80 and above pass as they are; a byte below 0x20 stops the scan so the caller
        // can refuse it.
        if (c == '"' || c == '\\' || c < 0x20) return true;
        ++pos_;
    }
    // Running off the end points at the end of the text.
    return fail_at(syn::eof_string);
}

// After the opening quote; appends the decoded text to `out`.
bool JsonReader::parse_string(std::string& out) {
    // Each run of plain bytes is appended in one piece before the quote, backslash or control byte
    // that ended it.
    std::size_t plain_from = pos_;
    for (;;) {
        if (!skip_plain_string_bytes()) return false;
        char c = text_[pos_];
        out.append(text_, plain_from, pos_ - plain_from);
        ++pos_;
        if (c == '"') return true;
        // pos_ has already moved past the byte, so the fault points just after the control
        // character.
        if (c != '\\') return fail_at(syn::control_character);
        if (!parse_escape(out)) return false;
        plain_from = pos_;
    }
}

bool JsonReader::parse_escape(std::string& out) {
    if (pos_ == text_.size()) return fail_at(syn::eof_string);
    // Only the escapes listed are accepted; for any other, the fault points just after the byte
    // that follows the backslash.
    char c = text_[pos_++];
    switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': return parse_unicode_escape(out);
        default: return fail_at(syn::invalid_escape);
    }
}

// After "\u": one code unit, or a surrogate pair written as two escapes.
bool JsonReader::parse_unicode_escape(std::string& out) {
    std::uint16_t lead = 0;
    if (!hex_escape(lead)) return false;
    // A unit in DC00..DFFF with no lead surrogate before it is refused.
    if (lead >= 0xDC00 && lead <= 0xDFFF) return fail_at(syn::lone_leading_surrogate);
    // A unit outside the surrogate ranges is a code point of its own and is appended as 1 to 3
    // UTF-8 bytes.
    if (lead < 0xD800 || lead > 0xDBFF) {
        append_utf8(out, lead);
        return true;
    }
    for (char expected : {'\\', 'u'}) {
        if (pos_ == text_.size()) return fail_at(syn::eof_string);
        if (text_[pos_++] != expected) return fail_at(syn::unexpected_end_of_hex_escape);
    }
    std::uint16_t trail = 0;
    if (!hex_escape(trail)) return false;
    // The second unit must be a trail surrogate.
    if (trail < 0xDC00 || trail > 0xDFFF) return fail_at(syn::lone_leading_surrogate);
    append_utf8(out, 0x10000 + ((static_cast<std::uint32_t>(lead) - 0xD800) << 10) + (trail - 0xDC00u));
    return true;
}

bool JsonReader::hex_escape(std::uint16_t& out) {
    // With fewer than 4 bytes left, the cursor moves to the end so that the EOF fault points at
    // the end of the text.
    if (text_.size() - pos_ < 4) {
        pos_ = text_.size();
        return fail_at(syn::eof_string);
    }
    // A digit that is not hexadecimal is the byte at fault.
    int value = 0;
    for (int k = 0; k < 4; ++k) {
        int digit = hex_value(text_[pos_++]);
        if (digit < 0) return fail_at(syn::invalid_escape);
        value = value * 16 + digit;
    }
    out = static_cast<std::uint16_t>(value);
    return true;
}

// ---- Skipping

// A skipped string is checked for its syntax only, so a lone surrogate
// escape passes.
bool JsonReader::ignore_string() {
    // Follows the same steps as parse_string but appends nothing, so a skipped string builds no
    // text.
    for (;;) {
        if (!skip_plain_string_bytes()) return false;
        char c = text_[pos_];
        ++pos_;
        if (c == '"') return true;
        if (c != '\\') return fail_at(syn::control_character);
        if (!ignore_escape()) return false;
    }
}

bool JsonReader::ignore_escape() {
    if (pos_ == text_.size()) return fail_at(syn::eof_string);
    char c = text_[pos_++];
    switch (c) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            return true;
        // The four hex digits are checked, but the unit is not matched against a following trail
        // surrogate.
        case 'u': {
            std::uint16_t unit = 0;
            return hex_escape(unit);
        }
        default: return fail_at(syn::invalid_escape);
    }
}

bool JsonReader::ignore_number() {
    // The first byte is eaten only if present, so at the end of the text the fault points at the
    // end. The grammar matches parse_number, but no value is built, so "1e400" passes when
    // skipped.
    int c = peek();
    if (c >= 0) eat();
    if (c == '0') {
        if (is_digit(peek())) return fail_after(syn::invalid_number);
    } else if (c >= '1' && c <= '9') {
        while (is_digit(peek())) eat();
    } else {
        return fail_at(syn::invalid_number);
    }
    // The fraction, if there is one, goes on to the exponent itself, so each part is checked once.
    if (peek() == '.') return ignore_fraction();
    if (peek() == 'e' || peek() == 'E') return ignore_exponent();
    return true;
}

bool JsonReader::ignore_fraction() {
    eat();
    bool any = false;
    while (is_digit(peek())) {
        eat();
        any = true;
    }
    // A point with no digit after it fails just after the byte that follows the point.
    if (!any) return fail_after(syn::invalid_number);
    if (peek() == 'e' || peek() == 'E') return ignore_exponent();
    return true;
}

bool JsonReader::ignore_exponent() {
    eat();
    if (peek() == '+' || peek() == '-') eat();
    int c = peek();
    if (c >= 0) eat();
    // The byte after the e and any sign is eaten before the check, so a bad one is pointed just
    // after it.
    if (!is_digit(c)) return fail_at(syn::invalid_number);
    while (is_digit(peek())) eat();
    return true;
}

// Iterative, with the open brackets on a stack rather than the call stack;
// each open bracket still spends a unit of the nesting budget, as in a typed read.
bool JsonReader::ignore_value() {
    // Each open container's bracket is pushed here, innermost last; the frame being worked on is
    // held in `frame` until it is pushed back.
    std::string open;  // enclosing brackets, innermost last
    for (;;) {
        int c = peek_past_whitespace();
        if (c < 0) return fail_after(syn::eof_value);
        char frame = 0;
        bool opened = false;
        switch (c) {
            case 'n': eat(); if (!parse_ident("ull")) return false; break;
            case 't': eat(); if (!parse_ident("rue")) return false; break;
            case 'f': eat(); if (!parse_ident("alse")) return false; break;
            case '-': eat(); if (!ignore_number()) return false; break;
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                if (!ignore_number()) return false;
                break;
            case '"': eat(); if (!ignore_string()) return false; break;
            case '[': case '{':
                // enter runs before the bracket is eaten, so a budget fault points just after the
                // bracket.
                if (!enter()) return false;
                eat();
                frame = static_cast<char>(c);
                opened = true;
                break;
            default: return fail_after(syn::expected_value);
        }
        // A scalar completes a value at once; a freshly opened container does not until its first
        // member or element.
        bool after_value = !opened;
        if (after_value) {
            // A top-level scalar ends the skip with the cursor just after it.
            if (open.empty()) return true;
            frame = open.back();
            open.pop_back();
        }
        // Close every container that ends here; stop before the next value.
        for (;;) {
            c = peek_past_whitespace();
            // A comma counts only after a value. In "[,1]" the loop breaks at the comma, the frame
            // is pushed, and the next pass refuses the comma as an expected value; the "]" of
            // "[1,]" is refused the same way.
            if (c == ',' && after_value) {
                eat();
                break;
            }
            bool closes = (c == ']' && frame == '[') || (c == '}' && frame == '{');
            if (!closes) {
                if (c < 0) return fail_after(frame == '[' ? syn::eof_list : syn::eof_object);
                // After a value, only a comma or the matching closing byte may follow.
                if (after_value)
                    return fail_after(frame == '[' ? syn::expected_list_comma_or_end
                                                   : syn::expected_object_comma_or_end);
                break;
            }
            // Closing a container counts as finishing a value of its parent, so the loop goes on
            // to look for the parent's comma or closing byte; leave returns the unit that enter
            // spent.
            eat();
            leave();
            if (open.empty()) return true;
            frame = open.back();
            open.pop_back();
            after_value = true;
        }
        // An object member needs its key and colon before the value, so they are skipped here and
        // the next pass of the outer loop reads the value; an empty "{}" never gets here because
        // it closes above.
        if (frame == '{') {
            c = peek_past_whitespace();
            if (c != '"') return fail_after(c < 0 ? syn::eof_object : syn::key_must_be_a_string);
            eat();
            if (!ignore_string()) return false;
            c = peek_past_whitespace();
            if (c != ':') return fail_after(c < 0 ? syn::eof_object : syn::expected_colon);
            eat();
        }
        // The frame goes back on the stack for the value that follows.
        open.push_back(frame);
    }
}

}  // namespace kalder
