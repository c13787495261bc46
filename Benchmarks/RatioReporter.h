#pragma once

// The console output plus closing lines that set a benchmark against its floor:
//   "<label>: 0.43x (goal 0.50x)"
// Each ratio divides the real time per iteration of two benchmarks of the same program (the
// medians when repetitions run), so it holds within one run on a busy machine; or of one
// benchmark by a fixed budget.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Ratio
    {
        std::string label;
        std::string measured;
        std::string floor;
        // 0: the ratio is shown for information, with no goal.
        double goal;
        // The floor's time is multiplied by this; with no floor benchmark named, the floor is
        // this many seconds (a budget per iteration).
        double scale;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : ConsoleReporter(OO_None), m_Ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            m_Seconds[run.run_name.str()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_Ratios)
        {
            const auto measured = m_Seconds.find(ratio.measured);
            const auto floor = m_Seconds.find(ratio.floor);
            const double floorSeconds =
                ratio.floor.empty() ? ratio.scale : (floor != m_Seconds.end() ? floor->second * ratio.scale : 0.0);
            if (measured == m_Seconds.end() || floorSeconds <= 0.0)
                continue;
            const double value = measured->second / floorSeconds;
            if (ratio.goal <= 0.0)
                std::printf("%s: %.2fx\n", ratio.label.c_str(), value);
            else
                std::printf("%s: %.2fx (goal %.2fx)%s\n", ratio.label.c_str(), value, ratio.goal, value <= ratio.goal ? "" : "  ABOVE GOAL");
        }
        std::fflush(stdout);
    }

private:
    std::vector<Ratio> m_Ratios;
    std::map<std::string, double> m_Seconds;
};
