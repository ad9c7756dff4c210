#include "py/robot_methods.hpp"

#include "py/call_frame.hpp"

namespace kalder {

PyMethodDef* robot_methods() {
    // One row per method: robot_method<...> / robot_method_noargs<...> pairs
    // the call frame with the method's parameter table and body.
    static PyMethodDef table[] = {
        {nullptr, nullptr, 0, nullptr},
    };
    return table;
}

}  // namespace kalder
