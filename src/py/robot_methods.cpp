/*
 * Concatenates each family's method rows, in the order listed, into one table that ends in a null
 * sentinel row, and returns a pointer to it.
 */
#include "py/robot_methods.hpp"

#include <vector>

namespace kalder {

PyMethodDef* robot_methods() {
    // Never freed: the class points into it for the life of the process.
    static std::vector<PyMethodDef>& table = *new std::vector<PyMethodDef>([] {
        std::vector<PyMethodDef> rows;
        for (auto family : {methods::file_methods(), methods::query_methods(), methods::asset_methods(),
                            methods::structure_methods(), methods::placement_methods(), methods::physics_methods(),
                            methods::validation_methods(), methods::kinematics_methods(),
                            methods::inertial_methods(), methods::export_methods(),
                            methods::import_methods()}) {
            rows.insert(rows.end(), family.begin(), family.end());
        }
        rows.push_back({nullptr, nullptr, 0, nullptr});
        return rows;
    }());
    return table.data();
}

}  // namespace kalder
