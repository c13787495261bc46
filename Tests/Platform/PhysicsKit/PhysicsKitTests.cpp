/*
 * Drives the physics kit directly, without engine components on top, and checks refusals,
 * lifetimes, collision filtering and event reports. The fixture gives each test a fresh Sdk and
 * Scene and collects the kit's messages in a list that tests can compare. Mesh data travels from a
 * desc through CookTriangleMesh into an in-memory stream, and from there into the Sdk. Moving
 * tests create actors, step with Simulate followed by FetchResults at 1/60 s, then read poses or
 * logged events. Report objects live on a test's stack, so a test must detach them from the scene
 * before it returns.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"

// The kit on its own: what it refuses, and what outlives what.
namespace
{
    // Keeps errors and assert violations in one list, in the order they arrive, so a test can
    // demand an exact set of messages or none.
    class Errors : public PhysicsKit::OutputStream
    {
    public:
        void ReportError(int, const char* message, const char*, int) override { messages.push_back(message); }
        void ReportAssertViolation(const char* message, const char*, int) override { messages.push_back(message); }
        // Plain output is dropped; otherwise it would spoil the tests that expect an empty list.
        void Print(const char*) override {}
        std::vector<std::string> messages;
    };

    // The smallest stream: bytes in a vector, read from the front.
    class VectorStream : public PhysicsKit::Stream
    {
    public:
        uint8_t ReadByte() override { return Read<uint8_t>(); }
        uint16_t ReadWord() override { return Read<uint16_t>(); }
        uint32_t ReadDword() override { return Read<uint32_t>(); }
        float ReadFloat() override { return Read<float>(); }
        double ReadDouble() override { return Read<double>(); }
        // All or nothing: a read past the end copies no bytes and leaves the position alone. With
        // 12 bytes stored and the position at 10, a read of 4 fails and the position stays at 10.
        bool ReadBuffer(void* buffer, uint32_t size) override
        {
            if (position + size > bytes.size())
                return false;
            std::copy(bytes.begin() + long(position), bytes.begin() + long(position + size), static_cast<uint8_t*>(buffer));
            position += size;
            return true;
        }
        // The typed stores all pass through StoreBuffer, which writes the value's bytes in the
        // machine's own order; Read takes them back the same way.
        VectorStream& StoreByte(uint8_t v) override { return StoreBuffer(&v, sizeof(v)); }
        VectorStream& StoreWord(uint16_t v) override { return StoreBuffer(&v, sizeof(v)); }
        VectorStream& StoreDword(uint32_t v) override { return StoreBuffer(&v, sizeof(v)); }
        VectorStream& StoreFloat(float v) override { return StoreBuffer(&v, sizeof(v)); }
        VectorStream& StoreDouble(double v) override { return StoreBuffer(&v, sizeof(v)); }
        // Appends at the end whatever the read position is, so a stream can be written and then
        // read without a rewind. Returning the stream allows chained stores.
        VectorStream& StoreBuffer(const void* buffer, uint32_t size) override
        {
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
            return *this;
        }
        // Running out of bytes yields 0, which a caller cannot tell from a stored 0. Code that
        // loads from this stream therefore has to cope with zeros where data was cut short.
        template<class T> T Read()
        {
            T v = 0;
            if (!ReadBuffer(&v, sizeof(v)))
                v = 0;
            return v;
        }
        std::vector<uint8_t> bytes;
        size_t position = 0;
    };

    class PhysicsKitTest : public ::testing::Test
    {
    protected:
        // A failed ASSERT here skips the test body, but TearDown still runs, which is why the
        // scene starts out null and is tested there.
        void SetUp() override
        {
            sdk = PhysicsKit::CreateSdk(PhysicsKit::kKitVersion, &errors);
            ASSERT_NE(nullptr, sdk);
            scene = sdk->CreateScene();
        }
        void TearDown() override
        {
            // A test that releases the scene itself must set the pointer to null, or it would be
            // released twice. The scene goes before the Sdk that made it.
            if (scene != nullptr)
                sdk->ReleaseScene(*scene);
            PhysicsKit::ReleaseSdk(sdk);
        }
        // A 2 x 2 square in the plane y = 0, cut along the diagonal from corner 0 to corner 2,
        // with both triangles wound so that their normals point up. The arrays and the stream are
        // locals, so the mesh must not need them after this returns. The caller has to release the
        // mesh.
        PhysicsKit::TriangleMesh* Quad()
        {
            const float points[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
            const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
            PhysicsKit::TriangleMeshDesc desc;
            desc.numVertices = 4;
            desc.numTriangles = 2;
            desc.points = points;
            desc.triangles = triangles;
            VectorStream stream;
            EXPECT_TRUE(PhysicsKit::CookTriangleMesh(desc, stream));
            return sdk->CreateTriangleMesh(stream);
        }

        // The Sdk is given this object's address. TearDown releases the Sdk before the fixture's
        // members are destroyed, so the address holds for as long as the Sdk exists.
        Errors errors;
        PhysicsKit::Sdk* sdk = nullptr;
        PhysicsKit::Scene* scene = nullptr;
    };

    TEST_F(PhysicsKitTest, DamagedCookedDataMakesNoMesh)
    {
        const float points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint32_t bad[] = {0, 1, 3};   // index past the vertices
        PhysicsKit::TriangleMeshDesc desc;
        desc.numVertices = 3;
        desc.numTriangles = 1;
        desc.points = points;
        desc.triangles = bad;
        VectorStream stream;
        // Cooking lets the bad index through, so the refusal has to come from loading: three
        // vertices allow indices 0 to 2, and this triangle names 3.
        ASSERT_TRUE(PhysicsKit::CookTriangleMesh(desc, stream));
        EXPECT_EQ(nullptr, sdk->CreateTriangleMesh(stream));

        VectorStream huge;
        // The stream ends right after the count. Loading must fail on the missing data instead of
        // trying to make room for that many entries.
        huge.StoreDword(0x4D585643).StoreDword(1).StoreDword(0xFFFFFFFFu);   // a count no stream can hold
        EXPECT_EQ(nullptr, sdk->CreateConvexMesh(huge));
        VectorStream wrongKind;
        // Copies the bytes into a new stream because the first one's read position has already
        // moved. Triangle data must not pass as a convex mesh.
        wrongKind.bytes = stream.bytes;
        EXPECT_EQ(nullptr, sdk->CreateConvexMesh(wrongKind));
    }

    TEST_F(PhysicsKitTest, MeshInUseIsNotReleasedAndTrianglesStayOffMovingBodies)
    {
        PhysicsKit::TriangleMesh* mesh = Quad();
        ASSERT_NE(nullptr, mesh);
        PhysicsKit::ShapeDesc shape;
        shape.type = PhysicsKit::kShapeMesh;
        shape.triangleMesh = mesh;
        PhysicsKit::ActorDesc desc;
        desc.shapes.push_back(shape);
        PhysicsKit::BodyDesc body;
        body.mass = 1;
        // The desc holds a pointer to the body, so the flag set further down reaches the second
        // CreateActor without touching the desc.
        desc.body = &body;
        EXPECT_EQ(nullptr, scene->CreateActor(desc)) << "a body moved by forces";
        body.flags = PhysicsKit::kBodyKinematic;
        PhysicsKit::Actor* kinematic = scene->CreateActor(desc);
        ASSERT_NE(nullptr, kinematic);
        // Once the kinematic flag is asked to go, another triangle shape must be refused just as
        // it was at creation.
        kinematic->ClearBodyFlag(PhysicsKit::kBodyKinematic);
        PhysicsKit::ShapeDesc another = shape;
        EXPECT_EQ(nullptr, kinematic->CreateShape(another));

        // One accepted actor, one reference: neither refused attempt may leave a count behind, or
        // the mesh could not be released at the end.
        EXPECT_EQ(1, mesh->GetReferenceCount());
        EXPECT_FALSE(sdk->ReleaseTriangleMesh(*mesh));
        // The comparison is with the whole list, so it also shows that the refused actor and shape
        // logged no message.
        EXPECT_EQ(std::vector<std::string>{"releaseTriangleMesh: the mesh is still in use"}, errors.messages);
        // Releasing the actor gives up its shape's hold on the mesh, so the same release call now
        // succeeds.
        scene->ReleaseActor(*kinematic);
        EXPECT_TRUE(sdk->ReleaseTriangleMesh(*mesh));
    }

    TEST_F(PhysicsKitTest, HeightfieldCellsSplitAlongTheirRisingDiagonal)
    {
        // 2 x 2 samples, only (1, 1) raised: the (0, 0)-(1, 1) split puts (0.8, 0.4) at 40.
        PhysicsKit::HeightFieldSample samples[4] = {};
        // Index 3 is row 1, column 1 in a grid two columns wide: 1 * 2 + 1.
        samples[3].height = 100;
        PhysicsKit::HeightFieldDesc desc;
        desc.nbRows = 2;
        desc.nbColumns = 2;
        desc.samples = samples;
        PhysicsKit::HeightField* field = sdk->CreateHeightField(desc);
        ASSERT_NE(nullptr, field);
        PhysicsKit::ShapeDesc shape;
        shape.type = PhysicsKit::kShapeHeightField;
        shape.heightField = field;
        PhysicsKit::ActorDesc actor;
        actor.shapes.push_back(shape);
        ASSERT_NE(nullptr, scene->CreateActor(actor));
        // Along this split the height is 100 times the smaller of x and z. The other diagonal
        // would give 100 * (x + z - 1), or 0 below that line: 20 instead of 40 at (0.8, 0.4), and
        // 0 instead of 50 in the middle. Each case therefore tells the two splits apart.
        const struct
        {
            float x, z, y;
        } cases[] = {{0.8f, 0.4f, 40}, {0.4f, 0.8f, 40}, {0.5f, 0.5f, 50}, {0.1f, 0.9f, 10}};
        for (const auto& c : cases)
        {
            PhysicsKit::RaycastHit hit;
            // The ray starts at 500, above the peak of 100, and is long enough to reach -500, so a
            // miss cannot be blamed on its length.
            ASSERT_NE(nullptr, scene->RaycastClosestShape(PhysicsKit::Vec3{c.x, 500, c.z}, PhysicsKit::Vec3{0, -1, 0}, ~0u, 1000, hit));
            EXPECT_NEAR(c.y, hit.impact.y, 1e-3f) << c.x << ", " << c.z;
        }
        // One row is not a grid.
        desc.nbRows = 1;
        EXPECT_EQ(nullptr, sdk->CreateHeightField(desc));
    }

    TEST_F(PhysicsKitTest, MoreContactsThanTheScenePoolsHoldAllCollide)
    {
        // 300 boxes resting on one floor: 300 manifolds, past the scene's ready pools and the
        // first ones added to them. Then every other box goes and comes back, twice: pairs
        // are freed and made again across all the pools while the others keep theirs. Last,
        // the scene is emptied, which frees every pair, and filled again.
        PhysicsKit::ShapeDesc floorShape;
        floorShape.type = PhysicsKit::kShapeBox;
        // Dimensions are half extents. A half height of 1 centred at y = -1 puts the floor's top
        // at 0, and a box with half height 0.5 rests with its centre at 0.5.
        floorShape.dimensions = PhysicsKit::Vec3{100, 1, 100};
        PhysicsKit::ActorDesc floor;
        floor.globalPose.position = PhysicsKit::Vec3{0, -1, 0};
        floor.shapes.push_back(floorShape);
        PhysicsKit::ShapeDesc boxShape;
        boxShape.type = PhysicsKit::kShapeBox;
        boxShape.dimensions = PhysicsKit::Vec3{0.5f, 0.5f, 0.5f};
        PhysicsKit::BodyDesc body;
        body.mass = 1;
        PhysicsKit::Actor* floorActor = nullptr;
        std::vector<PhysicsKit::Actor*> boxes;
        // Appends to the list, so the list must be empty before a second call. An ASSERT in a
        // lambda leaves the lambda alone and the test goes on.
        auto fill = [&] {
            floorActor = scene->CreateActor(floor);
            ASSERT_NE(nullptr, floorActor);
            for (int i = 0; i < 300; ++i)
            {
                PhysicsKit::ActorDesc box;
                // A grid of 20 by 15 with a spacing of 2: box 0 stands at (-19, -14), box 299 at
                // (19, 14). Unit boxes that far apart do not touch each other, so each one adds a
                // single pair with the floor. They start 0.05 above their resting height.
                box.globalPose.position = PhysicsKit::Vec3{float(i % 20) * 2 - 19, 0.55f, float(i / 20) * 2 - 14};
                box.body = &body;
                box.shapes.push_back(boxShape);
                boxes.push_back(scene->CreateActor(box));
                ASSERT_NE(nullptr, boxes.back());
            }
        };
        fill();
        scene->SetGravity(PhysicsKit::Vec3{0, -10, 0});
        // One second of steps. A box whose pair was dropped would fall about 5 units in that time,
        // far outside the 0.05 tolerance.
        auto settle = [&](const char* when) {
            for (int step = 0; step < 60; ++step)
            {
                scene->Simulate(1.0f / 60);
                scene->FetchResults(true);
            }
            for (PhysicsKit::Actor* box : boxes)
                EXPECT_NEAR(0.5f, box->GetGlobalPose().position.y, 0.05f) << when;
        };
        settle("at first");
        for (int round = 0; round < 2; ++round)
        {
            std::vector<PhysicsKit::Vec3> gone;
            // The first round releases boxes 0, 2, 4 and so on, the second 1, 3, 5. Erasing closes
            // the gaps and new boxes join at the back, so the second round removes both survivors
            // and boxes made in the first.
            for (size_t i = round; i < boxes.size(); i += 2)
            {
                // The position has to be read before the release, as the actor cannot be used
                // afterwards.
                gone.push_back(boxes[i]->GetGlobalPose().position);
                scene->ReleaseActor(*boxes[i]);
                boxes[i] = nullptr;
            }
            boxes.erase(std::remove(boxes.begin(), boxes.end(), nullptr), boxes.end());
            settle("with half of them");
            for (const PhysicsKit::Vec3& at : gone)
            {
                PhysicsKit::ActorDesc box;
                // The box comes back where it last stood in x and z, and is lifted to 0.55 to land
                // again.
                box.globalPose.position = PhysicsKit::Vec3{at.x, 0.55f, at.z};
                box.body = &body;
                box.shapes.push_back(boxShape);
                boxes.push_back(scene->CreateActor(box));
                ASSERT_NE(nullptr, boxes.back());
            }
            settle("with all of them again");
        }
        // 300 boxes and the floor.
        EXPECT_EQ(301, scene->GetActorCount());
        for (PhysicsKit::Actor* box : boxes)
            scene->ReleaseActor(*box);
        // The pointers are dead after the releases; without this, fill would add 300 new boxes
        // behind them and settle would read released actors.
        boxes.clear();
        scene->ReleaseActor(*floorActor);
        ASSERT_EQ(0, scene->GetActorCount());
        fill();
        settle("after the scene was emptied");
        EXPECT_EQ(301, scene->GetActorCount());
        // Growing past the ready pools must work without an error or assert report.
        EXPECT_TRUE(errors.messages.empty());
    }

    TEST_F(PhysicsKitTest, ControllersOutliveTheirSceneSafely)
    {
        PhysicsKit::ControllerManager* manager = PhysicsKit::CreateControllerManager();
        PhysicsKit::CapsuleControllerDesc desc;
        desc.radius = 0.5f;
        desc.height = 1;
        desc.position = PhysicsKit::ExtendedVec3{0, 5, 0};
        PhysicsKit::Controller* controller = manager->CreateController(*scene, desc);
        ASSERT_NE(nullptr, controller);
        desc.radius = 0;
        EXPECT_EQ(nullptr, manager->CreateController(*scene, desc));
        // The one actor belongs to the first controller. The refused desc with radius 0 must not
        // leave an actor in the scene.
        EXPECT_EQ(1, scene->GetActorCount());
        // Nothing to stand on: the move goes the whole way and touches nothing.
        EXPECT_EQ(0u, controller->Move(PhysicsKit::Vec3{0, -1, 0}, ~0u, 0, 1));
        // From 5 down by 1. A move takes effect at once, with no simulation step between.
        EXPECT_DOUBLE_EQ(4.0, controller->GetPosition().y);
        sdk->ReleaseScene(*scene);
        // Tells TearDown that the scene is already gone.
        scene = nullptr;
        // The controller is still owned by its manager, so calls on it stay valid: a move reports
        // no contact, and the actor, which went with the scene, reads as null.
        EXPECT_EQ(0u, controller->Move(PhysicsKit::Vec3{0, -1, 0}, ~0u, 0, 1));
        EXPECT_EQ(nullptr, controller->GetActor());
        PhysicsKit::ReleaseControllerManager(manager);
    }

    // Reports as "enter", "stay", "leave" (triggers) and "start", "touch", "end" (contacts).
    struct EventLog : PhysicsKit::TriggerReport, PhysicsKit::ContactReport
    {
        // Any status other than enter and leave is logged as "stay".
        void OnTrigger(PhysicsKit::Shape&, PhysicsKit::Shape&, uint32_t status) override
        {
            events.push_back(status == PhysicsKit::kTriggerStatusEnter ? "enter" : status == PhysicsKit::kTriggerStatusLeave ? "leave" : "stay");
        }
        // The flags are tested one by one, so a single call may add several events, in the order
        // start, touch, end. The expected lists in the contact test depend on that order.
        void OnContactNotify(const PhysicsKit::ContactPair&, uint32_t flags) override
        {
            if (flags & PhysicsKit::kNotifyOnStartTouch)
                events.push_back("start");
            if (flags & PhysicsKit::kNotifyOnTouch)
                events.push_back("touch");
            if (flags & PhysicsKit::kNotifyOnEndTouch)
                events.push_back("end");
        }
        // Tells whether an event occurred at least once; order and count do not matter to it.
        bool Has(const char* event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
        std::vector<std::string> events;
    };

    // The argument is half an edge: 0.5 makes a unit box, 1 a box of edge 2.
    PhysicsKit::ShapeDesc BoxShape(float half)
    {
        PhysicsKit::ShapeDesc shape;
        shape.type = PhysicsKit::kShapeBox;
        shape.dimensions = PhysicsKit::Vec3{half, half, half};
        return shape;
    }

    // A unit box dropped from y = 2 onto a static floor whose top is at 0, changed after it was
    // made: whether it lands (rests at 0.5) or falls through follows the actor's state at the
    // step, not the state it was made with.
    TEST_F(PhysicsKitTest, LandingFollowsTheActorsStateChangedAfterItWasMade)
    {
        struct Case
        {
            const char* name;
            bool kinematicAtFirst;
            // Applied once, after CreateActor and before the first step.
            std::function<void(PhysicsKit::Actor&)> change;
            bool lands;
        };
        const Case cases[] = {
            {"unchanged", false, [](PhysicsKit::Actor&) {}, true},
            {"collision off", false, [](PhysicsKit::Actor& a) { a.RaiseActorFlag(PhysicsKit::kActorDisableCollision); }, false},
            {"collision off and on", false,
             [](PhysicsKit::Actor& a) {
                 // Raising and clearing the flag before a step must leave the box as solid as if
                 // it had not been touched.
                 a.RaiseActorFlag(PhysicsKit::kActorDisableCollision);
                 a.ClearActorFlag(PhysicsKit::kActorDisableCollision);
             },
             true},
            {"kinematic made dynamic", true, [](PhysicsKit::Actor& a) { a.ClearBodyFlag(PhysicsKit::kBodyKinematic); }, true},
            {"shape moved to a group the floor ignores", false, [](PhysicsKit::Actor& a) { a.GetShape(0)->SetGroup(1); }, false},
        };
        scene->SetGravity(PhysicsKit::Vec3{0, -10, 0});
        // This switches off just the pair of groups 0 and 1; the last case moves its shape to
        // group 1 to make use of it.
        scene->SetGroupCollisionFlag(0, 1, false);
        PhysicsKit::ActorDesc floor;
        floor.globalPose.position = PhysicsKit::Vec3{0, -1, 0};
        PhysicsKit::ShapeDesc floorShape = BoxShape(1);
        // Widens the floor to 40 x 40 and leaves its half height at 1, so the top stays at 0.
        floorShape.dimensions.x = floorShape.dimensions.z = 20;
        floor.shapes.push_back(floorShape);
        ASSERT_NE(nullptr, scene->CreateActor(floor));
        for (const Case& c : cases)
        {
            // Made anew for each case, so the kinematic flag of one does not carry over to the
            // next.
            PhysicsKit::BodyDesc body;
            body.mass = 1;
            if (c.kinematicAtFirst)
                body.flags |= PhysicsKit::kBodyKinematic;
            PhysicsKit::ActorDesc desc;
            desc.globalPose.position = PhysicsKit::Vec3{0, 2, 0};
            desc.body = &body;
            desc.shapes.push_back(BoxShape(0.5f));
            PhysicsKit::Actor* box = scene->CreateActor(desc);
            ASSERT_NE(nullptr, box);
            c.change(*box);
            // 1.5 seconds. The drop from 2 to 0.5 takes about 0.55 s, which leaves time to settle;
            // a box that meets nothing falls some 11 units and ends far below -1.
            for (int step = 0; step < 90; ++step)
            {
                scene->Simulate(1.0f / 60);
                scene->FetchResults(true);
            }
            const float y = box->GetGlobalPose().position.y;
            if (c.lands)
                EXPECT_NEAR(0.5f, y, 0.05f) << c.name;
            else
                EXPECT_LT(y, -1.0f) << c.name;
            // Each case drops at the same spot, so the last box has to go first.
            scene->ReleaseActor(*box);
        }
    }

    // Unit boxes dropped onto a static actor of two slabs, the left one in group 0 and the right
    // one in group 1, which ignores group 2: each box lands or falls through by its own shape's
    // group as it stands at the step, whatever other boxes of its size come and go.
    TEST_F(PhysicsKitTest, BodiesOfOneShapeMeetTheChildrenOfOthersByTheirOwnGroups)
    {
        scene->SetGravity(PhysicsKit::Vec3{0, -10, 0});
        // Groups 0 and 1, and 0 and 2, still collide. Only a box in group 2 over the right slab
        // should fall.
        scene->SetGroupCollisionFlag(1, 2, false);
        PhysicsKit::ActorDesc slabs;
        for (int side = 0; side < 2; ++side)
        {
            PhysicsKit::ShapeDesc slab = BoxShape(2);
            // A half height of 0.5 centred at -0.5 puts both tops at 0. The slabs span x from -5
            // to -1 and from 1 to 5, so a box dropped at -3 or 3 is over one of them alone.
            slab.dimensions.y = 0.5f;
            slab.localPose.position = PhysicsKit::Vec3{side == 0 ? -3.0f : 3.0f, -0.5f, 0};
            slab.group = uint16_t(side);
            slabs.shapes.push_back(slab);
        }
        ASSERT_NE(nullptr, scene->CreateActor(slabs));
        const float left = -3, right = 3;
        const struct
        {
            const char* name;
            float x;
            uint16_t group;
            // Group 0 is a real target group, so "keep" needs a negative value.
            int regroupTo;   // -1 keeps it
            bool lands;
        } cases[] = {
            {"group 2 on group 0", left, 2, -1, true},
            {"group 2 on group 1", right, 2, -1, false},
            {"group 0 on group 1", right, 0, -1, true},
            {"group 2 moved to 0, on group 1", right, 2, 0, true},
            {"group 0 moved to 2, on group 1", right, 0, 2, false},
        };
        PhysicsKit::BodyDesc body;
        body.mass = 1;
        // The group is written into the desc before creation; moving a shape to another group
        // later is the separate step that regroupTo asks for.
        auto drop = [&](float x, float z, uint16_t group) {
            PhysicsKit::ActorDesc desc;
            desc.globalPose.position = PhysicsKit::Vec3{x, 2, z};
            desc.body = &body;
            desc.shapes.push_back(BoxShape(0.5f));
            desc.shapes[0].group = group;
            return scene->CreateActor(desc);
        };
        std::vector<PhysicsKit::Actor*> boxes;
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const float z = float(i) * 0.75f - 1.5f;
            // A box of the same size and group, gone before the first step.
            PhysicsKit::Actor* passing = drop(cases[i].x, z, cases[i].group);
            boxes.push_back(drop(cases[i].x, z, cases[i].group));
            ASSERT_NE(nullptr, passing);
            ASSERT_NE(nullptr, boxes.back());
            // Two boxes with the same size, group and place exist until here. Releasing one must
            // not disturb the shape or filtering of the other.
            scene->ReleaseActor(*passing);
            // Regrouping one box must not regroup others of the same size: the second and fourth
            // cases are made alike, and just the fourth is moved to group 0 and has to land.
            if (cases[i].regroupTo >= 0)
                boxes.back()->GetShape(0)->SetGroup(uint16_t(cases[i].regroupTo));
        }
        for (int step = 0; step < 90; ++step)
        {
            scene->Simulate(1.0f / 60);
            scene->FetchResults(true);
        }
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const float y = boxes[i]->GetGlobalPose().position.y;
            if (cases[i].lands)
                EXPECT_NEAR(0.5f, y, 0.05f) << cases[i].name;
            else
                EXPECT_LT(y, -1.0f) << cases[i].name;
        }
    }

    // Contact reports follow the actor groups as they stand at each step: a group given after
    // the actor was made, a group it was made with, pair flags set after the actors were made.
    // A pair that stops asking while touching starts again with its begin event.
    TEST_F(PhysicsKitTest, ContactReportsFollowTheActorGroupsOfEachStep)
    {
        EventLog log;
        scene->SetContactReport(&log);
        // Asks for start and touch events between actor groups 1 and 0. Actor groups choose
        // reports here; they are set apart from the shape groups that decide collision.
        scene->SetActorGroupPairFlags(1, 0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnTouch);
        scene->SetGravity(PhysicsKit::Vec3{0, -10, 0});
        PhysicsKit::ActorDesc floor;
        floor.globalPose.position = PhysicsKit::Vec3{0, -1, 0};
        floor.shapes.push_back(BoxShape(1));
        ASSERT_NE(nullptr, scene->CreateActor(floor));
        PhysicsKit::BodyDesc body;
        body.mass = 1;
        PhysicsKit::ActorDesc desc;
        // The box starts exactly at rest on the floor's top, so contact is there from the first
        // step and no fall has to be waited for.
        desc.globalPose.position = PhysicsKit::Vec3{0, 0.5f, 0};
        desc.body = &body;
        desc.shapes.push_back(BoxShape(0.5f));
        // Clears the log first, so the list it returns holds the events of that single step.
        auto step = [&] {
            log.events.clear();
            scene->Simulate(1.0f / 60);
            scene->FetchResults(true);
            return log.events;
        };
        const std::vector<std::string> none, begins = {"start", "touch"}, touches = {"touch"};

        PhysicsKit::Actor* box = scene->CreateActor(desc);
        ASSERT_NE(nullptr, box);
        // One step per row with the box on the floor throughout. Moving to group 1 gives "start"
        // although the bodies already touched, the next step gives "touch" alone, and a spell in
        // group 0 makes the following return to group 1 begin with "start" again.
        const struct
        {
            int group;
            std::vector<std::string> events;
        } groups[] = {{0, none}, {1, begins}, {1, touches}, {0, none}, {1, begins}};
        for (const auto& g : groups)
        {
            box->SetGroup(uint16_t(g.group));
            EXPECT_EQ(g.events, step()) << "group " << g.group;
        }
        // Released before the next box is made, so that one pair at most can write to the log.
        scene->ReleaseActor(*box);

        desc.group = 1;
        box = scene->CreateActor(desc);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(begins, step()) << "made in group 1";
        scene->ReleaseActor(*box);

        desc.group = 2;
        box = scene->CreateActor(desc);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(none, step()) << "group 2 asks for nothing";
        // This pair asks for touches and not for starts, so the first step after the change must
        // log "touch" by itself.
        scene->SetActorGroupPairFlags(2, 0, PhysicsKit::kNotifyOnTouch);
        EXPECT_EQ(touches, step()) << "group 2 asks for touches";
        scene->ReleaseActor(*box);
        // The log is a local and is about to be destroyed, while the scene lives on until
        // TearDown.
        scene->SetContactReport(nullptr);
    }

    // A falling body's trigger shape, given after the body was made, follows it into a static
    // box below while the scene's other actors give up their triggers.
    TEST_F(PhysicsKitTest, TriggerShapesGivenLaterFollowTheirActorWhileOthersGoAway)
    {
        struct Case
        {
            const char* name;
            // Gives the body its trigger shape.
            std::function<void(PhysicsKit::Actor&)> addTrigger;
        };
        const Case cases[] = {
            {"trigger shape added",
             [](PhysicsKit::Actor& a) {
                 // The body keeps its solid shape in group 1, which ignores the target, and gets a
                 // second shape that acts as the trigger.
                 PhysicsKit::ShapeDesc trigger = BoxShape(0.5f);
                 trigger.flags = PhysicsKit::kTriggerEnable;
                 ASSERT_NE(nullptr, a.CreateShape(trigger));
             }},
            {"solid shape made a trigger",
             [](PhysicsKit::Actor& a) {
                 a.GetShape(0)->SetFlag(PhysicsKit::kTriggerEnable, true);
                 // The shape was made in group 1, which ignores group 0 during the case. As a
                 // trigger it has to be in group 0 to meet the target.
                 a.GetShape(0)->SetGroup(0);
             }},
        };
        EventLog log;
        scene->SetTriggerReport(&log);
        scene->SetGravity(PhysicsKit::Vec3{0, -10, 0});
        PhysicsKit::ActorDesc target;
        // With a half size of 1 the target's top is at -4, so a unit box starting at 0 reaches it
        // when its centre is at -3.5.
        target.globalPose.position = PhysicsKit::Vec3{0, -5, 0};
        target.shapes.push_back(BoxShape(1));
        ASSERT_NE(nullptr, scene->CreateActor(target));
        for (const Case& c : cases)
        {
            // Another actor's trigger, released once the body has its own.
            PhysicsKit::ActorDesc other;
            // Fifty units to the side, so this trigger cannot meet the target or the faller and
            // add events of its own.
            other.globalPose.position = PhysicsKit::Vec3{50, 0, 0};
            PhysicsKit::ShapeDesc otherTrigger = BoxShape(0.5f);
            otherTrigger.flags = PhysicsKit::kTriggerEnable;
            other.shapes.push_back(otherTrigger);
            PhysicsKit::Actor* otherActor = scene->CreateActor(other);
            ASSERT_NE(nullptr, otherActor);
            PhysicsKit::BodyDesc body;
            body.mass = 1;
            PhysicsKit::ActorDesc desc;
            desc.globalPose.position = PhysicsKit::Vec3{0, 0, 0};
            desc.body = &body;
            desc.shapes.push_back(BoxShape(0.5f));
            desc.shapes[0].group = 1;
            // Lets the solid box in group 1 sink into the target instead of landing on it, so the
            // fall is the same in both cases.
            scene->SetGroupCollisionFlag(0, 1, false);
            PhysicsKit::Actor* faller = scene->CreateActor(desc);
            ASSERT_NE(nullptr, faller);
            c.addTrigger(*faller);
            // Releasing this trigger after the faller has gained its own must leave the faller's
            // trigger working.
            scene->ReleaseActor(*otherActor);
            // Drops whatever was logged during setup or the previous case, which could otherwise
            // pass for this case's "enter".
            log.events.clear();
            // About a metre and a half down in half a second: still above the box.
            for (int step = 0; step < 30; ++step)
            {
                scene->Simulate(1.0f / 60);
                scene->FetchResults(true);
            }
            EXPECT_FALSE(log.Has("enter")) << c.name;
            // Three metres further in the next 0.4 s: into the box.
            for (int step = 0; step < 24; ++step)
            {
                scene->Simulate(1.0f / 60);
                scene->FetchResults(true);
            }
            EXPECT_TRUE(log.Has("enter")) << c.name << ", at " << faller->GetGlobalPose().position.y;
            scene->ReleaseActor(*faller);
            // Turns the pair back on, so the next case sets up its actors under the same rules as
            // the first.
            scene->SetGroupCollisionFlag(0, 1, true);
        }
        // Detached for the same reason as the contact report: the log ends with this test, before
        // the scene does.
        scene->SetTriggerReport(nullptr);
    }
}
