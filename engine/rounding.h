#pragma once

#include <cmath>

// Rounds to the nearest whole number, halves to the even neighbour
// (100.5 -> 100, 101.5 -> 102), as the program rounds everywhere.
inline long RoundHalfToEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        return static_cast<long>(floor) + 1;
    return static_cast<long>(floor);
}
