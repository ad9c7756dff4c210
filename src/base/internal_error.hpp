// An internal failure: a broken invariant that no caller can mend (the id
// counter passing the 32-bit range, a tree walk meeting a link that an
// invalid document lacks). The Python boundary turns it into PanicException
// and names `where` (the throw site) in its diagnostic line.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace kalder {

struct InternalError : std::runtime_error {
    explicit InternalError(const std::string& what, std::source_location where = std::source_location::current())
        : std::runtime_error(what), where(where) {}
    explicit InternalError(const char* what, std::source_location where = std::source_location::current())
        : std::runtime_error(what), where(where) {}

    std::source_location where;
};

}  // namespace kalder
