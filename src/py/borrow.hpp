// The borrow flag of a Python Robot object: how a call holds the document.
// Queries take a shared borrow, edits an exclusive one, for the whole call; a
// call that reaches an object already held in a conflicting way (Python code
// run by an argument's conversion calling back into the same robot, or
// another thread) is refused, never made to wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "py/py_ref.hpp"

namespace kalder {

// What a callable takes of the instance's document.
enum class Access : std::uint8_t {
    Static,     // no instance: static methods, module functions, construction
    Shared,     // reads the document
    Exclusive,  // changes the document
};

// 0 free, n > 0 shared borrows in progress, -1 one exclusive borrow.
class BorrowFlag {
public:
    // False when an exclusive borrow is held.
    bool try_share() noexcept {
        std::intptr_t seen = state_.load(std::memory_order_relaxed);
        do {
            if (seen == exclusive) return false;
        } while (!state_.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed));
        return true;
    }
    void end_share() noexcept { state_.fetch_sub(1, std::memory_order_release); }

    // False when any borrow is held.
    bool try_take() noexcept {
        std::intptr_t expected = 0;
        return state_.compare_exchange_strong(expected, exclusive, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void end_take() noexcept { state_.store(0, std::memory_order_release); }

private:
    static constexpr std::intptr_t exclusive = -1;
    std::atomic<std::intptr_t> state_{0};
};

// Holds one borrow of the given access until destroyed.
template <Access A>
class Borrow {
public:
    explicit Borrow(BorrowFlag* flag) : flag_(flag) {}
    Borrow(Borrow&& other) noexcept : flag_(std::exchange(other.flag_, nullptr)) {}
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    Borrow& operator=(Borrow&&) = delete;
    ~Borrow() {
        if (flag_ == nullptr) return;
        if constexpr (A == Access::Shared) flag_->end_share();
        if constexpr (A == Access::Exclusive) flag_->end_take();
    }

private:
    BorrowFlag* flag_;
};

// RuntimeError "Already mutably borrowed" while an edit holds the document.
PyResult<Borrow<Access::Shared>> borrow_shared(BorrowFlag& flag);
// RuntimeError "Already borrowed" while any call holds the document.
PyResult<Borrow<Access::Exclusive>> borrow_exclusive(BorrowFlag& flag);

}  // namespace kalder
