/*
 * Formats physics calls as console text and checks numbers sent in by mods. physics_usable_shape
 * uses that text to report its two corrections: non-finite arguments become 0, and a body without
 * volume gets mass 0.
 */
#include "physics/physics_arguments.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "common/console.h"

std::string physics_call_text(const char* name, std::span<const float> arguments)
{
    std::string text = name;
    text += '(';
    bool first = true;
    for (float argument : arguments) {
        char number[32];
        // %g keeps the line short: 1.5f prints as 1.5 and 100000000 as 1e+08.
        std::snprintf(number, sizeof number, "%g", static_cast<double>(argument));
        if (!first) text += ", ";
        text += number;
        first = false;
    }
    return text + ')';
}

std::string physics_call_text(const char* name, std::initializer_list<float> arguments)
{
    return physics_call_text(name, std::span<const float>(arguments.begin(), arguments.size()));
}

bool physics_all_finite(std::initializer_list<float> arguments)
{
    for (float argument : arguments)
        if (!std::isfinite(argument)) return false;
    return true;
}

void physics_usable_shape(const char* name, std::initializer_list<float*> arguments,
                          std::initializer_list<const float*> sizes, float& mass)
{
    // The call as it was made, for the console.
    float given[8] = {};
    // Values are copied before any correction so the console shows the call as made; only the
    // first eight appear.
    size_t count = 0;
    for (const float* argument : arguments)
        if (count < std::size(given)) given[count++] = *argument;
    auto call_text = [&] { return physics_call_text(name, std::span<const float>(given, count)); };

    for (float* argument : arguments) {
        // The first non-finite value sets every non-finite one to 0 and ends the loop, so a call
        // gets one line however many values are bad.
        if (std::isfinite(*argument)) continue;
        console_line("Physics: " + call_text() + ": values that are not numbers are taken as 0");
        for (float* other : arguments)
            if (!std::isfinite(*other)) *other = 0;
        break;
    }
    // Shapes with mass 0 or below are static, so their sizes are not checked.
    if (mass <= 0) return;
    for (const float* size : sizes) {
        if (*size > 0) continue;
        console_line("Physics: " + call_text() + ": a body needs sizes above 0; the shape stays static");
        mass = 0;
        return;
    }
}
