// A mesh file that could not be read. The mesh store records one per mesh;
// export reports them among its reasons and Robot.inertial after its error.
#pragma once

#include <string>

#include "core/ids.hpp"

namespace kalder {

struct MeshLoadFailure {
    std::string label;    // the asset's path bytes
    std::string message;  // the reader's message
    MeshId mesh;

    // The user's line: "mesh {label}: {message}".
    std::string text() const;
    friend bool operator==(const MeshLoadFailure&, const MeshLoadFailure&) = default;
};

// The line of a mesh that failed to load or to be hulled, its label shown
// with invalid UTF-8 replaced.
std::string mesh_failure_line(const std::string& label, const std::string& message);

}  // namespace kalder
