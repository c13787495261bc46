#pragma once

// Where the player's start spends its time: wall milliseconds and counts per phase, summed by
// the code of each phase wherever it runs. A phase inside another (the assemblies loaded while
// "mainData" is read) is taken out of the outer one, so the phases add up to the time spent in
// any of them. The player prints them with its frame times ("-frame-times"); nothing is
// printed otherwise, and a phase costs two clock reads.
enum StartupPhase
{
    kStartupManagedRuntime = 0,
    kStartupAssemblies,
    kStartupMainData,
    kStartupGraphics,
    kStartupShaderLoads,
    kStartupShaderCompiles,
    kStartupFirstLevel,
    // Built on the loading thread while the main thread waits in the level's load: inside
    // the time of "mainData" or the first level, not beside it.
    kStartupScriptCaches,
    kStartupPhaseCount
};

struct StartupPhaseTime
{
    double milliseconds;
    int count;
};

StartupPhaseTime GetStartupTime(StartupPhase phase);

class StartupPhaseScope
{
public:
    explicit StartupPhaseScope(StartupPhase phase);
    ~StartupPhaseScope();

private:
    StartupPhaseScope(const StartupPhaseScope&) = delete;
    StartupPhaseScope& operator=(const StartupPhaseScope&) = delete;

    StartupPhase m_Phase;
    double m_Start;
    StartupPhaseScope* m_Outer;
};
