// Pretty JSON text appended to one growing string: every member and element
// on a line of its own, two blanks per nesting level, "{}" and "[]" for empty
// containers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalder {

// Appends `text` as a JSON string: quote and backslash escaped, b t n f r for
// their control characters, other controls as \u00xx, everything else as is.
void append_json_string(std::string& out, std::string_view text);

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // Starts a member of the open object; its value follows.
    void key(std::string_view name);
    // Starts an element of the open array; its value follows.
    void element();

    void null() { out_ += "null"; }
    void f64(double value);  // non-finite as null
    void f32(float value);   // at 32-bit width; non-finite as null
    void unsigned_integer(std::uint64_t value);
    void string(std::string_view text) { append_json_string(out_, text); }

    // Stops the text with a failure; the first one is kept and the caller
    // discards the partial text.
    void refuse(std::string message);
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    void open(char bracket);
    void close(char bracket);
    void start_item();
    void indent();

    std::string& out_;
    std::vector<bool> has_items_;  // one entry per open container
    std::optional<std::string> refusal_;
};

}  // namespace kalder
