#pragma once
// A player run that taps the controls where the screen shows them. The shell waits for its
// touches before each frame ("touch-wait <frame>" on its output, one line of touches on its
// input); the probe's state line of the frame before names each control it can see with its
// point ("name@x,y;" in the shell's view points, 320 x 480, y down). A script of steps waits
// for a piece of text in the state, then presses a control by its name: down on one frame, up
// on the next, as a finger does.
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace towers_test
{
    struct TapStep
    {
        std::string waitFor;  // text the state must hold before the press
        std::string press;    // the control to tap, by its name in the state (empty: none)
        int settle = 10;      // frames the state must hold first
    };

    struct TapRun
    {
        int status = -1;
        std::string output;  // every line the shell wrote
        size_t stepsDone = 0;
        std::string failure;  // the step that did not come, with the last state
        std::vector<std::string> presses;  // "name@x,y" of each press made
    };

    // The point of a named control in a state: false when the state does not show it.
    inline bool TargetPoint(const std::string& state, const std::string& name, float& x, float& y)
    {
        const std::string key = " " + name + "@";
        size_t at = state.find(key);
        if (at == std::string::npos)
        {
            const std::string first = name + "@";
            at = state.compare(0, first.size(), first) == 0 ? 0 : std::string::npos;
            if (at == std::string::npos)
            {
                const std::string listed = ";" + name + "@";
                at = state.find(listed);
            }
            if (at == std::string::npos)
                return false;
        }
        at = state.find('@', at) + 1;
        return std::sscanf(state.c_str() + at, "%f,%f", &x, &y) == 2;
    }

    // Plays the copy with its touches from the steps; after the last step the run goes on for
    // `tail` frames, then ends.
    TapRun PlayTaps(ProjectCopy& copy, int maxFrames, const std::vector<std::string>& options, const std::string& home,
                    EnvironmentChanges changes, const std::vector<TapStep>& steps, int tail = 20);
}
