/*
 * Builds an indented XML document as one string that starts with the XML declaration. open raises
 * the depth that sets two spaces of indent per level and close lowers it, so each open needs a
 * later close of the same name. Attribute values pass through escape_attr, and the free functions
 * give numbers, vectors and quaternions as short decimal text.
 */
#include "export/xml_writer.hpp"

#include <charconv>
#include <cmath>

#include "base/text.hpp"

namespace kalder {

XmlWriter::XmlWriter() : text_("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") {}

void XmlWriter::indent() { text_.append(2 * depth_, ' '); }

void XmlWriter::start_tag(std::string_view name, const XmlAttrs& attrs, std::string_view end) {
    indent();
    text_ += '<';
    text_ += name;
    for (const XmlAttr& attr : attrs) {
        text_ += ' ';
        text_ += attr.key;
        text_ += "=\"";
        text_ += escape_attr(attr.value);
        text_ += '"';
    }
    text_ += end;
    text_ += '\n';
}

void XmlWriter::open(std::string_view name, const XmlAttrs& attrs) {
    start_tag(name, attrs, ">");
    ++depth_;
}

void XmlWriter::empty(std::string_view name, const XmlAttrs& attrs) { start_tag(name, attrs, "/>"); }

void XmlWriter::close(std::string_view name) {
    --depth_;
    indent();
    text_ += "</";
    text_ += name;
    text_ += ">\n";
}

void XmlWriter::comment(std::string_view text) {
    indent();
    text_ += "<!-- ";
    // A comment may not hold "--": a blank goes between adjacent hyphens.
    for (std::size_t i = 0; i < text.size(); ++i) {
        text_ += text[i];
        if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') text_ += ' ';
    }
    text_ += " -->\n";
}

std::string escape_attr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Tab, newline and carriage return become character references because an XML reader
            // turns them into plain spaces inside attribute values.
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

// A byte sequence that does not decode (length 0), or a code point outside the XML character set,
// fails the whole text; empty text passes.
bool is_xml_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t invalid = 0;
        const Utf8Char c = utf8_char_at(text, i, invalid);
        if (c.length == 0 || !is_xml_char(c.code)) return false;
        i += c.length;
    }
    return true;
}

std::string fmt_num(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The largest double has 309 integer digits; 12 decimals and a sign follow.
    char buffer[336];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 12).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    while (!text.empty() && text.back() == '0') text.remove_suffix(1);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    // A value that rounds to zero at twelve decimals, such as -1e-13, leaves -0, which is written
    // as 0.
    if (text.empty() || text == "-" || text == "-0") return "0";
    return std::string(text);
}

std::string fmt_vec3(const Vec3& v) { return fmt_num(v[0]) + ' ' + fmt_num(v[1]) + ' ' + fmt_num(v[2]); }

std::string fmt_quat_wxyz(const Quat& q) {
    // The normalised components unpack in x, y, z, w order and are written with w first.
    const auto [x, y, z, w] = normalize(q);
    return fmt_num(w) + ' ' + fmt_num(x) + ' ' + fmt_num(y) + ' ' + fmt_num(z);
}

}  // namespace kalder
