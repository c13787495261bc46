// NavMeshAgent components on game objects with the real classes, the navigation manager's
// crowd and the settings that hand it a mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NavMesh/Library/NavGeometry.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Tests/Runtime/NavMesh/NavTestSupport.h"
#include "Tests/Support/EngineClassModel.h"
#include "Tests/Support/ObjectBytes.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // Tests may make agents before or after Adopt, and the two orders take different paths. An
    // agent made first is listed and gets its place when a mesh is adopted; one made afterwards is
    // placed while its component is being added.
    class NavMeshAgentTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // gtest calls this again on a repeated run, while the class model belongs to the
            // process, so the flag lets it start once.
            static bool started = false;
            if (!started)
            {
                started = true;
                StartEngineClassModel([] {}, [] { Object::RunClassInitializers(); });
            }
        }
        void TearDown() override
        {
            // Agents go while the mesh and the settings still exist. After them the settings let
            // go of the mesh, and the mesh itself is destroyed last.
            for (GameObject* go : m_Objects)
                DestroyObjectHighLevel(go);
            m_Objects.clear();
            if (m_Settings != nullptr)
            {
                // Handing over null takes the same road as adoption: the pointer is set, then an
                // awake in the threaded-load mode passes it to the manager. Without it the manager
                // would keep a tile set whose mesh is destroyed a few lines below.
                m_Settings->SetNavMesh(nullptr);
                m_Settings->AwakeAfterLoad(kDidLoadThreaded);
                Object::DestroyObject(m_Settings);
            }
            if (m_Mesh != nullptr)
                Object::DestroyObject(m_Mesh);
            m_Settings = nullptr;
            m_Mesh = nullptr;
        }
        // Builds a mesh from the grid and gives it to the manager through a settings object. The
        // order matters: the data must be in the mesh before its awake, and the mesh must be awake
        // before the settings pass it on. The fixture holds a single mesh and settings pair, so
        // call this at most once in a test.
        void Adopt(const NavMeshGrid& grid)
        {
            m_Mesh = static_cast<NavMesh*>(Object::CreateObjectOfClass(ClassID_NavMesh, 0, kMemBaseObject, kCreateObjectDefault));
            const std::vector<unsigned char> blob = BuildNavMeshTileSet(grid);
            m_Mesh->SetMeshData(std::vector<UInt8>(blob.begin(), blob.end()));
            m_Mesh->AwakeAfterLoad(kDidLoadThreaded);
            m_Settings = static_cast<NavMeshSettings*>(Object::CreateObjectOfClass(ClassID_NavMeshSettings, 0, kMemBaseObject, kCreateObjectDefault));
            m_Settings->SetNavMesh(m_Mesh);
            m_Settings->AwakeAfterLoad(kDidLoadThreaded);
        }
        // The transform is positioned before the component is added, because adding it already
        // tries to place the agent on the mesh. Positioned afterwards, the agent would first be
        // placed, or refused, at the wrong spot. TearDown destroys the object.
        NavMeshAgent* MakeAgent(const Vector3f& at, const char* name = "Agent")
        {
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            m_Objects.push_back(go);
            go->QueryComponent<Transform>()->SetPosition(at);
            return static_cast<NavMeshAgent*>(AddComponent(*go, ClassID_NavMeshAgent));
        }
        // Does by hand what a running frame does for navigation: the crowd moves its members
        // first, then each agent takes over the result. In the other order the transforms would
        // lag one step behind. With the default dt, Step(30) is one second.
        static void Step(int frames, float dt = 1.0f / 30)
        {
            NavMeshManager* manager = GetNavMeshManager();
            for (int i = 0; i < frames; ++i)
            {
                manager->GetCrowd()->Update(dt, nullptr, nullptr);
                // Agents that found no place stay in the manager's list with handle -1 and have no
                // member to read from.
                for (NavMeshAgent* agent : manager->GetAgents())
                    if (agent->GetCrowdHandle() != -1)
                        agent->UpdateFromCrowd(dt);
            }
        }
        static Vector3f PositionOf(NavMeshAgent* agent) { return agent->QueryComponent<Transform>()->GetPosition(); }

        std::vector<GameObject*> m_Objects;
        NavMesh* m_Mesh = nullptr;
        NavMeshSettings* m_Settings = nullptr;
    };

    // Matches anywhere in a line, so callers can leave out the indentation and whatever follows
    // the field's type.
    bool HasLine(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(prefix) != std::string::npos; });
    }
}

TEST_F(NavMeshAgentTest, TypeTreeRoundTripAndConsistency)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(0, 0, 0));
    ASSERT_NE(nullptr, agent);
    const std::vector<std::string> lines = TypeTreeLines(*agent);
    const char* order[] = { "m_Radius float", "m_Speed float", "m_Acceleration float", "avoidancePriority int", "m_AngularSpeed float",
        "m_StoppingDistance float", "m_AutoTraverseOffMeshLink bool", "m_AutoBraking bool", "m_AutoRepath bool", "m_Height float",
        "m_BaseOffset float", "m_WalkableMask UInt32", "m_ObstacleAvoidanceType int" };
    // Each search starts at the line of the previous match, so a field that comes earlier than its
    // predecessor is not found and the assertion names it. This checks the order of the fields as
    // well as their presence.
    size_t at = 0;
    for (const char* field : order)
    {
        auto it = std::find_if(lines.begin() + (long)at, lines.end(), [&](const std::string& l) { return l.find(field) != std::string::npos; });
        ASSERT_NE(lines.end(), it) << field;
        at = (size_t)(it - lines.begin());
    }
    EXPECT_TRUE(HasLine(lines, "m_Enabled UInt8"));


    // The setters clamp instead of refusing: a negative speed becomes 0, priority 140 becomes 99
    // and avoidance type 9 becomes 4.
    agent->SetSpeed(-1);
    EXPECT_EQ(0.0f, agent->GetSpeed());
    // Height has a small positive floor rather than zero.
    agent->SetHeight(0);
    EXPECT_FLOAT_EQ(1e-5f, agent->GetHeight());
    agent->SetAvoidancePriority(140);
    EXPECT_EQ(99, agent->GetAvoidancePriority());
    agent->SetObstacleAvoidanceType(9);
    EXPECT_EQ(4, agent->GetObstacleAvoidanceType()) << "only presets 0 to 4 are set up";
    agent->SetAngularSpeed(-5);
    EXPECT_EQ(0.0f, agent->GetAngularSpeed());

    // These four values and the priority of 99 left by the clamping above are what the copy must
    // show after the bytes are read back.
    agent->SetSpeed(6);
    agent->SetWalkableMask(5);
    agent->SetAutoBraking(false);
    agent->SetBaseOffset(0.25f);
    GameObject* other = CreateGameObject("Other", "Transform", nullptr);
    m_Objects.push_back(other);
    NavMeshAgent* copy = static_cast<NavMeshAgent*>(AddComponent(*other, ClassID_NavMeshAgent));
    ASSERT_TRUE(ReadObjectBytes(*copy, WriteObjectBytes(*agent)));
    EXPECT_EQ(6.0f, copy->GetSpeed());
    EXPECT_EQ(5u, copy->GetWalkableMask());
    EXPECT_FALSE(copy->GetAutoBraking());
    EXPECT_EQ(0.25f, copy->GetBaseOffset());
    EXPECT_EQ(99, copy->GetAvoidancePriority());
}

TEST_F(NavMeshAgentTest, CrowdParamsFromScaleAndPriority)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(0, 0, 0));
    // The scale changes after the component was added; BuildCrowdParams reads it when called, so
    // radius 0.5 gives 1 and height 2 gives 4.
    agent->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    CrowdMemberParams p = agent->BuildCrowdParams();
    EXPECT_FLOAT_EQ(1.0f, p.radius);
    EXPECT_FLOAT_EQ(4.0f, p.height);
    // Importance runs against priority, as 99 minus the priority: an untouched agent with 50 gives
    // 49, 0 gives 99 and 99 gives 0.
    EXPECT_EQ(49, p.importance);
    EXPECT_EQ(0x1C | 0x02 | 0x20 | 0x40, p.updateFlags);
    agent->SetAvoidancePriority(0);
    EXPECT_EQ(99, agent->BuildCrowdParams().importance);
    agent->SetAvoidancePriority(99);
    agent->SetObstacleAvoidanceType(0);
    agent->SetAutoTraverseOffMeshLink(false);
    p = agent->BuildCrowdParams();
    EXPECT_EQ(0, p.importance);
    // Compared with the first set, 0x02 and 0x20 are gone, after switching off obstacle avoidance
    // and automatic link traversal. The other bits do not depend on these two settings.
    EXPECT_EQ(0x1C | 0x40, p.updateFlags);
}

TEST_F(NavMeshAgentTest, UnplacedAgentsReportTheirCalls)
{
    // The capture has to be open before the agent is made, since the first report comes while the
    // component is being added.
    ReportCapture capture;
    NavMeshAgent* agent = MakeAgent(Vector3f(0, 0, 0));
    ASSERT_EQ(1u, capture.Reports().size());
    EXPECT_EQ("Failed to create agent because there is no valid NavMesh", capture.Reports()[0].message);
    // Being listed without a place is what lets the later Adopt find this agent and put it into
    // the crowd.
    EXPECT_TRUE(agent->IsListed());
    EXPECT_EQ(-1, agent->GetCrowdHandle());
    EXPECT_FALSE(agent->SetDestination(Vector3f(1, 0, 1)));
    agent->ResetPath();
    // The distance is infinite rather than 0, so an agent without a place cannot be mistaken for
    // one that has arrived.
    EXPECT_EQ(INFINITY, agent->GetRemainingDistance());
    NavMeshPath path;
    EXPECT_FALSE(agent->SetPath(path));
    // One report from creation and one from each of the four calls, in calling order, which the
    // indices below rely on.
    ASSERT_EQ(5u, capture.Reports().size());
    EXPECT_EQ("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.", capture.Reports()[1].message);
    EXPECT_EQ("\"ResetPath\" can only be called on an active agent that has been placed on a NavMesh.", capture.Reports()[2].message);
    EXPECT_EQ("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.", capture.Reports()[3].message);
    EXPECT_EQ("\"SetPath\" can only be called on an active agent that has been placed on a NavMesh.", capture.Reports()[4].message);

    // Adopting a mesh places every listed agent; one too far from it warns with its context.
    Adopt(WalledLevelGrid());
    EXPECT_NE(-1, agent->GetCrowdHandle()) << "(0, 0, 0) is a corner of the mesh, within reach";
}

TEST_F(NavMeshAgentTest, AdoptionPlacesListedAgentsAndDisablingMovesTheLastIntoTheGap)
{
    NavMeshAgent* a = MakeAgent(Vector3f(2.5f, 0, 2.5f), "A");
    NavMeshAgent* b = MakeAgent(Vector3f(3.5f, 0, 2.5f), "B");
    NavMeshAgent* c = MakeAgent(Vector3f(4.5f, 0, 2.5f), "C");
    Adopt(WalledLevelGrid());
    EXPECT_NE(-1, a->GetCrowdHandle());
    EXPECT_NE(-1, c->GetCrowdHandle());
    // Opened only now, so the reports of A, B and C, made while there was no mesh, are not
    // counted.
    ReportCapture capture;
    NavMeshAgent* far = MakeAgent(Vector3f(200, 0, 200), "Far");
    ASSERT_EQ(1u, capture.Reports().size());
    EXPECT_EQ("Failed to create agent because it is not close enough to the NavMesh", capture.Reports()[0].message);
    EXPECT_EQ(far->GetInstanceID(), capture.Reports()[0].instanceID);

    // Read before disabling, which resets it to -1. Far was made last and so stands at the end of
    // the list; removal moves it into B's slot. An agent's index can therefore change when another
    // agent leaves.
    const int bIndex = b->ManagerIndex();
    b->SetEnabled(false);
    EXPECT_EQ(-1, b->GetCrowdHandle());
    EXPECT_EQ(-1, b->ManagerIndex());
    EXPECT_EQ(bIndex, far->ManagerIndex());
    // Adopting the same mesh again removes and places everyone once more.
    const int handle = a->GetCrowdHandle();
    m_Settings->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_EQ(handle, a->GetCrowdHandle());
    // Releasing the mesh takes every agent out of the crowd.
    m_Mesh->Create();
    // Create releases the adopted tile set first, so no agent keeps a handle into a crowd that has
    // been emptied.
    EXPECT_EQ(-1, a->GetCrowdHandle());
    EXPECT_EQ(nullptr, GetNavMeshManager()->GetCrowdQuery());
}

TEST_F(NavMeshAgentTest, AnAgentWalksAroundTheWallAndStopsWithinItsStoppingDistance)
{
    Adopt(WalledLevelGrid());
    NavMeshAgent* agent = MakeAgent(Vector3f(10.5f, 0, 25.5f));
    ASSERT_NE(-1, agent->GetCrowdHandle());
    agent->SetStoppingDistance(3.0f);
    ASSERT_TRUE(agent->SetDestination(Vector3f(25.5f, 0, 25.5f)));
    const NavPolyRef requested = agent->GetRequestedPolygon();
    // A second destination on the same polygon only shifts the target.
    ASSERT_TRUE(agent->SetDestination(Vector3f(25.6f, 0, 25.4f)));
    // The same requested polygon and a single move order show that the second call adjusted the
    // target without starting a new search.
    EXPECT_EQ(requested, agent->GetRequestedPolygon());
    EXPECT_EQ(1, GetNavMeshManager()->GetCrowd()->GetMoveOrderCount());
    // A destination far off the mesh fails and leaves the destination as it was.
    EXPECT_FALSE(agent->SetDestination(Vector3f(300, 0, 300)));
    // The value comes from the second call, 25.6, and not from the refused one.
    EXPECT_FLOAT_EQ(25.6f, agent->GetDestination().x);

    // The search runs in the crowd's request queue over a few steps.
    for (int i = 0; i < 10 && !agent->HasPath(); ++i)
        Step(1);
    EXPECT_TRUE(agent->HasPath());
    // The straight line is only about 15 units long, so more than 20 shows that the path leads
    // around the wall.
    EXPECT_GT(agent->GetRemainingDistance(), 20.0f);
    int frame = 0;
    // Runs until the agent reports that it is within its stopping distance. The limit of 600 steps
    // is 20 seconds of simulated time and keeps a stuck agent from hanging the test.
    for (; frame < 600 && (agent->GetControl() & NavMeshAgent::kWithinStoppingDistance) == 0; ++frame)
        Step(1);
    EXPECT_LT(frame, 600);
    // One more second, for the agent to brake to a standstill.
    Step(30);
    const Vector3f p = PositionOf(agent);
    // Distance on the ground plane; the height is left out.
    const float left = std::sqrt((p.x - 25.6f) * (p.x - 25.6f) + (p.z - 25.4f) * (p.z - 25.4f));
    // Held from 3 units before the end, it slows down at its acceleration and stands.
    EXPECT_LT(left, 3.0f);
    EXPECT_GT(left, 1.5f) << "it stops once less than the stopping distance is left";
    EXPECT_EQ(0.0f, NavVlen(GetNavMeshManager()->GetCrowd()->GetMember(agent->GetCrowdHandle())->velocity));
    // The transform turned towards the motion: north-east, then north through the door.
    EXPECT_TRUE(std::isfinite(agent->GetHeading()));

    // Moving the transform from outside moves the member.
    agent->QueryComponent<Transform>()->SetPosition(Vector3f(24.5f, 0, 24.5f));
    // Read without a Step in between, so the new position must reach the member at once and not
    // with the next update.
    const CrowdMember* m = GetNavMeshManager()->GetCrowd()->GetMember(agent->GetCrowdHandle());
    EXPECT_FLOAT_EQ(24.5f, m->position[0]);
}

TEST_F(NavMeshAgentTest, SetPathAdoptsACalculatedPathAndRefusesAnInvalidOne)
{
    Adopt(WalledLevelGrid());
    NavMeshAgent* agent = MakeAgent(Vector3f(10.5f, 0, 10.5f));
    NavMeshQueryFilter filter;
    NavMeshQueryFilter::Init(filter);
    NavMeshPath path;
    // The path starts where the agent stands. The call returns the number of polygons.
    ASSERT_GT(m_Mesh->CalculatePath(Vector3f(10.5f, 0, 10.5f), Vector3f(25.5f, 0, 25.5f), filter, path), 20);
    EXPECT_TRUE(agent->SetPath(path));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(path.polygons[path.polygonCount - 1], agent->GetRequestedPolygon());
    // Only the status changes and the polygons stay as they were, so the refusal rests on the
    // status alone.
    path.status = NavMeshPath::kInvalid;
    EXPECT_FALSE(agent->SetPath(path));
    EXPECT_FALSE(agent->HasPath()) << "the current path was reset first";
}

TEST_F(NavMeshAgentTest, OnlyAMeshWithTerrainsGivesTheCrowdAHeightQuery)
{
    Adopt(WalledLevelGrid());
    NavMeshManager* manager = GetNavMeshManager();
    ASSERT_NE(nullptr, manager->GetCrowdQuery());
    EXPECT_EQ(nullptr, manager->GetCrowdQuery()->GetHeightQuery()) << "no terrains, first tile without flag 0";
    EXPECT_EQ(nullptr, m_Mesh->GetQueryEngine()->GetHeightQuery());

    // A listed terrain whose data is gone: the detail triangles answer, 1.05 × climb above.
    HeightmapData entry;
    entry.position = Vector3f(0, 0, 0);
    m_Mesh->SetHeightmaps(std::vector<HeightmapData>(1, entry));
    // The settings have to awake again, because the manager decides on the height query while
    // adopting a mesh.
    m_Settings->AwakeAfterLoad(kDidLoadThreaded);
    ASSERT_NE(nullptr, manager->GetCrowdQuery()->GetHeightQuery());
    EXPECT_EQ(manager->GetHeightQuery(), manager->GetCrowdQuery()->GetHeightQuery());
    // The height query belongs to the crowd's own query; path searches through the mesh's engine
    // go on without one.
    EXPECT_EQ(nullptr, m_Mesh->GetQueryEngine()->GetHeightQuery());
    NavPolyRef ref = 0;
    float nearest[3];
    NavMeshQueryFilter filter;
    NavMeshQueryFilter::Init(filter);
    const float at[3] = { 2.5f, 0.3f, 2.5f }, ext[3] = { 1, 1, 1 };
    manager->GetCrowdQuery()->FindNearestPoly(at, ext, &filter, &ref, nearest);
    // Starts at a value that neither call should return, so a height that was never written would
    // show.
    float h = -1;
    EXPECT_EQ(kNavSuccess, manager->GetHeightQuery()->GetHeightStatus(ref, at, &h));
    // The answer is the mesh surface at 0 and not the 0.3 of the point asked about.
    EXPECT_FLOAT_EQ(0.0f, h);
    EXPECT_EQ(kNavFailure, manager->GetHeightQuery()->GetHeightStatus(0, at, &h));
    EXPECT_FLOAT_EQ(0.3f, h) << "nothing found leaves the point's own height";

    // Purging the crowd drops the query's pointers into the mesh.
    m_Mesh->Create();
    // The same polygon succeeded above. The height query object outlives the purge, so it has to
    // fail here instead of reading a mesh that has gone.
    EXPECT_EQ(kNavFailure, manager->GetHeightQuery()->GetHeightStatus(ref, at, &h));
}

TEST_F(NavMeshAgentTest, TheHeadingTurnsAtMostTheAngularSpeedAndIsReReadAfterAnOutsideRotation)
{
    Adopt(WalledLevelGrid());
    NavMeshAgent* agent = MakeAgent(Vector3f(10.5f, 0, 10.5f));
    agent->SetAngularSpeed(90);
    // Facing -z, sent +x: a quarter turn at 90 degrees a second takes a second.
    agent->QueryComponent<Transform>()->SetRotation(Quaternionf(0, 1, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3f(25.5f, 0, 10.5f)));
    const float dt = 1.0f / 30;
    // Not finite, so the first frame has nothing to compare with. The agent's own heading can also
    // be non-finite until it has been read from the transform.
    float last = INFINITY;
    int turning = 0;
    for (int i = 0; i < 60; ++i)
    {
        Step(1, dt);
        const float heading = agent->GetHeading();
        if (std::isfinite(last) && std::isfinite(heading))
        {
            // 90 degrees a second is about 1.5708 radians, so at 1/30 second a frame may turn by
            // about 0.0524. The quarter turn thus needs some 30 of the 60 frames.
            EXPECT_LE(std::fabs(heading - last), 90.0f / 360.0f * 6.2831853f * dt + 1e-5f) << "frame " << i;
            // Counts the frames with a visible turn. A heading that never moved, or one that
            // jumped while non-finite, would pass the limit above without having turned.
            turning += std::fabs(heading - last) > 1e-4f ? 1 : 0;
        }
        last = heading;
    }
    EXPECT_GT(turning, 10);
    // Adding a full turn before fmod brings a negative heading into range: -4.712 becomes 1.571,
    // the same direction.
    EXPECT_NEAR(3.14159265f / 2, std::fmod(agent->GetHeading() + 6.2831853f, 6.2831853f), 0.05f) << "facing +x by now";
    // A rotation from outside makes the agent forget its heading until it reads it back.
    agent->QueryComponent<Transform>()->SetRotation(Quaternionf(0, 0, 0, 1));
    EXPECT_FALSE(std::isfinite(agent->GetHeading()));

    // Without bounds, sizing from them gives the defaults.
    agent->SetRadius(2);
    agent->ResetFromBounds();
    EXPECT_FLOAT_EQ(0.5f, agent->GetRadius());
    EXPECT_FLOAT_EQ(2.0f, agent->GetHeight());
    EXPECT_FLOAT_EQ(0.0f, agent->GetBaseOffset());
}
