// The animator level (Tools/DataBuilder/Scripting/AnimatorLevel.h) played by the real player
// program, headless: the rig's Animator plays state A, whose clip turns Bone1 and drives the
// parameter Speed, crosses to state B once Speed passed 0.5, and B moves Bone2. The level's
// script logs the bones after the animators of every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/BuiltLevelRun.h"
#include "Tools/DataBuilder/Scripting/AnimatorLevel.h"

namespace
{
    struct Frame
    {
        int frame = 0;
        double dt = 0, degrees = 0, x = 0;
        int frameCount = -1;
    };
    struct HumanFrame
    {
        int frame = 0;
        double ankle[4][3] = {};
        int baseLayerCalls = 0, otherCalls = 0;
    };
    struct RootFrame
    {
        int frame = 0;
        double plain = 0, body = 0, script = 0, physics = 0;
        int moves = 0, fixedSteps = 0;
        double fixedDelta = 0;
    };

    // What the rig must show: the state machine of the level stepped by the logged times.
    struct Expected
    {
        double degrees, x;
        bool inTransition, inB;
    };

    std::vector<Expected> Model(const std::vector<Frame>& frames)
    {
        std::vector<Expected> out;
        double tA = 0, tB = 0, transition = 0, speed = 0;
        bool inTransition = false, inB = false;
        double degrees = 0, x = 0;
        for (const Frame& f : frames)
        {
            if (f.dt > 0)
            {
                double blend = 0;
                if (!inB)
                {
                    tA += f.dt;
                    const bool was = inTransition;
                    if (!inTransition && speed > kAnimatorSpeedThreshold)
                    {
                        inTransition = true;
                        transition = 0;
                        tB = 0;
                    }
                    if (was)
                        transition += f.dt / (kAnimatorTransition * 1.0);
                    if (inTransition)
                        tB += f.dt;
                    blend = std::min(1.0, std::max(0.0, transition));
                    if (inTransition && transition >= 1.0)
                    {
                        inTransition = false;
                        inB = true;
                        blend = 0;
                    }
                }
                else
                    tB += f.dt;
                const double a = 90.0 * std::min(1.0, tA) * 3.14159265358979 / 180.0;
                const double xB = std::min(1.0, tB);
                if (inB)
                    x = xB, speed = 0;  // B drives no channel of Bone1: it holds
                else
                {
                    const double qz = (1 - blend) * std::sin(a / 2), qw = (1 - blend) * std::cos(a / 2) + blend;
                    degrees = 2 * std::atan2(qz, qw) * 180.0 / 3.14159265358979;
                    x = blend * xB;
                    speed = (1 - blend) * std::min(1.0, tA);
                }
            }
            out.push_back({degrees, x, inTransition, inB});
        }
        return out;
    }

    class AnimatorRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Folder = new ScopedTestFolder();
            const vireo_test::BuiltLevelRun run = vireo_test::RunBuiltLevel(*s_Folder, "animator", "none.png");
            s_BuilderStatus = run.builderStatus;
            s_BuilderOutput = run.builderLog;
            s_Status = run.status;
            s_Output = run.output;
            std::stringstream lines(s_Output);
            std::string line;
            while (std::getline(lines, line))
            {
                Frame f;
                if (std::sscanf(line.c_str(), "anim %d %lf %lf %lf %d", &f.frame, &f.dt, &f.degrees, &f.x, &f.frameCount) >= 4)
                    s_Frames.push_back(f);
                int frame = 0;
                double degrees = 0;
                if (std::sscanf(line.c_str(), "cull %d %lf", &frame, &degrees) == 2)
                    s_Culled.push_back({frame, degrees});
                if (std::sscanf(line.c_str(), "turn %d", &frame) == 1)
                    s_TurnFrame = frame;
                RootFrame r;
                if (std::sscanf(line.c_str(), "root %d %lf %lf %lf %lf %d %d %lf", &r.frame, &r.plain, &r.body, &r.script, &r.physics, &r.moves,
                                &r.fixedSteps, &r.fixedDelta) == 8)
                    s_Roots.push_back(r);
                HumanFrame h;
                double (&a)[4][3] = h.ankle;
                if (std::sscanf(line.c_str(), "human %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %d %d", &h.frame, &a[0][0], &a[0][1],
                                &a[0][2], &a[1][0], &a[1][1], &a[1][2], &a[2][0], &a[2][1], &a[2][2], &a[3][0], &a[3][1], &a[3][2],
                                &h.baseLayerCalls, &h.otherCalls) == 15)
                    s_Humans.push_back(h);
            }
        }
        static void TearDownTestSuite()
        {
            delete s_Folder;
            s_Folder = nullptr;
            s_Frames.clear();
            s_Roots.clear();
            s_Humans.clear();
            s_Culled.clear();
        }

        static ScopedTestFolder* s_Folder;
        static int s_BuilderStatus;
        static std::string s_BuilderOutput;
        static int s_Status;
        static std::string s_Output;
        static std::vector<Frame> s_Frames;
        static std::vector<RootFrame> s_Roots;
        static std::vector<HumanFrame> s_Humans;
        static std::vector<std::pair<int, double>> s_Culled;
        static int s_TurnFrame;
    };
    ScopedTestFolder* AnimatorRun::s_Folder = nullptr;
    int AnimatorRun::s_BuilderStatus = -1;
    std::string AnimatorRun::s_BuilderOutput;
    int AnimatorRun::s_Status = -1;
    std::string AnimatorRun::s_Output;
    std::vector<Frame> AnimatorRun::s_Frames;
    std::vector<RootFrame> AnimatorRun::s_Roots;
    std::vector<HumanFrame> AnimatorRun::s_Humans;
    std::vector<std::pair<int, double>> AnimatorRun::s_Culled;
    int AnimatorRun::s_TurnFrame = -1;
}

TEST_F(AnimatorRun, ThePlayerRunsTheLevelToItsEndWithoutErrors)
{
    ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
    EXPECT_EQ(0, s_Status) << s_Output;
    ASSERT_FALSE(s_Frames.empty()) << s_Output;
    EXPECT_EQ(std::string::npos, s_Output.find("anim bones missing"));
    EXPECT_EQ(std::string::npos, s_Output.find("could not be loaded")) << s_Output;
    EXPECT_EQ(std::string::npos, s_Output.find("cannot find Transform")) << s_Output;
}

TEST_F(AnimatorRun, Bone1TurnsWithStateATimeUntilSpeedPassesHalf)
{
    ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
    ASSERT_FALSE(s_Frames.empty()) << s_Output;
    const std::vector<Expected> expected = Model(s_Frames);
    double t = 0;
    int checked = 0;
    for (size_t i = 0; i < s_Frames.size() && !expected[i].inTransition && !expected[i].inB; ++i)
    {
        t += s_Frames[i].dt;
        EXPECT_NEAR(90.0 * std::min(1.0, t), s_Frames[i].degrees, 0.5) << "frame " << s_Frames[i].frame << " at " << t;
        EXPECT_NEAR(0.0, s_Frames[i].x, 1e-4) << "frame " << s_Frames[i].frame;
        ++checked;
    }
    ASSERT_GT(checked, 3);
    // The last frame of A alone is the one whose Speed passed 0.5 (Speed runs with A's time).
    EXPECT_GT(s_Frames[size_t(checked) - 1].degrees, 90.0 * kAnimatorSpeedThreshold - 0.5);
    EXPECT_LT(s_Frames[size_t(checked) - 2].degrees, 90.0 * kAnimatorSpeedThreshold + 0.5) << "A ran past Speed 0.5 without a transition";
}

TEST_F(AnimatorRun, TheTransitionStartsAtTheNextEvaluationAndHandsOverToB)
{
    ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
    ASSERT_FALSE(s_Frames.empty()) << s_Output;
    const std::vector<Expected> expected = Model(s_Frames);
    bool sawTransition = false, sawB = false;
    double transitionStart = -1, transitionEnd = -1, t = 0;
    // The frames in which the transition was first and last seen: the measured length is off by
    // at most their lengths.
    double startFrame = 0, endFrame = 0;
    for (size_t i = 0; i < s_Frames.size(); ++i)
    {
        t += s_Frames[i].dt;
        EXPECT_NEAR(expected[i].degrees, s_Frames[i].degrees, 0.5) << "frame " << s_Frames[i].frame;
        EXPECT_NEAR(expected[i].x, s_Frames[i].x, 2e-3) << "frame " << s_Frames[i].frame;
        if (expected[i].inTransition && transitionStart < 0)
        {
            transitionStart = t;
            startFrame = s_Frames[i].dt;
        }
        if (expected[i].inB && transitionEnd < 0)
        {
            transitionEnd = t;
            endFrame = s_Frames[i].dt;
        }
        sawTransition = sawTransition || expected[i].inTransition;
        sawB = sawB || expected[i].inB;
    }
    ASSERT_TRUE(sawTransition) << "the run ended before Speed passed 0.5";
    ASSERT_TRUE(sawB) << "the run ended inside the transition";
    EXPECT_GT(transitionStart, 0.5);
    // The crossfade lasts a quarter of A's one second, give or take the frames it was seen
    // starting and ending in (a busy machine stretches a frame past the usual 0.05).
    EXPECT_NEAR(kAnimatorTransition, transitionEnd - transitionStart, std::max(0.05, startFrame + endFrame));
    // B alone: Bone1 holds the pose of the transition's last frame and Bone2 moves along x.
    EXPECT_NEAR(expected.back().degrees, s_Frames.back().degrees, 0.5);
    EXPECT_GT(s_Frames.back().degrees, 1.0);
    EXPECT_GT(s_Frames.back().x, 0.3);
}

TEST_F(AnimatorRun, RootMotionWalksOneMetreASecondThroughTransformBodyAndFixedSteps)
{
    ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
    ASSERT_EQ(s_Frames.size(), s_Roots.size()) << s_Output;
    ASSERT_FALSE(s_Roots.empty());
    EXPECT_EQ(std::string::npos, s_Output.find("anim no managed animator")) << "GetComponent<Animator>() answers the managed class";
    double t = 0;
    int evaluations = 0;
    for (size_t i = 0; i < s_Roots.size(); ++i)
    {
        const RootFrame& r = s_Roots[i];
        t += s_Frames[i].dt;
        evaluations += s_Frames[i].dt > 0 ? 1 : 0;
        // The frame update moves the plain rig by the time played so far; the kinematic body
        // takes the same motion and the next simulation step carries its transform there: it
        // stands where the plain rig stood before the last frame that ran a fixed step. (Frames
        // without one come only while less than a fixed step of time has gathered, but the frame
        // before them may have been long, so no bound in fixed steps holds on a busy machine.)
        EXPECT_NEAR(t, r.plain, 0.01 * t + 1e-4) << "frame " << r.frame;
        if (i > 0)
        {
            EXPECT_LE(r.body, r.plain + 1e-4) << "frame " << r.frame;
            size_t stepped = i;
            while (stepped > 0 && s_Roots[stepped].fixedSteps == s_Roots[stepped - 1].fixedSteps)
                --stepped;
            if (stepped > 0)
                EXPECT_GE(r.body, s_Roots[stepped - 1].plain - 1e-4) << "frame " << r.frame;
        }
        // A script that takes OnAnimatorMove gets one call per evaluation and is not moved.
        EXPECT_EQ(evaluations, r.moves) << "frame " << r.frame;
        EXPECT_NEAR(0.0, r.script, 1e-6) << "frame " << r.frame;
        // The fixed-step rig walks by the fixed steps.
        EXPECT_NEAR(r.fixedSteps * r.fixedDelta, r.physics, 0.01 * t + 1e-4) << "frame " << r.frame;
    }
    EXPECT_GE(t, 3.0) << "three seconds, across two loop crossings";
    EXPECT_GT(s_Roots.back().body, 2.9);
}

TEST_F(AnimatorRun, AScriptSamplesItsOwnClipOntoAChildWithoutAnAnimationComponent)
{
    ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
    const size_t at = s_Output.find("sample ");
    ASSERT_NE(std::string::npos, at) << s_Output;
    EXPECT_NEAR(0.5, std::atof(s_Output.c_str() + at + 7), 1e-4) << "the clip's value at 0.25 s";
}

TEST_F(AnimatorRun, ACulledRigHoldsItsBonesUntilTheCameraTurnsToItAndThenDrawsTheCurrentPose)
{
    ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
    ASSERT_GT(s_TurnFrame, 0) << s_Output;
    ASSERT_FALSE(s_Culled.empty()) << s_Output;
    bool sawTurn = false;
    for (const auto& c : s_Culled)
    {
        if (c.first < s_TurnFrame)
        {
            EXPECT_NEAR(0.0, c.second, 1e-4) << "frame " << c.first << ": culled, the bones hold";
        }
        if (c.first != s_TurnFrame)
            continue;
        sawTurn = true;
        // The rig came into view inside this frame's culling and evaluated before the drawing:
        // its state ran with the visible rig's, and its first visible evaluation steps once more.
        const Frame* frame = nullptr;
        for (const Frame& f : s_Frames)
            if (f.frameCount == c.first)
                frame = &f;
        ASSERT_NE(nullptr, frame);
        EXPECT_GT(c.second, 10.0);
        EXPECT_NEAR(frame->degrees + 90.0 * frame->dt, c.second, 0.5) << "frame " << c.first;
    }
    EXPECT_TRUE(sawTurn);
}

TEST_F(AnimatorRun, FootIKLandsTheHumanoidsLeftAnkleOnOnePointWithEitherClipAndOnTwoWithout)
{
    ASSERT_EQ(0, s_BuilderStatus) << s_BuilderOutput;
    ASSERT_EQ(s_Frames.size(), s_Humans.size()) << s_Output;
    int evaluations = 0;
    for (size_t i = 0; i < s_Humans.size(); ++i)
    {
        const HumanFrame& h = s_Humans[i];
        evaluations += s_Frames[i].dt > 0 ? 1 : 0;
        if (evaluations == 0)
            continue;
        double apart = 0, ikApart = 0;
        for (int c = 0; c < 3; ++c)
        {
            ikApart = std::max(ikApart, std::fabs(h.ankle[0][c] - h.ankle[1][c]));
            apart += (h.ankle[2][c] - h.ankle[3][c]) * (h.ankle[2][c] - h.ankle[3][c]);
        }
        EXPECT_LT(ikApart, 1e-3) << "frame " << h.frame << ": under foot IK both clips put the ankle on the goal";
        EXPECT_GT(std::sqrt(apart), 0.02) << "frame " << h.frame << ": without it the knees place the ankle";
        // The goal of the clips' left foot: the ankle a foot's length behind it.
        EXPECT_NEAR(-0.2, h.ankle[0][0], 1e-3) << "frame " << h.frame;
        EXPECT_NEAR(0.25, h.ankle[0][1], 1e-3) << "frame " << h.frame;
        EXPECT_NEAR(0.15, h.ankle[0][2], 1e-3) << "frame " << h.frame;
        // The IK layer's callback reaches its script once a frame, for layer 0 only.
        EXPECT_EQ(evaluations, h.baseLayerCalls) << "frame " << h.frame;
        EXPECT_EQ(0, h.otherCalls) << "frame " << h.frame;
    }
    EXPECT_GT(evaluations, 10);
}
