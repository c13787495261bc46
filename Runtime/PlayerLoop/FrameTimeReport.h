#pragma once

#include <string>
#include <vector>

// The player's per-frame timing, asked for with the "-frame-times" switch: for each frame the
// main thread's CPU time, the process's CPU time (the software rasteriser's threads count
// there) and the wall time, in milliseconds, one console line a frame, and a summary when the
// player ends.
struct FrameTime
{
    double mainThreadCPU;
    double processCPU;
    double wall;
};

class FrameTimeReport
{
public:
    void Add(const FrameTime& time) { m_Frames.push_back(time); }
    size_t GetFrameCount() const { return m_Frames.size(); }

    // "frame time 12: main thread 1.250 ms cpu, process 2.500 ms cpu, wall 3.000 ms"
    static std::string FormatFrame(int frame, const FrameTime& time);
    // "frame times over N frames (mean / median / max ms): main thread cpu a / b / c, process
    // cpu ..., wall ..."; empty without frames.
    std::string FormatSummary() const;

private:
    std::vector<FrameTime> m_Frames;
};

// "start-up times (ms): managed runtime a (n), assemblies ..., first level f (n), script caches
// c (n)": the phases of the start so far, each without the phases inside it, printed before the
// first reported frame. The script caches are built on the loading thread, inside the time of
// the phase that waits for it.
std::string FormatStartupTimes();

// The frame's clocks around one player loop; nothing happens unless the switch was given.
bool IsFrameTimeReportRequested();
void BeginReportedFrame();
void EndReportedFrame();
// Around the frame's rendering. A frame that compiled shader programs reports how many, apart
// from those compiled while its cameras drew: "frame 3: shader programs compiled: 4 outside
// rendering, 0 while rendering".
void BeginReportedRendering();
void EndReportedRendering();
// Prints the summary once, when frames were reported.
void PrintFrameTimeSummary();
