// Writes the screen GUI level (ScreenGUILevel.h) into a Data folder with the data builder's
// classes: ScreenGUILevelWriter <data folder>. The folder's "Managed" folder must hold the
// engine assembly and "VireoScreenGUI.dll".
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/TextMesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Tools/ScreenGUI/ScreenGUILevel.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    // AddScript gets this name for both scripts, and the list main passes to Start has to contain
    // it too, so the three uses share one constant.
    const char* const kScreenGUIAssembly = "VireoScreenGUI.dll";

    // Sets only the local position, so each object keeps the rotation and scale it was created
    // with. Returns null when the builder makes no object. Callers test that together with their
    // components, before touching either.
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

    // White leaves the colour entirely to whoever draws it: both panels and the flare share this
    // one texture and differ only in their tints. It lives in the shared assets file, and null
    // means that creating or sizing it failed.
    Texture2D* AddWhiteTexture(DataFolderBuilder& builder, SerializedFileWriter& file)
    {
        Texture2D* texture = builder.CreateObject<Texture2D>(file);
        if (texture == nullptr || !texture->InitTexture(4, 4, kTexFormatRGBA32, 0))
            return nullptr;
        texture->SetName("Screen GUI White");
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        return texture;
    }

    // The camera object, the projection in InFrontOfCamera and the blocker's midpoint all start
    // from this point. Moving the camera by any other means would leave the halo, the lamp and the
    // sign away from the viewport positions the run test samples.
    const Vector3f kCameraPosition(0, 0, -5);

    // The point at the viewport position in the plane kScreenGUIDepth in front of the camera
    // (60 degrees high, on the player's screen).
    Vector3f InFrontOfCamera(const float viewport[2])
    {
        // Half of the 60 degrees is 30, and tan 30° is about 0.577, so at a depth of 10 the half
        // height would be 5.77 units. The width follows from the aspect, which is why the run test
        // first asserts that the screenshot has kScreenGUIAspect.
        const float halfHeight = kScreenGUIDepth * std::tan(30.0f * 3.14159265f / 180.0f), halfWidth = kScreenGUIAspect * halfHeight;
        // Maps 0..1 to -1..1 around the view's centre: a viewport x of 0.5 gives an offset of 0,
        // and 0.75 gives half of halfWidth. Depth is added along +z, which is right only while the
        // camera object stays unrotated.
        return kCameraPosition + Vector3f((viewport[0] - 0.5f) * 2.0f * halfWidth, (viewport[1] - 0.5f) * 2.0f * halfHeight,
                                          kScreenGUIDepth);
    }

    // The halo, the lamp with its flare and the box collider its script moves in front of it.
    bool AddHaloAndFlare(DataFolderBuilder& builder, ScriptDataBuilder& scripts, SerializedFileWriter& level,
                         SerializedFileWriter& shared, Texture2D& white)
    {
        GameObject* glow = CreatePlacedObject(builder, level, "Glow", InFrontOfCamera(kScreenGUIHaloCentre));
        Halo* halo = builder.CreateObject<Halo>(level);
        if (glow == nullptr || halo == nullptr)
            return false;
        // Reset goes before the setters, so that its defaults can't overwrite the values set here.
        // The other components below that are reset follow the same order.
        halo->Reset();
        halo->SetColor(ColorRGBA32(kScreenGUIHaloColor[0], kScreenGUIHaloColor[1], kScreenGUIHaloColor[2], 255));
        halo->SetSize(kScreenGUIHaloSize);
        glow->AttachComponentQuiet(*halo);

        // The flare goes into the shared file while the light that names it is in the level file.
        // That link crosses files and relies on the external reference AddScreenGUILevel adds.
        Flare* flare = builder.CreateObject<Flare>(shared);
        if (flare == nullptr)
            return false;
        flare->Reset();
        flare->SetName("Screen GUI Flare");
        flare->SetTexture(&white);
        flare->SetTextureLayout(kFlareLayout1x1);
        // Fog is kept out here and the light's colour below, so the quad shows nothing but its
        // tint times the flare's brightness. The run test reads the brightness straight from the
        // red channel on that basis.
        flare->SetUseFog(false);
        FlareQuad quad;
        quad.m_Size = kScreenGUIFlareSize;
        quad.m_Color = ColorRGBAf(kScreenGUIFlareTint[0], kScreenGUIFlareTint[1], kScreenGUIFlareTint[2], 1);
        quad.m_UseLightColor = false;
        flare->GetQuads().push_back(quad);

        const Vector3f lampPosition = InFrontOfCamera(kScreenGUIFlareCentre);
        GameObject* lamp = CreatePlacedObject(builder, level, "Lamp", lampPosition);
        Light* light = builder.CreateObject<Light>(level);
        if (lamp == nullptr || light == nullptr)
            return false;
        light->Reset();
        light->SetFlareInstanceID(flare->GetInstanceID());
        lamp->AttachComponentQuiet(*light);

        // At x = 30 the box starts far off the line from camera to lamp, so the flare can fade in
        // fully before the script moves the box at kScreenGUIBlockFrame.
        GameObject* blocker = CreatePlacedObject(builder, level, "Blocker", Vector3f(30, 0, 0));
        BoxCollider* box = builder.CreateObject<BoxCollider>(level);
        MonoScript* mover = scripts.AddScript(shared, "FlareBlocker", "", kScreenGUIAssembly);
        if (blocker == nullptr || box == nullptr || mover == nullptr)
            return false;
        blocker->AttachComponentQuiet(*box);
        MonoBehaviour* moving = scripts.AddScriptComponent(level, *blocker, *mover);
        // The midpoint lies on the line of sight whatever the lamp's viewport position. With a
        // depth of 10 the lamp would be at z = 5 and the box at z = 0.
        const Vector3f between = (kCameraPosition + lampPosition) * 0.5f;
        // Field values are passed as text, and the names must match the script's fields. The chain
        // stops at the first one that fails and reports it to the caller.
        return moving != nullptr && scripts.SetField(*moving, "moveFrame", std::to_string(kScreenGUIBlockFrame)) &&
               scripts.SetField(*moving, "x", std::to_string(between.x)) &&
               scripts.SetField(*moving, "y", std::to_string(between.y)) &&
               scripts.SetField(*moving, "z", std::to_string(between.z));
    }

    // The text mesh, drawn with the built-in font's material of the default resources.
    bool AddSign(DataFolderBuilder& builder, SerializedFileWriter& level)
    {
        // The material is found by name among the objects already loaded, so AddBuiltinResources
        // must have run before. If several share the name, the last one wins; if none has it, the
        // sign fails.
        Vireo::Material* fontMaterial = nullptr;
        std::vector<Object*> materials;
        Object::FindObjectsOfType(ClassID_Material, &materials, true);
        for (Object* o : materials)
            if (std::string(o->GetName()) == "Arial")
                fontMaterial = static_cast<Vireo::Material*>(o);
        GameObject* sign = CreatePlacedObject(builder, level, "Sign", InFrontOfCamera(kScreenGUISignCorner));
        MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
        TextMesh* text = builder.CreateObject<TextMesh>(level);
        if (fontMaterial == nullptr || sign == nullptr || renderer == nullptr || text == nullptr)
            return false;
        // The slot has to exist before SetMaterial can fill index 0.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(fontMaterial, 0);
        sign->AttachComponentQuiet(*renderer);
        // No anchor is set after this, so the text hangs from the one Reset leaves. The run test
        // expects ink only below and to the right of the corner.
        text->Reset();
        text->SetText(kScreenGUISignText);
        text->SetCharacterSize(kScreenGUISignSize);
        sign->AttachComponentQuiet(*text);
        return true;
    }

    // Centre and size are fractions of the screen: the panel's x span of 0.1 to 0.5 is a centre of
    // 0.3 and a size of 0.4. The z decides the overlap, the larger one being drawn on top, so the
    // cover at 1 hides part of the panel at 0.
    bool AddPanel(DataFolderBuilder& builder, SerializedFileWriter& level, const char* name, const float centre[2],
                  const float size[2], float z, const float tint[4], Texture2D& texture)
    {
        GameObject* go = CreatePlacedObject(builder, level, name, Vector3f(centre[0], centre[1], z));
        GUITexture* element = builder.CreateObject<GUITexture>(level);
        if (go == nullptr || element == nullptr)
            return false;
        go->QueryComponent<Transform>()->SetLocalScale(Vector3f(size[0], size[1], 1.0f));
        element->Reset();
        element->SetTexture(&texture);
        // The tint shows doubled on a white texture: 0.25 is 64 as a byte and appears as 128, and
        // anything from 0.5 up saturates.
        element->SetColor(ColorRGBAf(tint[0], tint[1], tint[2], tint[3]));
        go->AttachComponentQuiet(*element);
        return true;
    }

    // Stops at the first failure and leaves the builder partly filled; main then skips Write, so
    // no such level reaches the Data folder.
    bool AddScreenGUILevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts)
    {
        // The built-in resources come first because AddSign later searches the loaded objects for
        // the font's material.
        if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
            !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
            return false;
        SerializedFileWriter& level = builder.GetLevelFile(0);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        // Level objects point at the white texture, the flare and the scripts in the shared file,
        // and those links need this entry.
        level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

        RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
        Texture2D* white = AddWhiteTexture(builder, shared);
        if (settings == nullptr || white == nullptr)
            return false;

        GameObject* cameraObject = CreatePlacedObject(builder, level, "Main Camera", kCameraPosition);
        Camera* camera = builder.CreateObject<Camera>(level);
        GUILayer* layer = builder.CreateObject<GUILayer>(level);
        FlareLayer* flares = builder.CreateObject<FlareLayer>(level);
        MonoScript* director = scripts.AddScript(shared, "ScreenGUIDirector", "", kScreenGUIAssembly);
        if (cameraObject == nullptr || camera == nullptr || layer == nullptr || flares == nullptr || director == nullptr)
            return false;
        // A solid background gives every pixel nothing draws on a known colour to compare with.
        // The field of view is not set here, so the 60 degrees in InFrontOfCamera must stay equal
        // to the camera's default.
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kScreenGUIClearColor[0], kScreenGUIClearColor[1], kScreenGUIClearColor[2], 1));
        cameraObject->AttachComponentQuiet(*camera);
        cameraObject->AttachComponentQuiet(*layer);
        cameraObject->AttachComponentQuiet(*flares);
        MonoBehaviour* directing = scripts.AddScriptComponent(level, *cameraObject, *director);
        // These frame numbers come from the header the run test also uses, which works out the
        // expected brightness for each shot from them. The shots must fall before the quitting
        // frame.
        if (directing == nullptr || !scripts.SetField(*directing, "shotFrame", std::to_string(kScreenGUIShotFrame)) ||
            !scripts.SetField(*directing, "fadeShotA", std::to_string(kScreenGUIFadeShotA)) ||
            !scripts.SetField(*directing, "fadeShotB", std::to_string(kScreenGUIFadeShotB)) ||
            !scripts.SetField(*directing, "goneShot", std::to_string(kScreenGUIGoneShot)) ||
            !scripts.SetField(*directing, "quitAfterFrames", std::to_string(kScreenGUIFrames)))
            return false;

        if (!AddPanel(builder, level, "Panel", kScreenGUIPanelCentre, kScreenGUIPanelSize, 0.0f, kScreenGUIPanelTint, *white) ||
            !AddPanel(builder, level, "Cover", kScreenGUICoverCentre, kScreenGUICoverSize, 1.0f, kScreenGUICoverTint, *white))
            return false;

        // The label has no font of its own: the built-in one draws it.
        GameObject* labelObject =
            CreatePlacedObject(builder, level, "Label", Vector3f(kScreenGUILabelPosition[0], kScreenGUILabelPosition[1], 0));
        GUIText* label = builder.CreateObject<GUIText>(level);
        if (labelObject == nullptr || label == nullptr)
            return false;
        label->Reset();
        label->SetText(kScreenGUILabelText);
        labelObject->AttachComponentQuiet(*label);
        return AddSign(builder, level) && AddHaloAndFlare(builder, scripts, level, shared, *white);
    }
}

// Exits with 0 on success, 1 when the level can't be written and 2 on wrong usage. The run test
// starts the player only after a 0.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ScreenGUILevelWriter <data folder>\n");
        return 2;
    }
    // The thread's identity and its memory manager state are set up first, then the runtime and
    // the scripting classes, and only then is a builder made that creates engine objects.
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterScriptingClasses();
    InitializeDataBuilderEngine();

    DataFolderBuilder builder;
    builder.CreateGlobalManagers();
    // The managers must have been created by now. The class is checked before the cast because the
    // lookup returns a plain Object. The single entry in levels belongs to index 0, the level file
    // AddScreenGUILevel fills.
    Object* buildSettings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
    if (buildSettings != nullptr && buildSettings->IsDerivedFrom(ClassID_BuildSettings))
        static_cast<BuildSettings*>(buildSettings)->levels.assign(1, "ScreenGUI.scene");
    ScriptDataBuilder scripts(builder);
    // The order matters: scripts can be added only once Start has succeeded, and Write runs only
    // on a complete level.
    const bool written = scripts.Start(argv[1], {"VireoEngine.dll", "VireoEditorOnly.dll", kScreenGUIAssembly, "VireoScript.Lang.dll"}) &&
                         AddScreenGUILevel(builder, scripts) && builder.Write(scripts.GetDataFolder());
    if (!written)
    {
        std::fprintf(stderr, "ScreenGUILevelWriter: writing the level into '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}
