// The shell's run loop idling between frames, headless: a display link at 30 frames a second
// whose tick drains the tracking mode as the player's does, on SDL's offscreen driver.
// Reports the thread's wake-ups (voluntary context switches) and CPU time per frame, and
// closes with the wake-ups against their floor: one for the frame and one for the 1 ms
// tracking-mode slice of its tick.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include "Platform/UIKit/CADisplayLink.h"
#include "Platform/UIKit/RunLoop.h"

namespace
{
    const int kFramesPerIteration = 30;
    const double kFloorWakesPerFrame = 2.0;

    CADisplayLink* gLink = nullptr;
    int gFrames = 0;
    double gWakesPerFrame = 0.0;

    void Tick()
    {
        ++gFrames;
        gLink->setPaused(true);
        while (CFRunLoopRunInMode(UITrackingRunLoopMode, 0.001, true) == kCFRunLoopRunHandledSource)
        {
        }
        gLink->setPaused(false);
    }

    double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

    void BM_IdleFrames(benchmark::State& state)
    {
        long wakes = 0;
        double cpu = 0.0;
        int frames = 0;
        for (auto _ : state)
        {
            rusage before;
            getrusage(RUSAGE_THREAD, &before);
            const double start = MonotonicSeconds();
            const int first = gFrames;
            while (gFrames - first < kFramesPerIteration)
                RunLoop::Main().RunInMode(kCFRunLoopDefaultMode, 1.0, true);
            rusage after;
            getrusage(RUSAGE_THREAD, &after);
            state.SetIterationTime(MonotonicSeconds() - start);
            wakes += after.ru_nvcsw - before.ru_nvcsw;
            cpu += Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) - Seconds(before.ru_stime);
            frames += gFrames - first;
        }
        gWakesPerFrame = double(wakes) / frames;
        state.counters["wakes_per_frame"] = gWakesPerFrame;
        state.counters["cpu_us_per_frame"] = 1e6 * cpu / frames;
    }
}

BENCHMARK(BM_IdleFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "RunLoopBenchmark: %s\n", SDL_GetError());
        return 1;
    }
    CADisplayLink link(&Tick);
    gLink = &link;
    link.setFrameInterval(2);
    link.addToRunLoop(RunLoop::Main(), NSRunLoopCommonModes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Run loop wakes per frame / floor: %.2fx (goal 1.00x)\n", gWakesPerFrame / kFloorWakesPerFrame);
    link.invalidate();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}
