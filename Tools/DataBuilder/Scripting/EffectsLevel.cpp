/*
 * Builds a small test scene for particles, material animation and animation culling, and sets up a
 * script that captures one frame and then quits. Meshes, materials, clips and the script go into
 * the shared assets file, while game objects and their components go into the level file, which
 * refers to the shared one. Small helpers create an object, fill it and attach it, and report
 * failure as null or false, which AddEffectsLevel passes on at once. The three cubes share one
 * mesh and one material, so what sets them apart in the picture comes from their transforms and
 * animations.
 */
#include "Tools/DataBuilder/Scripting/EffectsLevel.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    // Blend One One adds the particle's colour without weighing it by alpha, so sparks fade by
    // turning darker, not by turning transparent. The pass multiplies vertex colour by texture,
    // which is how the colour over life reaches the screen.
    const char* kAdditiveParticleShader =
        "Shader \"Particles/Additive\" { Properties { _MainTex (\"Particle Texture\", 2D) = \"white\" {} }"
        " SubShader { Tags { \"Queue\" = \"Transparent\" } Lighting Off Cull Off ZWrite Off Blend One One"
        " BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"TexCoord\", texcoord }"
        " Pass { SetTexture [_MainTex] { combine primary * texture } } } }";
    // With lighting off and no texture the output is _Color itself, so the drawn colour can be
    // predicted exactly from the material or its animation.
    const char* kUnlitColorShader =
        "Shader \"Unlit/Color\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }"
        " SubShader { Pass { Lighting Off Color [_Color] } } }";

    Vector3f At(const float p[3]) { return Vector3f(p[0], p[1], p[2]); }

    // Returns an active object without a parent, so the local position given is also its world
    // position. It relies on CreateGameObject supplying the Transform. Null means that the object
    // could not be made.
    GameObject* PlacedObject(DataFolderBuilder& builder, SerializedFileWriter& file, const char* name, const Vector3f& position,
                             const Quaternionf& rotation = Quaternionf::identity())
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        go->QueryComponent<Transform>()->SetLocalRotation(rotation);
        go->Activate();
        return go;
    }

    // Each pair is a time in seconds and a value, listed in rising time. Two keys of equal value,
    // as most clips here use, hold that value whichever moment is sampled.
    AnimationCurve Keys(std::initializer_list<std::pair<float, float>> keys)
    {
        AnimationCurve curve;
        for (const auto& k : keys)
            curve.AddKey(Keyframe(k.first, k.second));
        return curve;
    }

    // Gives the object a filter and a renderer that refer to the caller's mesh and material. Both
    // components are checked before either is attached, so on failure the object itself is
    // unchanged.
    bool AddCube(DataFolderBuilder& builder, SerializedFileWriter& level, Mesh& mesh, Vireo::Material& material,
                 GameObject& go)
    {
        MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
        MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
        if (filter == nullptr || renderer == nullptr)
            return false;
        go.AttachComponentQuiet(*filter);
        go.AttachComponentQuiet(*renderer);
        filter->SetSharedMeshFromObject(&mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(&material, 0);
        return true;
    }

    // An Animation playing the clip automatically, looped.
    Animation* AddAnimation(DataFolderBuilder& builder, SerializedFileWriter& level, GameObject& go, AnimationClip& clip,
                            int cullingType)
    {
        Animation* animation = builder.CreateObject<Animation>(level);
        if (animation == nullptr)
            return nullptr;
        // The type is set before the clip joins, so no state is made in the builder.
        animation->SetCullingType(cullingType);
        // The clip is entered twice: as the default clip, which automatic play starts, and in the
        // component's list of clips.
        animation->SetClip(&clip);
        animation->GetClips().push_back(PPtr<AnimationClip>(&clip));
        animation->SetPlayAutomatically(true);
        go.AttachComponentQuiet(*animation);
        return animation;
    }

    // Watcher, Swell and Flag (see the header).
    bool AddWatcher(DataFolderBuilder& builder, SerializedFileWriter& level, SerializedFileWriter& shared, Mesh& cube,
                    Vireo::Material& white)
    {
        // Everything is created first and tested once below, so no pointer is used before the
        // whole set is known to exist.
        Mesh* triangle = builder.CreateObject<Mesh>(shared);
        AnimationClip* swell = builder.CreateObject<AnimationClip>(shared);
        AnimationClip* raise = builder.CreateObject<AnimationClip>(shared);
        GameObject* watcher = PlacedObject(builder, level, "Watcher", At(kEffectsWatcherPosition));
        GameObject* swollen = PlacedObject(builder, level, "Swell", At(kEffectsWatcherPosition));
        GameObject* flag = PlacedObject(builder, level, "Flag", At(kEffectsWatcherPosition));
        if (triangle == nullptr || swell == nullptr || raise == nullptr || watcher == nullptr || swollen == nullptr || flag == nullptr)
            return false;
        for (GameObject* child : {swollen, flag})
        {
            // The local position is reset after the parent is set, since from then on it counts
            // from Watcher. Zero puts the child exactly on Watcher, whatever the change of parent
            // did to the old value.
            child->QueryComponent<Transform>()->SetParent(watcher->QueryComponent<Transform>());
            child->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
        }

        triangle->SetName("Swell");
        const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(0.5f, 0, 0), Vector3f(0, 0.5f, 0)};
        triangle->SetVertices(corners, 3);
        const UInt32 indices[3] = {0, 1, 2};
        triangle->SetIndices(indices, 3, 0, kTopologyTriangles);
        // The shape carries a bounds change and no vertex movement. The triangle's top is 0.5
        // above its object, so a weight of 50 lifts the top of the bounds to 50.5, or 10.5 in
        // world space from the base at -40. That carries the bounds through the view, which at z =
        // 0 reaches about 1.73 above and below the centre.
        MeshBlendShape shape;
        shape.name = "Rise";
        shape.aabbMaxDelta = Vector3f(0, 1, 0);
        triangle->GetShapes().push_back(shape);
        triangle->RecalculateBounds();
        SkinnedMeshRenderer* skinned = builder.CreateObject<SkinnedMeshRenderer>(level);
        if (skinned == nullptr)
            return false;
        swollen->AttachComponentQuiet(*skinned);
        skinned->SetMaterialCount(1);
        skinned->SetMaterial(&white, 0);
        skinned->SetMesh(triangle);

        swell->SetName("Swell");
        swell->SetWrapMode(2);
        const AnimationCurve weight = Keys({{0.0f, kEffectsSwellWeight}, {100.0f, kEffectsSwellWeight}});
        // The empty path addresses the object that carries the Animation, and index 0 is the
        // "Rise" shape, the only one added to this mesh.
        swell->SetCurve("", ClassID_SkinnedMeshRenderer, PPtr<Object>(), "blendShapeWeights[0]", &weight);
        // This animation must run regardless of visibility: its renderer comes into view only
        // through the weight that the clip sets, so culling it by renderers would keep it asleep
        // for good.
        if (AddAnimation(builder, level, *swollen, *swell, Animation::kCulling_AlwaysAnimate) == nullptr ||
            !AddCube(builder, level, cube, white, *flag))
            return false;

        raise->SetName("Raise Flag");
        raise->SetWrapMode(2);
        const char* axes[3] = {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"};
        for (int a = 0; a < 3; ++a)
        {
            // The curve drives a local position, so Watcher's own position is taken off the
            // target. For y that is -1.2 - (-40) = 38.8, while x and z come out as 0.
            const float local = kEffectsFlagTarget[a] - kEffectsWatcherPosition[a];
            const AnimationCurve move = Keys({{0.0f, local}, {100.0f, local}});
            // The path "Flag" finds the child by its object name, so renaming that object without
            // changing the path would leave the cube where it is.
            raise->SetCurve("Flag", ClassID_Transform, PPtr<Object>(), axes[a], &move);
        }
        // Culling by renderers is the point of this one: it can run only once Swell's stretched
        // bounds are in view.
        return AddAnimation(builder, level, *watcher, *raise, Animation::kCulling_BasedOnRenderers) != nullptr;
    }

    // Builds the shader, material and texture first, then the particle system that draws with
    // them. All values are constants, so the emission settings are the same in each build.
    bool AddSparks(DataFolderBuilder& builder, SerializedFileWriter& level, SerializedFileWriter& shared)
    {
        Shader* shader = AddShaderFromText(builder, shared, kAdditiveParticleShader);
        Vireo::Material* material = shader != nullptr ? AddMaterial(builder, shared, shader, "Sparks") : nullptr;
        Texture2D* white = builder.CreateObject<Texture2D>(shared);
        // A plain white texture leaves the particle's colour unchanged when the shader multiplies
        // the two.
        if (material == nullptr || white == nullptr || !white->InitTexture(2, 2, kTexFormatRGBA32, 0))
            return false;
        white->SetName("Spark");
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                white->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        // The property sheet stores the texture by instance ID, so the texture object has to exist
        // before this line.
        material->GetSavedProperties().GetOrInsertTexEnv(FastPropertyName("_MainTex")).m_Texture.instanceID = white->GetInstanceID();

        // The cone points along local +z: turned to rise along +y.
        GameObject* go = PlacedObject(builder, level, "Sparks", At(kEffectsSparksPosition),
                                      AxisAngleToQuaternion(Vector3f(1, 0, 0), -90.0f * kDeg2Rad));
        ParticleSystem* system = builder.CreateObject<ParticleSystem>(level);
        ParticleSystemRenderer* renderer = builder.CreateObject<ParticleSystemRenderer>(level);
        if (go == nullptr || system == nullptr || renderer == nullptr)
            return false;
        // Prewarming acts as if a full one-second loop had already run, so the cone is populated
        // from the first frame and not still filling up when the early screenshot is taken.
        ParticleSystemSettings& settings = system->GetSettings();
        settings.looping = true;
        settings.prewarm = true;
        settings.lengthInSec = 1.0f;
        InitialModule& initial = system->GetInitialModule();
        // A life of 1 second at speed 0.8 lets a spark travel 0.8 units, from y = -0.6 to about
        // 0.2. With 150 sparks emitted a second, about 150 are alive at a time.
        initial.startLifetime.scalar = 1.0f;
        initial.startSpeed.scalar = 0.8f;
        initial.startSize.scalar = 0.2f;
        // Each curve edited in this function has BuildPolynomials called after its last change;
        // keep that order when adding or altering one.
        initial.startLifetime.BuildPolynomials();
        initial.startSpeed.BuildPolynomials();
        initial.startSize.BuildPolynomials();
        system->GetEmissionModule().rate.scalar = 150.0f;
        system->GetEmissionModule().rate.BuildPolynomials();
        ShapeModule& shape = system->GetShapeModule();
        shape.SetEnabled(true);
        shape.type = kShapeCone;
        shape.angle = 15.0f;
        shape.radius = 0.1f;
        ColorModule& color = system->GetColorModule();
        color.SetEnabled(true);
        // The state selects which part of the gradient is used, so it has to agree with the
        // maxGradient filled below.
        color.gradient.minMaxState = kMMGGradient;
        const GradientColorKey colors[2] = {{ColorRGBAf(1.0f, 0.8f, 0.3f, 1.0f), 0.0f}, {ColorRGBAf(0.6f, 0.1f, 0.0f, 1.0f), 1.0f}};
        const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
        color.gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
        SizeModule& size = system->GetSizeModule();
        size.SetEnabled(true);
        size.curve.minMaxState = kMMCCurve;
        size.curve.scalar = 1.0f;
        // The curve scales the start size over a normalized life: a spark begins at 0.2 and ends
        // at 0.2 * 0.3 = 0.06.
        size.curve.maxCurve = Keys({{0.0f, 1.0f}, {1.0f, 0.3f}});
        size.curve.BuildPolynomials();
        go->AttachComponentQuiet(*system);
        go->AttachComponentQuiet(*renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        return true;
    }
}

bool AddEffectsLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly)
{
    // These must come first, as the shaders, materials and meshes made later build on them. The
    // chain stops at the first failure.
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    // Without this reference the level could not point at the mesh, materials, clips and script
    // kept in the shared file.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    GameObject* cameraObject = PlacedObject(builder, level, "Main Camera", At(kEffectsCameraPosition));
    Camera* camera = builder.CreateObject<Camera>(level);
    MonoScript* logger = scripts.AddScript(shared, "FrameLogger", "", sampleAssembly);
    if (cameraObject == nullptr || camera == nullptr || logger == nullptr)
        return false;
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kEffectsClearColor[0], kEffectsClearColor[1], kEffectsClearColor[2], 1.0f));
    camera->SetFieldOfView(kEffectsFieldOfView);
    cameraObject->AttachComponentQuiet(*camera);
    MonoBehaviour* frames = scripts.AddScriptComponent(level, *cameraObject, *logger);
    // Field values are passed as text, hence the formatting of the numbers. The screenshot frame
    // must stay below the quit frame, here 10 and 20, or the run would end before the capture.
    if (frames == nullptr || !scripts.SetField(*frames, "quitAfterFrames", FormatString("%d", kEffectsFrames)) ||
        !scripts.SetField(*frames, "screenshotFrame", FormatString("%d", kEffectsScreenshotFrame)) ||
        !scripts.SetField(*frames, "screenshotName", kEffectsScreenshot))
        return false;

    if (!AddSparks(builder, level, shared))
        return false;

    Shader* unlit = AddShaderFromText(builder, shared, kUnlitColorShader);
    Vireo::Material* white = unlit != nullptr ? AddMaterial(builder, shared, unlit, "Glow") : nullptr;
    Mesh* mesh = builder.CreateObject<Mesh>(shared);
    AnimationClip* glow = builder.CreateObject<AnimationClip>(shared);
    AnimationClip* wander = builder.CreateObject<AnimationClip>(shared);
    if (white == nullptr || mesh == nullptr || glow == nullptr || wander == nullptr)
        return false;
    white->GetSavedProperties().GetOrInsertColor(FastPropertyName("_Color")) = ColorRGBAf(1, 1, 1, 1);
    mesh->SetName("Effects Cube");
    BuildPrimitiveMesh(*mesh, kPrimitiveCube);

    glow->SetName("Glow");
    glow->SetWrapMode(2);
    const AnimationCurve green = Keys({{0.0f, kEffectsCubeGreen}, {100.0f, kEffectsCubeGreen}});
    // Only the green channel is animated, so red and blue keep the material's 1 and the cube shows
    // as (1, 0.5, 1). The other cubes stay white although they use the same material.
    glow->SetCurve("", ClassID_Material, PPtr<Object>(), "_Color.g", &green);
    GameObject* cube = PlacedObject(builder, level, "Glow Cube", At(kEffectsCubePosition),
                                    AxisAngleToQuaternion(Vector3f(0, 1, 0), 30.0f * kDeg2Rad));
    if (cube == nullptr || !AddCube(builder, level, *mesh, *white, *cube) ||
        AddAnimation(builder, level, *cube, *glow, Animation::kCulling_AlwaysAnimate) == nullptr)
        return false;

    wander->SetName("Wander");
    wander->SetWrapMode(2);
    const float* from = kEffectsSleeperPosition;
    const float* to = kEffectsSleeperTarget;
    const char* axes[3] = {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"};
    for (int a = 0; a < 3; ++a)
    {
        // At time 0 the cube is still at its start, x = 40, and by 0.01 seconds it has reached its
        // target, where it stays. Merely sampling the clip at time 0 therefore cannot bring it
        // into view; the animation has to advance.
        const AnimationCurve move = Keys({{0.0f, from[a]}, {0.01f, to[a]}, {100.0f, to[a]}});
        wander->SetCurve("", ClassID_Transform, PPtr<Object>(), axes[a], &move);
    }
    GameObject* sleeper = PlacedObject(builder, level, "Sleeper", At(kEffectsSleeperPosition));
    // The order is that of a short-circuit chain: a later object is attempted only if the earlier
    // ones succeeded, so sleeper is known to be non-null when it is dereferenced.
    return sleeper != nullptr && AddCube(builder, level, *mesh, *white, *sleeper) &&
           AddAnimation(builder, level, *sleeper, *wander, Animation::kCulling_BasedOnRenderers) != nullptr &&
           AddWatcher(builder, level, shared, *mesh, *white);
}
