#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DependentsList.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Tests/Runtime/Animation/AnimationWorld.h"

// A motion's dependents are linked both ways: whichever side goes first unlinks both.

namespace
{
    struct Dependents : AnimationWorld
    {
        TransformListener* Listener()
        {
            TransformListener* l = NewObject<TransformListener>();
            listeners.push_back(l);
            return l;
        }
        void TearDown() override
        {
            for (TransformListener* l : listeners)
                Object::DestroyObject(l);
            AnimationWorld::TearDown();
        }
        std::vector<TransformListener*> listeners;
    };
}

TEST_F(Dependents, EitherSideUnlinksBothAndNoticesReachOnlyLinkedObjects)
{
    AnimationClip* clip = MakeClip("walk", 1.0f);
    AnimationClip* other = MakeClip("run", 1.0f);
    TransformListener* a = Listener();
    TransformListener* b = Listener();
    // a keeps a list of its own (it uses two motions), b a single back-reference.
    DependentsList* aLinks = new DependentsList(a);
    DependencyBackReference* bLink = new DependencyBackReference(b);
    LinkDependents(clip->GetDependents(), *aLinks);
    LinkDependents(other->GetDependents(), *aLinks);
    LinkDependent(clip->GetDependents(), *bLink);
    ASSERT_EQ(2, clip->GetDependentCount());

    clip->NotifyObjectUsers(kOnDidModifyMotion);
    EXPECT_EQ(std::vector<int>{-1}, a->masks);
    EXPECT_EQ(std::vector<int>{-1}, b->masks);

    // The dependent goes first: its links leave both motions.
    delete aLinks;
    EXPECT_EQ(1, clip->GetDependentCount());
    EXPECT_EQ(0, other->GetDependentCount());
    EXPECT_EQ(0, bLink->index) << "the moved link's back-index follows it";
    clip->NotifyObjectUsers(kOnDidModifyMotion);
    EXPECT_EQ(1u, a->masks.size()) << "an unlinked dependent hears nothing";
    EXPECT_EQ(2u, b->masks.size());

    // The motion goes first: the single back-reference is cleared.
    UnlinkAllDependents(clip->GetDependents());
    EXPECT_EQ(nullptr, bLink->list);
    EXPECT_EQ(-1, bLink->index);
    delete bLink;
}

TEST_F(Dependents, UnlinkingOneLinkKeepsTheOthersReachable)
{
    AnimationClip* clip = MakeClip("walk", 1.0f);
    std::vector<DependencyBackReference*> links;
    for (int i = 0; i < 3; ++i)
    {
        links.push_back(new DependencyBackReference(Listener()));
        LinkDependent(clip->GetDependents(), *links.back());
    }
    // Unlinking the middle one before the notice reaches it moves the last one into its place.
    UnlinkDependency(*links[1]);
    clip->NotifyObjectUsers(kOnDidModifyMotion);
    EXPECT_EQ(1u, listeners[0]->masks.size());
    EXPECT_TRUE(listeners[1]->masks.empty());
    EXPECT_EQ(1u, listeners[2]->masks.size());
    for (DependencyBackReference* l : links)
        delete l;
    EXPECT_EQ(0, clip->GetDependentCount());
}
