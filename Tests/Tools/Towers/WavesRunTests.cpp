// The waves in the player, on a 1/60 s clock: a level made in code whose first wave has a
// group of two Grunts and a Runner twice (0.5 s start delay, 2 s interval), a group at a
// closed entry, a group of a kind without a prefab and a group without an entry node; its
// second wave (10 s countdown) starts three times. The probe calls the waves as the next-wave
// button does; lanes are random, so every check holds for any draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::Spawn;

    class WavesRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Runs = new towers_test::LevelRuns();
            s_Runs->Build();
        }

        static void TearDownTestSuite()
        {
            delete s_Runs;
            s_Runs = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_Runs->copy.buildStatus) << s_Runs->copy.buildLog;
        }

        // The case's output, states and events; the run's status is checked first.
        static const std::string& Run(const std::string& which, int frames)
        {
            const std::string& output = s_Runs->Output(which, frames);
            EXPECT_EQ(0, s_Runs->statuses[which]) << output;
            EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
            return output;
        }

        static towers_test::LevelRuns* s_Runs;
    };

    towers_test::LevelRuns* WavesRun::s_Runs = nullptr;

    const int kWalkFrames = 2200;

    TEST_F(WavesRun, AGroupSpawnsAfterItsStartDelayThenEveryIntervalOnALaneAtItsEntryAndAClosedEntrySkipsItsGroup)
    {
        const std::string& output = Run("walk", kWalkFrames);
        const std::vector<std::string> states = towers_test::States(output);
        const auto events = towers_test::Events(output);
        std::vector<Spawn> first;
        for (const Spawn& spawn : towers_test::Spawns(states))
        {
            EXPECT_EQ(0, spawn.entry) << spawn.frame;
            EXPECT_TRUE(spawn.onLane) << spawn.frame;
            EXPECT_TRUE(spawn.lane >= 0 && spawn.lane < 4) << spawn.lane;
            if (spawn.wave == 0)
                first.push_back(spawn);
        }
        ASSERT_EQ(6u, first.size()) << output;
        const char* const kinds[] = {"Grunt", "Grunt", "Runner", "Grunt", "Grunt", "Runner"};
        const int start = towers_test::FrameOf(events, "level 0 0");
        // 0.5 s, then 2 s apart, to a frame (the probe sees a spawn in its frame or the next).
        for (size_t i = 0; i < first.size(); ++i)
        {
            EXPECT_EQ(kinds[i], first[i].kind) << i;
            const int expected = i == 0 ? 30 : 120;
            const int gap = first[i].frame - (i == 0 ? start : first[i - 1].frame);
            EXPECT_TRUE(gap >= expected - 1 && gap <= expected + 1) << i << ": " << gap;
        }
        // The tally at the start: six, two of the missing kind and one without an entry, none of
        // the closed entry's five; the two that cannot be placed are written off at once.
        EXPECT_EQ("[9]", towers_test::Field(states[start], "tallies")) << states[start];
        EXPECT_EQ("[7]", towers_test::Field(states[start + 2], "tallies")) << states[start + 2];
        EXPECT_EQ(1, towers_test::CountLines(output, "Wave 0: No mob of the kind Splitter to spawn; it is written off")) << output;
        EXPECT_EQ(1, towers_test::CountLines(output, "Wave 0: The group has no entry node; its mobs are written off")) << output;
        EXPECT_EQ(2, towers_test::CountLines(output, "Wave 0: ")) << output;
    }

    // Each mob walks to the goal, takes one life there and vanishes at the node past it: lives
    // fall by one at a time to 10 - 9, the written-off mobs take none, every start of a wave
    // is cleared once with its own tally, and the level is won once.
    TEST_F(WavesRun, MobsTakeALifeEachAtTheGoalAndVanishAndEveryStartIsClearedOnce)
    {
        const std::string& output = Run("walk", kWalkFrames);
        const std::vector<std::string> states = towers_test::States(output);
        const auto events = towers_test::Events(output);
        ASSERT_EQ(size_t(kWalkFrames), states.size());
        int lives = 10;
        for (const std::string& state : states)
        {
            const int now = std::stoi(towers_test::Field(state, "lives"));
            EXPECT_TRUE(now == lives || now == lives - 1) << state;
            lives = now;
        }
        EXPECT_EQ(1, lives);
        EXPECT_EQ("0", towers_test::Field(states.back(), "listed")) << states.back();
        EXPECT_EQ("0", towers_test::Field(states.back(), "active")) << states.back();
        EXPECT_EQ("[0,0,0,0]", towers_test::Field(states.back(), "tallies")) << states.back();
        // The waves ran from a copy of the map's list.
        EXPECT_EQ("2", towers_test::Field(states.back(), "map")) << states.back();
        for (const char* index : {"0", "1", "2", "3"})
        {
            EXPECT_EQ(1, towers_test::Count(events, std::string("level 0 ") + index)) << index;
            EXPECT_EQ(1, towers_test::Count(events, std::string("level 1 ") + index)) << index;
            EXPECT_EQ(1, towers_test::Count(events, std::string("level 2 ") + index)) << index;
        }
        // Wave 0 is cleared only once its last walking mob is past the goal.
        EXPECT_LT(towers_test::FrameOf(events, "level 2 0"), towers_test::FrameOf(events, "level 1 0"));
        EXPECT_EQ(1, towers_test::Count(events, "mob 2"));
        EXPECT_EQ(0, towers_test::Count(events, "mob 1"));
        EXPECT_EQ(1, towers_test::CountLines(output, "The level is")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "The level is won with 1 of 10 lives and 1 stars")) << output;
    }

    // The first wave's call pays 0, a call while spawning is refused, one at half the countdown
    // pays 25 of 50 and one at its very start 50; rewards 30 and 3 x 5 go to the money too.
    TEST_F(WavesRun, TheEarlyCallPaysForTheCountdownLeftAndEachStartKeepsItsOwnTally)
    {
        const std::string& output = Run("walk", kWalkFrames);
        const std::vector<std::string> states = towers_test::States(output);
        std::vector<std::string> calls;
        int half = -1;
        for (size_t frame = 0; frame < states.size(); ++frame)
        {
            const std::string& state = states[frame];
            for (const char* key : {"call", "busy"})
                if (!towers_test::Field(state, key).empty())
                    calls.push_back(std::string(key) + " " + towers_test::Field(state, key) + " " + towers_test::Field(state, "tallies"));
            if (towers_test::Field(state, "call") == "25")
                half = int(frame);
        }
        EXPECT_EQ((std::vector<std::string>{"call 0 [9]", "busy -1 [7]", "call 25 [0,1]", "call 50 [0,1,1]"}), calls);
        // The countdown before the half call runs down from 1 without a step up.
        ASSERT_GT(half, 300);
        float previous = 1.0f;
        for (int frame = half - 290; frame < half; ++frame)
        {
            const std::string fraction = towers_test::Field(states[frame], "fraction");
            ASSERT_FALSE(fraction.empty()) << states[frame];
            EXPECT_LE(std::stof(fraction), previous) << states[frame];
            previous = std::stof(fraction);
        }
        EXPECT_LT(previous, 0.52f);
        EXPECT_GT(std::stof(towers_test::Field(states[half - 290], "fraction")), 0.95f);
        EXPECT_EQ("4", towers_test::Field(states[5], "total"));
        EXPECT_EQ("320", towers_test::Field(states.back(), "money")) << states.back();
    }

    // An endless wave of two Runners that accelerates (0.2 s, step 0.05, floor 0.05) and grows:
    // the starts spawn 2, 4, 6, 8 and 10 mobs, 0.2, 0.15, 0.1, 0.05 and 0.05 s apart, and the
    // total is -1. Ending the endless waves, as the boss's death does, lets the wave start its
    // repeat count more times, a count of 0 read as 1: once more, 12 mobs, and it leaves the
    // queue.
    TEST_F(WavesRun, AnEndlessWaveTightensAndGrowsEachStartUntilItsEndlessFlagIsCleared)
    {
        const std::string& output = Run("endless", 1500);
        const std::vector<std::string> states = towers_test::States(output);
        std::vector<std::vector<int>> starts(7);
        for (const Spawn& spawn : towers_test::Spawns(states))
            if (spawn.wave < 7)
                starts[size_t(spawn.wave)].push_back(spawn.frame);
        const size_t counts[] = {2, 4, 6, 8, 10, 12};
        const int gaps[] = {12, 9, 6, 3, 3, 3};
        for (size_t i = 0; i < 6; ++i)
        {
            ASSERT_EQ(counts[i], starts[i].size()) << i << "\n" << output;
            const int gap = starts[i].back() - starts[i][starts[i].size() - 2];
            EXPECT_TRUE(gap >= gaps[i] - 1 && gap <= gaps[i] + 1) << i << ": " << gap;
        }
        EXPECT_TRUE(starts[6].empty());
        int ended = -1;
        for (size_t frame = 0; frame < states.size(); ++frame)
            if (states[frame].find(" ended") != std::string::npos)
                ended = int(frame);
        ASSERT_GT(ended, 5) << output;
        for (int frame = 5; frame < ended; ++frame)
            EXPECT_EQ("-1", towers_test::Field(states[size_t(frame)], "total")) << states[size_t(frame)];
        EXPECT_EQ("6", towers_test::Field(states[size_t(ended)], "total")) << states[size_t(ended)];
        EXPECT_EQ("6", towers_test::Field(states.back(), "total")) << states.back();
        EXPECT_EQ("False", towers_test::Field(states.back(), "idle")) << states.back();
        EXPECT_TRUE(towers_test::HasLine(output, "The level is won with 58 of 100 lives and 2 stars")) << output;
    }

    // A route that vanishes its mobs without passing a goal: each mob leaves the level's list as
    // it vanishes and is reported gone once, so the wave is cleared and the level won with all
    // ten lives (3 stars, 2 at difficulty 1).
    TEST_F(WavesRun, MobsVanishingBeforeAnyGoalLeaveTheListAndTheirWaveClears)
    {
        const std::string& output = Run("vanish", 400);
        const std::vector<std::string> states = towers_test::States(output);
        const auto events = towers_test::Events(output);
        ASSERT_EQ(400u, states.size()) << output;
        const std::vector<Spawn> spawns = towers_test::Spawns(states);
        ASSERT_EQ(2u, spawns.size()) << output;
        for (const Spawn& spawn : spawns)
            EXPECT_EQ(5, spawn.entry);
        EXPECT_EQ(1, towers_test::Count(events, "level 1 0"));
        EXPECT_EQ("[0]", towers_test::Field(states.back(), "tallies")) << states.back();
        EXPECT_EQ("0", towers_test::Field(states.back(), "listed")) << states.back();
        EXPECT_EQ("0", towers_test::Field(states.back(), "active")) << states.back();
        EXPECT_TRUE(towers_test::HasLine(output, "The level is won with 10 of 10 lives and 2 stars")) << output;
    }
}
