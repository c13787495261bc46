#include "Runtime/Misc/DefaultResources.h"

#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    const char kDefaultResourcesPath[] = "Library/vireo default resources";

    DefaultResources* gDefaultResources = nullptr;

    void CreateDefaultResources() { gDefaultResources = new DefaultResources(); }
    void DestroyDefaultResources()
    {
        delete gDefaultResources;
        gDefaultResources = nullptr;
    }
    int gDefaultResourcesRegistered = RegisterRuntimeInitializeAndCleanup(0, &CreateDefaultResources, &DestroyDefaultResources);

    bool ResourceLess(const DefaultResources::Resource& a, const DefaultResources::Resource& b)
    {
        const int order = std::strcmp(a.name, b.name);
        return order != 0 ? order < 0 : a.classID < b.classID;
    }

    struct Entry
    {
        SInt32 localID;
        const char* name;
        const char* className;
    };

    const Entry kBuiltinResources[] = {
        {60, "Shadow-ScreenBlur.shader", "Shader"},
        {61, "Camera-DepthTexture.shader", "Shader"},
        {62, "Camera-DepthNormalTexture.shader", "Shader"},
        {63, "Internal-PrePassLighting.shader", "Shader"},
        {64, "Internal-PrePassCollectShadows.shader", "Shader"},
        {65, "Internal-CombineDepthNormals.shader", "Shader"},
        {66, "Internal-BlitCopy.shader", "Shader"},
        {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
        {68, "Internal-Clear.shader", "Shader"},
        {102, "Internal-Flare.shader", "Shader"},
        {105, "Internal-Halo.shader", "Shader"},
        {10001, "Soft.psd", "Texture2D"},
        {9000, "Internal-GUITextureClip.shader", "Shader"},
        {9001, "Internal-GUITextureClipText.shader", "Shader"},
        {9002, "Internal-GUITexture.shader", "Shader"},
        {9003, "Internal-GUITextureBlit.shader", "Shader"},
        {10100, "Arial.ttf", "Material"},
        {10101, "Font.shader", "Shader"},
        {10102, "Arial.ttf", "Font"},
        {10103, "Arial.ttf", "Texture2D"},
        {10202, "Cube.fbx", "Mesh"},
        {10206, "New-Cylinder.fbx", "Mesh"},
        {10207, "New-Sphere.fbx", "Mesh"},
        {10208, "New-Capsule.fbx", "Mesh"},
        {10209, "New-Plane.fbx", "Mesh"},
        {10210, "Quad.fbx", "Mesh"},
        {10200, "Sphere.fbx", "Mesh"},
        {10203, "Cylinder.fbx", "Mesh"},
        {10204, "Plane.fbx", "Mesh"},
        {10205, "Capsule.fbx", "Mesh"},
        {10401, "EscToExit_back.png", "Texture2D"},
        {10402, "EscToExit_text.png", "Texture2D"},
        {10411, "WarningSign.psd", "Texture2D"},
        {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
        {11001, "GameSkin/box.png", "Texture2D"},
        {11002, "GameSkin/button active.png", "Texture2D"},
        {11003, "GameSkin/button hover.png", "Texture2D"},
        {11004, "GameSkin/button on hover.png", "Texture2D"},
        {11005, "GameSkin/button on.png", "Texture2D"},
        {11006, "GameSkin/button.png", "Texture2D"},
        {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
        {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
        {11009, "GameSkin/horizontalslider.png", "Texture2D"},
        {11010, "GameSkin/slider thumb active.png", "Texture2D"},
        {11011, "GameSkin/slider thumb.png", "Texture2D"},
        {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
        {11013, "GameSkin/toggle active.png", "Texture2D"},
        {11014, "GameSkin/toggle hover.png", "Texture2D"},
        {11015, "GameSkin/toggle on hover.png", "Texture2D"},
        {11016, "GameSkin/toggle on.png", "Texture2D"},
        {11017, "GameSkin/toggle on active.png", "Texture2D"},
        {11018, "GameSkin/toggle.png", "Texture2D"},
        {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
        {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
        {11021, "GameSkin/verticalslider.png", "Texture2D"},
        {11022, "GameSkin/window on.png", "Texture2D"},
        {11023, "GameSkin/window.png", "Texture2D"},
        {11024, "GameSkin/textfield.png", "Texture2D"},
        {11025, "GameSkin/textfield on.png", "Texture2D"},
        {11026, "GameSkin/textfield hover.png", "Texture2D"},
        {11998, "DeveloperConsole", "MonoScript"},
        {11999, "UserAuthorizationDialog", "MonoScript"},
        {12000, "Terrain", "MonoScript"},
        {12001, "GUISkin", "MonoScript"},
    };

    // Before the table is filled only these are looked up.
    bool IsEarlyResourceName(const char* name)
    {
        return std::strcmp(name, "Internal-Halo.shader") == 0 || std::strcmp(name, "Internal-GUITexture.shader") == 0 ||
               std::strcmp(name, "Normal-Diffuse.shader") == 0;
    }
}

DefaultResources::DefaultResources() : m_AllNames(false)
{
}

void DefaultResources::AddResource(SInt32 localID, const char* name, const char* className)
{
    Resource resource;
    resource.name = name;
    resource.classID = Object::StringToClassID(className);
    resource.localID = localID;
    PersistentManager* manager = GetPersistentManagerPtr();
    resource.instanceID = manager != nullptr ? manager->GetInstanceIDFromPathAndFileID(m_FilePath, localID) : 0;
    m_Resources.push_back(resource);
}

void DefaultResources::Fill()
{
    m_FilePath = kDefaultResourcesPath;
    m_AllNames = true;
    for (const Entry& entry : kBuiltinResources)
        AddResource(entry.localID, entry.name, entry.className);
    std::sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

Object* DefaultResources::GetResource(int classID, const char* name)
{
    if (name == nullptr || (!m_AllNames && !IsEarlyResourceName(name)))
        return nullptr;

    Resource key;
    key.name = name;
    key.classID = classID;
    std::vector<Resource>::const_iterator found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return nullptr;

    Object* object = InstanceIDToObject(found->instanceID);
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    ErrorString(std::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}

DefaultResources& GetDefaultResources()
{
    return *gDefaultResources;
}

DefaultResources* GetDefaultResourcesPtr()
{
    return gDefaultResources;
}
