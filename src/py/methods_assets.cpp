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
    auto tree = py_to_doc_value(asset);
    if (!tree) return fail(std::move(tree.error()));
    // The hash is recomputed from the file, so the caller may leave it out.
    if (tree->kind() == DocValue::Kind::Object && !tree->as_object().contains("content_hash"))
        tree->as_object().insert_or_assign("content_hash", DocValue::from_unsigned(0));
    auto record = read_value_arg(std::move(*tree), "asset", mesh_asset_from_value);
    if (!record) return fail(std::move(record.error()));
    // The file is read before the command looks the mesh id up.
    auto file = hash_mesh_file(record->path);
    if (!file) return fail(std::move(file.error()));
    record->path = std::move(file->path);
    record->content_hash = file->content_hash;
    return apply_edit_returning_none(document, SetAsset{mesh, std::move(*record)});
}

}  // namespace kalder::edit_methods
