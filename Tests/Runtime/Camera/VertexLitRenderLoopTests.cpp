/*
 * Checks which shader passes vertex-lit rendering accepts, how pass records are sorted, which path
 * a camera falls back to, and a process-wide cache switch. The sorting test builds records through
 * small helpers, sorts them with the comparators under test and compares a flattened list of
 * object and pass numbers. Pass records name objects by index, so a pass list has meaning only
 * beside its object list. The camera test changes global capabilities and puts them back, and the
 * cache test ends by switching the cache off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/Shaders/IntShader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
RenderObjectRecord Object(int queue, float sortDistance, Vireo::Material* material)
{
    RenderObjectRecord r = {};
    r.queue = SInt16(queue);
    r.sortDistance = sortDistance;
    r.material = material;
    return r;
}

// The pass number shares one word with the first-pass flag, so it has to stay within the low eight
// bits that SortedObjects reads back.
VertexLitPassRecord Pass(int object, int pass, bool first, UInt32 hash)
{
    return {object, UInt32(pass) | (first ? UInt32(kVertexLitPassFirst) : 0u), hash};
}

std::vector<int> SortedObjects(std::vector<VertexLitPassRecord> passes, const RenderObjectList& objects, bool opaque)
{
    // std::sort is not stable, so records with equal keys keep the object order only if the
    // comparator itself falls back to the index.
    std::sort(passes.begin(), passes.end(), [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b) {
        return opaque ? VertexLitPassLessOpaque(a, b, objects) : VertexLitPassLessTransparent(a, b, objects);
    });
    std::vector<int> order;
    for (const VertexLitPassRecord& p : passes)
        order.push_back(p.objectIndex * 10 + int(p.passWord & 0xFF));
    return order;
}

TEST(VertexLitRenderLoop, PassFilterUsesTheVertexLitLightModes)
{
    struct Case
    {
        int mode;
        bool lightmapped, rgbm, usable;
    } cases[] = {
        {Glazework::kLightModeAlways, false, false, true},
        {Glazework::kLightModeAlways, true, false, true},
        {Glazework::kLightModeVertex, false, false, true},
        {Glazework::kLightModeVertex, true, false, false},
        {Glazework::kLightModeVertexLM, true, false, true},
        {Glazework::kLightModeVertexLM, false, false, false},
        {Glazework::kLightModeVertexLM, true, true, false},
        {Glazework::kLightModeVertexLMRGBM, true, true, true},
        {Glazework::kLightModeVertexLMRGBM, true, false, false},
        {Glazework::kLightModeForwardBase, false, false, false},
        {Glazework::kLightModeForwardAdd, false, false, false},
        {Glazework::kLightModeShadowCaster, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsVertexLitPassUsable(c.mode, c.lightmapped, c.rgbm), c.usable)
            << c.mode << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm;
}

TEST(VertexLitRenderLoop, OpaqueAndTransparentOrders)
{
    // Materials only need distinct addresses here: equal materials skip the ID comparison.
    RenderObjectList objects;
    objects.push_back(Object(2000, 1.0f, nullptr));  // 0
    objects.push_back(Object(2000, 5.0f, nullptr));  // 1: nearer
    objects.push_back(Object(1000, 0.5f, nullptr));  // 2: lower queue
    objects.push_back(Object(2000, 3.0f, nullptr));  // 3
    // A larger sortDistance is nearer. In the transparent case object 2 leads by queue, then
    // distances 1, 3 and 5 give 0, 30, 31, 10; 30 precedes 31 because a first pass beats a lower
    // hash.
    struct Case
    {
        const char* name;
        bool opaque;
        std::vector<VertexLitPassRecord> passes;
        std::vector<int> order;  // object * 10 + pass
    } cases[] = {
        {"opaque: queue, first pass, hash, pass, nearer, index", true,
         {Pass(0, 0, true, 5), Pass(1, 0, true, 5), Pass(2, 0, true, 9), Pass(3, 1, false, 1), Pass(3, 0, true, 7),
          Pass(0, 1, false, 5)},
         {20, 10, 0, 30, 31, 1}},
        {"opaque: equal keys keep the object order", true, {Pass(3, 0, true, 4), Pass(0, 0, true, 4)}, {0, 30}},
        {"transparent: queue, farther first, then first pass and hash", false,
         {Pass(0, 0, true, 5), Pass(1, 0, true, 1), Pass(2, 0, true, 9), Pass(3, 1, false, 1), Pass(3, 0, true, 7)},
         {20, 0, 30, 31, 10}},
    };
    // Equal sort distances for the tie case.
    for (const Case& c : cases)
    {
        RenderObjectList list = objects;
        // The pass count picks out the tie case, so another case with two passes would have its
        // distances overwritten too.
        if (c.passes.size() == 2)
            list[0].sortDistance = list[3].sortDistance = 2.0f;
        EXPECT_EQ(SortedObjects(c.passes, list, c.opaque), c.order) << c.name;
    }
}

// The ES 1.1 device's capabilities (shader level 6, neither path 1 nor path 2) send a camera that
// asks for the forward or the deferred path to the vertex-lit one.
TEST_F(CameraTest, ES11CapabilitiesGiveEveryCameraPathZero)
{
    // The checks below are EXPECTs, which carry on after a failure, so the restore at the end is
    // still reached. An ASSERT would return before it.
    const GfxCaps saved = gGraphicsCaps;
    gGraphicsCaps.shaderLevel = 6;
    gGraphicsCaps.allowsRenderingPath1 = false;
    gGraphicsCaps.allowsRenderingPath2 = false;
    Camera& camera = MakeCamera("cam");
    for (int path : {Camera::kRenderPathVertex, Camera::kRenderPathForward, Camera::kRenderPathPrePass})
    {
        camera.SetRenderingPath(path);
        EXPECT_EQ(camera.CalculateRenderingPath(), int(Camera::kRenderPathVertex)) << path;
    }
    gGraphicsCaps = saved;
}

TEST(VertexLitRenderLoop, CombinerCacheSwitchIsProcessWide)
{
    EXPECT_FALSE(IsCombinerStateCacheEnabled());
    EnableCombinerStateCache();
    EXPECT_TRUE(IsCombinerStateCacheEnabled());
    EXPECT_TRUE(IsTextureStateReuseAllowed());
    DisableCombinerStateCache();
    EXPECT_FALSE(IsTextureStateReuseAllowed());
}
}  // namespace
