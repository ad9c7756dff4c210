// A visitor built from lambdas, one per variant alternative.
#pragma once

namespace kalder {

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

}  // namespace kalder
