/*
 * Turns mesh file paths into hashed assets registered on the robot document. hash_mesh_file makes
 * the path absolute, normalises it lexically and hashes the file's bytes with FNV-1a 64.
 * register_mesh_asset then takes an id from the document's counter and stores the asset, restoring
 * the counter if storing throws. Read failures become the OSError subclass that matches the errno.
 */
#include "py/mesh_registration.hpp"

#include <cerrno>
#include <utility>

#include "io/fnv.hpp"
#include "core/paths.hpp"
#include "py/edit_apply.hpp"

namespace kalder {
namespace {

// Maps an errno value to the built-in OSError subclass for that kind of failure. Unlisted codes,
// zero included, fall back to plain OSError.
PyObject* os_error_class(int os_code) {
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

PyError mesh_read_error(std::string_view path, const IoError& error) {
    return make_error(os_error_class(error.os_code), lossy_utf8(path) + ": " + error.message);
}

PyResult<HashedMeshFile> hash_mesh_file(std::string_view path) {
    auto absolute = path_absolute(path);
    if (!absolute) return fail(mesh_read_error(path, absolute.error()));
    // From here on, errors name the normalised path, not the one the caller passed; the hash stays
    // zero until the read succeeds.
    HashedMeshFile file{normalize_lexically(*absolute), 0};
    auto hash = fnv1a_64_file(file.path);
    if (!hash) return fail(mesh_read_error(file.path, hash.error()));
    file.content_hash = *hash;
    return file;
}

PyResult<MeshId> register_mesh_asset(Robot& document, std::string_view path, double scale,
                                     std::optional<Quat> fix_up) {
    auto file = hash_mesh_file(path);
    if (!file) return fail(std::move(file.error()));
    MeshAsset asset{std::move(file->path), file->content_hash, scale, fix_up};
    // add_asset registers on the document itself, so a failure to store the
    // asset must leave the counter as it was (take_id leaves it when no id
    // is left; a failure to allocate memory is undone here).
    const std::uint32_t counter_before = document.next_id;
    auto number = take_id(document);
    if (!number) return fail(std::move(number.error()));
    try {
        const MeshId id{*number};
        document.assets.emplace(id, std::move(asset));
        return id;
    } catch (...) {
        document.next_id = counter_before;
        throw;
    }
}

}  // namespace kalder
