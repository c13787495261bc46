/*
 * Builds a test scene with two independent parts: a strip skinned to two bones, and a ball that
 * falls onto a mesh floor. AddSkinnedLevel adds the built-in resources, sets up the camera with
 * its screenshot script and a light, then makes the skeleton and the strip, and last the physics
 * objects. Meshes, the material and scripts go to the shared assets file, the scene's objects to
 * level file 0. BuildStrip and the placement of the bones have to agree, as the bind poses are
 * written out by hand. The scripts builder has to be started before the call.
 */
#include "Tools/DataBuilder/Scripting/SkinnedLevel.h"

#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/SampleLevel.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    ColorRGBAf Colour(const float rgb[3]) { return ColorRGBAf(rgb[0], rgb[1], rgb[2], 1.0f); }

    // Position and rotation are local; they are world values as long as the object has no parent,
    // which holds here for everything but Bone1 later on.
    GameObject* Placed(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& name, const Vector3f& position,
                       const Quaternionf& rotation = Quaternionf::identity())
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

    // Three rows of two vertices; rows 0 and 1 on the first bone, row 2 on the second.
    void BuildStrip(Mesh& mesh)
    {
        // The vertex index is 2 * row + side, with the rows at y = -1, 0 and 1. Each vertex
        // follows a single bone at weight 1, so the lower quad moves rigidly with bone 0, and the
        // upper quad bends between its lower edge on bone 0 and its upper edge on bone 1.
        const float h = kSkinnedStripWidth * 0.5f;
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv;
        std::vector<BoneInfluence> skin;
        for (int row = 0; row < 3; ++row)
            for (int side = 0; side < 2; ++side)
            {
                positions.push_back(Vector3f(side == 0 ? -h : h, float(row) - 1.0f, 0.0f));
                normals.push_back(Vector3f(0, 0, -1));
                uv.push_back(Vector2f(float(side), float(row) * 0.5f));
                BoneInfluence b = {{1, 0, 0, 0}, {row < 2 ? 0 : 1, 0, 0, 0}};
                skin.push_back(b);
            }
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetUv(0, uv.data(), uv.size());
        std::vector<UInt32> indices;
        for (UInt32 row = 0; row < 2; ++row)
        {
            // Row 0 gives the corners 0, 1, 2, 3 and the triangles 0, 2, 3 and 0, 3, 1; row 1
            // gives the same shifted by 2. This order makes the geometric normal point to -z, like
            // the stored normals.
            const UInt32 l0 = 2 * row, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
            for (UInt32 i : {l0, l1, r1, l0, r1, r0})
                indices.push_back(i);
        }
        mesh.SetIndices(indices.data(), UInt32(indices.size()), 0, kTopologyTriangles);
        mesh.SetBoneWeights(skin.data(), skin.size());
        // A bind pose takes a vertex from mesh space into its bone's space, so it is the inverse
        // of the bone's placement. Bone 0 stands at y = -1, hence the shift by +1: a vertex at y =
        // -1 lands on the bone's origin. Bone 1 stands at the mesh's origin and needs the
        // identity. Moving a bone in the level means changing its matrix here.
        Matrix4x4f bind[2];
        bind[0].SetTranslate(Vector3f(0, 1, 0));
        bind[1].SetIdentity();
        mesh.SetBindposes(bind, 2);
        mesh.RecalculateBounds();
    }

    // Creates a component in the file and attaches it without running script methods. A failed
    // creation passes through as null, so the caller has one pointer to test.
    template<class T>
    T* Attach(DataFolderBuilder& builder, SerializedFileWriter& file, GameObject& go)
    {
        T* component = builder.CreateObject<T>(file);
        if (component != nullptr)
            go.AttachComponentQuiet(*component);
        return component;
    }
}

bool AddSkinnedLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly)
{
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    Shader* diffuse = FindBuiltinShader(builder, "Diffuse");
    if (diffuse == nullptr)
    {
        ErrorString("The skinned level needs the built-in shader \"Diffuse\"");
        return false;
    }
    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    // Lets the level's objects refer to the mesh, material and scripts in the shared file.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    RenderSettings* settings = builder.CreateObject<RenderSettings>(level);
    if (settings == nullptr)
        return false;
    settings->SetAmbientLight(Colour(kSampleAmbient));

    const Vector3f cameraPosition(kSampleCameraPosition[0], kSampleCameraPosition[1], kSampleCameraPosition[2]);
    GameObject* cameraObject = Placed(builder, level, "Main Camera", cameraPosition);
    // Attach takes a reference, so it is reached only with a real game object. A null camera then
    // stands for either failure, and the test below need not look at the object itself.
    Camera* camera = cameraObject != nullptr ? Attach<Camera>(builder, level, *cameraObject) : nullptr;
    MonoScript* logger = scripts.AddScript(shared, "FrameLogger", "", sampleAssembly);
    if (camera == nullptr || logger == nullptr)
        return false;
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(Colour(kSampleClearColor));
    camera->SetFieldOfView(kSampleFieldOfView);
    camera->SetFar(100.0f);
    MonoBehaviour* frames = scripts.AddScriptComponent(level, *cameraObject, *logger);
    if (frames == nullptr || !scripts.SetField(*frames, "quitAfterFrames", FormatString("%d", kSkinnedFrames)) ||
        !scripts.SetField(*frames, "screenshotFrame", FormatString("%d", kSkinnedScreenshotFrame)) ||
        !scripts.SetField(*frames, "screenshotName", kSkinnedScreenshot))
        return false;

    // Without a rotation the light travels along +z and meets the strip's -z normals head on; its
    // position does not matter.
    GameObject* lightObject = Placed(builder, level, "Directional Light", Vector3f(0, 0, -3));
    Light* light = lightObject != nullptr ? Attach<Light>(builder, level, *lightObject) : nullptr;
    if (light == nullptr)
        return false;
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1, 1, 1, 1));
    light->SetIntensity(1.0f);

    // The skeleton and the strip.
    GameObject* bone0 = Placed(builder, level, "Bone0", Vector3f(0, -1, 0));
    GameObject* bone1 = Placed(builder, level, "Bone1", Vector3f(0, 0, 0));
    GameObject* strip = Placed(builder, level, "Strip", Vector3f(0, 0, 0));
    Mesh* mesh = builder.CreateObject<Mesh>(shared);
    Vireo::Material* material = AddMaterial(builder, shared, diffuse, "Strip");
    MonoScript* turner = scripts.AddScript(shared, "BoneTurner", "", sampleAssembly);
    if (bone0 == nullptr || bone1 == nullptr || strip == nullptr || mesh == nullptr || material == nullptr || turner == nullptr)
        return false;
    // With Bone1 under Bone0, a movement of the lower bone carries the upper one along.
    bone1->QueryComponent<Transform>()->SetParent(bone0->QueryComponent<Transform>());
    mesh->SetName("Strip");
    BuildStrip(*mesh);
    material->GetSavedProperties().GetOrInsertColor(FastPropertyName("_Color")) = Colour(kSkinnedStripColor);
    SkinnedMeshRenderer* renderer = Attach<SkinnedMeshRenderer>(builder, level, *strip);
    // The script sits on Bone1, which carries only the top row; its pivot is at y = 0, level with
    // the middle row, so that row stays in place when the bone turns.
    MonoBehaviour* turn = scripts.AddScriptComponent(level, *bone1, *turner);
    // The %g text is read back by SetField as a float, to six significant digits.
    if (renderer == nullptr || turn == nullptr ||
        !scripts.SetField(*turn, "degreesPerFrame", FormatString("%g", kSkinnedDegreesPerFrame)))
        return false;
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material, 0);
    renderer->SetMesh(mesh);
    // The order is part of the data: the bone indices 0 and 1 in the vertices and the two bind
    // poses refer to positions in this array.
    SkinnedMeshRenderer::BoneArray bones(kMemRenderer);
    bones.push_back(bone0->QueryComponent<Transform>());
    bones.push_back(bone1->QueryComponent<Transform>());
    renderer->SetBones(bones);
    // A turn of Bone1 takes the top row away from where the mesh's own bounds were measured, so
    // the renderer gets bounds of its own, centred on the joint. Bounds that are too tight could
    // let the strip be culled while part of it is in view.
    renderer->SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 1)));

    // The drop: a mesh floor and a ball.
    Mesh* plane = builder.CreateObject<Mesh>(shared);
    // The floor lies at y = 0 and the ball starts above it at the same x. Neither gets a renderer,
    // so this part of the level runs in physics without appearing in the screenshot.
    GameObject* floor = Placed(builder, level, "Plane", Vector3f(kDropX, 0, 0));
    GameObject* ball = Placed(builder, level, "Ball", Vector3f(kDropX, kDropHeight, 0));
    MonoScript* probe = scripts.AddScript(shared, "DropProbe", "", sampleAssembly);
    if (plane == nullptr || floor == nullptr || ball == nullptr || probe == nullptr)
        return false;
    plane->SetName("Plane");
    BuildPrimitiveMesh(*plane, kPrimitivePlane);
    MeshFilter* filter = Attach<MeshFilter>(builder, level, *floor);
    MeshCollider* collider = Attach<MeshCollider>(builder, level, *floor);
    SphereCollider* sphere = Attach<SphereCollider>(builder, level, *ball);
    Rigidbody* body = Attach<Rigidbody>(builder, level, *ball);
    // The script is told the same height at which the ball was placed, so the constant has to feed
    // both. It sits on the ball's own object, next to the Rigidbody that makes the ball move.
    MonoBehaviour* drop = scripts.AddScriptComponent(level, *ball, *probe);
    if (filter == nullptr || collider == nullptr || sphere == nullptr || body == nullptr || drop == nullptr ||
        !scripts.SetField(*drop, "quadX", FormatString("%g", kDropQuadX)) ||
        !scripts.SetField(*drop, "dropHeight", FormatString("%g", kDropHeight)))
        return false;
    filter->SetSharedMeshFromObject(plane);
    // The collider takes its mesh as a reference by instance ID, and it is the same plane that the
    // filter holds, so the two cannot differ in shape.
    MeshPPtr ref;
    ref.instanceID = plane->GetInstanceID();
    collider->SetSharedMesh(ref);
    // With this radius the ball touches the floor when its centre is at y = 0.5, after a fall of
    // kDropHeight - 0.5.
    sphere->SetRadius(0.5f);
    return true;
}
