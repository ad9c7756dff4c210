// Passing a failure on unchanged from one result to another whose value type
// differs:
//
//   auto file = open_regular_file(path);
//   if (!file) return forward_error(file);
#pragma once

#include <expected>
#include <utility>

namespace kalder {

// The failure of `result`, moved out of it; `result` must hold one.
template <class T, class E>
std::unexpected<E> forward_error(std::expected<T, E>& result) {
    return std::unexpected<E>(std::move(result.error()));
}

}  // namespace kalder
