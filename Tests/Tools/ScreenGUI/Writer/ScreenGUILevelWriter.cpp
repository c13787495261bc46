// Writes the screen GUI level (ScreenGUILevel.h) into a Data folder with the data builder's
// classes: ScreenGUILevelWriter <data folder>. The folder's "Managed" folder must hold the
// engine assembly and "VireoScreenGUI.dll".
#include <cstdio>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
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
    const char* const kScreenGUIAssembly = "VireoScreenGUI.dll";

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
        element->SetColor(ColorRGBAf(tint[0], tint[1], tint[2], tint[3]));
        go->AttachComponentQuiet(*element);
        return true;
    }

    bool AddScreenGUILevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts)
    {
        if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
            !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
            return false;
        SerializedFileWriter& level = builder.GetLevelFile(0);
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

        RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
        Texture2D* white = AddWhiteTexture(builder, shared);
        if (settings == nullptr || white == nullptr)
            return false;

        GameObject* cameraObject = CreatePlacedObject(builder, level, "Main Camera", Vector3f(0, 0, -5));
        Camera* camera = builder.CreateObject<Camera>(level);
        GUILayer* layer = builder.CreateObject<GUILayer>(level);
        MonoScript* director = scripts.AddScript(shared, "ScreenGUIDirector", "", kScreenGUIAssembly);
        if (cameraObject == nullptr || camera == nullptr || layer == nullptr || director == nullptr)
            return false;
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(kScreenGUIClearColor[0], kScreenGUIClearColor[1], kScreenGUIClearColor[2], 1));
        cameraObject->AttachComponentQuiet(*camera);
        cameraObject->AttachComponentQuiet(*layer);
        MonoBehaviour* directing = scripts.AddScriptComponent(level, *cameraObject, *director);
        if (directing == nullptr || !scripts.SetField(*directing, "shotFrame", std::to_string(kScreenGUIShotFrame)) ||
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
        return true;
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ScreenGUILevelWriter <data folder>\n");
        return 2;
    }
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterScriptingClasses();
    InitializeDataBuilderEngine();

    DataFolderBuilder builder;
    builder.CreateGlobalManagers();
    Object* buildSettings = builder.GetGlobalManager(ManagerContext::kBuildSettings);
    if (buildSettings != nullptr && buildSettings->IsDerivedFrom(ClassID_BuildSettings))
        static_cast<BuildSettings*>(buildSettings)->levels.assign(1, "ScreenGUI.scene");
    ScriptDataBuilder scripts(builder);
    const bool written = scripts.Start(argv[1], {"VireoEngine.dll", "VireoEditorOnly.dll", kScreenGUIAssembly, "VireoScript.Lang.dll"}) &&
                         AddScreenGUILevel(builder, scripts) && builder.Write(scripts.GetDataFolder());
    if (!written)
    {
        std::fprintf(stderr, "ScreenGUILevelWriter: writing the level into '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}
