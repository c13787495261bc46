/*
 * Gives light tests a world of their own: a class model holding the light's message handler, a
 * recording device, a fresh light manager and helpers that make objects. SetUp saves the global
 * device and capabilities and replaces them, and TearDown puts them back after the test's objects
 * are gone. The make functions record instance IDs through Track, and TearDown works from that
 * list. The free functions at the end build camera shadow data, turn objects into bytes and back,
 * and list type tree fields.
 */
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"

namespace
{
    // The renderer tests' model with the light's message handler in the table. The table is
    // built once, by that model; the handler must be registered before, so this runs ahead of
    // every test of the executable, in whatever order they run.
    void EnsureLightTestModel()
    {
        static bool done = false;
        // Reached from the global environment and again from every SetUp; only the first call does
        // the work.
        if (done)
            return;
        done = true;
        MessageTable::Create();
        Light::InitializeClass();
        EnsureRendererTestModel();
    }

    // Google Test runs an environment's SetUp before the first test and takes ownership of the
    // registered pointer, so nothing here deletes it.
    class LightModelEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { EnsureLightTestModel(); }
    };
    ::testing::Environment* const kLightModelEnvironment = ::testing::AddGlobalTestEnvironment(new LightModelEnvironment);
}

void LightTest::SetUp()
{
    EnsureLightTestModel();
    savedCaps = gGraphicsCaps;
    // Null when there was no device before the test; TearDown then hands that null back.
    savedDevice = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    InitializeBuiltinTextures();
    SetActiveColorSpace(0);
    SetLightingQualitySource(nullptr);
    SetLightEffects(nullptr);
    g_ShaderKeywords.Reset();
    // Tests count the manager's lights from zero, so a list from an earlier test must not survive.
    DestroyLightManager();
    RenderSettings::InitializeClass();
}

void LightTest::TearDown()
{
    // Walks backwards, newest object first: with three entries i is 2, 1, 0, and the test before
    // the decrement ends the loop without wrapping the unsigned index. Looking up by ID skips
    // objects that a test has already destroyed, where a stored pointer would dangle.
    for (size_t i = made.size(); i-- > 0;)
        if (Object* o = Object::FindLoadedObject(made[i]))
            DestroyObjectHighLevel(o, true);
    made.clear();
    if (RenderSettings* settings = GetRenderSettingsPtr())
    {
        // The slot is emptied before the object dies, so the manager table doesn't point at a
        // destroyed object.
        SetManagerInTable(ManagerContext::kRenderSettings, nullptr);
        Object::DestroyObject(settings);
    }
    EXPECT_TRUE(GetLightManager().GetAllLights().empty()) << "every light leaves the manager with its object";
    RenderSettings::CleanupClass();
    SetRenderSettingsResourceLookup(nullptr);
    SetLightingQualitySource(nullptr);
    SetLightEffects(nullptr);
    SetActiveColorSpace(0);
    g_ShaderKeywords.Reset();
    // Comes after the destruction above, so objects go away while the recording device is still
    // current.
    SetGfxDevice(savedDevice);
    gGraphicsCaps = savedCaps;
}

Object* LightTest::Track(Object* object)
{
    made.push_back(object->GetInstanceID());
    return object;
}

GameObject& LightTest::MakeGameObject(const char* name, const Vector3f& position)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    Track(go);
    go->QueryComponent<Transform>()->SetPosition(position);
    return *go;
}

// Only the game object is tracked; the light is destroyed along with it. The type is set after the
// component has been added, so the light has already joined the manager by then.
Light& LightTest::MakeLight(int type, const Vector3f& position, const char* name)
{
    GameObject& go = MakeGameObject(name, position);
    std::string error;
    Light* light = static_cast<Light*>(AddComponent(go, ClassID_Light, nullptr, &error));
    EXPECT_NE(nullptr, light) << error;
    light->SetType(type);
    return *light;
}

Texture2D* LightTest::MakeTexture2D(int width, int height)
{
    Texture2D* t = static_cast<Texture2D*>(Track(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault)));
    t->Reset();
    EXPECT_TRUE(t->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0));
    return t;
}

Texture* LightTest::MakeCubemap(int size)
{
    Cubemap* t = static_cast<Cubemap*>(Track(Object::CreateObjectOfClass(ClassID_Cubemap, 0, kMemTexture, kCreateObjectDefault)));
    t->Reset();
    EXPECT_TRUE(t->InitTexture(size, size, kTexFormatRGBA32, 0));
    return t;
}

// Not tracked: TearDown finds the object through the manager slot and destroys it there, so make
// at most one per test.
RenderSettings& LightTest::MakeRenderSettings()
{
    RenderSettings* settings = static_cast<RenderSettings*>(Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault));
    settings->Reset();
    SetManagerInTable(ManagerContext::kRenderSettings, settings);
    return *settings;
}

CameraShadowData MakeCameraShadowData(const Vector3f& position, float farClip)
{
    CameraShadowInput input;
    input.cameraToWorld.SetTranslate(position);
    // With no rotation the inverse is just the opposite shift: a camera at (1, 2, 3) moves world
    // points by (-1, -2, -3).
    input.worldToCamera.SetTranslate(position * -1.0f);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, farClip);
    MultiplyMatrices4x4(projection, input.worldToCamera, input.worldToClip);
    input.implicitProjection = projection;
    input.nearClip = input.projectionNear = 0.3f;
    input.farClip = input.projectionFar = farClip;
    input.fieldOfView = 60.0f;
    input.viewportWidth = input.viewportHeight = 100.0f;
    CameraShadowData data;
    PrepareCameraShadowData(input, position, data);
    return data;
}

std::vector<UInt8> WriteLightObject(Object& object)
{
    return WriteObjectBytes(object);
}

bool ReadLightObject(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadObjectBytes(object, bytes);
}

std::vector<std::string> OwnFieldLines(Object& object, int skip)
{
    TypeTree tree;
    const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
    TypeTreeTransfer transfer(tree, 0, &object, record != nullptr ? int(record->size) : 0);
    object.TransferTypeTree(transfer);
    std::vector<std::string> out;
    int index = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        // With skip 2, children 0 and 1 are passed over and the third becomes the first line.
        if (index++ < skip)
            continue;
        std::string line = child.m_Name + " " + child.m_Type;
        if (child.m_MetaFlag != 0)
            line += FormatString(" 0x%x", unsigned(child.m_MetaFlag));
        out.push_back(line);
    }
    return out;
}
