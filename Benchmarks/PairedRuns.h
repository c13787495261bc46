#pragma once

// What the game's player-run benchmarks share: each run logs subject and floor times frame by
// frame, and a figure is a median over the samples or over the subject/floor pairs.
#include <algorithm>
#include <cstddef>
#include <cstdio>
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

// A closing line: the median paired ratio of subject over floor over every run that played,
// against its goal; a ratio without a goal (0) is printed alone.
template <typename Run>
struct GoalRatio
{
    const char* label;
    std::vector<double> Run::*measured;
    std::vector<double> Run::*floor;
    double goal;
};

template <typename Run, size_t N>
void PrintGoalRatios(const std::vector<Run>& runs, const GoalRatio<Run> (&ratios)[N], const char* goal = "goal",
                     const char* above = "ABOVE GOAL")
{
    std::vector<const Run*> played;
    for (const Run& run : runs)
        if (run.fault.empty())
            played.push_back(&run);
    for (const GoalRatio<Run>& ratio : ratios)
    {
        const std::vector<double> paired = PairedRatios(played, ratio.measured, ratio.floor);
        if (paired.empty())
            continue;
        const double value = Median(paired);
        if (ratio.goal <= 0.0)
            std::printf("%s: %.2fx\n", ratio.label, value);
        else
            std::printf("%s: %.2fx (%s %.2fx)%s%s\n", ratio.label, value, goal, ratio.goal, value <= ratio.goal ? "" : "  ",
                        value <= ratio.goal ? "" : above);
    }
}
