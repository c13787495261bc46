/*
 * Drives a pool of temporary render textures with a fake render target host. GetTempBuffer hands
 * out a free texture whose settings match or makes a new one, ReleaseTempBuffer moves it from the
 * taken set to the free list, and CollectUnused advances the frame counter and destroys textures
 * that stayed free too long. The pool is a global that the fixture creates and destroys around
 * each test. Where a texture may already be destroyed, the tests look it up by instance ID.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Graphics/RenderTextureTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    class TempRenderTexturePoolTest : public RenderTextureTest
    {
    protected:
        void SetUp() override
        {
            RenderTextureTest::SetUp();
            TempRenderTexturePool::Create();
            pool = GetTempRenderTexturePool();
            // The host lives inside the fixture and only its address is registered, so TearDown
            // has to clear it.
            SetRenderTargetHost(&host);
        }
        void TearDown() override
        {
            SetRenderTargetHost(nullptr);
            // Textures go before the pool, and the pool before the base fixture's own clean-up.
            pool->ReleaseAll();
            TempRenderTexturePool::Destroy();
            RenderTextureTest::TearDown();
        }
        // Depth format, colour format and the sixth argument are fixed here, so two calls with
        // equal arguments describe interchangeable textures.
        RenderTexture* Get(int width = 64, int height = 64, uint32_t flags = 0, int antiAliasing = 1)
        {
            return pool->GetTempBuffer(width, height, 2, kRTFormatARGB32, flags, 1, antiAliasing);
        }
        // Looks the ID up instead of touching a pointer, which would dangle once the pool has
        // destroyed the texture.
        static bool Exists(int instanceID) { return Object::FindLoadedObject(instanceID) != nullptr; }

        TempRenderTexturePool* pool = nullptr;
        FakeRenderTargetHost host;
    };
}

TEST_F(TempRenderTexturePoolTest, NewTexturesAreNumberedHiddenTempBuffers)
{
    RenderTexture* first = Get();
    RenderTexture* second = Get();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_STREQ("TempBuffer 2", second->GetName());
    EXPECT_EQ(4, first->GetHideFlags());
    EXPECT_EQ(64, first->GetWidth());
    EXPECT_EQ(2, first->GetDepthFormat());
    EXPECT_FALSE(first->IsCreated()) << "surfaces are made on first use";
    EXPECT_EQ(2u, pool->GetTakenCount());
}

TEST_F(TempRenderTexturePoolTest, AGivenBackTextureIsReusedForFifteenFramesThenCollected)
{
    RenderTexture* t = Get();
    ASSERT_TRUE(t->Create());
    const int id = t->GetInstanceID();
    pool->CollectUnused();  // release in frame F = 1
    pool->ReleaseTempBuffer(t);
    // The counter goes from 1 to 16, and an age of 15 frames is still kept.
    for (int i = 0; i < 15; ++i)
        pool->CollectUnused();
    EXPECT_EQ(16, pool->GetFrameCounter());
    RenderTexture* again = Get();
    EXPECT_EQ(t, again) << "frame F + 15 still reuses";
    EXPECT_TRUE(again->IsCreated()) << "with its surfaces";
    EXPECT_EQ(1, pool->GetCreatedCount());

    // Reuse starts the age again: released in frame 16, the texture survives frame 31 (age 15) and
    // goes in frame 32 (age 16).
    pool->ReleaseTempBuffer(again);  // frame 16
    for (int i = 0; i < 15; ++i)
        pool->CollectUnused();
    EXPECT_TRUE(Exists(id));
    pool->CollectUnused();  // counter 32 = 16 + 16
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(0u, pool->GetFreeCount());
    EXPECT_EQ(0, surfaces.liveSurfaces);
}

TEST_F(TempRenderTexturePoolTest, ReuseTakesTheOldestMatchingRelease)
{
    RenderTexture* a = Get();
    RenderTexture* b = Get();
    RenderTexture* small = Get(32, 32);
    // small is the oldest release but has another size, so the 64 x 64 requests pass over it and
    // take a before b.
    pool->ReleaseTempBuffer(small);
    pool->ReleaseTempBuffer(a);
    pool->ReleaseTempBuffer(b);
    EXPECT_EQ(a, Get());
    EXPECT_EQ(b, Get());
    EXPECT_EQ(3, pool->GetCreatedCount());
    // Any differing setting makes a new texture.
    EXPECT_NE(small, pool->GetTempBuffer(32, 32, 0, kRTFormatARGB32, 0, 1, 1));
    // Only the sample count differs here, and only the depth format in the call above. small keeps
    // waiting and goes to the exact match below.
    EXPECT_NE(small, pool->GetTempBuffer(32, 32, 2, kRTFormatARGB32, 0, 1, 2));
    EXPECT_EQ(small, Get(32, 32));
}

TEST_F(TempRenderTexturePoolTest, DefaultFormatIsResolvedBeforeMatching)
{
    RenderTexture* t = pool->GetTempBuffer(64, 64, 2, kRTFormatDefault, 0, 1, 1);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(kRTFormatARGB32, t->GetColorFormat());
    // The free texture carries ARGB32 and not the default marker, so a later request that names
    // ARGB32 matches it.
    pool->ReleaseTempBuffer(t);
    EXPECT_EQ(t, Get()) << "a request for the device's format itself";
    RenderTexture* hdr = pool->GetTempBuffer(64, 64, 2, kRTFormatDefaultHDR, 0, 2, 1);
    EXPECT_EQ(kRTFormatARGBHalf, hdr->GetColorFormat());
    EXPECT_FALSE(hdr->GetSRGB());
}

TEST_F(TempRenderTexturePoolTest, CameraSizedRequests)
{
    EXPECT_EQ(nullptr, Get(-1, -1)) << "no current camera";
    host.hasCamera = true;
    host.cameraRect = Rectf(10.0f, 20.0f, 479.6f, 320.0f);
    RenderTexture* full = Get(-1, -1);
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(480, full->GetWidth());
    EXPECT_EQ(320, full->GetHeight());
    // -1 is replaced per side, so a fixed width can go with the camera's height.
    RenderTexture* half = Get(256, -1);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(256, half->GetWidth());
    EXPECT_EQ(320, half->GetHeight());
    host.cameraRect = Rectf(0.0f, 0.0f, -50.0f, 8.0f);
    RenderTexture* empty = Get(-1, -1);
    ASSERT_NE(nullptr, empty);
    // A negative side becomes 0 rather than wrapping round as an unsigned; loading raises it to 1.
    EXPECT_EQ(1, empty->GetWidth());
    EXPECT_EQ(8, empty->GetHeight());
    // The camera rect is still -50 x 8, which cannot give a cubemap its equal sides.
    EXPECT_EQ(nullptr, Get(-1, -1, TempRenderTexturePool::kTempBufferCubemap));
}

TEST_F(TempRenderTexturePoolTest, RequestsThatCannotBeMetAnswerNullQuietly)
{
    ReportCapture capture;
    // A cubemap needs equal sides (256 x 128 fails) that are powers of two (96 fails), and 3 is
    // not a usable sample count. These failures come back as null, with no report and no texture
    // counted.
    EXPECT_EQ(nullptr, Get(256, 128, TempRenderTexturePool::kTempBufferCubemap));
    EXPECT_EQ(nullptr, Get(96, 96, TempRenderTexturePool::kTempBufferCubemap));
    EXPECT_EQ(nullptr, Get(64, 64, 0, 3));
    EXPECT_EQ(0u, capture.Count());
    EXPECT_EQ(0, pool->GetCreatedCount());
    RenderTexture* cube = Get(128, 128, TempRenderTexturePool::kTempBufferCubemap);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
}

TEST_F(TempRenderTexturePoolTest, GivingBackWhatWasNotHandedOutIsReported)
{
    ReportCapture capture;
    pool->ReleaseTempBuffer(nullptr);
    EXPECT_EQ(0u, capture.Count());
    RenderTexture* t = Get();
    pool->ReleaseTempBuffer(t);
    EXPECT_EQ(0u, capture.Count());
    // The texture is no longer taken, so this call must not add it again: listed twice, it could
    // be handed to two users at once.
    pool->ReleaseTempBuffer(t);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Attempting to release RenderTexture that were not gotten as a temp buffer",
              capture.Reports()[0].message);
    EXPECT_EQ(t->GetInstanceID(), capture.Reports()[0].instanceID);
    EXPECT_EQ(1u, pool->GetFreeCount()) << "once in the free list";

    RenderTexture* outsider = MakeRT(64, 64);
    pool->ReleaseTempBuffer(outsider);
    EXPECT_EQ(2u, capture.Count());
    EXPECT_EQ(1u, pool->GetFreeCount());
}

TEST_F(TempRenderTexturePoolTest, ATextureDestroyedWhileFreeIsSkippedAndDropped)
{
    RenderTexture* t = Get();
    pool->ReleaseTempBuffer(t);
    // The pool's free entry outlives the object, so the next request has to notice that the
    // texture is gone and make a new one.
    Object::DestroyObject(t);
    RenderTexture* fresh = Get();
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(2, pool->GetCreatedCount());
    EXPECT_EQ(1u, pool->GetFreeCount()) << "stays until collected";
    // t was released in frame 0, so 16 calls bring its entry to age 16 and drop it, while fresh is
    // still handed out.
    for (int i = 0; i < 16; ++i)
        pool->CollectUnused();
    EXPECT_EQ(0u, pool->GetFreeCount());
    EXPECT_EQ(1u, pool->GetTakenCount()) << "taken textures are never collected";
}

TEST_F(TempRenderTexturePoolTest, ReuseSendsTheResetSamplerStateToTheDeviceBeforeUse)
{
    // The previous user leaves point filtering and repeat on the device; after the reuse each
    // case reads what the device was sent for the texture.
    struct Case
    {
        const char* name;
        // The first thing done to the reused texture. The lambdas capture nothing, so they convert
        // to plain function pointers.
        void (*act)(RenderTexture&);
        // The filtering the device must end with; the wrap mode is expected to be 1 in all three
        // cases.
        int filter;
    };
    const Case cases[] = {
        {"a use of the texture", [](RenderTexture& t) { (void)t.GetTextureID(); }, 1},
        // Otherwise the device keeps point filtering and SetFilterMode(1) sees nothing to change.
        {"a setter asking for the reset value", [](RenderTexture& t) { t.SetFilterMode(1); }, 1},
        {"a setter asking for its own filtering", [](RenderTexture& t) { t.SetFilterMode(0); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderTexture* t = Get();
        ASSERT_TRUE(t->Create());
        t->SetFilterMode(0);
        t->SetWrapMode(0);
        pool->ReleaseTempBuffer(t);
        surfaces.params.clear();
        ASSERT_EQ(t, Get());
        EXPECT_EQ(1, t->GetFilterMode());
        EXPECT_EQ(1, t->GetWrapMode());
        EXPECT_TRUE(surfaces.params.empty()) << "held back until the texture is used or set";
        c.act(*t);
        ASSERT_FALSE(surfaces.params.empty());
        EXPECT_EQ(t->GetTextureID(), surfaces.params.back().textureID);
        EXPECT_EQ(c.filter, surfaces.params.back().filter);
        EXPECT_EQ(1, surfaces.params.back().wrap);
        // One change of the device's filtering: the reset never goes out in between.
        for (const auto& sent : surfaces.params)
            EXPECT_EQ(c.filter, sent.filter);
        // Back in the pool for the next case, whose Get then returns this same texture with its
        // surfaces.
        pool->ReleaseTempBuffer(t);
    }
}

TEST_F(TempRenderTexturePoolTest, DiscardFlagDiscardsAReusedTexture)
{
    RenderTexture* t = Get();
    ASSERT_TRUE(t->Create());
    pool->ReleaseTempBuffer(t);
    // The flag is not among the settings that must match: t was made without it and is still
    // reused. Its colour surface is discarded before its depth surface.
    ASSERT_EQ(t, Get(64, 64, TempRenderTexturePool::kTempBufferDiscardContents));
    ASSERT_EQ(2u, surfaces.discarded.size());
    EXPECT_EQ(t->GetColorSurfaceHandle(), surfaces.discarded[0]);
    EXPECT_EQ(t->GetDepthSurfaceHandle(), surfaces.discarded[1]);
}

TEST_F(TempRenderTexturePoolTest, ReleaseAllDestroysTakenAndFreeTextures)
{
    RenderTexture* taken = Get();
    RenderTexture* free = Get(32, 32);
    // Read before ReleaseAll, after which both pointers are dead.
    const int takenID = taken->GetInstanceID(), freeID = free->GetInstanceID();
    pool->ReleaseTempBuffer(free);
    pool->ReleaseAll();
    EXPECT_FALSE(Exists(takenID));
    EXPECT_FALSE(Exists(freeID));
    EXPECT_EQ(0u, pool->GetTakenCount());
    EXPECT_EQ(0u, pool->GetFreeCount());
}
