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
        // No goal (0) prints the ratio alone.
        double goal;
        // The floor's time is multiplied by this; with no floor benchmark named, the floor is
        // this many seconds (a budget per iteration).
        double scale;
        // Divides the benchmarks' processor time of the timing thread instead of their real
        // time: for paced loops, whose real time is the pacing.
        bool cpuTime = false;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : ConsoleReporter(OO_None), m_Ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            m_Seconds[run.run_name.str()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_CpuSeconds[run.run_name.str()] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_Ratios)
        {
            const std::map<std::string, double>& seconds = ratio.cpuTime ? m_CpuSeconds : m_Seconds;
            const auto measured = seconds.find(ratio.measured);
            const auto floor = seconds.find(ratio.floor);
            const double floorSeconds =
                ratio.floor.empty() ? ratio.scale : (floor != seconds.end() ? floor->second * ratio.scale : 0.0);
            if (measured == seconds.end() || floorSeconds <= 0.0)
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
    std::map<std::string, double> m_CpuSeconds;
};
