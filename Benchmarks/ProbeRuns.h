#pragma once

// The game's player-run benchmarks: a copy of the Towers project with a bench probe script
// plays in the headless player, once for each repetition, and the probe prints what it timed:
// "bench frequency F" (its clock's ticks a second), "bench PART N T1 T2 ..." for each timed
// frame or round N of a part (the times in ticks), "bench fault TEXT" when it cannot time, and
// "bench done" at its end. A benchmark's time is the median of its samples in one run, which
// the benchmarks of the same repetition share.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Benchmarks/PairedRuns.h"
#include "Tests/Tools/Towers/TowersCopy.h"

template <typename Run>
class ProbeRuns
{
public:
    using Series = std::vector<double> Run::*;

    // The lines of one part: the series its times go to, in their order on the line, and how
    // many lines a full run prints (0: any number).
    struct Part
    {
        const char* name;
        std::vector<Series> columns;
        size_t lines;
    };

    // benchmark: the program's name for its messages; timed: what a short run failed to time.
    ProbeRuns(const char* benchmark, int frames, std::vector<std::string> options, std::vector<Part> parts,
              const char* timed = "every frame")
        : m_Benchmark(benchmark), m_Frames(frames), m_Options(std::move(options)), m_Parts(std::move(parts)), m_Timed(timed)
    {
    }

    // The copy with the probe Benchmarks/<probe> as Scripts/Probe/<its file name>, on an object
    // "Bench Probe" of the probe scene, and the further files.
    bool Build(const std::string& probe, std::map<std::string, std::string> files = {},
               const std::string& probeScene = "Scenes/Dev/Foundation.scene")
    {
        const std::string text = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Benchmarks/" + probe);
        if (text.empty())
        {
            std::fprintf(stderr, "%s: no probe Benchmarks/%s\n", m_Benchmark, probe.c_str());
            return false;
        }
        const std::string file = probe.substr(probe.rfind('/') + 1);
        const std::string script = file.substr(0, file.rfind('.'));
        files["Scripts/Probe/" + file] = text;
        towers_test::BuildCopy(m_Copy, files, {R"({"name": "Bench Probe", "components": [{"script": ")" + script + R"("}]})"},
                               probeScene);
        if (m_Copy.buildStatus != 0)
            std::fprintf(stderr, "%s: the project copy did not build\n%s\n", m_Benchmark, m_Copy.buildLog.c_str());
        return m_Copy.buildStatus == 0;
    }

    // The repetition's run, played when it is the first to ask for it.
    const Run& Of(int repetition)
    {
        while (int(m_Runs.size()) <= repetition)
            m_Runs.push_back(Play());
        return m_Runs[size_t(repetition)];
    }

    // One iteration a repetition: the median of the run's samples; with a floor, also the
    // median of the ratios of subject to floor frame by frame.
    void Report(benchmark::State& state, int& repetition, Series samples, Series floor = nullptr)
    {
        for (auto _ : state)
        {
            const Run& run = Of(repetition++);
            if (!run.fault.empty())
            {
                state.SkipWithError(run.fault.c_str());
                break;
            }
            state.SetIterationTime(Median(run.*samples));
            if (floor != nullptr)
                state.counters["paired_ratio"] = Median(PairedRatios({&run}, samples, floor));
        }
    }

    const std::vector<Run>& Runs() const { return m_Runs; }

private:
    Run Play()
    {
        Run run;
        std::string output;
        const int status = towers_test::Play(m_Copy, m_Frames, m_Options, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        double frequency = 0.0;
        bool done = false;
        std::vector<std::regex> patterns;
        for (const Part& part : m_Parts)
        {
            std::string pattern = std::string("^bench ") + part.name + " \\d+";
            for (size_t i = 0; i < part.columns.size(); ++i)
                pattern += " (\\d+)";
            patterns.emplace_back(pattern + "$");
        }
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (line.compare(0, 16, "bench frequency ") == 0)
                frequency = std::stod(line.substr(16));
            else if (line.compare(0, 12, "bench fault ") == 0 && run.fault.empty())
                run.fault = line.substr(12);
            else if (line == "bench done")
                done = true;
            else
                for (size_t p = 0; p < m_Parts.size(); ++p)
                    if (std::regex_match(line, m, patterns[p]))
                    {
                        for (size_t i = 0; i < m_Parts[p].columns.size(); ++i)
                            (run.*(m_Parts[p].columns[i])).push_back(std::stod(m[i + 1].str()));
                        break;
                    }
        }
        bool complete = status == 0 && done && frequency > 0.0;
        for (const Part& part : m_Parts)
            complete = complete && (part.lines == 0 || (run.*(part.columns[0])).size() == part.lines);
        if (run.fault.empty() && !complete)
            run.fault = std::string("the player run did not time ") + m_Timed + " (status " + std::to_string(status) + ")";
        if (!run.fault.empty())
            std::fprintf(stderr, "%s: %s\n%s\n", m_Benchmark, run.fault.c_str(), output.c_str());
        for (const Part& part : m_Parts)
            for (Series series : part.columns)
                for (double& ticks : run.*series)
                    ticks /= frequency;
        return run;
    }

    const char* m_Benchmark;
    int m_Frames;
    std::vector<std::string> m_Options;
    std::vector<Part> m_Parts;
    const char* m_Timed;
    towers_test::ProjectCopy m_Copy;
    std::vector<Run> m_Runs;
};
