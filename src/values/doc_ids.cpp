#include "values/doc_ids.hpp"

#include <optional>

#include "core/ids.hpp"

namespace kalder {

namespace {

// The prefix letter of the id held under `key`, if it is an id member.
std::optional<char> id_member_prefix(std::string_view key) {
    if (key == "id") return 'g';
    if (key == "mesh") return 'm';
    if (key == "parent" || key == "child") return 'l';
    return std::nullopt;
}

// Walks arrays and object members, handing each id member to `rewrite`,
// which returns false to have the member's value walked instead.
template <class Rewrite>
void walk_id_members(DocValue& value, Rewrite& rewrite) {
    if (value.kind() == DocValue::Kind::Array) {
        for (DocValue& element : value.as_array()) walk_id_members(element, rewrite);
    } else if (value.kind() == DocValue::Kind::Object) {
        for (DocMember& member : value.as_object()) {
            auto prefix = id_member_prefix(member.key);
            if (!prefix || !rewrite(*prefix, member.value)) walk_id_members(member.value, rewrite);
        }
    }
}

}  // namespace

void ids_to_strings(DocValue& value) {
    auto rewrite = [](char prefix, DocValue& member) {
        if (member.kind() != DocValue::Kind::Unsigned) return false;
        member = DocValue::from_string(prefix + std::to_string(member.as_unsigned()));
        return true;
    };
    walk_id_members(value, rewrite);
}

void ids_to_ints(DocValue& value) {
    auto rewrite = [](char, DocValue& member) {
        if (member.kind() != DocValue::Kind::String) return false;
        const std::string& text = member.as_string();
        if (text.empty() || text[0] < 'a' || text[0] > 'z') return false;
        auto number = parse_id_number(text, text[0]);
        if (!number) return false;
        member = DocValue::from_unsigned(*number);
        return true;
    };
    walk_id_members(value, rewrite);
}

std::array<std::pair<std::string, DocValue>, 2> placeholder_endpoints() {
    return {{{"parent", DocValue::from_string("l0")}, {"child", DocValue::from_string("l0")}}};
}

}  // namespace kalder
