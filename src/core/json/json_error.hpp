// A fault found in JSON text, with the point where it surfaced.
#pragma once

#include <cstddef>
#include <string>

namespace kalder {

// `line` is 1 plus the line feeds before the point; `column` counts the bytes
// between the last line feed before the point (or the text's start) and it.
struct JsonError {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;

    // "{message} at line {line} column {column}"
    std::string to_string() const;
};

}  // namespace kalder
