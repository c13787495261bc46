// Writes the showcase level (ShowcaseLevel.h) into a Data folder with the data builder's
// classes: ShowcaseLevelWriter <data folder>. The folder's "Managed" folder must hold the
// engine assembly and "VireoShowcase.dll".
#include <cstdio>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Tools/Showcase/ShowcaseLevel.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    // Used for the assembly list in main and for the scripts below, so the two can't drift apart.
    const char* const kShowcaseAssembly = "VireoShowcase.dll";

    // Grabs what is on the screen and shows it darkened, after the opaque objects and the sky.
    const char* const kGrabShader = R"(Shader "Showcase/Grab" {
SubShader {
	Tags { "Queue" = "Transparent" }
	GrabPass { }
	Pass {
		ZWrite Off Cull Off Lighting Off
		SetTexture [_GrabTexture] { constantColor (0.5, 0.5, 0.5, 1) combine texture * constant }
	}
}
})";

    Vector3f Vector(const float v[3]) { return Vector3f(v[0], v[1], v[2]); }
    // Alpha is fixed at 1, as the header's colours have three channels.
    ColorRGBAf Colour(const float rgb[3]) { return ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f); }

    // Gives null when the object can't be created. The object is placed before it is activated.
    GameObject* CreatePlacedObject(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name,
                                   const Vector3f& position)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        go->Activate();
        return go;
    }

    // A plain white texture leaves the colour of a surface to its material's tint and to the
    // lights, which lets the test work out the expected bytes from the header's numbers alone.
    Texture2D* AddWhiteTexture(DataFolderBuilder& builder, SerializedFileWriter& file)
    {
        Texture2D* texture = builder.CreateObject<Texture2D>(file);
        // InitTexture runs only if the object exists, and a failure of either gives null, so a
        // returned texture has storage for its pixels.
        if (texture == nullptr || !texture->InitTexture(4, 4, kTexFormatRGBA32, 0))
            return nullptr;
        texture->SetName("Showcase White");
        // Each of the 16 pixels is written, so the texture doesn't depend on what its memory held
        // before.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        return texture;
    }

    // The saved values themselves: the builder's null device cannot run the shaders, so the
    // materials took no entries from their defaults that the setters could change.
    void SetSavedTexture(Vireo::Material& material, const char* name, Texture2D& texture)
    {
        // Stores the texture's instance ID straight in the saved entry, which GetOrInsertTexEnv
        // adds if it isn't there yet. The texture must therefore exist in the builder already.
        material.GetSavedProperties().GetOrInsertTexEnv(FastPropertyName(name)).m_Texture.instanceID = texture.GetInstanceID();
    }
    void SetSavedColour(Vireo::Material& material, const char* name, const ColorRGBAf& colour)
    {
        // GetOrInsertColor returns a reference to the entry, so the assignment changes the saved
        // value in place.
        material.GetSavedProperties().GetOrInsertColor(FastPropertyName(name)) = colour;
    }

    // Puts the object, its filter and its renderer into the level file and a mesh of its own into
    // the shared file. The material belongs to the caller and must already exist. The renderer is
    // returned so that the caller can reach the object again, as the quad's scaling does.
    MeshRenderer* AddMeshObject(DataFolderBuilder& builder, SerializedFileWriter& level, SerializedFileWriter& shared,
                                const std::string& name, const Vector3f& position, PrimitiveShape shape,
                                Vireo::Material& material)
    {
        GameObject* go = CreatePlacedObject(builder, level, name, position);
        Mesh* mesh = builder.CreateObject<Mesh>(shared);
        MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
        MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
        // Tested before anything is attached, so a failure never leaves an object with half of its
        // parts.
        if (go == nullptr || mesh == nullptr || filter == nullptr || renderer == nullptr)
            return nullptr;
        mesh->SetName(name.c_str());
        BuildPrimitiveMesh(*mesh, shape);
        go->AttachComponentQuiet(*filter);
        go->AttachComponentQuiet(*renderer);
        filter->SetSharedMeshFromObject(mesh);
        // The slot has to exist before slot 0 can be given the material.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(&material, 0);
        return renderer;
    }

    // Sets type, colour and intensity and leaves the range to the caller, since only the point
    // light here needs one.
    Light* AddLight(DataFolderBuilder& builder, SerializedFileWriter& level, const std::string& name,
                    const Vector3f& position, int type, const ColorRGBAf& colour)
    {
        GameObject* go = CreatePlacedObject(builder, level, name, position);
        Light* light = builder.CreateObject<Light>(level);
        if (go == nullptr || light == nullptr)
            return nullptr;
        light->SetType(type);
        light->SetColor(colour);
        // At intensity 1 the colour alone sets the strength, so the header's sun colour can be
        // added to the ambient as it is: 0.2 + 0.5 = 0.7 on the cube's front face.
        light->SetIntensity(1.0f);
        go->AttachComponentQuiet(*light);
        return light;
    }

    // Fills level 0 and its shared assets file: built-in assets, render settings, the camera with
    // sky and director, the lights, the cube and quad, and last "Wakers". Results are tested
    // before they are used, and the first failure returns false, which keeps main from writing the
    // folder.
    bool AddShowcaseLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts)
    {
        // The built-in shaders must be added before FindBuiltinShader can look them up below.
        if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
            !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
            return false;
        Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
        Shader* skybox = FindBuiltinShader(builder, "RenderFX/Skybox");
        if (diffuse == nullptr || skybox == nullptr)
        {
            // Says which shaders are needed, as main only prints that writing failed.
            ErrorString("The showcase needs the built-in shaders \"Diffuse\" and \"RenderFX/Skybox\"");
            return false;
        }

        SerializedFileWriter& level = builder.GetLevelFile(0);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        // The level's renderers, skybox and scripts refer to meshes, materials and script assets
        // in the shared file, so this link is set up before those objects.
        level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

        RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
        Texture2D* white = AddWhiteTexture(builder, shared);
        // Compiled from the text above and kept in the shared file; the quad's material is made
        // from it later.
        Shader* grab = AddShaderFromText(builder, shared, kGrabShader);
        if (settings == nullptr || white == nullptr || grab == nullptr)
            return false;
        // The ambient is a setting of the level, not of the "Diffuse" material, so it reaches the
        // cube's faces whichever way they point.
        settings->SetAmbientLight(Colour(kShowcaseAmbient));

        // The camera, its sky and its director.
        GameObject* cameraObject = CreatePlacedObject(builder, level, "Main Camera", Vector(kShowcaseCameraPosition));
        Camera* camera = builder.CreateObject<Camera>(level);
        Skybox* sky = builder.CreateObject<Skybox>(level);
        Vireo::Material* skyMaterial = AddMaterial(builder, shared, skybox, "Showcase Sky");
        MonoScript* director = scripts.AddScript(shared, "ShowcaseDirector", "", kShowcaseAssembly);
        if (cameraObject == nullptr || camera == nullptr || sky == nullptr || skyMaterial == nullptr || director == nullptr)
            return false;
        // Clearing to the skybox is what makes the camera draw the Skybox component attached
        // below.
        camera->SetClearFlags(Camera::kSkybox);
        camera->SetFieldOfView(kShowcaseFieldOfView);
        // The scene lies within a few units of the camera, which stands at z = -3, so 100 leaves
        // ample room.
        camera->SetFar(100.0f);
        cameraObject->AttachComponentQuiet(*camera);
        // The six faces share the one white texture, so the sky has the same colour in whatever
        // direction it is seen and the test may read it at the corners.
        for (const char* face : {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"})
            SetSavedTexture(*skyMaterial, face, *white);
        // The tint is half of what appears on the screen: a tint of (0.25, 0.125, 0.375) shows as
        // (0.5, 0.25, 0.75), the header's kShowcaseSkyColor.
        SetSavedColour(*skyMaterial, "_Tint", Colour(kShowcaseSkyTint));
        sky->SetMaterial(skyMaterial);
        cameraObject->AttachComponentQuiet(*sky);
        // The director's component is made now for its number fields. Its "wakers" reference has
        // to wait until that object exists, at the end of this method.
        MonoBehaviour* directing = scripts.AddScriptComponent(level, *cameraObject, *director);
        // Values are passed as text. The frames must keep their order, picture, switch, picture,
        // quit, here 3, 4, 7 and 9; otherwise the two pictures would not show the scene before and
        // after the switch.
        if (directing == nullptr || !scripts.SetField(*directing, "beforeFrame", std::to_string(kShowcaseBeforeFrame)) ||
            !scripts.SetField(*directing, "switchFrame", std::to_string(kShowcaseSwitchFrame)) ||
            !scripts.SetField(*directing, "switchLevel", "0") ||
            !scripts.SetField(*directing, "afterFrame", std::to_string(kShowcaseAfterFrame)) ||
            !scripts.SetField(*directing, "quitAfterFrames", std::to_string(kShowcaseFrames)))
            return false;

        // The lights: the sun shines along +z, the green point light only as a pixel light.
        Light* sun = AddLight(builder, level, "Sun", Vector3f(0, 2, -3), kLightDirectional, Colour(kShowcaseSunColor));
        // Stands at z = -1.2, which is 0.7 in front of the cube's front face at z = -0.5, and has
        // no red or blue, so it can raise only the green channel.
        Light* green = AddLight(builder, level, "Green Light", Vector(kShowcaseGreenLightPosition), kLightPoint,
                                ColorRGBAf(0, 1, 0, 1));
        if (sun == nullptr || green == nullptr)
            return false;
        // A range of 3 takes in the front face 0.7 away with plenty to spare.
        green->SetRange(3.0f);

        // The lit cube and the grab quad in front of its right edge and the sky.
        Vireo::Material* cubeMaterial = AddMaterial(builder, shared, diffuse, "Showcase Cube");
        // No texture is saved for this material, because its shader takes _GrabTexture from its
        // own GrabPass.
        Vireo::Material* grabMaterial = AddMaterial(builder, shared, grab, "Showcase Grab");
        if (cubeMaterial == nullptr || grabMaterial == nullptr)
            return false;
        // White texture times white colour leaves the lighting as the only thing that decides the
        // cube's colour.
        SetSavedTexture(*cubeMaterial, "_MainTex", *white);
        SetSavedColour(*cubeMaterial, "_Color", ColorRGBAf(1, 1, 1, 1));
        // The result is kept and tested together with the cube's below, before the quad is scaled.
        MeshRenderer* quad = AddMeshObject(builder, level, shared, "Grab Quad", Vector(kShowcaseQuadPosition), kPrimitiveQuad, *grabMaterial);
        if (AddMeshObject(builder, level, shared, "Lit Cube", Vector(kShowcaseCubePosition), kPrimitiveCube, *cubeMaterial) == nullptr ||
            quad == nullptr)
            return false;
        // A unit quad scaled by 0.8 around x = 0.1 spans x from -0.3 to 0.5. The cube's front face
        // ends at x = 0, so the quad has both the face and open sky behind it.
        quad->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(kShowcaseQuadSize, kShowcaseQuadSize, 1.0f));

        // The director clones "Wakers". The late script's component comes first, so its clone
        // is made first and has the larger instance ID (run-time IDs count down): woken by
        // instance ID alone (largest first) it would come first.
        MonoScript* early = scripts.AddScript(shared, "EarlyWaker", "", kShowcaseAssembly, kShowcaseEarlyOrder);
        MonoScript* late = scripts.AddScript(shared, "LateWaker", "", kShowcaseAssembly, 0);
        GameObject* wakers = CreatePlacedObject(builder, level, "Wakers", Vector3f(0, 0, 0));
        // && runs from left to right, which fixes the order of the two components: the late one
        // first, then the early one. Swapping these lines would let the test pass on instance IDs
        // alone.
        return early != nullptr && late != nullptr && wakers != nullptr &&
               scripts.AddScriptComponent(level, *wakers, *late) != nullptr &&
               scripts.AddScriptComponent(level, *wakers, *early) != nullptr &&
               scripts.SetReferenceField(*directing, "wakers", wakers);
    }
}

// Exit status 2 means wrong arguments and 1 a failed step. The test reads this status and starts
// the player only when it is 0.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ShowcaseLevelWriter <data folder>\n");
        return 2;
    }
    // The thread, its memory and the registered initializers come first, then the scripting
    // classes and the builder's engine. The builder below creates engine objects and so depends on
    // these calls.
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterScriptingClasses();
    InitializeDataBuilderEngine();

    DataFolderBuilder builder;
    // The managers have to be created before GetGlobalManager can return the build settings.
    builder.CreateGlobalManagers();
    Object* buildSettings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
    // Guards the unchecked static_cast. The list is replaced by a single name, as one level file,
    // index 0, is filled.
    if (buildSettings != nullptr && buildSettings->IsDerivedFrom(ClassID_BuildSettings))
        static_cast<BuildSettings*>(buildSettings)->levels.assign(1, "Showcase.scene");
    ScriptDataBuilder scripts(builder);
    // Start comes first because adding scripts needs the loaded assemblies, and Write comes last
    // so that it saves only a level that was filled completely.
    const bool written = scripts.Start(argv[1], {"VireoEngine.dll", "VireoEditorOnly.dll", kShowcaseAssembly, "VireoScript.Lang.dll"}) &&
                         AddShowcaseLevel(builder, scripts) && builder.Write(scripts.GetDataFolder());
    if (!written)
    {
        std::fprintf(stderr, "ShowcaseLevelWriter: writing the level into '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}
