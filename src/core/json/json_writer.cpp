/*
 * Appends indented JSON text to a caller's string. Each opened container pushes a has-items flag.
 * Each item starts with a comma only when the innermost container already holds one, then a
 * newline and two blanks per open container. Closing adds a newline and indent only after items,
 * so empty containers stay "{}" or "[]". Callers must pair begin and end and call key or element
 * before each value.
 */
#include "core/json/json_writer.hpp"

#include <charconv>

#include "core/json/json_number.hpp"

namespace kalder {

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Runs of plain characters are copied in one append when an escape or the end is met.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain_from, i - plain_from);
        plain_from = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
        }
    }
    out.append(text, plain_from);
    out += '"';
}

void JsonWriter::open(char bracket) {
    out_ += bracket;
    has_items_.push_back(false);
}

void JsonWriter::close(char bracket) {
    bool had_items = has_items_.back();
    has_items_.pop_back();
    if (had_items) {
        out_ += '\n';
        // Indent comes after the pop, so with one container open the closing bracket lands at
        // column 0.
        indent();
    }
    out_ += bracket;
}

void JsonWriter::start_item() {
    out_ += has_items_.back() ? ",\n" : "\n";
    has_items_.back() = true;
    indent();
}

void JsonWriter::indent() { out_.append(2 * has_items_.size(), ' '); }

void JsonWriter::key(std::string_view name) {
    start_item();
    append_json_string(out_, name);
    out_ += ": ";
}

void JsonWriter::element() { start_item(); }

void JsonWriter::f64(double value) { append_json_f64(out_, value); }

void JsonWriter::f32(float value) { append_json_f32(out_, value); }

void JsonWriter::unsigned_integer(std::uint64_t value) {
    char text[24];
    // The largest uint64 has 20 digits, so 24 bytes always fit.
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void JsonWriter::refuse(std::string message) {
    if (!refusal_) refusal_ = std::move(message);
}

}  // namespace kalder
