#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageBlitter.h"
#include "Runtime/Graphics/ImageDecoders.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/ProceduralTextureQueue.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/TextureClasses.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ObjectBytes.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
const uint32_t kOutputA = 100, kOutputB = 101, kInputTint = 10, kInputSeed = 11, kInputOutputSize = 12,
               kInputTime = 13;

// A package of one graph "Tiles": two outputs (usage 1 and 2) and three inputs.
std::vector<uint8_t> Package(const char* graph = "Tiles")
{
    ProceduralKitPackageGraph g;
    g.name = graph;
    g.inputs = {{kInputTint, 0, "tint"},
                {kInputSeed, 4, "$randomseed"},
                {kInputOutputSize, 9, "$outputsize"},
                {kInputTime, 0, "$time"}};
    g.outputs = {{kOutputA, 1, {200, 40, 20, 255}, {20, 40, 200, 128}, 1},
                 {kOutputB, 2, {10, 250, 60, 30}, {90, 0, 0, 255}, 0}};
    return ProceduralKitWritePackage({g});
}

template<class T>
T* Make(int classID)
{
    T* object = static_cast<T*>(Object::CreateObjectOfClass(classID, 0, kMemTexture, kCreateObjectDefault));
    object->Reset();
    return object;
}

class ProceduralTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        static bool once = false;
        if (!once)
        {
            once = true;
            ExecuteRuntimeInitializations();
            RegisterShaderClasses();
            RegisterTextureClasses();
            RegisterEngineClassList();
            RegisterProceduralClasses();
            Object::RunClassRegistration();
        }
        // Other tests of this program take the image side's converter and decoders away.
        InstallImageBlitterForTextures();
        InstallTextureDecoders();
        ProceduralKitClearFailures();
        ProceduralTextureQueue::Create();
        m_Package = Make<SubstanceArchive>(ClassID_SubstanceArchive);
        m_Package->SetPackageData(Package());
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            Object::DestroyObject(*it);
        Object::DestroyObject(m_Package);
        ProceduralTextureQueue::Destroy();
        ProceduralKitClearFailures();
        // The device's own tests run without the image side's converter and decoders.
        SetTextureImageConverter(nullptr);
        SetTextureImageDecoder(nullptr);
        Device().InvalidateState();
        GLES20DeviceTest::TearDown();
    }

    ProceduralTexture* Output(uint32_t packageID, int type, int format)
    {
        ProceduralTexture* t = Make<ProceduralTexture>(ClassID_ProceduralTexture);
        t->SetSubstanceTextureUID(UInt64(packageID) << 32 | packageID);
        t->SetType(type);
        t->SetFormat(format);
        m_Objects.push_back(t);
        return t;
    }

    // A material of both outputs (RGBA unless told), 8 x 8, with the package's inputs.
    ProceduralMaterial* Material(int behavior = 2, unsigned flags = 0, int format = 1, bool awake = true)
    {
        ProceduralMaterial* m = Make<ProceduralMaterial>(ClassID_ProceduralMaterial);
        m->SetName("Tiles");
        m->SetPrototypeName("Tiles");
        m->GetPackageReference() = m_Package;
        m->SetLoadingBehavior(behavior);
        m->SetFlag(flags, true);
        m->SetSizeSettings(3, 3);
        for (uint32_t id : {kOutputA, kOutputB})
            m->GetTextureReferences().push_back(Output(id, id == kOutputA ? 1 : 2, format));
        const struct
        {
            const char* name;
            int internalType;
            uint32_t id;
        } inputs[] = {{"tint", 0, kInputTint},
                      {"$randomseed", 4, kInputSeed},
                      {"$outputsize", 9, kInputOutputSize},
                      {"$time", 0, kInputTime}};
        for (unsigned i = 0; i < 4; ++i)
        {
            SubstanceInput in;
            in.name = inputs[i].name;
            in.internalType = inputs[i].internalType;
            in.internalIndex = i;
            in.internalIdentifier = inputs[i].id;
            in.maximum = 1.0f;
            m->GetInputs().push_back(in);
        }
        m_Objects.push_back(m);
        if (awake)
            m->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return m;
    }

    // Runs the queue's frame step until it is idle.
    void RunQueue()
    {
        ProceduralTextureQueue& queue = *GetProceduralTextureQueue();
        for (int i = 0; i < 5000 && !queue.IsIdle(); ++i)
        {
            queue.Update(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        queue.Update(false);
        ASSERT_TRUE(queue.IsIdle());
    }

    // The texture drawn point-sampled over 8 x 8 pixels.
    std::vector<uint8_t> Draw(ProceduralTexture& texture)
    {
        TestFramebuffer target(8, 8);
        static const char* const vsText =
            "attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }";
        static const char* const fsText =
            "precision mediump float; uniform sampler2D t; varying vec2 uv; void main() { gl_FragColor = texture2D(t, uv); }";
        GLuint program = glCreateProgram();
        for (int i = 0; i < 2; ++i)
        {
            GLuint shader = glCreateShader(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
            const char* text = i == 0 ? vsText : fsText;
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GfxDevice::GetNativeTexture(texture.GetTextureID()));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        static const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glEnableVertexAttribArray(0);
        glDisable(GL_BLEND);
        glViewport(0, 0, 8, 8);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        std::vector<uint8_t> pixels(8 * 8 * 4);
        glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glUseProgram(0);
        glDeleteProgram(program);
        Device().InvalidateState();
        return pixels;
    }

    SubstanceArchive* m_Package = nullptr;
    std::vector<Object*> m_Objects;
};

std::vector<int> Texel(const std::vector<uint8_t>& p, int x, int y)
{
    const uint8_t* t = &p[size_t(y * 8 + x) * 4];
    return {t[0], t[1], t[2], t[3]};
}
}  // namespace

// Until its material's first generation a texture shows the opaque blue placeholder; then the
// generated checkerboard of the package's colours (cells of 2 texels for output A).
TEST_F(ProceduralTest, TexturesShowThePlaceholderThenTheGeneratedPattern)
{
    ProceduralMaterial* m = Material(2, 0, 1, false);
    ProceduralTexture* a = m->GetResolvedTextures().empty() ? nullptr : m->GetResolvedTextures()[0];
    EXPECT_EQ(nullptr, a);
    ProceduralTexture* texture = static_cast<ProceduralTexture*>(static_cast<Object*>(m->GetTextureReferences()[0]));
    texture->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(ProceduralTexture::kUploadedPlaceholder, texture->GetUploadState());
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), Texel(Draw(*texture), 3, 3));

    m->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    RunQueue();
    ASSERT_EQ(ProceduralTexture::kUploadedGenerated, texture->GetUploadState());
    EXPECT_EQ(8, texture->GetDataWidth());
    const std::vector<uint8_t> drawn = Draw(*texture);
    // "tint" 0 leaves the first colour; "$randomseed" 0 starts with it at the origin.
    EXPECT_EQ((std::vector<int>{200, 40, 20, 255}), Texel(drawn, 0, 0));
    EXPECT_EQ((std::vector<int>{200, 40, 20, 255}), Texel(drawn, 1, 1));
    EXPECT_EQ((std::vector<int>{20, 40, 200, 128}), Texel(drawn, 2, 0));
    EXPECT_EQ((std::vector<int>{200, 40, 20, 255}), Texel(drawn, 2, 2));
}

// Format 0 outputs are PVRTC blocks of each block's mean colour, which the device decodes.
TEST_F(ProceduralTest, CompressedOutputsArePVRTCThatDecodesToTheBlockMeans)
{
    ProceduralMaterial* m = Material(2, 0, 0);
    RunQueue();
    ProceduralTexture* b = m->GetResolvedTextures()[1];
    EXPECT_EQ(33, b->GetTextureFormat());
    ASSERT_EQ(ProceduralTexture::kUploadedGenerated, b->GetUploadState());
    // Output B alternates every texel, so each 4 x 4 block's mean is the mean of its colours.
    const std::vector<uint8_t> drawn = Draw(*b);
    const std::vector<int> t = Texel(drawn, 2, 2);
    EXPECT_NEAR((10 + 90) / 2, t[0], 12);
    EXPECT_NEAR((250 + 0) / 2, t[1], 12);
    EXPECT_NEAR((30 + 255) / 2, t[3], 20);
}

// 50 finished jobs integrate as 40 in one frame and 10 in the next; a load waits for its own
// generation's materials and counts them into its progress.
TEST_F(ProceduralTest, FinishedJobsIntegrateFortyAFrameAndLoadsWaitForTheirGeneration)
{
    ProceduralTextureQueue& queue = *GetProceduralTextureQueue();
    queue.BeginLoadGeneration();
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 50; ++i)
        materials.push_back(Material(2));
    EXPECT_FALSE(queue.IsLoadGenerationDone());
    std::atomic<float> target{0.0f};
    LoadProgress progress(&target, 1.0f, 50.0f);
    // Another thread waits as the loading thread does (waking the worker); only the main
    // thread integrates, so the jobs gather on the result list.
    std::thread loader([&] { queue.WaitForLoadGeneration(&progress); });
    for (int i = 0; i < 10000 && queue.GetResultCount() < 50; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(50, queue.GetResultCount());
    EXPECT_FALSE(queue.IsLoadGenerationDone());
    queue.Update(false);
    EXPECT_EQ(10, queue.GetResultCount());
    int generated = 0;
    for (ProceduralMaterial* m : materials)
        generated += m->GetResolvedTextures()[0]->GetUploadState() == ProceduralTexture::kUploadedGenerated;
    EXPECT_EQ(40, generated);
    queue.Update(false);
    loader.join();
    EXPECT_EQ(0, queue.GetResultCount());
    EXPECT_TRUE(queue.IsLoadGenerationDone());
    EXPECT_GT(target.load(), 0.0f);
}

// A second request adds nothing; an input change with no request in the frame is dropped by the
// next update; a failed material never reaches the queue.
TEST_F(ProceduralTest, RequestsInputChangesAndFailedMaterials)
{
    ProceduralTextureQueue& queue = *GetProceduralTextureQueue();
    ProceduralMaterial* m = Material(2);
    RunQueue();
    ASSERT_NE(nullptr, m->GetHandleRecord());
    const float tint[4] = {1, 0, 0, 0};
    {
        // While the worker renders the material a change waits for a request; none comes in
        // this frame, so the next update drops it.
        m->SetSizeSettings(11, 11);
        queue.RequestGeneration(*m);
        for (int i = 0; i < 5000 && !queue.IsRendering(*m); ++i)
        {
            queue.Update(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(queue.IsRendering(*m));
        m->SetInputValue("tint", tint);
        queue.Update(false);
        RunQueue();
        EXPECT_EQ(0.0f, m->FindInput("tint")->value.scalar[0]);
        m->SetSizeSettings(3, 3);
    }
    m->SetInputValue("tint", tint);
    queue.RequestGeneration(*m);
    queue.RequestGeneration(*m);
    RunQueue();
    EXPECT_EQ(1.0f, m->FindInput("tint")->value.scalar[0]);
    // The first colour blended fully into the second.
    const std::vector<uint8_t> drawn = Draw(*m->GetResolvedTextures()[0]);
    EXPECT_EQ((std::vector<int>{20, 40, 200, 128}), Texel(drawn, 0, 0));

    ProceduralMaterial* noOutputs = Make<ProceduralMaterial>(ClassID_ProceduralMaterial);
    m_Objects.push_back(noOutputs);
    noOutputs->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_TRUE(noOutputs->HasFlag(ProceduralMaterial::kFailed));
    ProceduralMaterial* noPackage = Material(2, 0, 1, false);
    noPackage->GetPackageReference() = PPtr<SubstanceArchive>();
    noPackage->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_TRUE(noPackage->HasFlag(ProceduralMaterial::kFailed));
    EXPECT_TRUE(queue.IsIdle());
}

// Destroying a material while the worker renders it waits for that job, then drops its result.
TEST_F(ProceduralTest, DestroyingAMaterialMidRenderWaitsAndDropsItsResults)
{
    ProceduralTextureQueue& queue = *GetProceduralTextureQueue();
    ProceduralMaterial* m = Material(2, 0, 1, false);
    m->SetSizeSettings(11, 11);
    m->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    for (int i = 0; i < 5000 && !queue.IsRendering(*m); ++i)
    {
        queue.Update(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(queue.IsRendering(*m));
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), m));
    Object::DestroyObject(m);
    EXPECT_FALSE(queue.IsRendering(*m));
    EXPECT_EQ(0, queue.GetResultCount());
}

// Values are made valid for their input: clamps, integer rounding, enumeration fallback.
TEST_F(ProceduralTest, InputValuesAreClampedRoundedAndKeptToTheirItems)
{
    ProceduralMaterial* m = Material(0, 0, 1, false);
    SubstanceInput& tint = *m->FindInput("tint");
    tint.flags |= SubstanceInput::kClamp;
    SubstanceInput& seed = *m->FindInput("$randomseed");
    seed.maximum = 100.0f;
    const float big[4] = {2.5f, 0, 0, 0}, fraction[4] = {2.6f, 0, 0, 0};
    m->SetInputValue("tint", big);
    EXPECT_EQ(1.0f, tint.value.scalar[0]);
    m->SetInputValue("$randomseed", fraction);
    EXPECT_EQ(3.0f, seed.value.scalar[0]);
    EXPECT_TRUE(seed.flags & SubstanceInput::kChanged);
    SubstanceInput choice;
    choice.name = "choice";
    choice.type = 7;
    choice.internalType = 4;
    choice.enumValues = {{4, "four"}, {9, "nine"}};
    m->GetInputs().push_back(choice);
    const float nine[4] = {9, 0, 0, 0}, five[4] = {5, 0, 0, 0};
    m->SetInputValue("choice", nine);
    EXPECT_EQ(9.0f, m->FindInput("choice")->value.scalar[0]);
    m->SetInputValue("choice", five);
    EXPECT_EQ(4.0f, m->FindInput("choice")->value.scalar[0]);
}

// "$time" follows the game time at most every 42 ms, and at once when time runs back.
TEST_F(ProceduralTest, AnimatedMaterialsTakeTimeAtTheirRate)
{
    ProceduralMaterial* m = Material(2, ProceduralMaterial::kAnimated);
    RunQueue();
    ProceduralTextureQueue& queue = *GetProceduralTextureQueue();
    const struct
    {
        float time;
        bool updates;
    } steps[] = {{0.03f, false}, {0.05f, true}, {0.08f, false}, {0.1f, true}, {0.05f, true}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.time);
        const float before = m->GetLastAnimationTime();
        queue.SetCurrentTime(step.time);
        queue.Update(false);
        EXPECT_EQ(step.updates, m->GetLastAnimationTime() != before);
        RunQueue();
        if (step.updates)
        {
            EXPECT_EQ(step.time, m->FindInput("$time")->value.scalar[0]);
        }
    }
}

// Two materials linked together share one record; releasing one leaves the handle alive. A
// material linked from the shared link re-links alone when its seed changes. A single material
// whose package keeps its prototype's linked data is not linked again.
TEST_F(ProceduralTest, LinkingSharesHandlesAndReusesThePackagesLinkedData)
{
    ProceduralMaterial* a = Material(0);
    ProceduralMaterial* b = Material(0);
    PackSubstances({a, b});
    ASSERT_NE(nullptr, a->GetHandleRecord());
    EXPECT_EQ(a->GetHandleRecord(), b->GetHandleRecord());
    EXPECT_EQ(2, a->GetHandleRecord()->referenceCount);
    b->ReleaseHandle();
    EXPECT_EQ(1, a->GetHandleRecord()->referenceCount);
    EXPECT_NE(nullptr, a->GetHandleRecord()->handle);

    ProceduralMaterial* shared = Material(0, ProceduralMaterial::kSharedLink);
    PackSubstances({shared});
    ProceduralHandleRecord* before = shared->GetHandleRecord();
    ASSERT_NE(nullptr, before);
    const float seed[4] = {5, 0, 0, 0};
    shared->SetInputValue("$randomseed", seed);
    EXPECT_FALSE(shared->HasFlag(ProceduralMaterial::kSharedLink));
    EXPECT_NE(nullptr, shared->GetHandleRecord());

    ProceduralMaterial* kept = Material(0, ProceduralMaterial::kPackageKeepsLinkedData);
    PackSubstances({kept});
    ASSERT_TRUE(m_Package->HasLinkedData("Tiles"));
    EXPECT_TRUE(kept->GetHandleRecord()->packageOwnsData);
    kept->ReleaseHandle();
    ProceduralKitFailCall(kKitLink);
    PackSubstances({kept});
    EXPECT_NE(nullptr, kept->GetHandleRecord());
    EXPECT_FALSE(kept->HasFlag(ProceduralMaterial::kFailed));
}

// Every failure of the kit marks the materials it concerns failed, with its own message.
TEST_F(ProceduralTest, EachLinkingFailureHasItsMessage)
{
    const struct
    {
        ProceduralKitCall call;
        int after;
        const char* message;
        bool bothFail;
    } cases[] = {
        {kKitCreateLinkerContext, 0, "Failed to initialize substance linker", true},
        // The second material pushes the shared package again.
        {kKitPushAssembly, 0, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", false},
        {kKitCreateShuffledOutput, 0, "Failed to pack substance (ShuffleOutputs)", false},
        {kKitClearSelection, 0, "Failed to pack substances (substanceLinkerHandleSelectOutputs)", true},
        {kKitSelectOutput, 0, "Failed to pack substance (Substance_Linker_Select_Select)", false},
        {kKitLink, 0, "Failed to pack substances (substanceLinkerHandleLink)", true},
        {kKitCreateHandle, 0, "Failed to pack substances (substanceHandleInit)", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        ProceduralMaterial* a = Material(0);
        ProceduralMaterial* b = Material(0);
        ReportCapture reports;
        ProceduralKitFailCall(c.call, c.after);
        PackSubstances({a, b});
        ProceduralKitClearFailures();
        int seen = 0;
        for (const CapturedReport& r : reports.Reports())
            seen += r.message.find(c.message) != std::string::npos;
        EXPECT_GE(seen, 1);
        const int failed = int(a->HasFlag(ProceduralMaterial::kFailed)) + int(b->HasFlag(ProceduralMaterial::kFailed));
        EXPECT_EQ(c.bothFail ? 2 : 1, failed);
        if (!c.bothFail)
        {
            EXPECT_NE(nullptr, (a->HasFlag(ProceduralMaterial::kFailed) ? b : a)->GetHandleRecord());
        }
    }
    // An input the linked handle no longer offers.
    ProceduralMaterial* m = Material(0);
    m->FindInput("tint")->internalIdentifier = 77;
    ReportCapture reports;
    PackSubstances({m});
    EXPECT_TRUE(m->HasFlag(ProceduralMaterial::kFailed));
    bool seen = false;
    for (const CapturedReport& r : reports.Reports())
        seen = seen || r.message.find("Failed to pack substances (SubstanceInputDesc)") != std::string::npos;
    EXPECT_TRUE(seen);
}

// The channel records: lightmap format 4 inverts green, 3 puts inverted green in colour and red
// in alpha, and an alpha source takes the sibling output's first channel.
TEST_F(ProceduralTest, ShuffledOutputsFollowLightmapFormatsAndAlphaSources)
{
    struct Case
    {
        int lightmapFormat;
        int alphaSource;
        std::vector<int> expected;  // texel (0, 0) of output A: first colour 200, 40, 20, 255
    };
    const Case cases[] = {
        {0, 0, {200, 40, 20, 255}},
        {4, 0, {200, 255 - 40, 20, 255}},
        {3, 0, {255 - 40, 255 - 40, 255 - 40, 200}},
        {0, 2, {200, 40, 20, 10}},  // alpha from output B's red at (0, 0)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lightmapFormat * 10 + c.alphaSource);
        ProceduralMaterial* m = Material(0, 0, 1, false);
        ProceduralTexture* a =
            static_cast<ProceduralTexture*>(static_cast<Object*>(m->GetTextureReferences()[0]));
        a->SetLightmapFormat(c.lightmapFormat);
        a->SetAlphaSource(c.alphaSource);
        m->SetLoadingBehavior(2);
        m->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        RunQueue();
        ASSERT_EQ(ProceduralTexture::kUploadedGenerated, a->GetUploadState());
        EXPECT_EQ(c.expected, Texel(Draw(*a), 0, 0));
    }
}

// Same size replaces the device texture's contents; a new size makes a new texture. Readable
// copies are kept only for RGBA outputs; a stored Format of 7 reads as 0.
TEST_F(ProceduralTest, UploadsReplaceOrRemakeAndKeepReadableCopies)
{
    ProceduralMaterial* m = Material(2, ProceduralMaterial::kKeepReadableCopies);
    RunQueue();
    ProceduralTexture* a = m->GetResolvedTextures()[0];
    EXPECT_EQ(size_t(8 * 8 * 4), a->GetBakedData().size());
    EXPECT_EQ(8, a->GetBakedParameters().width);
    GLCallCounter calls;
    GetProceduralTextureQueue()->RequestGeneration(*m);
    RunQueue();
    EXPECT_EQ(0, calls.Calls("DeleteTextures"));
    m->SetSizeSettings(4, 4);
    GetProceduralTextureQueue()->RequestGeneration(*m);
    RunQueue();
    EXPECT_GE(calls.Calls("DeleteTextures"), 1);
    EXPECT_EQ(16, a->GetDataWidth());

    ProceduralMaterial* compressed = Material(2, ProceduralMaterial::kKeepReadableCopies, 0);
    RunQueue();
    EXPECT_TRUE(compressed->GetResolvedTextures()[0]->GetBakedData().empty());

    // A stored Format of 7: the field is the one int that differs between Format 0 and 1.
    ProceduralTexture* t = Output(kOutputA, 1, 0);
    const std::vector<UInt8> zero = WriteObjectBytes(*t);
    t->SetFormat(1);
    std::vector<UInt8> bytes = WriteObjectBytes(*t);
    ASSERT_EQ(zero.size(), bytes.size());
    size_t at = 0;
    while (at < bytes.size() && bytes[at] == zero[at])
        ++at;
    ASSERT_LT(at, bytes.size());
    bytes[at] = 7;
    ProceduralTexture* read = Output(kOutputA, 1, 1);
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_EQ(0, read->GetFormat());
    EXPECT_EQ(33, read->GetTextureFormat());
}

// A clone keeps the package, sizes and inputs, and rebuilds its outputs before generating.
TEST_F(ProceduralTest, ClonesRebuildTheirOutputsBeforeTheFirstGeneration)
{
    ProceduralMaterial* m = Material(2, ProceduralMaterial::kSharedLink);
    RunQueue();
    ProceduralMaterial* clone = m->Clone();
    m_Objects.push_back(clone);
    EXPECT_EQ(m->GetPackage(), clone->GetPackage());
    EXPECT_FALSE(clone->HasFlag(ProceduralMaterial::kSharedLink));
    EXPECT_TRUE(clone->HasFlag(ProceduralMaterial::kPackageKeepsLinkedData));
    ASSERT_TRUE(clone->HasFlag(ProceduralMaterial::kRebuildTextures));
    clone->RequestRebuild();
    EXPECT_FALSE(clone->HasFlag(ProceduralMaterial::kRebuildTextures));
    ASSERT_EQ(2u, clone->GetTextureReferences().size());
    ProceduralTexture* fresh = clone->GetResolvedTextures()[0];
    ASSERT_NE(nullptr, fresh);
    EXPECT_NE(m->GetResolvedTextures()[0], fresh);
    m_Objects.push_back(fresh);
    m_Objects.push_back(clone->GetResolvedTextures()[1]);
    RunQueue();
    EXPECT_EQ(ProceduralTexture::kUploadedGenerated, fresh->GetUploadState());
}
