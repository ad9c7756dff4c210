// The method that weighs a link: inertial. It reads the meshes the link's
// mass properties need, and every other mesh the document references only
// when it fails, to list their failures too. It changes nothing.
#include "core/inertial.hpp"
#include "core/mesh_store.hpp"
#include "core/used_meshes.hpp"
#include "py/convert.hpp"
#include "py/method.hpp"
#include "py/method_results.hpp"
#include "py/raise_named.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

// (mass, [cx, cy, cz], [[row 0], [row 1], [row 2]]), all floats.
PyResult<PyRef> mass_properties_to_py(const MassProperties& body) {
    auto mass = float_to_py(body.mass);
    if (!mass) return mass;
    auto com = float_list_to_py(body.com);
    if (!com) return com;
    auto rows = list_of(3, [&](std::size_t row) {
        return float_list_to_py(std::span<const double>(body.inertia).subspan(row * 3, 3));
    });
    if (!rows) return rows;
    return checked(PyTuple_Pack(3, mass->get(), com->get(), rows->get()));
}

// The error's message, then one line per mesh that failed to load, needed
// by this link or not: a missing file elsewhere is often the real cause.
std::string inertial_failure_text(const InertialError& error, const MeshStore& store) {
    std::string text = error.message();
    for (const MeshLoadFailure& failure : store.failures) {
        text += '\n';
        text += failure.text();
    }
    return text;
}

struct inertial : RobotMethod<"inertial", Access::Shared, Params<Required<"link", LinkArg>>> {
    static constexpr const char* doc =
        "The link's inertial under its spec \u2014 `(mass, com, inertia)`, the\n"
        "tensor about the CoM in link axes as three rows \u2014 with every\n"
        "referenced mesh read from disk (`MeshStore`). Raises\n"
        "`kalder.InertialError`.";
    static PyResult<PyRef> body(const Robot& robot, LinkId link) {
        if (auto known = require_link(robot, link); !known) return forward_error(known);
        const Link& weighed = robot.links.at(link);
        // Other links' meshes cannot change a success, only add lines to a failure.
        MeshStore store;
        add_to_mesh_store(store, robot, effective_mass_mesh_ids(weighed));
        const auto computed = link_mass_properties(weighed, store.meshes, robot.materials);
        if (computed) return mass_properties_to_py(computed->effective);
        add_to_mesh_store(store, robot, used_mesh_ids(robot));
        return fail(raise_named("InertialError", inertial_failure_text(computed.error(), store)));
    }
};

}  // namespace

std::span<const PyMethodDef> inertial_methods() { return method_rows<inertial>(); }

}  // namespace kalder::methods
