/*
 * Turns URDF text into a urdf::Model, or into a one-line message naming the first problem and
 * where it stands. read_urdf builds a Reader, which first scans the raw text for character
 * references XML refuses, then parses with pugixml, checks the top level and attribute uniqueness
 * over the whole tree, and walks <robot> element by element. Each helper returns either its piece
 * of the model or the first failure, which is passed up unchanged, so the order of checks decides
 * which fault a file with several reports. Positions come from line_and_column over the same text
 * the parser saw, and every number goes through read_number.
 */
#include "import/urdf_reader.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "base/text.hpp"

namespace kalder::urdf {
namespace {

using Failure = std::unexpected<std::string>;

// The six characters isspace takes in the C locale, tested without any locale so the result never
// depends on the process's settings.
bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Where an offset of the text lies: "line {} column {}", both from 1, the
// column counting bytes.
std::string line_and_column(std::string_view text, std::size_t offset) {
    // Offsets past the end are clamped, giving the position just after the last byte.
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return "line " + std::to_string(line) + " column " + std::to_string(offset - line_start + 1);
}

// Where the first character reference ("&#N;" or "&#xH;") to a character
// that XML does not allow stands, outside comments, CDATA sections and
// processing instructions. The parser would turn such a reference into a
// NUL that cuts the text short, or into bytes that are not UTF-8.
std::optional<std::size_t> illegal_character_reference(std::string_view text) {
    // Each pair is an opener and the closer that ends it; nothing between them is scanned for
    // references.
    constexpr std::pair<std::string_view, std::string_view> skipped[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    std::size_t i = 0;
    while (i < text.size()) {
        // Only '<' and '&' can start something of interest, so everything else is jumped over in
        // one search.
        const std::size_t next = text.find_first_of("<&", i);
        if (next == std::string_view::npos) return std::nullopt;
        i = next;
        if (text[i] == '<') {
            const auto* skip =
                std::ranges::find_if(skipped, [&](const auto& s) { return text.substr(i).starts_with(s.first); });
            // A '<' opening none of the skipped forms, such as an element tag, is stepped over by
            // one byte, so references inside attribute values are still checked.
            if (skip == std::end(skipped)) {
                ++i;
                continue;
            }
            // The closer is searched from after the opener, so "<!-->" does not count as a closed
            // comment.
            const std::size_t end = text.find(skip->second, i + skip->first.size());
            if (end == std::string_view::npos) return std::nullopt;  // left to the parser to refuse
            i = end + skip->second.size();
            continue;
        }
        if (!text.substr(i).starts_with("&#")) {
            ++i;
            continue;
        }
        // k moves past "&#" and an optional lowercase x; the digits start after that.
        std::size_t k = i + 2;
        const bool hex = k < text.size() && text[k] == 'x';
        if (hex) ++k;
        const std::size_t digits_start = k;
        std::uint32_t code = 0;  // held at 0x110000 once past U+10FFFF
        for (; k < text.size(); ++k) {
            const auto c = static_cast<unsigned char>(text[k]);
            std::uint32_t digit = 0;
            if (std::isdigit(c)) {
                digit = c - '0';
            } else if (hex && std::isxdigit(c)) {
                digit = static_cast<std::uint32_t>(std::tolower(c) - 'a' + 10);
            } else {
                break;
            }
            // At the cap, 0x110000 * 16 + 15 is still far below 2^32 and min brings it back, so a
            // long run of digits can never wrap round to a code that looks legal.
            code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
        }
        // Only a complete reference counts, with at least one digit and a closing ';'; forms such
        // as "&#;" or digits running to the end of the text are left to the parser. The offset
        // returned is that of the '&'.
        if (k > digits_start && k < text.size() && text[k] == ';' && !is_xml_char(code)) return i;
        // Scanning resumes at the byte that ended the digits, so nothing is read twice.
        i = k;
    }
    return std::nullopt;
}

// "<name>" of an element, for messages.
std::string tag(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '<';
    out += name;
    out += '>';
    return out;
}

// Holds a view of the text, used both as the parser's input and for turning offsets into
// positions; the text must stay alive for the whole read, while the returned Model holds its own
// string copies.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The first failing check is returned, in this order: illegal character references, parse
    // errors, text or a second element at the top level, duplicate attributes anywhere below the
    // top, the top element's name, then the content of <robot>.
    std::expected<Model, std::string> read() {
        pugi::xml_document document;
        if (auto reference = illegal_character_reference(text_)) {
            // The scan returns only when a ';' follows the digits, so this find succeeds and the
            // message quotes the reference up to and including it.
            const std::size_t end = text_.find(';', *reference);
            return Failure("a character reference to a character that XML does not allow, " +
                           std::string(text_.substr(*reference, end + 1 - *reference)) + ", at " +
                           line_and_column(text_, *reference));
        }
        // The default options: no DOCTYPE node kept, only the predefined and
        // numeric character references replaced; no external entity exists for
        // pugixml. As a fragment, text beside the top element is kept, to be refused.
        const pugi::xml_parse_result parsed = document.load_buffer(
            text_.data(), text_.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
        // Running out of memory is no fault of the file, so it leaves as an exception rather than
        // as a message.
        if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
        if (!parsed) {
            return Failure(std::string(parsed.description()) + " at " +
                           line_and_column(text_, static_cast<std::size_t>(parsed.offset)));
        }
        pugi::xml_node top;
        for (pugi::xml_node node : document.children()) {
            // XML allows no text beside the top element.
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                return Failure("text outside the top-level element " + at_text(node));
            }
            // Any other kind of node beside the element is passed over.
            if (node.type() != pugi::node_element) continue;
            // The first element found becomes the top; any later one fails, naming its own tag and
            // position.
            if (top) return Failure("a second top-level element " + tag(node.name()) + " " + at(node));
            top = node;
        }
        // A document with no element at all ends here.
        if (!top) return Failure("no <robot> element");
        // Duplicates are looked for before the top's name is checked, so a non-robot top with a
        // repeated attribute reports the repetition.
        if (auto unique = attributes_unique(top); !unique) return Failure(std::move(unique.error()));
        if (std::string_view(top.name()) != "robot") {
            return Failure("the top-level element is " + tag(top.name()) + ", not <robot>, " + at(top));
        }
        return robot(top);
    }

private:
    std::string_view text_;

    // XML names each attribute of an element once; pugixml does not check it.
    // The walk goes through the whole tree without recursion.
    std::expected<void, std::string> attributes_unique(pugi::xml_node top) const {
        std::vector<std::string_view> names;  // reused: clearing it costs what it held
        for (pugi::xml_node node = top; node; node = next_in_document_order(node, top)) {
            // With no attribute both ends are null, and with one they are the same, so such
            // elements cannot repeat a name and skip the sort.
            if (node.type() != pugi::node_element || node.first_attribute() == node.last_attribute()) continue;
            names.clear();
            // The views point into the parsed document, which outlives this walk.
            for (pugi::xml_attribute a : node.attributes()) names.emplace_back(a.name());
            std::ranges::sort(names);
            // After sorting, equal names sit side by side; the pair reported is the first in byte
            // order, not the first in the file.
            if (auto twice = std::ranges::adjacent_find(names); twice != names.end()) {
                return Failure("attribute `" + std::string(*twice) + "` appears twice in " + tag(node.name()) + " " +
                               at(node));
            }
        }
        return {};
    }

    // The node after `node` in a depth-first walk of the tree below `top`.
    static pugi::xml_node next_in_document_order(pugi::xml_node node, pugi::xml_node top) {
        // Children come first; otherwise the walk climbs until some node below top has a next
        // sibling. Stopping at top keeps its siblings out of the walk, and a null node ends it.
        if (pugi::xml_node child = node.first_child()) return child;
        while (node && node != top) {
            if (pugi::xml_node sibling = node.next_sibling()) return sibling;
            node = node.parent();
        }
        return {};
    }

    std::string at(pugi::xml_node node) const {
        auto offset = static_cast<std::size_t>(node.offset_debug());
        // When the byte before the node's offset is '<', the position moves back onto it, so
        // messages point at the start of the tag; an offset beyond the text is left for
        // line_and_column to clamp.
        if (offset > 0 && offset <= text_.size() && text_[offset - 1] == '<') --offset;
        return "at " + line_and_column(text_, offset);
    }

    // Where the first visible character of a text node stands.
    std::string at_text(pugi::xml_node node) const {
        auto offset = static_cast<std::size_t>(node.offset_debug());
        while (offset < text_.size() && is_ascii_space(text_[offset])) ++offset;
        return "at " + line_and_column(text_, offset);
    }

    Failure missing_attribute(pugi::xml_node node, const char* attribute) const {
        return Failure(tag(node.name()) + " has no `" + attribute + "` attribute " + at(node));
    }

    Failure missing_element(pugi::xml_node node, const char* element) const {
        return Failure(tag(node.name()) + " has no " + tag(element) + " element " + at(node));
    }

    std::expected<pugi::xml_node, std::string> required_child(pugi::xml_node node, const char* name) const {
        // pugixml's child gives the first element of that name, so later elements with the same
        // name are not looked at.
        pugi::xml_node child = node.child(name);
        if (!child) return missing_element(node, name);
        return child;
    }

    std::expected<std::string, std::string> required_text(pugi::xml_node node, const char* attribute) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) return missing_attribute(node, attribute);
        return std::string(a.value());
    }

    // ASCII white space around a single number is allowed; the message quotes the value untrimmed,
    // as written.
    std::expected<double, std::string> number(pugi::xml_node node, pugi::xml_attribute a) const {
        std::string_view text = a.value();
        while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
        while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
        if (auto value = read_number(text)) return *value;
        return Failure("invalid number \"" + std::string(a.value()) + "\" in the `" + a.name() + "` attribute of " +
                       tag(node.name()) + " " + at(node));
    }

    std::expected<double, std::string> required_number(pugi::xml_node node, const char* attribute) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) return missing_attribute(node, attribute);
        return number(node, a);
    }

    // An optional number: `fallback` when the attribute is absent.
    std::expected<double, std::string> number_or(pugi::xml_node node, const char* attribute, double fallback) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) return fallback;
        return number(node, a);
    }

    // White-space separated numbers; tokens that are no numbers are skipped,
    // and exactly N numbers must remain.
    template <std::size_t N>
    std::expected<std::array<double, N>, std::string> vector(pugi::xml_attribute a) const {
        const std::string_view text = a.value();
        std::array<double, N> out{};
        std::size_t found = 0;
        std::size_t i = 0;
        // Each step either skips the space unicode_space_length measures at i or takes the bytes
        // up to the next such space as one token.
        while (i < text.size()) {
            if (std::size_t space = unicode_space_length(text, i)) {
                i += space;
                continue;
            }
            const std::size_t start = i;
            while (i < text.size() && unicode_space_length(text, i) == 0) ++i;
            if (auto value = read_number(text.substr(start, i - start))) {
                // Numbers past N are counted but not stored, so the message gives the real count:
                // "1 2 3 4" for N = 3 reports found 4, while "1 x 2 3" passes with the x skipped.
                if (found < N) out[found] = *value;
                ++found;
            }
        }
        if (found != N) {
            // Capital W and no comma before "found": callers match this text byte for byte.
            return Failure("Wrong vector element count, expected " + std::to_string(N) + " found " +
                           std::to_string(found) + " for [" + std::string(text) + "]");
        }
        return out;
    }

    // A vector attribute that may be left out.
    std::expected<Vec3, std::string> vector3_or(pugi::xml_node node, const char* attribute, Vec3 fallback) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) return fallback;
        return vector<3>(a);
    }

    std::expected<Origin, std::string> origin_of(pugi::xml_node parent) const {
        Origin origin;
        pugi::xml_node node = parent.child("origin");
        // Without <origin> the pose is all zeros; with it, xyz and rpy each fall back to zeros on
        // their own.
        if (!node) return origin;
        auto xyz = vector3_or(node, "xyz", origin.xyz);
        if (!xyz) return Failure(std::move(xyz.error()));
        auto rpy = vector3_or(node, "rpy", origin.rpy);
        if (!rpy) return Failure(std::move(rpy.error()));
        origin.xyz = *xyz;
        origin.rpy = *rpy;
        return origin;
    }

    // Only names is_shape accepts reach here, so whatever is not box, cylinder, capsule or sphere
    // is handled as <mesh> at the end.
    std::expected<Geometry, std::string> shape(pugi::xml_node node) const {
        const std::string_view name = node.name();
        if (name == "box") {
            pugi::xml_attribute size = node.attribute("size");
            if (!size) return missing_attribute(node, "size");
            auto v = vector<3>(size);
            if (!v) return Failure(std::move(v.error()));
            return BoxShape{*v};
        }
        if (name == "cylinder" || name == "capsule") {
            // Cylinder and capsule share their attributes; radius is checked before length.
            auto radius = required_number(node, "radius");
            if (!radius) return Failure(std::move(radius.error()));
            auto length = required_number(node, "length");
            if (!length) return Failure(std::move(length.error()));
            if (name == "cylinder") return CylinderShape{*radius, *length};
            return CapsuleShape{*radius, *length};
        }
        if (name == "sphere") {
            auto radius = required_number(node, "radius");
            if (!radius) return Failure(std::move(radius.error()));
            return SphereShape{*radius};
        }
        auto filename = required_text(node, "filename");
        if (!filename) return Failure(std::move(filename.error()));
        MeshShape mesh{std::move(*filename), std::nullopt};
        // Scale is stored only when written, so a mesh without it holds none rather than 1 1 1.
        if (pugi::xml_attribute scale = node.attribute("scale")) {
            auto v = vector<3>(scale);
            if (!v) return Failure(std::move(v.error()));
            mesh.scale = *v;
        }
        return mesh;
    }

    static bool is_shape(std::string_view name) {
        return name == "box" || name == "cylinder" || name == "capsule" || name == "sphere" || name == "mesh";
    }

    // The one shape element of the <geometry> below `parent`.
    std::expected<Geometry, std::string> geometry_of(pugi::xml_node parent) const {
        auto geometry = required_child(parent, "geometry");
        if (!geometry) return Failure(std::move(geometry.error()));
        pugi::xml_node found;
        std::size_t count = 0;
        // Non-element children and unknown elements inside <geometry> are ignored; only shape
        // elements are counted.
        for (pugi::xml_node child : geometry->children()) {
            if (child.type() != pugi::node_element || !is_shape(child.name())) continue;
            // The first shape is kept, but all are counted so the message can say how many were
            // found, zero included.
            if (count++ == 0) found = child;
        }
        if (count != 1) {
            return Failure("<geometry> needs exactly one of <box>, <cylinder>, <capsule>, <sphere> and <mesh>, found " +
                           std::to_string(count) + " " + at(*geometry));
        }
        return shape(found);
    }

    std::expected<Visual, std::string> visual(pugi::xml_node node) const {
        auto origin = origin_of(node);
        if (!origin) return Failure(std::move(origin.error()));
        auto geometry = geometry_of(node);
        if (!geometry) return Failure(std::move(geometry.error()));
        // A visual without <material> passes a null node, whose child is null too, so the colour
        // is none; a material with no <color> also yields none.
        auto color = material_color(node.child("material"));
        if (!color) return Failure(std::move(color.error()));
        return Visual{*origin, std::move(*geometry), *color};
    }

    // The <color rgba> of a <material>, when it has one.
    std::expected<std::optional<std::array<double, 4>>, std::string> material_color(pugi::xml_node material) const {
        pugi::xml_node color = material.child("color");
        if (!color) return std::nullopt;
        pugi::xml_attribute rgba = color.attribute("rgba");
        // A <color> present without rgba is an error, not an absent colour; rgba must hold exactly
        // four numbers.
        if (!rgba) return missing_attribute(color, "rgba");
        auto v = vector<4>(rgba);
        if (!v) return Failure(std::move(v.error()));
        return *v;
    }

    std::expected<Collision, std::string> collision(pugi::xml_node node) const {
        auto origin = origin_of(node);
        if (!origin) return Failure(std::move(origin.error()));
        auto geometry = geometry_of(node);
        if (!geometry) return Failure(std::move(geometry.error()));
        return Collision{*origin, std::move(*geometry)};
    }

    std::expected<Inertial, std::string> inertial(pugi::xml_node node) const {
        Inertial out;
        auto origin = origin_of(node);
        if (!origin) return Failure(std::move(origin.error()));
        out.origin = *origin;
        auto mass_node = required_child(node, "mass");
        if (!mass_node) return Failure(std::move(mass_node.error()));
        auto mass = required_number(*mass_node, "value");
        if (!mass) return Failure(std::move(mass.error()));
        out.mass = *mass;
        auto inertia = required_child(node, "inertia");
        if (!inertia) return Failure(std::move(inertia.error()));
        // The table fixes the order of checks, so the first missing or invalid term from ixx to
        // izz is the one reported.
        const std::pair<const char*, double Inertial::*> terms[] = {
            {"ixx", &Inertial::ixx}, {"ixy", &Inertial::ixy}, {"ixz", &Inertial::ixz},
            {"iyy", &Inertial::iyy}, {"iyz", &Inertial::iyz}, {"izz", &Inertial::izz},
        };
        for (const auto& [attribute, member] : terms) {
            auto value = required_number(*inertia, attribute);
            if (!value) return Failure(std::move(value.error()));
            out.*member = *value;
        }
        return out;
    }

    std::expected<Link, std::string> link(pugi::xml_node node) const {
        auto name = required_text(node, "name");
        if (!name) return Failure(std::move(name.error()));
        Link out{std::move(*name), std::nullopt, {}, {}};
        // Only the first <inertial> is read; every <visual> and every <collision> is read, in file
        // order.
        if (pugi::xml_node in = node.child("inertial")) {
            auto read = inertial(in);
            if (!read) return Failure(std::move(read.error()));
            out.inertial = *read;
        }
        for (pugi::xml_node v : node.children("visual")) {
            auto read = visual(v);
            if (!read) return Failure(std::move(read.error()));
            out.visuals.push_back(std::move(*read));
        }
        for (pugi::xml_node c : node.children("collision")) {
            auto read = collision(c);
            if (!read) return Failure(std::move(read.error()));
            out.collisions.push_back(std::move(*read));
        }
        return out;
    }

    std::expected<JointType, std::string> joint_type(pugi::xml_node node) const {
        auto type = required_text(node, "type");
        if (!type) return Failure(std::move(type.error()));
        static constexpr std::pair<std::string_view, JointType> types[] = {
            {"revolute", JointType::Revolute}, {"continuous", JointType::Continuous},
            {"prismatic", JointType::Prismatic}, {"fixed", JointType::Fixed},
            {"floating", JointType::Floating}, {"planar", JointType::Planar},
            {"spherical", JointType::Spherical},
        };
        // Matching is exact and case-sensitive, so "Revolute" is an unknown type.
        for (const auto& [text, kind] : types) {
            if (*type == text) return kind;
        }
        return Failure("unknown joint type \"" + *type + "\" " + at(node));
    }

    // The `link` attribute of the required element <parent> or <child>.
    std::expected<std::string, std::string> joint_end(pugi::xml_node node, const char* element) const {
        auto end = required_child(node, element);
        if (!end) return Failure(std::move(end.error()));
        return required_text(*end, "link");
    }

    std::expected<JointLimit, std::string> limit(pugi::xml_node node) const {
        JointLimit out;
        // lower, upper and effort fall back to 0 when absent; velocity is required.
        const std::pair<const char*, double JointLimit::*> optional_terms[] = {
            {"lower", &JointLimit::lower}, {"upper", &JointLimit::upper}, {"effort", &JointLimit::effort}};
        for (const auto& [attribute, member] : optional_terms) {
            auto value = number_or(node, attribute, 0.0);
            if (!value) return Failure(std::move(value.error()));
            out.*member = *value;
        }
        auto velocity = required_number(node, "velocity");
        if (!velocity) return Failure(std::move(velocity.error()));
        out.velocity = *velocity;
        return out;
    }

    // Fields are checked in the order name, type, parent, child, origin, axis, limit, dynamics,
    // mimic. Without <axis> the axis stays 1 0 0, and without <limit> every limit stays 0.
    std::expected<Joint, std::string> joint(pugi::xml_node node) const {
        Joint out;
        auto name = required_text(node, "name");
        if (!name) return Failure(std::move(name.error()));
        out.name = std::move(*name);
        auto type = joint_type(node);
        if (!type) return Failure(std::move(type.error()));
        out.type = *type;
        auto parent = joint_end(node, "parent");
        if (!parent) return Failure(std::move(parent.error()));
        out.parent = std::move(*parent);
        auto child = joint_end(node, "child");
        if (!child) return Failure(std::move(child.error()));
        out.child = std::move(*child);
        auto origin = origin_of(node);
        if (!origin) return Failure(std::move(origin.error()));
        out.origin = *origin;
        // An <axis> present without xyz is an error; xyz must hold exactly three numbers.
        if (pugi::xml_node axis = node.child("axis")) {
            pugi::xml_attribute xyz = axis.attribute("xyz");
            if (!xyz) return missing_attribute(axis, "xyz");
            auto v = vector<3>(xyz);
            if (!v) return Failure(std::move(v.error()));
            out.axis = *v;
        }
        if (pugi::xml_node l = node.child("limit")) {
            auto read = limit(l);
            if (!read) return Failure(std::move(read.error()));
            out.limit = *read;
        }
        if (pugi::xml_node dynamics = node.child("dynamics")) {
            auto damping = number_or(dynamics, "damping", 0.0);
            if (!damping) return Failure(std::move(damping.error()));
            auto friction = number_or(dynamics, "friction", 0.0);
            if (!friction) return Failure(std::move(friction.error()));
            out.damping = *damping;
            out.friction = *friction;
        }
        if (pugi::xml_node mimic = node.child("mimic")) {
            auto mimic_joint = required_text(mimic, "joint");
            if (!mimic_joint) return Failure(std::move(mimic_joint.error()));
            out.mimic_joint = std::move(*mimic_joint);
        }
        // Only the element's presence is recorded; its attributes are not read.
        out.safety_controller = static_cast<bool>(node.child("safety_controller"));
        return out;
    }

    std::expected<Model, std::string> robot(pugi::xml_node node) const {
        Model model;
        // A missing name attribute has an empty value in pugixml, so the name is empty rather than
        // an error.
        model.name = node.attribute("name").value();
        for (pugi::xml_node child : node.children()) {
            const std::string_view name = child.name();
            // Text and other non-element nodes inside <robot> are skipped, as are elements other
            // than link, joint and material.
            if (child.type() != pugi::node_element) continue;
            if (name == "link") {
                auto read = link(child);
                if (!read) return Failure(std::move(read.error()));
                model.links.push_back(std::move(*read));
            } else if (name == "joint") {
                auto read = joint(child);
                if (!read) return Failure(std::move(read.error()));
                model.joints.push_back(std::move(*read));
            } else if (name == "material") {
                // Read by the same rules as a visual's, then left out of the model.
                if (auto read = material_color(child); !read) return Failure(std::move(read.error()));
            }
        }
        return model;
    }
};

// The nearest double to a decimal number beyond the double range: an
// infinity when its first significant digit lies above the point, else zero.
double out_of_range_value(std::string_view digits, bool negative) {
    // digits is the unsigned word from read_number, already taken whole by from_chars, so after
    // the optional exponent sign only digits remain.
    const std::size_t e = digits.find_first_of("eE");
    std::string_view mantissa = digits.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view text = digits.substr(e + 1);
        const bool exponent_negative = !text.empty() && text.front() == '-';
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
        for (char c : text) {
            // Exponent digits stop adding up at a billion, which keeps the value inside long long
            // and is still far beyond any double's exponent.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
        }
        if (exponent_negative) exponent = -exponent;
    }
    // point is where the '.' stands, or the mantissa's end when there is none.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    // leading is the decimal exponent of the first significant digit: for 123.4, point 3 and first
    // 0 give 2; for 0.00012, point 1 and first 5 give -4.
    const long long leading = first < point ? static_cast<long long>(point - first) - 1
                                            : -static_cast<long long>(first - point);
    // Traced: 123.4e400 gives 2 + 400 >= 0, so infinity; 0.00012e-400 gives -404, so zero.
    // Out-of-range values lie far from 1, so the sign of the sum decides.
    const double magnitude = leading + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

}  // namespace

// Parses one token into a double, or gives none when the token is not wholly a number. A single
// leading '+' is accepted and removed before from_chars sees it.
std::optional<double> read_number(std::string_view token) {
    std::string_view body = token;
    const bool plus = !body.empty() && body.front() == '+';
    if (plus) body.remove_prefix(1);
    std::string_view word = body;
    // A '-' after a '+' is not a sign: "+-1" leaves word starting with '-', which the digit test
    // below refuses.
    const bool negative = !plus && !word.empty() && word.front() == '-';
    if (negative) word.remove_prefix(1);
    // inf, infinity and nan match in any case, with an optional sign; "-nan" gives a NaN with its
    // sign bit set.
    if (equals_ignoring_case(word, "inf") || equals_ignoring_case(word, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (equals_ignoring_case(word, "nan")) {
        return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    }
    // Only digits, a point and an exponent from here: from_chars would also
    // take "nan(...)" and hexadecimal forms.
    if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word.front())) || word.front() == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    // body still holds any '-', so from_chars applies the sign itself.
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A token with anything left after the number, such as "1.5m" or "1,5", is refused rather than
    // cut short.
    if (end != body.data() + body.size()) return std::nullopt;
    // A value from_chars reports out of range is not refused: out_of_range_value turns it into a
    // signed infinity or zero, so "1e400" becomes infinity.
    if (error == std::errc::result_out_of_range) return out_of_range_value(word, negative);
    if (error != std::errc{}) return std::nullopt;
    return value;
}

// Each call makes its own Reader, so separate reads share no state.
std::expected<Model, std::string> read_urdf(std::string_view text) { return Reader(text).read(); }

}  // namespace kalder::urdf
