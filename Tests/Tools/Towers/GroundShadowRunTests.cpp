// The Flyer's shadow in the player, on a 1/60 s clock: a Flyer of the shipped prefab walks a
// straight road of a map made in code, its body well above the road, and its shadow lies flat on
// the road under the body at every frame while it flies.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/WavesLevelProbe.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kShadowProbe = R"cs(
using System.Collections.Generic;
using System.Globalization;
using VireoEngine;

public class ShadowProbe : Probe
{
    LevelMap map;
    Mob flyer;
    Transform body, shadow;

    static string F(float v) { return v.ToString("F3", CultureInfo.InvariantCulture); }

    void Awake()
    {
        map = new GameObject("Map").AddComponent<LevelMap>();
        map.PrepareHierarchy();
        map.Rules = new LevelState();
        map.Waves = new List<WaveDefinition>();
    }

    protected override void Act(int frame)
    {
        if (frame != 1)
            return;
        PathNode a = new PathNode(new Vector3(0, 0, 0)), b = new PathNode(new Vector3(10, 0, 0));
        map.AddNode(a);
        map.AddNode(b);
        map.AddLink(a, b, 0, false);
        LinkEnd end = map.Links[0].FirstEnd;
        end.BuildLanes();
        map.Links[0].SecondEnd.BuildLanes();
        flyer = ObjectPool.SpawnMob(MobTypes.Flyer);
        MobAttributes attributes = new MobAttributes();
        attributes.speed = 2f;
        flyer.Attributes = attributes;
        flyer.lane = 0;
        flyer.linkEnd = end;
        flyer.waypointIndex = 1;
        flyer.target = end.Lanes[0, 1];
        flyer.CachedTransform.position = end.Lanes[0, 0];
        flyer.FaceTarget();
        body = flyer.transform.Find("Body/Shape");
        shadow = flyer.transform.Find("Shadow");
    }

    protected override string State()
    {
        if (flyer == null || body == null || shadow == null)
            return "waiting " + (flyer != null) + " " + (shadow != null);
        GroundFollower follower = shadow.GetComponent<GroundFollower>();
        Vector3 p = body.position, s = shadow.position;
        return F(flyer.transform.position.x) + " " + F(flyer.transform.position.y) + " " + F(p.x) + " " + F(p.y) + " " + F(p.z) + " " +
               F(s.x) + " " + F(s.y) + " " + F(s.z) + " " + F(shadow.forward.y) + " " +
               (follower != null && follower.followTarget == body) + " " + shadow.renderer.enabled;
    }
}
)cs";

    struct Frame
    {
        double rootX = 0, rootY = 0, bodyX = 0, bodyY = 0, bodyZ = 0, shadowX = 0, shadowY = 0, shadowZ = 0, facing = 0;
        std::string follows, shown;
    };

    Frame Parse(const std::string& state)
    {
        Frame f;
        std::istringstream in(state);
        in >> f.rootX >> f.rootY >> f.bodyX >> f.bodyY >> f.bodyZ >> f.shadowX >> f.shadowY >> f.shadowZ >> f.facing >> f.follows >> f.shown;
        return f;
    }

    TEST(GroundShadowRun, TheFlyersShadowLiesOnTheRoadUnderItsBodyWhileItFlies)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/ShadowProbe.cs", kShadowProbe}},
                               {R"({"name": "Probe", "components": [{"script": "ShadowProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 90, {"--fixed-step", "0.0166666667"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output)) << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_EQ(90u, states.size()) << output;
        const Frame first = Parse(states[2]);
        for (size_t frame = 2; frame < states.size(); ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame) + ": " + states[frame]);
            const Frame f = Parse(states[frame]);
            ASSERT_EQ("True", f.follows);
            EXPECT_EQ("True", f.shown);
            // The road is at height 0: the body flies over a metre up, the shadow lies 0.02 above
            // the road, face up, under the body.
            EXPECT_NEAR(0.0, f.rootY, 1e-3);
            EXPECT_GT(f.bodyY, 1.0);
            EXPECT_NEAR(0.02, f.shadowY, 1e-3);
            EXPECT_NEAR(-1.0, f.facing, 1e-3);
            EXPECT_NEAR(f.bodyX, f.shadowX, 1e-3);
            EXPECT_NEAR(f.bodyZ, f.shadowZ, 1e-3);
        }
        // Speed 2 on the 1/60 s clock: 2.9 along the road (0.5 to 3.4) by the last frame, the shadow with it.
        const Frame last = Parse(states.back());
        EXPECT_GT(last.rootX - first.rootX, 2.0) << states.back();
        EXPECT_GT(last.shadowX - first.shadowX, 2.0) << states.back();
    }
}
