/*
 * Times each player loop on three clocks and prints the differences, with a summary over all
 * frames at the end. BeginReportedFrame stores the clocks and the shader compile count in one
 * static state, the rendering pair counts the compiles in between, and EndReportedFrame subtracts,
 * records and prints. The started flag ties them together: it is raised only when the switch was
 * given, so the other calls fall through without it.
 */
#include "Runtime/PlayerLoop/FrameTimeReport.h"

#include <time.h>
#include <algorithm>
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StartupTimes.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Two seconds and 500000 nanoseconds give 2000.0 + 0.5 = 2000.5. Where a clock starts counting
    // is of no matter, as only differences are reported.
    double Milliseconds(clockid_t clock)
    {
        timespec now;
        clock_gettime(clock, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
    }

    // The order follows FrameTime's fields. The first clock belongs to the calling thread, so the
    // begin and end of a frame must both run on the main thread.
    FrameTime Now()
    {
        return {Milliseconds(CLOCK_THREAD_CPUTIME_ID), Milliseconds(CLOCK_PROCESS_CPUTIME_ID), Milliseconds(CLOCK_MONOTONIC)};
    }

    // Sorts its own copy, so the caller's values keep their order. It needs at least one value,
    // which FormatSummary ensures by returning early. The values 10, 1, 3, 2 give mean 4, median
    // (2 + 3) * 0.5 = 2.5 and maximum 10.
    std::string Statistics(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        double sum = 0.0;
        for (double v : values)
            sum += v;
        const size_t n = values.size();
        const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
        return FormatString("%.3f / %.3f / %.3f", sum / double(n), median, values.back());
    }

    struct ReportState
    {
        FrameTimeReport report;
        FrameTime start = {0, 0, 0};
        bool started = false;
        bool summaryPrinted = false;
        bool startupPrinted = false;
        int compilesAtFrameStart = 0;
        int compilesAtRenderingStart = 0;
        int compilesWhileRendering = 0;
    };

    ReportState& State()
    {
        static ReportState state;
        return state;
    }
}

std::string FrameTimeReport::FormatFrame(int frame, const FrameTime& time)
{
    return FormatString("frame time %d: main thread %.3f ms cpu, process %.3f ms cpu, wall %.3f ms", frame,
                        time.mainThreadCPU, time.processCPU, time.wall);
}

std::string FrameTimeReport::FormatSummary() const
{
    if (m_Frames.empty())
        return std::string();
    std::vector<double> main, process, wall;
    for (const FrameTime& f : m_Frames)
    {
        main.push_back(f.mainThreadCPU);
        process.push_back(f.processCPU);
        wall.push_back(f.wall);
    }
    return FormatString("frame times over %d frames (mean / median / max ms): main thread cpu %s, process cpu %s, wall %s",
                        int(m_Frames.size()), Statistics(main).c_str(), Statistics(process).c_str(), Statistics(wall).c_str());
}

bool IsFrameTimeReportRequested()
{
    static const bool requested = HasArgument("frame-times");
    return requested;
}

std::string FormatStartupTimes()
{
    // Indexed by StartupPhase, so the order must match that enumeration; a phase added there
    // without a name here would leave a null pointer to be formatted.
    static const char* const kNames[kStartupPhaseCount] = {"managed runtime", "assemblies", "mainData", "graphics",
                                                           "shader loads", "shader compiles", "first level", "script caches"};
    std::string line = "start-up times (ms):";
    for (int phase = 0; phase < kStartupPhaseCount; ++phase)
    {
        const StartupPhaseTime time = GetStartupTime(StartupPhase(phase));
        line += FormatString("%s %s %.3f (%d)", phase == 0 ? "" : ",", kNames[phase], time.milliseconds, time.count);
    }
    return line;
}

void BeginReportedFrame()
{
    if (!IsFrameTimeReportRequested())
        return;
    // The frame count stays 0 until the first frame ends, so the separate flag keeps the line from
    // being printed twice if a frame is begun again before then.
    if (State().report.GetFrameCount() == 0 && !State().startupPrinted)
    {
        State().startupPrinted = true;
        PrintConsole("%s\n", FormatStartupTimes().c_str());
    }
    // Read after the start-up line is printed, so that its cost is not charged to the first frame.
    State().start = Now();
    State().started = true;
    State().compilesAtFrameStart = GetStartupTime(kStartupShaderCompiles).count;
    State().compilesWhileRendering = 0;
}

void BeginReportedRendering()
{
    if (State().started)
        State().compilesAtRenderingStart = GetStartupTime(kStartupShaderCompiles).count;
}

void EndReportedRendering()
{
    // Adds up, so a frame may hold several rendering spans. With counts of 10 at the frame's
    // start, 12 and 15 around rendering and 16 at its end, 3 compiles fall inside rendering and 6
    // - 3 = 3 outside.
    if (State().started)
        State().compilesWhileRendering += GetStartupTime(kStartupShaderCompiles).count - State().compilesAtRenderingStart;
}

void EndReportedFrame()
{
    ReportState& state = State();
    if (!state.started)
        return;
    // Lowered at once, so a second end without a new begin records nothing.
    state.started = false;
    const FrameTime end = Now();
    const FrameTime time = {end.mainThreadCPU - state.start.mainThreadCPU, end.processCPU - state.start.processCPU,
                            end.wall - state.start.wall};
    // Added before the count is read, so the printed frame numbers start at 1.
    state.report.Add(time);
    const int frame = int(state.report.GetFrameCount());
    PrintConsole("%s\n", FrameTimeReport::FormatFrame(frame, time).c_str());
    const int compiles = GetStartupTime(kStartupShaderCompiles).count - state.compilesAtFrameStart;
    if (compiles > 0)
        PrintConsole("frame %d: shader programs compiled: %d outside rendering, %d while rendering\n", frame,
                     compiles - state.compilesWhileRendering, state.compilesWhileRendering);
}

void PrintFrameTimeSummary()
{
    ReportState& state = State();
    if (state.summaryPrinted || state.report.GetFrameCount() == 0)
        return;
    state.summaryPrinted = true;
    PrintConsole("%s\n", state.report.FormatSummary().c_str());
}
