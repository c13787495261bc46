/*
 * Builds the tween sample as level 0: a camera with a GUI layer and the showcase script, a yawed
 * directional light, ambient light and one coloured cube. After the built-in assets are added,
 * scripts, mesh and material go into the shared assets file and the scene's objects and components
 * into the level, which refers to the shared file. Each group of created pointers is tested before
 * use, and a failure returns false without removing what was already added. The animation itself
 * is left to the showcase script; here the cube only gets its starting place.
 */
#include "Tools/DataBuilder/Scripting/TweenLevel.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/SampleLevel.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    // Reads exactly three floats and sets alpha to 1. The parameter is really a pointer, so the
    // compiler does not check the array's length.
    ColorRGBAf Colour(const float rgb[3])
    {
        return ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f);
    }

    // Null means the object could not be created. Position and rotation are set before activation,
    // and both are local; the objects made here get no parent, so they are world values too.
    GameObject* CreatePlacedObject(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name,
                                   const Vector3f& position, const Quaternionf& rotation)
    {
        GameObject* go = builder.CreateGameObject(file, name);
        if (go == nullptr)
            return nullptr;
        Transform* transform = go->QueryComponent<Transform>();
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(rotation);
        go->Activate();
        return go;
    }
}

bool AddTweenLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts)
{
    // The built-in shaders must be in the builder before Diffuse is looked up, and the cube's
    // material depends on that shader.
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
    if (diffuse == nullptr)
    {
        ErrorString("The tween sample needs the built-in shader \"Diffuse\"");
        return false;
    }

    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    // Components in the level point at the script, mesh and material in the shared file;
    // references to this path reuse the entry made here.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
    if (settings == nullptr)
        return false;
    // RenderSettings is an object of the level by itself and is attached to no game object.
    settings->SetAmbientLight(Colour(kSampleAmbient));

    // The tween engine's own script asset: launches add it by class name.
    MonoScript* engine = scripts.AddScript(shared, "TweenEngine", "", kTweenEngineAssembly);
    MonoScript* showcase = scripts.AddScript(shared, "TweenShowcase", "", kTweenSampleAssembly);
    const Vector3f cameraPosition(kSampleCameraPosition[0], kSampleCameraPosition[1], kSampleCameraPosition[2]);
    GameObject* cameraObject = CreatePlacedObject(builder, level, "Main Camera", cameraPosition, Quaternionf::identity());
    Camera* camera = builder.CreateObject<Camera>(level);
    // The engine script is tested although no component here uses it: without its asset in the
    // shared file, adding the component by class name at run time would have nothing to find.
    if (engine == nullptr || showcase == nullptr || cameraObject == nullptr || camera == nullptr)
        return false;
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(Colour(kSampleClearColor));
    camera->SetFieldOfView(kSampleFieldOfView);
    camera->SetFar(100.0f);
    cameraObject->AttachComponentQuiet(*camera);
    // The screen fade's GUI texture draws through the camera's GUI layer.
    GUILayer* guiLayer = builder.CreateObject<GUILayer>(level);
    if (guiLayer == nullptr)
        return false;
    cameraObject->AttachComponentQuiet(*guiLayer);
    // The showcase is added with no fields set from here, so values such as the cube's start and
    // the screenshot names are not passed to it by this function.
    if (scripts.AddScriptComponent(level, *cameraObject, *showcase) == nullptr)
        return false;

    // The yaw constant is in degrees while the quaternion is built from radians, hence the factor;
    // 90 degrees would become about 1.571. Turning about the y axis alone keeps the light's
    // direction horizontal.
    GameObject* lightObject = CreatePlacedObject(builder, level, "Directional Light", Vector3f(0, 3, -3),
                                                 AxisAngleToQuaternion(Vector3f(0, 1, 0), kSampleLightYaw * kDeg2Rad));
    Light* light = builder.CreateObject<Light>(level);
    if (lightObject == nullptr || light == nullptr)
        return false;
    light->SetType(kLightDirectional);
    light->SetColor(Colour(kSampleLightColor));
    light->SetIntensity(1.0f);
    lightObject->AttachComponentQuiet(*light);

    // Mesh and material belong to the shared file, while the filter and renderer that point at
    // them belong to the level, so both links cross files.
    Mesh* mesh = builder.CreateObject<Mesh>(shared);
    Vireo::Material* material = AddMaterial(builder, shared, diffuse, "Tween Cube");
    GameObject* cube = CreatePlacedObject(builder, level, "Cube", Vector3f(kTweenCubeStartX, 0, 0), Quaternionf::identity());
    MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
    MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
    // Everything is created first and tested once; the setters and attachments below rely on all
    // five pointers being valid.
    if (mesh == nullptr || material == nullptr || cube == nullptr || filter == nullptr || renderer == nullptr)
        return false;
    mesh->SetName("Tween Cube");
    BuildPrimitiveMesh(*mesh, kPrimitiveCube);
    material->GetSavedProperties().GetOrInsertColor(FastPropertyName("_Color")) = Colour(kSampleCubeColor);
    cube->AttachComponentQuiet(*filter);
    cube->AttachComponentQuiet(*renderer);
    filter->SetSharedMeshFromObject(mesh);
    // The renderer gets its one material slot before slot 0 is filled.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material, 0);
    return true;
}
