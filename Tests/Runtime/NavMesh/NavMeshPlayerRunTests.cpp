// The navigation levels written by the data builder and played by the player loop, each run a
// separate process of the navigation shell: agents sent by SetDestination between frames walk
// around the wall, cross the link, pass the door together and follow the terrain's heights,
// and a paused player leaves them where they are.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tools/DataBuilder/NavMeshLevel.h"

namespace
{
    struct Position
    {
        float x, y, z;
    };

    struct PlayerRun
    {
        // Stays at -1 when the level could not be written and the player never ran, so checking
        // for 0 covers that case as well.
        int status = -1;
        std::vector<std::string> lines;
        // Per agent, the transform after every frame.
        std::map<std::string, std::vector<Position>> track;

        // Compares whole lines, so "sent Crowd 1 1" cannot be satisfied by a longer line that
        // contains it.
        bool Has(const std::string& line) const
        {
            for (const std::string& l : lines)
                if (l == line)
                    return true;
            return false;
        }
    };

    class NavMeshPlayerRun : public ::testing::Test
    {
    protected:
        // The levels are written once and shared by all runs. A failed write is kept as a status
        // instead of asserted here, so only the tests that need that level fail.
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            for (const char* kind : { "walled", "terrain" })
            {
                const std::string bundle = s_Folder->Path() + "/" + kind;
                s_WriteStatus[kind] =
                    RunProgram({ VIREO_NAVMESH_PLAYER, "write-data", bundle, kind }, Environment(), s_Folder->Path() + "/write.txt");
            }
        }
        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
        }
        static EnvironmentChanges Environment()
        {
            // Static because the returned list takes a bare pointer to its characters, which must
            // stay valid after the function returns.
            static std::string home;
            home = s_Folder->Path() + "/home";
            return { { "HOME", home.c_str() }, { "SDL_VIDEODRIVER", nullptr }, { "DISPLAY", nullptr }, { "WAYLAND_DISPLAY", nullptr } };
        }
        // Runs the player once and reads its output afterwards. Each run writes to the same file,
        // so the output has to be read before the next call.
        static PlayerRun Play(const std::string& kind, std::vector<std::string> options)
        {
            PlayerRun run;
            if (s_WriteStatus[kind] != 0)
                return run;
            std::vector<std::string> args = { VIREO_NAVMESH_PLAYER, "run", s_Folder->Path() + "/" + kind };
            args.insert(args.end(), options.begin(), options.end());
            const std::string out = s_Folder->Path() + "/run.txt";
            run.status = RunProgram(args, Environment(), out);
            std::stringstream text(ReadFile(out));
            std::string line;
            while (std::getline(text, line))
            {
                run.lines.push_back(line);
                if (line.compare(0, 3, "at ") != 0)
                    continue;
                // "at <frame> <name, maybe two words> <x> <y> <z>"
                std::vector<std::string> words;
                std::stringstream split(line);
                for (std::string w; split >> w;)
                    words.push_back(w);
                // A record has at least six words: "at", the frame, a name of one word and three
                // coordinates.
                if (words.size() < 6)
                    continue;
                std::string name = words[2];
                // Joins the words between the first name word and the three coordinates. In "at 5
                // Crowd 0 20.5 0 3" there are 7 words; i = 3 adds "0", and i = 4 ends the loop
                // because 4 + 3 is not below 7.
                for (size_t i = 3; i + 3 < words.size(); ++i)
                    name += " " + words[i];
                const size_t n = words.size();
                run.track[name].push_back({ std::stof(words[n - 3]), std::stof(words[n - 2]), std::stof(words[n - 1]) });
            }
            return run;
        }
        // The first frame from which the agent stays within 0.05 of the goal.
        static int ArrivalFrame(const std::vector<Position>& track, const float* goal)
        {
            int arrived = -1;
            for (size_t f = 0; f < track.size(); ++f)
            {
                const float dx = track[f].x - goal[0], dz = track[f].z - goal[2];
                // Squared distance on the ground plane, against 0.05 squared.
                if (dx * dx + dz * dz < 0.0025f)
                {
                    if (arrived < 0)
                        arrived = (int)f;
                }
                else
                    arrived = -1;
            }
            return arrived;
        }
        // Tests the four points 0.001 away from the position diagonally and says yes only if all
        // of them lie in blocked cells. An agent sliding along a wall may stand exactly on the
        // edge: at x = 5.0005, with cell 4 free and cell 5 blocked, the point at 4.9995 is free
        // and the answer is no. Points outside the grid count as not blocked.
        static bool InBlockedCell(const NavMeshGrid& grid, const Position& p)
        {
            const float e = 1e-3f;
            for (float dx : { -e, e })
                for (float dz : { -e, e })
                {
                    const int x = (int)std::floor(p.x + dx), z = (int)std::floor(p.z + dz);
                    if (x < 0 || z < 0 || x >= grid.width || z >= grid.depth || grid.IsFree(x, z))
                        return false;
                }
            return true;
        }

        static ScopedTestFolder* s_Folder;
        static std::map<std::string, int> s_WriteStatus;
    };

    ScopedTestFolder* NavMeshPlayerRun::s_Folder = nullptr;
    std::map<std::string, int> NavMeshPlayerRun::s_WriteStatus;
}

TEST_F(NavMeshPlayerRun, TheWalkerGoesAroundTheWallAcrossTheLinkAndStopsBehindIt)
{
    ASSERT_EQ(0, s_WriteStatus["walled"]);
    const PlayerRun run = Play("walled", { "--frames", "700", "--send-at", "5", "walker" });
    ASSERT_EQ(0, run.status);
    EXPECT_TRUE(run.Has("adopted 4")) << "the manager adopts the level's 2 × 2 tiles";
    EXPECT_TRUE(run.Has("sent Walker 1"));
    EXPECT_TRUE(run.Has("done"));
    // A missing agent makes at() throw, which fails the test instead of giving an empty track.
    const std::vector<Position>& walker = run.track.at("Walker");
    ASSERT_EQ(700u, walker.size());
    const NavMeshGrid grid = NavigationLevelGrid();
    bool onLink = false, throughDoor = false;
    for (size_t f = 0; f < walker.size(); ++f)
    {
        const Position& p = walker[f];
        // Row 8 is exempt here because the link leads the walker over its blocked cells; the flag
        // below checks that it crosses in the right place.
        EXPECT_FALSE(InBlockedCell(grid, p) && !(p.z > 8 && p.z < 9)) << "frame " << f << " at " << p.x << ", " << p.z;
        // The trench row z = 8 is only crossed on the link.
        onLink = onLink || (p.z > 8.05f && p.z < 8.95f && std::fabs(p.x - 4.5f) < 0.05f);
        // The door is the cell at x 30 to 31; a margin of 0.1 on each side in z catches a walker
        // that passes it quickly.
        throughDoor = throughDoor || (p.z > 17.9f && p.z < 19.1f && p.x > 30 && p.x <= 31);
    }
    EXPECT_TRUE(onLink);
    EXPECT_TRUE(throughDoor);
    // At the goal by frame 650 (it arrives about frame 570), standing still.
    const int arrived = ArrivalFrame(walker, kNavLevelWalkerGoal);
    EXPECT_GE(arrived, 0);
    EXPECT_LE(arrived, 650);
    // Tighter than the 0.05 that counts as arrival: it must end on the goal and not just near it.
    EXPECT_NEAR(kNavLevelWalkerGoal[0], walker[699].x, 1e-3f);
    EXPECT_NEAR(kNavLevelWalkerGoal[2], walker[699].z, 1e-3f);
    // Nineteen frames apart, with no drift in between.
    EXPECT_FLOAT_EQ(walker[699].x, walker[680].x);
    EXPECT_FLOAT_EQ(walker[699].z, walker[680].z);
    // The others were never sent.
    EXPECT_FLOAT_EQ(20.5f, run.track.at("Crowd 0").back().x);
}

TEST_F(NavMeshPlayerRun, APausedPlayerLeavesTheSentWalkerWhereItStands)
{
    ASSERT_EQ(0, s_WriteStatus["walled"]);
    // The pause at frame 3 comes before the send at frame 5, so the destination is given to a
    // player that is already paused.
    const PlayerRun run = Play("walled", { "--frames", "200", "--pause-at", "3", "--send-at", "5", "walker" });
    ASSERT_EQ(0, run.status);
    // The paused player still accepts the destination; it just does not move the agent.
    EXPECT_TRUE(run.Has("sent Walker 1"));
    const std::vector<Position>& walker = run.track.at("Walker");
    ASSERT_EQ(200u, walker.size());
    EXPECT_FLOAT_EQ(kNavLevelWalkerStart[0], walker.back().x);
    EXPECT_FLOAT_EQ(kNavLevelWalkerStart[2], walker.back().z);
}

TEST_F(NavMeshPlayerRun, TenAgentsThroughOneDoorAllReachTheirGoals)
{
    ASSERT_EQ(0, s_WriteStatus["walled"]);
    const PlayerRun run = Play("walled", { "--frames", "700", "--send-at", "5", "crowd" });
    ASSERT_EQ(0, run.status);
    const NavMeshGrid grid = NavigationLevelGrid();
    for (int i = 0; i < kNavLevelAgentCount - 1; ++i)
    {
        const std::string name = "Crowd " + std::to_string(i);
        EXPECT_TRUE(run.Has("sent " + name + " 1"));
        const std::vector<Position>& track = run.track.at(name);
        for (size_t f = 0; f < track.size(); ++f)
            ASSERT_FALSE(InBlockedCell(grid, track[f])) << name << " frame " << f;
        float goal[3];
        NavLevelCrowdGoal(i, goal);
        // They arrive by about frame 425.
        const int arrived = ArrivalFrame(track, goal);
        EXPECT_GE(arrived, 0) << name;
        // Leaves room above the usual arrival for agents that have to wait at the door.
        EXPECT_LE(arrived, 600) << name;
    }
}

TEST_F(NavMeshPlayerRun, TheClimbersHeightFollowsTheGentleHill)
{
    ASSERT_EQ(0, s_WriteStatus["terrain"]);
    const PlayerRun run = Play("terrain", { "--frames", "450", "--send-at", "5", "climber" });
    ASSERT_EQ(0, run.status);
    EXPECT_TRUE(run.Has("adopted 4"));
    const std::vector<Position>& climber = run.track.at("Climber");
    ASSERT_EQ(450u, climber.size());
    float highest = 0;
    for (size_t f = 0; f < climber.size(); ++f)
    {
        const Position& p = climber[f];
        // Checked in each frame, including those before the climber is sent off, so it has to
        // stand on the terrain from the start.
        EXPECT_NEAR(NavTerrainHillHeightAt(p.x, p.z), p.y, 0.02f) << "frame " << f << " at x " << p.x;
        highest = std::fmax(highest, p.y);
    }
    // Needed beside the check above, which a climber that stayed on flat ground would pass as
    // well.
    EXPECT_GT(highest, 1.2f) << "it went over the top";
    EXPECT_GE(ArrivalFrame(climber, kNavTerrainClimberGoal), 0);
}
