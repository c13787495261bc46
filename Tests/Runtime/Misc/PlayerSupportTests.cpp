// The player core's shared pieces: input events, link lists, vertex welding and the module
// generators' start-up states.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Misc/LinkList.h"
#include "Runtime/PlayerLoop/Player.h"
#include "Runtime/Misc/WeldVertices.h"
#include "Tests/Runtime/Misc/MiscTestSupport.h"

// Type 11 is the ignore type. The command name starts as null and not as an empty string.
TEST(PlayerInputEvent, NewEventIsIgnoreWithEverythingZero)
{
    InputEvent event;
    EXPECT_EQ(11, event.type);
    EXPECT_EQ(0.0f, event.mousePosition.x);
    EXPECT_EQ(0, event.button);
    EXPECT_EQ(0, event.clickCount);
    EXPECT_EQ(0, event.keyCode);
    EXPECT_EQ(nullptr, event.GetCommandName());
}

// Copy construction and assignment each make their own copy of the name. The source is deleted
// before the names are compared, so a shared pointer would be read after its release.
TEST(PlayerInputEvent, CopiesOwnTheirCommandName)
{
    InputEvent* source = new InputEvent();
    source->type = 4;
    source->keyCode = 13;
    source->SetCommandName("Copy");
    InputEvent copy(*source);
    InputEvent assigned;
    // Gives the target a name first, so that the assignment has an old string to replace.
    assigned.SetCommandName("Old");
    assigned = *source;
    EXPECT_NE(source->GetCommandName(), copy.GetCommandName());
    delete source;
    ASSERT_NE(nullptr, copy.GetCommandName());
    EXPECT_STREQ("Copy", copy.GetCommandName());
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    EXPECT_EQ(4, assigned.type);
    EXPECT_EQ(13, assigned.keyCode);
    // Source and target are the same string here, so releasing the old name before copying would
    // lose it.
    assigned = assigned;
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    // The same trap through the setter: the argument points at the very string that is about to be
    // replaced.
    assigned.SetCommandName(assigned.GetCommandName());
    EXPECT_STREQ("Copy", assigned.GetCommandName());
}

// After three links clip holds first at 0, the mirror entry of other at 1 and second at 2. Removal
// does not shift the entries but puts the last one into the gap, so an index holds only until the
// next unlink and the moved entry's far side must be told.
TEST(PlayerLinkList, UnlinkingMovesTheLastEntryAndTellsItsFarSide)
{
    LinkOwner clip;
    LinkOwner other;
    LinkHandle first;
    LinkHandle second;
    Link(clip, first);
    LinkMutual(clip, other);
    Link(clip, second);
    ASSERT_EQ(3u, clip.GetLinkCount());
    EXPECT_EQ(2, second.index);

    // The handle at the end moves into the freed place.
    Unlink(first);
    EXPECT_FALSE(first.IsLinked());
    EXPECT_EQ(-1, first.index);
    ASSERT_EQ(2u, clip.GetLinkCount());
    EXPECT_EQ(0, second.index);
    EXPECT_EQ(&second, clip.GetLink(0).target);

    // Now a mirror entry moves: its far side learns the new position.
    Unlink(second);
    ASSERT_EQ(1u, clip.GetLinkCount());
    EXPECT_EQ(&other, clip.GetLink(0).target);
    ASSERT_EQ(1u, other.GetLinkCount());
    // The mirror entry moved from 1 to 0 in clip, so other's backIndex followed it. The entry in
    // clip kept its own backIndex 0, as nothing moved in other.
    EXPECT_EQ(0, other.GetLink(0).backIndex);
    EXPECT_EQ(0, clip.GetLink(0).backIndex);

    // Relinking a handle leaves its previous owner.
    Link(other, first);
    // No Unlink is needed in between: Link itself takes first out of other, which drops from two
    // entries to the one mirror entry.
    Link(clip, first);
    EXPECT_EQ(1u, other.GetLinkCount());
    EXPECT_EQ(&clip, first.owner);

    // clip holds the mirror entry and first at this point. Both far sides are cleared too, so no
    // one keeps a reference to clip.
    UnlinkAll(clip);
    EXPECT_EQ(0u, clip.GetLinkCount());
    EXPECT_EQ(0u, other.GetLinkCount());
    EXPECT_FALSE(first.IsLinked());
}

// The inner objects are destroyed in reverse order, owner before handle, while clip lives on. Each
// has to take its entry out of clip, or clip would keep a pointer to a dead object.
TEST(PlayerLinkList, DestroyedParticipantsUnlinkThemselves)
{
    LinkOwner clip;
    {
        LinkHandle handle;
        LinkOwner owner;
        Link(clip, handle);
        LinkMutual(owner, clip);
        EXPECT_EQ(2u, clip.GetLinkCount());
    }
    EXPECT_EQ(0u, clip.GetLinkCount());
}

TEST(PlayerLinkList, NotifyLinkedSendsToEachLinkedObjectLastFirst)
{
    EnsureMiscTestModel();
    std::vector<GameObject*> objects;
    std::vector<Component*> lights;
    for (const char* name : {"A", "B", "C"})
    {
        GameObject* go = CreateGameObject(name, "Light", nullptr);
        ASSERT_NE(nullptr, go);
        objects.push_back(go);
        // The light is the component added last, so it sits at the count minus one.
        lights.push_back(go->GetComponentPtrAtIndex(go->GetComponentCount() - 1));
    }
    LinkOwner clip;
    LinkHandle a(lights[0]);
    LinkHandle b(lights[1]);
    LinkHandle c(lights[2]);
    Link(clip, a);
    Link(clip, b);
    Link(clip, c);

    // Leaves just the messages of the following notification in the log, whatever creating the
    // objects wrote there.
    TestLog().clear();
    NotifyLinked(clip, kOnApplicationPause);
    EXPECT_EQ((std::vector<std::string>{"pause C", "pause B", "pause A"}), TestLog());

    // An unlinked handle hears nothing; the last entry took its place.
    Unlink(b);
    TestLog().clear();
    NotifyLinked(clip, kOnApplicationPause);
    EXPECT_EQ((std::vector<std::string>{"pause C", "pause A"}), TestLog());

    for (GameObject* go : objects)
        DestroyObjectHighLevel(go);
}

// Two triangles given as six separate corners. Corner 3 equals corner 1 and corner 5 equals corner
// 2, so both are dropped and corner 4 moves up to place 3. The first of equal vertices stays, and
// remap gives each old vertex its new place; the indices began as 0 to 5, so they end up equal to
// remap.
TEST(PlayerWeldVertices, SharedEdgeLeavesFourVertices)
{
    dynamic_array<Vector3f> vertices;
    for (const Vector3f& v : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                              Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)})
        vertices.push_back(v);
    dynamic_array<UInt16> indices;
    for (UInt16 i = 0; i < 6; ++i)
        indices.push_back(i);
    dynamic_array<int> remap;
    ASSERT_TRUE(WeldVertices(vertices, indices, remap));
    ASSERT_EQ(4u, vertices.size());
    EXPECT_EQ(Vector3f(1, 1, 0).x, vertices[3].x);
    EXPECT_EQ(Vector3f(1, 1, 0).y, vertices[3].y);
    const UInt16 expected[] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], indices[i]) << i;
    const int expectedRemap[] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expectedRemap[i], remap[i]) << i;
}

// False means that nothing was merged, which includes an empty vertex list. The indices run
// backwards so that a rewrite to 0, 1, 2 would be noticed.
TEST(PlayerWeldVertices, DistinctVerticesChangeNothing)
{
    dynamic_array<Vector3f> vertices;
    vertices.push_back(Vector3f(0, 0, 0));
    vertices.push_back(Vector3f(0, 0, 1));
    vertices.push_back(Vector3f(0, 1, 0));
    dynamic_array<UInt16> indices;
    for (UInt16 i : {2, 1, 0})
        indices.push_back(i);
    dynamic_array<int> remap;
    EXPECT_FALSE(WeldVertices(vertices, indices, remap));
    EXPECT_EQ(3u, vertices.size());
    EXPECT_EQ(2, indices[0]);
    EXPECT_EQ(0, indices[2]);

    dynamic_array<Vector3f> none;
    EXPECT_FALSE(WeldVertices(none, indices, remap));
}

// 0.0f and -0.0f compare equal but differ in their bits, so comparing raw bytes would keep all
// three vertices. Index 2 becomes 0 because the first one stays.
TEST(PlayerWeldVertices, SignedZerosMerge)
{
    dynamic_array<Vector3f> vertices;
    vertices.push_back(Vector3f(0.0f, 1.0f, 0.0f));
    vertices.push_back(Vector3f(-0.0f, 1.0f, -0.0f));
    vertices.push_back(Vector3f(0.0f, 1.0f, -0.0f));
    dynamic_array<UInt16> indices;
    indices.push_back(2);
    dynamic_array<int> remap;
    ASSERT_TRUE(WeldVertices(vertices, indices, remap));
    EXPECT_EQ(1u, vertices.size());
    EXPECT_EQ(0, indices[0]);
}

// Row k - 1 belongs to generator k and starts with k itself. For k = 3 the second word is 3 *
// 1812433253 + 1 = 5437299760, less 2^32, which is 1142332464.
TEST(PlayerModuleGenerators, StartUpStatesFollowTheSeedRecurrence)
{
    // x0 = k, x(i+1) = x(i) * 1812433253 + 1 modulo 2^32, worked out once outside the engine
    // (x2 = k * 88293849 + 1812433254 and x3 = k * 1790253981 + 1900727103 agree).
    const unsigned expected[5][4] = {
        {1u, 1812433254u, 1900727103u, 3690981084u},
        {2u, 3624866507u, 1989020952u, 1186267769u},
        {3u, 1142332464u, 2077314801u, 2976521750u},
        {4u, 2954765717u, 2165608650u, 471808435u},
        {5u, 472231674u, 2253902499u, 2262062416u},
    };
    for (int k = 1; k <= 5; ++k)
    {
        // No expected word is 0, so a word left unwritten fails the comparison.
        unsigned state[4] = {0, 0, 0, 0};
        GetModuleRandomGeneratorSeed(k, state);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(expected[k - 1][i], state[i]) << "generator " << k << " word " << i;
    }
}
