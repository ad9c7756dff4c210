#include "core/mesh_registration.hpp"

#include <utility>

#include "base/expected.hpp"
#include "core/paths.hpp"
#include "io/fnv.hpp"

namespace kalder {

std::expected<HashedMeshFile, MeshFileUnreadable> hash_mesh_file(std::string_view path) {
    auto absolute = path_absolute(path);
    if (!absolute) return std::unexpected(MeshFileUnreadable{std::string(path), std::move(absolute.error())});
    HashedMeshFile file{normalize_lexically(*absolute), 0};
    auto hash = fnv1a_64_file(file.path);
    if (!hash) return std::unexpected(MeshFileUnreadable{std::move(file.path), std::move(hash.error())});
    file.content_hash = *hash;
    return file;
}

std::expected<MeshId, MeshRegistrationError> register_mesh_asset(Robot& document, std::string_view path,
                                                                 double scale, std::optional<Quat> fix_up) {
    auto file = hash_mesh_file(path);
    if (!file) return forward_error(file);
    MeshAsset asset{std::move(file->path), file->content_hash, scale, fix_up};
    // The asset is stored on the document itself, so a failure to store it
    // must leave the counter as it was (allocate_id leaves it when no id is
    // left; a failure to allocate memory is undone here).
    const std::uint32_t counter_before = document.next_id;
    auto number = allocate_id(document);
    if (!number) return std::unexpected(number.error());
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
