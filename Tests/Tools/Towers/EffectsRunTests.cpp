// The Towers project's pooled effects played in the headless shell on a fixed 0.02 s clock and
// rendered: a copy of the project with a probe that spawns the shipped effect prefabs at given
// frames. A non-looping effect goes back after its duration + 0.1 s while its particles still
// live, a looping one only after a stop; a reused follower keeps its target; the marker's bolt
// lies flat below height 0.5, spawns its arrival where it lands and goes back once, also when
// its particles end before its travel does; a blast colours its screen region and, once it has
// gone back, the ground shows there again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const double kStep = 0.02;

    // Effects the test does not look at sit behind the camera (z = -30); the blast sits at the
    // origin, on the camera's axis (the dev scene's camera at (0, 10, -10) looks 45 degrees
    // down), so at the screen's centre.
    const char* const kEffectsProbe = R"(using VireoEngine;

public class EffectsProbe : Probe
{
    Effect impact, wake, follower, followerAgain, bolt, boltAgain, boltNew, blast;
    Transform target;

    static string On(Effect e) { return e == null ? "none" : e.gameObject.activeSelf + "/" + e.IsAlive; }

    static string At(Vector3 v) { return v.x.ToString("F3") + "," + v.y.ToString("F3") + "," + v.z.ToString("F3"); }

    static Effect Spawn(EffectTypes kind, Vector3 at)
    {
        Effect e = ObjectPool.SpawnEffect(kind);
        if (e != null)
            e.CachedTransform.position = at;
        return e;
    }

    protected override void Act(int frame)
    {
        if (target != null)
            target.position += new Vector3(0.1f, 0, 0);
        switch (frame)
        {
            case 1:
                Application.CaptureScreenshot("before.png");
                break;
            case 2:
                impact = Spawn(EffectTypes.ImpactGround, new Vector3(-6, 0, -30));
                // The shipped wake plays once; looped here, it stays until stopped.
                wake = Spawn(EffectTypes.WaterWake, new Vector3(6, 0, -30));
                wake.SetLoop(true);
                wake.Restart();
                target = new GameObject("Target").transform;
                target.position = new Vector3(0, 0, -30);
                follower = ObjectPool.SpawnEffect(EffectTypes.DamageOverTime);
                follower.Follow(target);
                break;
            case 5:
                blast = Spawn(EffectTypes.StrikeBlast, Vector3.zero);
                break;
            case 15:
                Application.CaptureScreenshot("blast.png");
                break;
            case 40:
                follower.Stop();
                break;
            case 80:
                wake.Stop();
                break;
            case 100:
                followerAgain = ObjectPool.SpawnEffect(EffectTypes.DamageOverTime);
                break;
            case 120:
                bolt = ObjectPool.SpawnEffect(EffectTypes.MarkerBolt);
                ((TravellingEffect)bolt).Launch(new Vector3(-3, 2, -30), new Vector3(3, 0, -30), 1.0f, EffectTypes.MarkerArrival);
                break;
            case 200:
                Application.CaptureScreenshot("after.png");
                // The bolt that arrived is in its stack once: the first spawn reuses it, the
                // second makes a new one.
                boltAgain = ObjectPool.SpawnEffect(EffectTypes.MarkerBolt);
                boltNew = ObjectPool.SpawnEffect(EffectTypes.MarkerBolt);
                boltNew.CachedTransform.position = new Vector3(0, 5, -30);
                // Its particles end after 1.0 + 0.2 s, its travel after 2.5 s.
                boltAgain.SetLoop(false);
                ((TravellingEffect)boltAgain).Launch(new Vector3(3, 0, -30), new Vector3(3, 2, -30), 2.5f, EffectTypes.MarkerArrival);
                break;
        }
    }

    protected override string State()
    {
        int arrivals = 0;
        string arrivedAt = "none";
        foreach (Object o in FindObjectsOfType(typeof(ParticleEffect)))
        {
            ParticleEffect p = (ParticleEffect)o;
            if (p.EffectType == EffectTypes.MarkerArrival && p.gameObject.activeInHierarchy)
            {
                ++arrivals;
                arrivedAt = At(p.transform.position);
            }
        }
        TravellingEffect b = (boltAgain != null ? boltAgain : bolt) as TravellingEffect;
        Effect f = followerAgain != null ? followerAgain : follower;
        return "impact=" + On(impact) + " wake=" + On(wake) + " blast=" + On(blast) +
               " follower=" + On(f) + " followerSame=" + (followerAgain == null ? "-" : (followerAgain == follower).ToString()) +
               " followerTarget=" + (f != null && f.Target == target) +
               " followerGap=" + (f != null && target != null ? Vector3.Distance(f.transform.position, target.position).ToString("F3") : "-") +
               " bolt=" + (b == null ? "none" : b.gameObject.activeSelf + "/" + b.Travelling + "/" + b.Flattened + "/" + b.transform.position.y.ToString("F3") + "/" + b.IsAlive) +
               " boltAgainSame=" + (boltAgain == null ? "-" : (boltAgain == bolt).ToString()) +
               " boltNewSame=" + (boltNew == null ? "-" : (boltNew == bolt).ToString()) +
               " arrivals=" + arrivals + " arrivedAt=" + arrivedAt;
    }
}
)";

    std::string Value(const std::string& state, const std::string& key)
    {
        std::istringstream tokens(state);
        for (std::string token; tokens >> token;)
            if (token.compare(0, key.size() + 1, key + "=") == 0)
                return token.substr(key.size() + 1);
        return "?";
    }

    // The parts of a value "a/b/c".
    std::vector<std::string> Parts(const std::string& value)
    {
        std::vector<std::string> parts;
        std::istringstream in(value);
        for (std::string part; std::getline(in, part, '/');)
            parts.push_back(part);
        return parts;
    }

    bool Active(const std::string& state, const std::string& key) { return Parts(Value(state, key)).at(0) == "True"; }

    // The first frame from `from` on whose state has the key inactive; -1 when none.
    int FirstInactive(const std::vector<std::string>& states, const std::string& key, size_t from)
    {
        for (size_t f = from; f < states.size(); ++f)
            if (!states[f].empty() && !Active(states[f], key))
                return int(f);
        return -1;
    }

    class EffectsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/EffectsProbe.cs", kEffectsProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "EffectsProbe"}]})"});
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, 340, {"--fixed-step", "0.02", "--render", "1"}, "home",
                                             {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
            s_States = towers_test::States(s_Output);
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            ASSERT_GE(s_States.size(), 330u) << s_Output;
        }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
    };

    ProjectCopy* EffectsRun::s_Copy = nullptr;
    int EffectsRun::s_Status = -1;
    std::string EffectsRun::s_Output;
    std::vector<std::string> EffectsRun::s_States;

    TEST_F(EffectsRun, TheShippedPrefabsPlayWithoutAnErrorLine)
    {
        for (const char* fault : {"OpenGLES error", "Exception", "failed", "has no component", "No object pool"})
            EXPECT_EQ(0, towers_test::CountLines(s_Output, fault)) << fault << "\n" << s_Output;
    }

    // Ground dust of 0.3 s whose particles live 0.8 s goes back 0.4 s after its spawn; ripples
    // set to loop every 0.5 s and living 1.0 s stay until stopped, then go back 0.6 s later. Both
    // still have live particles in the frame before.
    TEST_F(EffectsRun, ANonLoopingEffectGoesBackAfterItsDurationAndALoopingOneOnlyAfterAStop)
    {
        struct Case
        {
            const char* key;
            size_t start;
            double seconds;
        };
        for (const Case& c : {Case{"impact", 2, 0.3 + 0.1}, Case{"wake", 80, 0.5 + 0.1}})
        {
            SCOPED_TRACE(c.key);
            for (size_t f = 2; f <= c.start; ++f)
                EXPECT_TRUE(Active(s_States[f], c.key)) << "frame " << f << ": " << s_States[f];
            const int gone = FirstInactive(s_States, c.key, c.start);
            ASSERT_GT(gone, 0);
            // The effect updates in the frames after its start, one step each.
            const double after = (gone - int(c.start)) * kStep;
            EXPECT_GE(after, c.seconds - 1e-9);
            EXPECT_LE(after, c.seconds + 2 * kStep + 1e-9);
            EXPECT_EQ("True", Parts(Value(s_States[gone - 1], c.key)).at(1)) << "particles live on: " << s_States[gone - 1];
        }
    }

    TEST_F(EffectsRun, AReusedFollowerKeepsItsTarget)
    {
        // The target moves 0.1 a frame; the follower is on it within the frame's step.
        for (size_t f = 4; f < 40; ++f)
            EXPECT_LE(std::atof(Value(s_States[f], "followerGap").c_str()), 0.1001) << "frame " << f << ": " << s_States[f];
        const int gone = FirstInactive(s_States, "follower", 40);
        ASSERT_GT(gone, 40);
        ASSERT_LT(gone, 100);
        // Handed out at frame 100, it is on the target from its first update.
        for (size_t f = 102; f < 140; ++f)
        {
            EXPECT_EQ("True", Value(s_States[f], "followerSame")) << s_States[f];
            EXPECT_EQ("True", Value(s_States[f], "followerTarget")) << s_States[f];
            EXPECT_TRUE(Active(s_States[f], "follower")) << s_States[f];
            EXPECT_LE(std::atof(Value(s_States[f], "followerGap").c_str()), 0.1001) << "frame " << f << ": " << s_States[f];
        }
    }

    // The bolt: active/travelling/flattened/height/alive. The second travel outlasts its
    // particles, which end 1.2 s after its spawn.
    TEST_F(EffectsRun, ATravellingEffectLiesFlatLowSpawnsItsArrivalWhereItLandsAndGoesBackOnce)
    {
        struct Travel
        {
            size_t launch;
            double seconds;
            const char* landing;
        };
        int flatFrames = 0, uprightFrames = 0, deadFrames = 0;
        for (const Travel& t : {Travel{120, 1.0, "3.000,0.000,-30.000"}, Travel{200, 2.5, "3.000,2.000,-30.000"}})
        {
            SCOPED_TRACE(t.launch);
            int landed = -1;
            for (size_t f = t.launch + 1; f < s_States.size() && landed < 0; ++f)
            {
                const std::vector<std::string> bolt = Parts(Value(s_States[f], "bolt"));
                ASSERT_EQ(5u, bolt.size()) << s_States[f];
                deadFrames += bolt[4] == "False" ? 1 : 0;
                if (bolt[0] == "False")
                {
                    landed = int(f);
                    break;
                }
                EXPECT_EQ("True", bolt[1]) << "travelling until it lands, frame " << f;
                // The mode follows the height the bolt had when its frame began: one step of
                // travel (at most 0.04 here) of slack.
                const double height = std::atof(bolt[3].c_str());
                if (height < 0.5 - 0.05)
                {
                    EXPECT_EQ("True", bolt[2]) << "flat at height " << height << ", frame " << f;
                    ++flatFrames;
                }
                else if (height > 0.5 + 0.05)
                {
                    EXPECT_EQ("False", bolt[2]) << "upright at height " << height << ", frame " << f;
                    ++uprightFrames;
                }
                EXPECT_EQ("0", Value(s_States[f], "arrivals")) << "frame " << f;
            }
            ASSERT_GT(landed, 0);
            const double after = (landed - int(t.launch)) * kStep;
            EXPECT_GE(after, t.seconds - 1e-9);
            // One update more where the steps' sum falls short of the travel time.
            EXPECT_LE(after, t.seconds + 3 * kStep + 1e-9);
            EXPECT_EQ("1", Value(s_States[landed], "arrivals")) << s_States[landed];
            EXPECT_EQ(t.landing, Value(s_States[landed], "arrivedAt")) << s_States[landed];
        }
        EXPECT_GT(flatFrames, 10);
        EXPECT_GT(uprightFrames, 10);
        EXPECT_GT(deadFrames, 10) << "the second bolt travels on without particles";
        EXPECT_EQ("True", Value(s_States[201], "boltAgainSame")) << s_States[201];
        EXPECT_EQ("False", Value(s_States[201], "boltNewSame")) << s_States[201];
    }

    TEST_F(EffectsRun, ABlastColoursItsScreenRegionAndTheGroundShowsAgainOnceItHasGoneBack)
    {
        const std::string documents = towers_test::Documents(*s_Copy, "home");
        vireo_test::ScreenshotImage before, blast, after;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/before.png", before)) << s_Output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/blast.png", blast)) << s_Output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/after.png", after)) << s_Output;
        EXPECT_TRUE(Active(s_States[15], "blast")) << s_States[15];
        EXPECT_FALSE(Active(s_States[200], "blast")) << s_States[200];

        // The mean colour of the centre square, a tenth of the width on a side.
        auto mean = [](const vireo_test::ScreenshotImage& image, int channel) {
            const int side = image.width / 10, x0 = image.width / 2 - side / 2, y0 = image.height / 2 - side / 2;
            double sum = 0.0;
            for (int y = y0; y < y0 + side; ++y)
                for (int x = x0; x < x0 + side; ++x)
                    sum += image.At(x, y)[channel];
            return sum / (side * side);
        };
        // The ground's own colour, far from the blast.
        const unsigned char* ground = before.AtViewport(0.5, 0.1);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(ground[c], mean(before, c), 3.0) << "ground before, channel " << c;
            EXPECT_NEAR(ground[c], mean(after, c), 3.0) << "ground after, channel " << c;
        }
        // Fire adds red and green to the green ground.
        EXPECT_GT(mean(blast, 0), ground[0] + 60.0);
        EXPECT_GT(mean(blast, 1), ground[1] + 20.0);
    }
}
