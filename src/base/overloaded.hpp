// A visitor built from lambdas, one per variant alternative.
#pragma once

namespace kalder {

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Spelled out for compilers that do not deduce an aggregate's arguments (clang
// before 17, which builds the fuzz targets).
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace kalder
