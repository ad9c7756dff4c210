/*
 * Turns mesh registration failures into Python errors. registration_error_to_py visits the failure
 * variant with one lambda per alternative. An unreadable file becomes the exception class chosen
 * from its operating-system code, and exhausted ids go through the edit-error path as
 * CommandError::ids_exhausted.
 */
#include "py/registration_error.hpp"

#include <cerrno>

#include "base/overloaded.hpp"
#include "base/text.hpp"
#include "core/command_error.hpp"
#include "py/edit_apply.hpp"

namespace kalder {
namespace {

PyObject* os_error_class(int os_code) {
    // An os_code of 0, or any code not listed, gives plain OSError.
    switch (os_code) {
    case ENOENT: return PyExc_FileNotFoundError;
    case EACCES:
    case EPERM: return PyExc_PermissionError;
    case ECONNREFUSED: return PyExc_ConnectionRefusedError;
    case ECONNRESET: return PyExc_ConnectionResetError;
    case ECONNABORTED: return PyExc_ConnectionAbortedError;
    case EPIPE: return PyExc_BrokenPipeError;
    case EEXIST: return PyExc_FileExistsError;
    case EAGAIN: return PyExc_BlockingIOError;
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK: return PyExc_BlockingIOError;
#endif
    case ENOTDIR: return PyExc_NotADirectoryError;
    case EISDIR: return PyExc_IsADirectoryError;
    case ETIMEDOUT: return PyExc_TimeoutError;
    case EINTR: return PyExc_InterruptedError;
    case ENOMEM: return PyExc_MemoryError;
    default: return PyExc_OSError;
    }
}

}  // namespace

PyError mesh_read_error(const MeshFileUnreadable& unreadable) {
    return make_error(os_error_class(unreadable.error.os_code),
                      lossy_utf8(unreadable.path) + ": " + unreadable.error.message);
}

PyError registration_error_to_py(const MeshRegistrationError& error) {
    return std::visit(Overloaded{
                          [](const MeshFileUnreadable& unreadable) { return mesh_read_error(unreadable); },
                          [](const IdsExhausted& exhausted) {
                              return edit_error_to_py(CommandError::ids_exhausted(exhausted));
                          },
                      },
                      error);
}

}  // namespace kalder
