// The tap script's player: the shell started with its input and output on pipes, fed one line
// of touches per frame from the steps.
#include "Tests/Tools/Towers/TapScript.h"

#include <cstdio>

namespace towers_test
{
    namespace
    {
    }

    // Runs in lockstep with the shell: each touch-wait line gets exactly one line back, chosen
    // from the last state read before it.
    TapRun PlayTaps(ProjectCopy& copy, int maxFrames, const std::vector<std::string>& options, const std::string& home,
                    EnvironmentChanges changes, const std::vector<TapStep>& steps, int tail)
    {
        TapRun run;
        const std::string homePath = copy.folder->Path() + "/" + home;
        fs::create_directories(homePath);
        std::vector<std::string> arguments = {VIREO_HEADLESS_PLAYER, "run", copy.bundle, "--frames", std::to_string(maxFrames),
                                              "--touch-stdin", "1"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // These entries point into homePath, so it must stay unchanged until the player has been
        // built.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            changes.push_back({name, homePath.c_str()});
        PipedPlayer player(arguments, changes, homePath + "/stderr.txt");
        if (!player.Started())
        {
            run.failure = "the shell did not start";
            return run;
        }
        std::string line, state;
        // held counts matching waits in a row. afterLast counts waits once the steps and the final
        // release are over: a tail of 20 gives twenty "-" and then "end".
        int held = 0, afterLast = 0;
        bool up = false;
        while (player.ReadLine(line, 120))
        {
            run.output += line + "\n";
            if (line.compare(0, 6, "probe ") == 0)
            {
                // Drops the word after "probe ": "probe 7 Play@160,240;" leaves "Play@160,240;".
                const size_t space = line.find(' ', 6);
                state = space == std::string::npos ? "" : line.substr(space + 1);
                continue;
            }
            if (line.compare(0, 11, "touch-wait ") != 0)
                continue;
            std::string touches = "-";
            // The release goes before any step, so a press lasts one frame and that frame does not
            // count towards the next step's settling.
            if (up)
            {
                touches = "up";
                up = false;
            }
            else if (run.stepsDone < steps.size())
            {
                const TapStep& step = steps[run.stepsDone];
                // One state without the text starts the count again. With settle 10 the press goes
                // out on the eleventh matching wait; if the control is not shown then, the count
                // stands and the next wait tries again.
                held = state.find(step.waitFor) != std::string::npos ? held + 1 : 0;
                float x = 0, y = 0;
                if (held > step.settle && (step.press.empty() || TargetPoint(state, step.press, x, y)))
                {
                    if (!step.press.empty())
                    {
                        char text[64];
                        std::snprintf(text, sizeof(text), "down %.1f %.1f", x, y);
                        touches = text;
                        up = true;
                        std::snprintf(text, sizeof(text), "@%.1f,%.1f", x, y);
                        run.presses.push_back(step.press + text);
                    }
                    // A step with no press also ends here, with "-" sent for its frame.
                    ++run.stepsDone;
                    held = 0;
                }
            }
            else if (++afterLast > tail)
                touches = "end";
            player.Write(touches);
        }
        run.status = player.Finish();
        // Only unfinished steps set failure, so callers must check status separately.
        if (run.stepsDone < steps.size())
            run.failure = "step " + std::to_string(run.stepsDone) + " (wait for '" + steps[run.stepsDone].waitFor + "', press '" +
                          steps[run.stepsDone].press + "') never came; last state: " + state;
        return run;
    }
}
