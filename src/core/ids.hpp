// Typed ids of the document: an unsigned 32-bit number whose text form is a
// prefix letter followed by the decimal number (link 3 is "l3").
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/expected.hpp"

namespace kalder {

template <char Prefix>
struct Id {
    static constexpr char prefix = Prefix;
    std::uint32_t value = 0;

    friend constexpr auto operator<=>(Id, Id) = default;
    friend constexpr bool operator==(Id, Id) = default;
};

using LinkId = Id<'l'>;
using JointId = Id<'j'>;
using GeomId = Id<'g'>;
using MeshId = Id<'m'>;
using FrameId = Id<'f'>;

// An id text that breaks the id rule.
struct IdParseError {
    std::string text;  // the whole input text
    char prefix;

    std::string message() const;
};

// The one id counter of a document has no id left to hand out: every id up
// to 4294967294 is taken, since 4294967295 marks the end of the range.
struct IdsExhausted {
    std::string message() const;
};

// Appends the text form (prefix and decimal number) to `out`.
void append_id_text(std::string& out, char prefix, std::uint32_t value);
std::string id_text(char prefix, std::uint32_t value);

template <char P>
std::string to_string(Id<P> id) {
    return id_text(P, id.value);
}

// Reads the number of an id text with the given prefix: the prefix, then at
// least one ASCII digit (leading zeros allowed), fitting 32 unsigned bits.
std::expected<std::uint32_t, IdParseError> parse_id_number(std::string_view text, char prefix);

template <class IdT>
std::expected<IdT, IdParseError> parse_id(std::string_view text) {
    auto number = parse_id_number(text, IdT::prefix);
    if (!number) return forward_error(number);
    return IdT{*number};
}

inline std::expected<LinkId, IdParseError> parse_link_id(std::string_view t) { return parse_id<LinkId>(t); }

}  // namespace kalder
