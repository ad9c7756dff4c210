// The methods that register mesh files or read them again: add_asset and
// set_asset. Both hold the document exclusively.
#include <utility>

#include "core/mesh_registration.hpp"
#include "py/edit_apply.hpp"
#include "py/method.hpp"
#include "py/py_values.hpp"
#include "py/registration_error.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

struct add_asset : RobotMethod<"add_asset", Access::Exclusive,
                              Params<Required<"path", arg::Path>, KeywordOnly<"scale", arg::Or<arg::FiniteF64, 1.0>>,
                                     KeywordOnly<"fix_up", arg::Object>>> {
    static constexpr const char* doc =
        "Registers a mesh file (absolute path, content hash) and returns its id.\n"
        "Not a command: an asset that no geom references is dropped on save.";

    static PyResult<PyRef> body(Robot& document, std::string path, double scale, PyObject* fix_up) {
        auto rotation = parse_fix_up(fix_up);
        if (!rotation) return forward_error(rotation);
        // Not a command: the asset is stored on the document itself.
        auto id = register_mesh_asset(document, path, scale, *rotation);
        if (!id) return fail(registration_error_to_py(id.error()));
        return uint_to_py(id->value);
    }
};

struct set_asset : RobotMethod<"set_asset", Access::Exclusive,
                              Params<Required<"mesh", MeshArg>, Required<"asset", arg::Object>>> {
    static constexpr const char* doc =
        "`SetAsset`: replaces an asset's `path` / `scale` / `fix_up`. The path is\n"
        "made absolute and the hash recomputed.";

    static PyResult<PyRef> body(Robot& document, MeshId mesh, PyObject* asset) {
        // The hash is recomputed from the file, so the caller may leave it out.
        const std::pair<std::string, DocValue> any_hash{"content_hash", DocValue::from_unsigned(0)};
        auto record = value_arg(asset, "asset", mesh_asset_from_value, {&any_hash, 1});
        if (!record) return forward_error(record);
        // The file is read before the command looks the mesh id up.
        auto file = hash_mesh_file(record->path);
        if (!file) return fail(mesh_read_error(file.error()));
        record->path = std::move(file->path);
        record->content_hash = file->content_hash;
        return apply_edit_returning_none(document, SetAsset{mesh, std::move(*record)});
    }
};

}  // namespace

std::span<const PyMethodDef> asset_methods() { return method_rows<add_asset, set_asset>(); }

}  // namespace kalder::methods
