#pragma once

// What the game's player-run benchmarks share: each run logs subject and floor times frame by
// frame, and a figure is a median over the samples or over the subject/floor pairs.
#include <algorithm>
#include <cstddef>
#include <vector>

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Subject over floor in the same (or the matching) frame, for every frame of every run.
template <typename Run>
std::vector<double> PairedRatios(const std::vector<const Run*>& runs, std::vector<double> Run::*samples,
                                 std::vector<double> Run::*floor)
{
    std::vector<double> ratios;
    for (const Run* run : runs)
        for (size_t i = 0; i < (run->*samples).size() && i < (run->*floor).size(); ++i)
            if ((run->*floor)[i] > 0.0)
                ratios.push_back((run->*samples)[i] / (run->*floor)[i]);
    return ratios;
}
