#pragma once

// One visitor from several lambdas, for std::visit over a message variant.
template <class... F>
struct overloaded : F... {
    using F::operator()...;
};

// Spelled out for compilers that do not yet deduce an aggregate's arguments themselves.
template <class... F>
overloaded(F...) -> overloaded<F...>;
