/*
 * Parses the export's format and mesh path arguments by exact text match, returning either the
 * chosen option or a message that quotes the escaped input and lists the accepted forms.
 */
#include "export/export_options.hpp"

#include "core/json/json_messages.hpp"
#include "export/xml_writer.hpp"

namespace kalder {
namespace {

constexpr std::string_view package_prefix = "package://";

}  // namespace

std::expected<ExportFormat, std::string> parse_export_format(std::string_view text) {
    if (text == "mjcf") return ExportFormat::Mjcf;
    if (text == "urdf") return ExportFormat::Urdf;
    if (text == "both") return ExportFormat::Both;
    return std::unexpected("format: " + quoted_escaped(text) + " is not \"mjcf\", \"urdf\" or \"both\"");
}

std::expected<MeshPaths, std::string> parse_mesh_paths(std::string_view text) {
    if (text == "relative") return RelativeMeshPaths{};
    if (text == "absolute") return AbsoluteMeshPaths{};
    if (text.starts_with(package_prefix) && text.size() > package_prefix.size()) {
        // The name is written into the URDF file's mesh file names.
        if (!is_xml_text(text)) return std::unexpected("mesh_paths: " + quoted_escaped(text) + " cannot be written in XML");
        return PackageMeshPaths{std::string(text.substr(package_prefix.size()))};
    }
    return std::unexpected("mesh_paths: " + quoted_escaped(text) +
                           " is not \"relative\", \"absolute\" or \"package://<name>\"");
}

}  // namespace kalder
