// Placeholder entry point; replaced by the binding proper.
#include <Python.h>

static PyModuleDef kalder_module = {PyModuleDef_HEAD_INIT, "_kalder", nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

PyMODINIT_FUNC PyInit__kalder() {
    PyObject* m = PyModule_Create(&kalder_module);
    if (m) PyModule_AddStringConstant(m, "__version__", "0.2.0");
    return m;
}
