// The one road by which the system's own errors reach Python: the exception
// class is looked up by name in the package's Python module kalder.errors.
#pragma once

#include <string>
#include <string_view>

#include "py/py_ref.hpp"

namespace kalder {

// The error of class `class_name` with `message`, built when the call frame
// raises it (see PyError), after the document's borrow has ended.
PyError raise_named(std::string_view class_name, std::string message);
// The same for a class derived from OSError, with its errno (when `os_code`
// is not 0) and filename (the path's bytes as the file system decodes them)
// set on the instance.
PyError raise_named_os_error(std::string_view class_name, std::string message, int os_code, std::string filename);

// Builds it: imports kalder.errors (afresh on every call: the interpreter's
// module cache keeps that cheap, and a replaced module is honoured), looks up
// the class and calls it with the message. Returns the exception to raise;
// when the import, the lookup or the call fails, that failure instead.
PyError build_named_error(const PyError::Named& named);

}  // namespace kalder
