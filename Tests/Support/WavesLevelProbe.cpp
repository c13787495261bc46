// The wave and level-controller runs' log readers, declared in Tests/Tools/Towers/WavesLevelProbe.h.
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace towers_test
{
    // The index in states is the frame number. "spawn Mite wave 2 lane -1 entry 0 onLane True" in
    // element 5 gives 5, 2, -1, 0, Mite, true.
    std::vector<Spawn> Spawns(const std::vector<std::string>& states)
    {
        std::vector<Spawn> spawns;
        const std::regex spawn(R"(spawn (\w+) wave (\d+) lane (-?\d+) entry (-?\d+) onLane (\w+))");
        for (size_t frame = 0; frame < states.size(); ++frame)
            for (std::sregex_iterator m(states[frame].begin(), states[frame].end(), spawn), end; m != end; ++m)
                spawns.push_back({int(frame), std::stoi((*m)[2].str()), std::stoi((*m)[3].str()), std::stoi((*m)[4].str()),
                                  (*m)[1].str(), (*m)[5].str() == "True"});
        return spawns;
    }

    // The whole line has to match, so a log line with text before "event" is passed over. "event
    // 12 wave start" gives 12 and "wave start"; a log without events gives an empty list.
    std::vector<std::pair<int, std::string>> Events(const std::string& output)
    {
        std::vector<std::pair<int, std::string>> events;
        std::istringstream lines(output);
        const std::regex event(R"(^event (\d+) (.*)$)");
        for (std::string line; std::getline(lines, line);)
        {
            std::smatch m;
            if (std::regex_match(line, m, event))
                events.push_back({std::stoi(m[1].str()), m[2].str()});
        }
        return events;
    }
}
