#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// What a hostile or broken client might send, for soak tests of the server: random bytes,
// messages cut short, oversized messages, non-finite control values, repeated
// identifications, wrong administrator passwords and commands without the right.
// Deterministic for a seed, so a run that hurts the server can be repeated.
struct hostile_message {
    std::vector<uint8_t> bytes; // without the pad byte that framing adds
    uint8_t channel = 0;
    bool reliable = true;
    std::string kind;
};

class hostile_traffic {
public:
    explicit hostile_traffic(uint32_t seed) : random(seed) {}
    hostile_message next();

    // The kinds in the order `next` draws from; each is about equally likely.
    static const std::vector<std::string>& kinds();

private:
    uint32_t below(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random); }
    hostile_message make(const std::string& kind);

    std::mt19937 random;
};
