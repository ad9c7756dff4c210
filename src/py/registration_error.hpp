// How a failed mesh registration (core/mesh_registration.hpp) is raised: a
// file that cannot be read as the OSError subclass of the failure's kind,
// with "{path}: {error}"; no id left as the IdsExhausted edit error.
#pragma once

#include "core/mesh_registration.hpp"
#include "py/py_ref.hpp"

namespace kalder {

// The OSError subclass of the error's kind (FileNotFoundError for a missing
// file, PermissionError, IsADirectoryError, ...; plain OSError for failures
// without an operating-system code), with "{path}: {message}", the path shown
// lossily.
PyError mesh_read_error(const MeshFileUnreadable& unreadable);

PyError registration_error_to_py(const MeshRegistrationError& error);

}  // namespace kalder
