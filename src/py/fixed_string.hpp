// A string literal usable as a template argument (parameter names, defaults).
#pragma once

#include <algorithm>
#include <cstddef>

namespace kalder {

template <std::size_t N>
struct FixedString {
    char text[N]{};
    constexpr FixedString(const char (&literal)[N]) { std::copy_n(literal, N, text); }
    constexpr const char* c_str() const { return text; }
};

}  // namespace kalder
