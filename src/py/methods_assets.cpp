// Robot.add_asset and Robot.set_asset: mesh files registered or re-read.
#include <utility>

#include "py/edit_apply.hpp"
#include "py/edit_methods.hpp"
#include "py/mesh_registration.hpp"
#include "py/py_values.hpp"

namespace kalder::edit_methods {

PyResult<PyRef> add_asset(Robot& document, std::string path, double scale, PyObject* fix_up) {
    auto rotation = parse_fix_up(fix_up);
    if (!rotation) return fail(std::move(rotation.error()));
    // Not a command: the asset is stored on the document itself.
    auto id = register_mesh_asset(document, path, scale, *rotation);
    if (!id) return fail(std::move(id.error()));
    return uint_to_py(id->value);
}

PyResult<PyRef> set_asset(Robot& document, MeshId mesh, PyObject* asset) {
    // The hash is recomputed from the file, so the caller may leave it out.
    const std::pair<std::string, DocValue> any_hash{"content_hash", DocValue::from_unsigned(0)};
    auto record = value_arg(asset, "asset", mesh_asset_from_value, {&any_hash, 1});
    if (!record) return fail(std::move(record.error()));
    // The file is read before the command looks the mesh id up.
    auto file = hash_mesh_file(record->path);
    if (!file) return fail(std::move(file.error()));
    record->path = std::move(file->path);
    record->content_hash = file->content_hash;
    return apply_edit_returning_none(document, SetAsset{mesh, std::move(*record)});
}

}  // namespace kalder::edit_methods
