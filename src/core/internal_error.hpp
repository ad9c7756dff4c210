// An internal failure: a broken invariant that no caller can mend (the id
// counter passing the 32-bit range, a tree walk meeting a link that an
// invalid document lacks). The Python boundary turns it into PanicException.
#pragma once

#include <stdexcept>
#include <string>

namespace kalder {

struct InternalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace kalder
