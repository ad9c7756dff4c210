#include "py/borrow.hpp"

namespace kalder {

// Both refusals start with a capital A, as callers match them byte for byte.
PyResult<Borrow<Access::Shared>> borrow_shared(BorrowFlag& flag) {
    if (!flag.try_share()) return fail(make_error(PyExc_RuntimeError, "Already mutably borrowed"));
    return Borrow<Access::Shared>(&flag);
}

PyResult<Borrow<Access::Exclusive>> borrow_exclusive(BorrowFlag& flag) {
    if (!flag.try_take()) return fail(make_error(PyExc_RuntimeError, "Already borrowed"));
    return Borrow<Access::Exclusive>(&flag);
}

}  // namespace kalder
