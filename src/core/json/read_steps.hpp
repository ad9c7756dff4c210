// What a source of tokens tells the shape readers (shape_read.hpp) while they
// step through its containers and variants.
#pragma once

#include <cstdint>

namespace kalder {

// The outcome of a step to the next member or element of an open container.
enum class ReadStep : std::uint8_t { Item, End, Failed };

// How a variant's name was given: a bare string, or the key of a one-member
// object whose value is the variant's content.
enum class VariantForm : std::uint8_t { Bare, Content };

}  // namespace kalder
