/*
 * Turns a C++ exception caught at the Python boundary into a Python exception.
 * raise_current_internal_failure rethrows the active exception to dispatch on its type:
 * std::bad_alloc becomes MemoryError, and any other exception prints one diagnostic line to
 * standard error and raises PanicException. panic_exception_type creates that class lazily and
 * caches it in a static. When the class or the message string cannot be made, raise_panic throws,
 * and the outer handler aborts the process.
 */
#include "py/panic.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <source_location>
#include <string>
#include <string_view>

#include "base/internal_error.hpp"

namespace kalder {
namespace {

constexpr const char* panic_doc =
    "An internal failure of kalder: a broken invariant, not a refused request.\n\n"
    "It derives from BaseException, not Exception, so that code catching\n"
    "Exception does not carry on past it.";

constexpr std::string_view no_message = "internal failure without a message";

std::string thread_name() {
    char name[64] = {};
    // The buffer holds 64 bytes. A failed query or an empty name both give "<unnamed>".
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') return "<unnamed>";
    return name;
}

// The source path from the repository's src/ folder on, not the build machine's.
std::string_view source_file(const std::source_location& where) {
    std::string_view file = where.file_name();
    // rfind finds the last "/src/", so "/b/src/x/src/py/panic.cpp" yields "src/py/panic.cpp". A
    // path without "/src/" is printed whole.
    const auto src = file.rfind("/src/");
    return src == std::string_view::npos ? file : file.substr(src + 1);
}

void print_diagnostic(std::string_view message, const std::source_location* where) {
    // The line reads, for example, "thread 'main' panicked at src/py/panic.cpp:12:5: message". It
    // falls back to "<unknown>" when no location is given.
    std::string line = "thread '" + thread_name() + "' panicked at ";
    if (where != nullptr) {
        line += source_file(*where);
        line += ':' + std::to_string(where->line()) + ':' + std::to_string(where->column());
    } else {
        line += "<unknown>";
    }
    line += ": ";
    line += message;
    line += '\n';
    std::fputs(line.c_str(), stderr);
    // The flush makes the line appear even if the process aborts straight after.
    std::fflush(stderr);
}

void raise_panic(std::string_view message, const std::source_location* where) {
    // An empty message is replaced, so neither the diagnostic nor the exception is ever blank.
    if (message.empty()) message = no_message;
    print_diagnostic(message, where);
    PyObject* type = panic_exception_type();
    // Throwing here escapes into the outer catch of raise_current_internal_failure, which aborts
    // the process.
    if (type == nullptr) throw std::runtime_error("PanicException cannot be created");
    PyRef text = PyRef::steal(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
    if (!text) throw std::runtime_error("the panic message cannot be made");
    PyErr_SetObject(type, text.get());
}

}  // namespace

PyObject* panic_exception_type() {
    static PyObject* type = nullptr;
    // The static is set only by a successful creation. A failed attempt leaves it null, so the
    // next call tries again.
    if (type == nullptr) {
        type = PyErr_NewExceptionWithDoc("kalder._kalder.PanicException", panic_doc, PyExc_BaseException, nullptr);
    }
    return type;
}

void raise_current_internal_failure() noexcept {
    try {
        try {
            // Rethrowing the active exception lets the handlers below pick by type. Outside a
            // catch block, this throw would terminate the program.
            throw;
        } catch (const std::bad_alloc&) {
            PyErr_NoMemory();
        } catch (const InternalError& failure) {
            raise_panic(failure.what(), &failure.where);
        } catch (const std::exception& failure) {
            raise_panic(failure.what(), nullptr);
        } catch (...) {
            raise_panic(no_message, nullptr);
        }
    } catch (...) {
        // This is reached when a handler itself throws, for example because raise_panic could not
        // create the class or the message.
        std::fputs("uncaught panic at ffi boundary\n", stderr);
        std::abort();
    }
}

}  // namespace kalder
