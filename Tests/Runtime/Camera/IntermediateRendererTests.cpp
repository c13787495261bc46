/*
 * Checks that a list of intermediate renderers owns what is added to it and deletes entries on
 * Clear, on its own destruction and on the player's frame step. Each test renderer writes its tag
 * to a log as it dies, so the log shows which entries went and in what order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/CameraEntryPoints.h"
#include "Runtime/Camera/IntermediateRenderer.h"

namespace
{
    // Records its destruction by its tag.
    class TaggedRenderer : public IntermediateRenderer
    {
    public:
        TaggedRenderer(int t, std::vector<int>& log) : tag(t), destroyed(log) {}
        ~TaggedRenderer() override { destroyed.push_back(tag); }
        void Render(int, const VertexChannelMap&) override {}
        void UpdateTransformInfo() override {}
        int GetLayer() const override { return 0; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Vireo::Material> GetMaterial(int) const override { return PPtr<Vireo::Material>(); }

        int tag;
        // A reference, so the log must outlive the renderers. The tests declare it ahead of the
        // local list, which is therefore destroyed first.
        std::vector<int>& destroyed;
    };

    void Fill(IntermediateRenderers& list, int count, std::vector<int>& log)
    {
        for (int i = 0; i < count; ++i)
            list.Add(new TaggedRenderer(i, log));
    }
}

TEST(IntermediateRenderersTest, ClearFromAStartKeepsTheEntriesBeforeIt)
{
    std::vector<int> destroyed;
    IntermediateRenderers list;
    Fill(list, 4, destroyed);
    // Of tags 0 to 3, entries from index 2 on are deleted front to back, giving 2, 3 in the log.
    list.Clear(2);
    EXPECT_EQ((std::vector<int>{2, 3}), destroyed);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(0, static_cast<TaggedRenderer*>(list[0])->tag);
    EXPECT_EQ(1, static_cast<TaggedRenderer*>(list[1])->tag);
    EXPECT_EQ(kRendererIntermediate, list[0]->GetRendererType());

    // At the count nothing goes.
    list.Clear(2);
    EXPECT_EQ(2u, destroyed.size());

    list.Clear(0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ((std::vector<int>{2, 3, 0, 1}), destroyed);
}

TEST(IntermediateRenderersTest, TheListDestroysWhatItStillHolds)
{
    std::vector<int> destroyed;
    {
        IntermediateRenderers list;
        Fill(list, 3, destroyed);
        // A null entry is accepted and adds nothing to the log, hence three destructions for four
        // entries.
        list.Add(nullptr);
    }
    EXPECT_EQ(3u, destroyed.size());
}

TEST(IntermediateRenderersTest, ThePlayersFrameStepEmptiesTheScenesList)
{
    std::vector<int> destroyed;
    // This list outlives the test while its renderers refer to the local log, so it must be
    // emptied before the test returns.
    Fill(GetSceneIntermediateRenderers(), 2, destroyed);
    GetCameraModule().RendererSceneRemoveIntermediateRenderers();
    EXPECT_TRUE(GetSceneIntermediateRenderers().empty());
    EXPECT_EQ(2u, destroyed.size());
}
