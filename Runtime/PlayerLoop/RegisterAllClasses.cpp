#include "Runtime/PlayerLoop/RegisterAllClasses.h"

#include "External/glazework/Library/ShaderAssetParser.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Animator/AnimatorEntryPoints.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Camera/CameraClasses.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightEffects.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/LightClasses.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererClasses.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Filters/Mesh/MeshClasses.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Misc/FontClasses.h"
#include "Runtime/Input/InputClasses.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureClasses.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/TextMesh.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTextureQueue.h"
#include "Runtime/Misc/MiscClasses.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleClasses.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
    // Textures read on the loading thread reach the device in the preload manager's step,
    // and procedural materials are generated before a level that holds them wakes.
    bool ProceduralQueueHasWork()
    {
        ProceduralTextureQueue* queue = GetProceduralTextureQueue();
        return queue != nullptr && !queue->IsIdle();
    }
    void UpdateProceduralQueue(bool)
    {
        if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
            queue->Update(false);
    }
    void BeginProceduralLoad()
    {
        if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
            queue->BeginLoadGeneration();
    }
    void WaitForProceduralLoad(LoadProgress& progress)
    {
        if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
            queue->WaitForLoadGeneration(&progress);
    }
    const PreloadTextureHooks kTextureHooks = {&Texture2D::UploadQueuedTextures, &ProceduralQueueHasWork,
                                               &UpdateProceduralQueue, &BeginProceduralLoad, &WaitForProceduralLoad};

    // The frame counter font glyphs are stamped with.
    int CurrentFrame()
    {
        GameManager* time = GetManagerPtrFromTable(ManagerContext::kTimeManager);
        return time != nullptr ? static_cast<TimeManager*>(time)->GetFrameCount() : 0;
    }

    // Particles fall with the physics gravity; without a physics manager they do not fall.
    Vector3f PhysicsGravity()
    {
        PhysicsManager* physics = GetPhysicsManagerPtr();
        return physics != nullptr ? physics->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
    }

    int ParticleRaycastBudget()
    {
        QualitySettings* quality = GetQualitySettingsIfLoaded();
        return quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
    }

    // Camera shader values follow the game clock, the current quality level and the colour space.
    CameraFrameValues CurrentCameraFrameValues()
    {
        CameraFrameValues values;
        if (GetManagerPtrFromTable(ManagerContext::kTimeManager) != nullptr)
        {
            const TimeManager& time = GetTimeManager();
            const TimeRecord& frame = time.GetActiveTime();
            values.time = frame.currentTime;
            values.timeOffset = time.GetLevelLoadOffset();
            values.deltaTime = frame.deltaTime;
            values.smoothDeltaTime = frame.smoothDeltaTime;
            values.inverseFrameTime = frame.inverseDeltaTime;
        }
        if (QualitySettings* quality = GetQualitySettingsIfLoaded())
        {
            values.antiAliasing = quality->GetCurrent().antiAliasing;
            values.softParticles = quality->GetCurrent().softParticles;
        }
        values.linearColorSpace = GetActiveColorSpace() == 1;
        return values;
    }

    // Skinning blends the current quality level's bones per vertex; four without settings.
    int CurrentSkinQuality()
    {
        QualitySettings* quality = GetQualitySettingsIfLoaded();
        return quality != nullptr ? quality->GetCurrent().blendWeights : 4;
    }

    // Lights and shadows read the current quality level; the default level's values without it.
    LightingQuality CurrentLightingQuality()
    {
        LightingQuality values;
        if (QualitySettings* quality = GetQualitySettingsIfLoaded())
        {
            const QualitySetting& level = quality->GetCurrent();
            values.pixelLightCount = level.pixelLightCount;
            values.shadows = level.shadows;
            values.shadowResolution = level.shadowResolution;
            values.shadowProjection = level.shadowProjection;
            values.shadowCascades = level.shadowCascades;
            values.shadowDistance = level.shadowDistance;
        }
        return values;
    }

    Object* DefaultResource(int classID, const char* name)
    {
        DefaultResources* resources = GetDefaultResourcesPtr();
        return resources != nullptr ? resources->GetResource(classID, name) : nullptr;
    }

    // After a font texture rebuild every cached layout is dropped and the text meshes laid out
    // again on the moved glyphs.
    void FlushTextLayouts()
    {
        TextMeshGeneratorFlush();
        RefreshTextMeshes();
    }

    // The built-in "Arial.ttf" of the default resources, looked up once it is there.
    Font* BuiltinFont()
    {
        static PPtr<Font> font;
        DefaultResources* resources = GetDefaultResourcesPtr();
        if (font.IsNull() && resources != nullptr)
            font = static_cast<Font*>(resources->GetResource(ClassID_Font, "Arial.ttf"));
        return font.Get();
    }
}

void RegisterAllClasses()
{
    RegisterAnimationClasses();
    RegisterAnimatorClasses();
    Font::SetFrameCounter(&CurrentFrame);
    Font::SetLayoutFlushCallback(&FlushTextLayouts);
    SetBuiltinFontProvider(&BuiltinFont);
    RegisterInputClasses();
    RegisterAudioClasses();
    RegisterFontClasses();
    RegisterShaderClasses();
    // Shader assets parse their text through the shader-description language.
    InstallShaderAssetParser();
    RegisterTextureClasses();
    RegisterRendererClasses();
    RegisterMeshClasses();
    SetSkinQualitySource(&CurrentSkinQuality);
    RegisterCameraClasses();
    RegisterGUILayerClasses();
    RegisterGUITextClass();
    RegisterLightClasses();
    RegisterHaloClasses();
    RegisterFlareLayerClass();
    // Lights keep their halos and flares in the level's halo manager and the flare manager.
    SetLightEffects(&GetHaloAndFlareLightEffects());
    SetLightingQualitySource(&CurrentLightingQuality);
    SetCameraFrameValuesSource(&CurrentCameraFrameValues);
    SetRenderSettingsResourceLookup(&DefaultResource);
    SetPreloadTextureHooks(&kTextureHooks);
    RegisterMiscClasses();
    // Levels' occlusion blocks load through the occlusion kit's stand-in.
    SetOcclusionKitInterface(&occlusionkit::GetStandInKit());
    RegisterPhysicsClasses();
    RegisterParticleClasses();
    RegisterNavMeshClasses();
    RegisterNetworkClasses();
    RegisterTerrainClasses();
    SetParticleGravitySource(&PhysicsGravity);
    SetParticleRaycastBudgetSource(&ParticleRaycastBudget);
    RegisterEngineClassList();
    // Not a row of the engine's list: its entry follows the list, after its base Behaviour.
    RegisterSkyboxClass();
    // Not in the engine's class list either: levels hold text meshes too.
    RegisterTextMeshClass();
    // Nor is the lens-flare asset the lights refer to.
    RegisterFlareClass();
    // Nor is the light-probe asset the lightmap settings refer to.
    RegisterLightProbesClass();
    // Nor are the procedural materials, their textures and packages.
    RegisterProceduralClasses();
}
