#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// A running FNV-1a hash for golden runs: whole numbers are mixed byte by byte, lengths
// quantized to about a hundredth of a unit first (small enough to see any real change,
// coarse enough that the last bits of the arithmetic do not matter).
class golden_hash {
public:
    void mix(int64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    void mix_length(double value) { mix(std::llround(value * 100)); }
    void mix_point(const double* at)
    {
        for (int i = 0; i < 3; ++i) mix_length(at[i]);
    }
    void mix_point(const float* at)
    {
        for (int i = 0; i < 3; ++i) mix_length(at[i]);
    }

    // The value as the pins write it.
    std::string text() const
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "0x%016llx", static_cast<unsigned long long>(hash));
        return buffer;
    }

private:
    uint64_t hash = 14695981039346656037ull;
};
