/*
 * Formats a mesh that failed as one line, with the label made valid UTF-8 and the message kept as
 * is.
 */
#include "core/mesh_load_failure.hpp"

#include "base/text.hpp"

namespace kalder {

std::string mesh_failure_line(const std::string& label, const std::string& message) {
    return "mesh " + lossy_utf8(label) + ": " + message;
}

std::string MeshLoadFailure::text() const { return mesh_failure_line(label, message); }

}  // namespace kalder
