// The shadow pass of the 500-cube scene at 480x320 under one directional light with hard
// shadows: the engine's caster culling, sort and draws into the map (RenderLightShadowMap)
// against a hand-written GL loop drawing the same cubes with the same caster program (the
// one the engine linked for "Diffuse"'s shadow-caster pass, read back from GL) into the same
// framebuffer, each ending in glFinish; and the shadowed frame against the unshadowed one.
// Then caster culling of 10,000 renderers against a plain loop over a packed array of the same
// boxes that does the same tests and records the same results: the casters with their caster
// passes, and the caster bounds grown by those the camera sees.
#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/RatioReporter.h"
#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

namespace
{
    const int kWidth = 480, kHeight = 320, kCubes = 500, kCullRenderers = 10000;
    const float kFieldOfView = 60.0f;

    // Read through the Quality function, which returns a copy; BuildScene fills the fields before
    // it registers that function as the source.
    LightingQuality gQuality;
    LightingQuality Quality() { return gQuality; }

    // Sizes the string from the file's length and reads straight into it. An empty file skips the
    // read and gives an empty string.
    std::string ReadText(const std::string& path)
    {
        std::string text(GetFileLength(path), '\0');
        if (!text.empty())
            ReadFromFile(path, &text[0], text.size());
        return text;
    }

    HeadlessScreenBuffers gScreen;
    Camera* gCamera = nullptr;
    Light* gLight = nullptr;
    Mesh* gCube = nullptr;
    Vireo::Material* gMaterial = nullptr;
    // Model matrices of the 500 grid cubes alone, in creation order, for the hand-written loop.
    // The 10,000 culling cubes are left out because the timed passes do not draw them.
    std::vector<Matrix4x4f> gModels;
    // Box around the grid cubes, grown in BuildScene and handed to the engine's shadow pass as the
    // receivers' bounds.
    MinMaxAABB gReceivers;

    // Gives each cube the shared mesh and material, so BuildScene must have made gCube and
    // gMaterial before the first call. The yaw is in degrees and is converted here.
    GameObject* AddCube(const Vector3f& position, float yawDegrees, float scale)
    {
        GameObject* cube = CreateGameObject("Cube", "Transform", nullptr);
        Transform* t = cube->QueryComponent<Transform>();
        t->SetPosition(position);
        t->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * kDeg2Rad));
        t->SetLocalScale(Vector3f(scale, scale, scale));
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*cube, ClassID_MeshFilter));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*cube, ClassID_MeshRenderer));
        filter->SetSharedMeshFromObject(gCube);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(gMaterial, 0);
        return cube;
    }

    // ---- caster culling

    // The culling scene's cubes are on a layer of their own, which the camera leaves out
    // while the frames and maps are timed.
    const int kCullLayer = 8;
    // Every bit but bit 8, that is 0xFFFFFEFF.
    const UInt32 kFrameMask = ~(UInt32(1) << kCullLayer);

    // 10,000 small cubes in a block around and beyond the grid, part of them out of the
    // light's reach of the view.
    void BuildCullingScene()
    {
        for (int i = 0; i < kCullRenderers; ++i)
        {
            // 100 columns by 10 heights by 10 depths. For example, i = 1234 gives column 34 and
            // row 12, so x = (34 - 50) * 0.9 = -14.4, y = 2 * 3 - 15 = -9 and z = 1 * 8 - 40 =
            // -32.
            const int column = i % 100, row = i / 100;
            const Vector3f p(float(column - 50) * 0.9f, float(row % 10) * 3.0f - 15.0f, float(row / 10) * 8.0f - 40.0f);
            AddCube(p, 0.0f, 0.2f)->SetLayer(kCullLayer);
        }
        // Flushed once after the whole block rather than after each cube.
        Renderer::FlushPendingSceneUpdates();
    }

    // The floor's packed entry per renderer: the box, layer and flags the tests read, and the
    // renderer whose materials an accepted caster's passes come from.
    struct PlainCasterEntry
    {
        AABB bounds;
        UInt32 layer;
        bool castShadows;
        bool lightmapped;
        Renderer* renderer;
    };
    // One material slot of an accepted caster. The shader, subshader and material can be carried
    // over from the slot before, while subsetIndex belongs to the renderer and is filled in for
    // each part.
    struct PlainCasterPart
    {
        int subsetIndex;
        int subShaderIndex;
        Shader* shader;
        Vireo::Material* material;
    };
    struct PlainCasterRecord
    {
        Renderer* renderer;
        AABB bounds;
        // The caster's parts are the half-open range from firstPart up to but not including
        // endPart in gPlainParts; PlainCull never records an empty range.
        int firstPart;
        int endPart;
        UInt32 cascadeMask;
    };
    std::vector<PlainCasterEntry> gPlainEntries;
    // The two result lists are emptied at the start of each PlainCull but keep their capacity, so
    // repeated runs reuse the same memory.
    std::vector<PlainCasterRecord> gPlainCasters;
    std::vector<PlainCasterPart> gPlainParts;

    // Every renderer of the scene, in handle order.
    void BuildPlainEntries()
    {
        RendererScene& scene = GetRendererScene();
        gPlainEntries.clear();
        for (int i = 0, n = scene.GetNodeCount(); i < n; ++i)
        {
            // A node that does not hold a Renderer casts to null and gets no entry, so an entry's
            // index can differ from its node's.
            Renderer* renderer = CastToRenderer(scene.GetNode(i).renderer);
            if (renderer == nullptr)
                continue;
            // Bounds, layer and flags are copied at this moment. A later change to a renderer is
            // not seen until the entries are built again.
            gPlainEntries.push_back(PlainCasterEntry{scene.GetNodeBounds(i), UInt32(renderer->GetLayer()),
                                                     renderer->GetCastShadows(), renderer->HasLightmapIndex(), renderer});
        }
        // Reserved before timing starts, so the loop does not measure allocation: there is at most
        // one caster per entry and, with one material on each cube, at most one part.
        gPlainCasters.reserve(gPlainEntries.size());
        gPlainParts.reserve(gPlainEntries.size());
    }

    // The tests of a directional light's caster culling (mask, planes, cast and lightmap flags,
    // layer distance), then each accepted renderer's materials resolved to their caster passes
    // (a material met just before is not looked up again), its record, and the caster bounds
    // grown when the camera sees it.
    int PlainCull(const CameraShadowData& data, const ShadowCasterPlanes& planes, UInt32 mask, bool excludeLightmapped,
                  MinMaxAABB& casterBounds)
    {
        gPlainCasters.clear();
        gPlainParts.clear();
        // Zero stands for no material resolved yet, which is why an id of zero is never taken as a
        // match below.
        int lastID = 0;
        PlainCasterPart lastPart = {};
        bool lastCasts = false;
        for (const PlainCasterEntry& entry : gPlainEntries)
        {
            // The cheap bit and flag tests come before the plane test. Masking the layer with 31
            // keeps the shift inside 32 bits; layer 8, for example, tests bit 8.
            if ((mask & (UInt32(1) << (entry.layer & 31))) == 0 || !entry.castShadows ||
                (excludeLightmapped && entry.lightmapped))
                continue;
            if (!IntersectAABBPlanes(entry.bounds, planes.planes, planes.count))
                continue;
            // A layer distance of zero means the layer has no limit of its own, and both distance
            // tests are skipped.
            const float distance = data.layerCullDistances[entry.layer & 31];
            if (distance != 0.0f)
            {
                // Works on a copy of plane 5 and moves just its distance, so the shared shadow
                // data stays unchanged for the next entry.
                Plane far = data.shadowPlanes[5];
                far.d = data.baseFarDistance + distance;
                // The spherical case compares squares to avoid a root: with a distance of 50, a
                // box whose centre lies more than 2500 in squared length from data.position is
                // dropped. Otherwise the box is tested against the moved plane.
                if (data.layerCullSpherical ? SqrMagnitude(entry.bounds.GetCenter() - data.position) > distance * distance
                                            : !IntersectAABBPlanes(entry.bounds, &far, 1))
                    continue;
            }
            // Remembers where this renderer's parts begin, which serves both as firstPart and as
            // the test for whether any part was added.
            const int first = int(gPlainParts.size());
            const Renderer::MaterialArray& materials = entry.renderer->GetMaterialArray();
            for (size_t m = 0; m < materials.size(); ++m)
            {
                const int id = materials[m].GetInstanceID();
                // As all cubes share one material, the lookup is paid at the first accepted
                // renderer and the rest reuse lastPart and lastCasts.
                if (id == 0 || id != lastID)
                {
                    Vireo::Material* material = materials[m];
                    // Leaves the remembered id alone, so lastPart and lastCasts still describe the
                    // material that lastID names.
                    if (material == nullptr)
                        continue;
                    Shader* shader = material->GetShader();
                    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
                    lastID = id;
                    lastPart = PlainCasterPart{0, subShader, shader, material};
                    // The order matters: the shader must exist and the subshader index must be
                    // valid before the pass is asked for. A material that fails is remembered too,
                    // so its repeats are rejected without a new lookup.
                    lastCasts = shader != nullptr && subShader >= 0 && shader->HasShadowCasterPass(subShader);
                }
                if (lastCasts)
                {
                    // Copied first, so that the renderer's own subset index does not end up in the
                    // remembered part.
                    PlainCasterPart part = lastPart;
                    part.subsetIndex = entry.renderer->GetSubsetIndex(int(m));
                    gPlainParts.push_back(part);
                }
            }
            // With no material that casts, the renderer gets no record and does not grow the
            // caster bounds.
            if (int(gPlainParts.size()) == first)
                continue;
            gPlainCasters.push_back(PlainCasterRecord{entry.renderer, entry.bounds, first, int(gPlainParts.size()), 1u});
            const Vector3f minimum = entry.bounds.GetMin(), maximum = entry.bounds.GetMax();
            // A box already within the caster bounds cannot grow them, so the six-plane camera
            // test is spared for it.
            const bool inside = minimum.x >= casterBounds.m_Min.x && minimum.y >= casterBounds.m_Min.y &&
                                minimum.z >= casterBounds.m_Min.z && maximum.x <= casterBounds.m_Max.x &&
                                maximum.y <= casterBounds.m_Max.y && maximum.z <= casterBounds.m_Max.z;
            // Casters outside the camera's view stay in the result, since their shadows may fall
            // into it, but they do not widen the bounds.
            if (!inside && IntersectAABBPlanes(entry.bounds, data.cameraPlanes, 6))
            {
                casterBounds.Encapsulate(minimum);
                casterBounds.Encapsulate(maximum);
            }
        }
        return int(gPlainCasters.size());
    }

    // The sample's grid of 500 cubes seen from -z, lit by a light from above and behind.
    bool BuildScene()
    {
        // Installed before the first SetScript below gives a shader its text.
        InstallShaderAssetParser();
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::AssignNewInstanceID(ScriptMapper::Produce(kMemBaseObject, kCreateObjectDefault)));
        SetManagerInTable(ManagerContext::kScriptMapper, mapper);
        Shader* diffuse = nullptr;
        // The order of the files matters twice: VertexLit is already in the mapper when
        // Normal-Diffuse's text is set, and the loop leaves diffuse pointing at the last file,
        // whose shader the cubes use.
        for (const char* file : {"VertexLit.shader", "Normal-Diffuse.shader"})
        {
            Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
            shader->SetScript(ReadText(std::string(VIREO_BUILTIN_SHADER_FOLDER) + "/" + file));
            mapper->AddShader(shader, shader->GetName());
            diffuse = shader;
        }
        // Checked before the scene and its managers are made; main reports the failure and exits.
        if (!diffuse->IsSupported())
            return false;
        CreateRendererScene();
        CreateLightManager();
        InitializeRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        InstallCameraRendering();
        TempRenderTexturePool::Create();
        gQuality.pixelLightCount = 1;
        gQuality.shadows = 1;
        gQuality.shadowResolution = 2;
        gQuality.shadowProjection = 1;
        // The camera ends up about 46.5 units from the grid, so all 500 cubes lie well within this
        // distance.
        gQuality.shadowDistance = 100.0f;
        SetLightingQualitySource(&Quality);

        RenderSettings* settings = static_cast<RenderSettings*>(Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(ManagerContext::kRenderSettings, settings);
        settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.25f, 1));

        gMaterial = Vireo::Material::CreateMaterial(diffuse, 0);
        gCube = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        gCube->Reset();
        BuildPrimitiveMesh(*gCube, kPrimitiveCube);
        // Called once the cube's geometry is in place, and before any renderer uses the mesh.
        gCube->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        GameObject* sun = CreateGameObject("Sun", "Transform", nullptr);
        // The right-hand rotation applies first: the light is tilted 20 degrees about x and then
        // turned -30 degrees about y.
        sun->QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), -30.0f * kDeg2Rad) *
                                                      AxisAngleToQuaternion(Vector3f(1, 0, 0), 20.0f * kDeg2Rad));
        gLight = static_cast<Light*>(AddComponent(*sun, ClassID_Light));
        gLight->SetType(kLightDirectional);
        gLight->SetIntensity(1.0f);
        gLight->GetShadowSettingsForWrite().m_Type = 1;

        int columns = 1;
        // Finds the smallest square that holds all cubes: 22 * 22 = 484 is too few and 23 * 23 =
        // 529 is enough, so there are 23 columns. Rounding up then gives 22 rows, the last with 17
        // cubes.
        while (columns * columns < kCubes)
            ++columns;
        const int rows = (kCubes + columns - 1) / columns;
        float extent = 0.0f;
        for (int i = 0; i < kCubes; ++i)
        {
            // Centres the grid on the origin with 1.5 units between cubes. Cube 0 lands at x = (0
            // - 11) * 1.5 = -16.5 and y = (0 - 10.5) * 1.5 = -15.75.
            const Vector3f p(((i % columns) - (columns - 1) * 0.5f) * 1.5f, ((i / columns) - (rows - 1) * 0.5f) * 1.5f, 0.0f);
            AddCube(p, 7.0f * float(i), 1.0f);
            Matrix4x4f model;
            // Must repeat the position, yaw and scale given to AddCube, or the hand-written loop
            // would draw different cubes from the engine's.
            model.SetTRS(p, AxisAngleToQuaternion(Vector3f(0, 1, 0), 7.0f * float(i) * kDeg2Rad), Vector3f(1, 1, 1));
            gModels.push_back(model);
            extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)) + 1.0f);
            // Half the diagonal of a unit cube is about 0.866, so 0.87 on each side encloses the
            // cube whatever its rotation.
            gReceivers.Encapsulate(p - Vector3f(0.87f, 0.87f, 0.87f));
            gReceivers.Encapsulate(p + Vector3f(0.87f, 0.87f, 0.87f));
        }
        GameObject* eye = CreateGameObject("Main Camera", "Transform", nullptr);
        // With an extent of 17.5 the distance is 17.5 / (0.577 * 0.667) + 1, about 46.5. Half of
        // the 60-degree view covers some 26 units there, so the grid fits with room around it.
        eye->QueryComponent<Transform>()->SetPosition(
            Vector3f(0, 0, -(extent / (std::tan(kFieldOfView * 0.5f * kDeg2Rad) * (2.0f / 3.0f)) + 1.0f)));
        gCamera = static_cast<Camera*>(AddComponent(*eye, ClassID_Camera));
        gCamera->SetClearFlags(Camera::kSolidColor);
        gCamera->SetFieldOfView(kFieldOfView);
        gCamera->SetFar(1000.0f);
        gCamera->SetCullingMask(kFrameMask);
        // Added last, after the grid's matrices and bounds are complete, so the extra cubes affect
        // neither.
        BuildCullingScene();
        return true;
    }

    // The finish makes the measured time include the GPU's work and not just the queuing of
    // commands.
    void EngineFrame()
    {
        GetRenderManager().RenderCameras();
        glFinish();
    }

    // The camera's shadow data as its last frame prepared it.
    CameraShadowData CameraData() { return gCamera->GetRenderLoop()->shadowData; }

    // Runs the light's shadow pass by itself, outside a camera frame, from the shadow data the
    // last frame left. The caller gets a temporary texture, possibly null, and must return it to
    // the pool. The matrices array receives the world-to-shadow matrices, of which the
    // hand-written loop uses the first.
    RenderTexture* EngineShadowPass(Matrix4x4f matrices[4])
    {
        CameraShadowData data = CameraData();
        // No camera frame surrounds this call, so the view matrix and the shadow keyword are set
        // here.
        GetGfxDevice().SetViewMatrix(gCamera->GetWorldToCameraMatrix().GetPtr());
        g_ShaderKeywords.Enable(ShaderKeywords::GetOrCreate("SHADOWS_DEPTH"));
        RenderTexture* map = RenderLightShadowMap(data, gReceivers, true, *gLight, matrices);
        glFinish();
        return map;
    }

    // ---- the hand-written loop

    struct HandWritten
    {
        GLuint program = 0, vertexBuffer = 0, indexBuffer = 0, framebuffer = 0;
        // GL reports a name it cannot find in a program as -1, so these start out as not found.
        GLint mvp = -1, bias = -1, position = -1;
        int width = 0, height = 0;
        float biasValue[4] = {};
        Matrix4x4f viewProjection;
    };
    HandWritten gHand;

    // After the engine's pass: its caster program, the map's framebuffer, the bias and the
    // light's view-projection (the world-to-shadow matrix without its texture scale).
    bool BuildHandWritten()
    {
        Matrix4x4f matrices[4];
        RenderTexture* map = EngineShadowPass(matrices);
        if (map == nullptr)
            return false;
        GLint current = 0, framebuffer = 0;
        // Has to come straight after the engine's pass, while its caster program and the map's
        // framebuffer are still bound; any GL work in between could change both.
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        HandWritten& h = gHand;
        h.framebuffer = GLuint(framebuffer);
        h.width = map->GetWidth();
        h.height = map->GetHeight();
        const float* bias = GetGfxDevice().GetBuiltinParamValues().vectors[FastPropertyName("vireo_LightShadowBias").BuiltinIndex()];
        // Copies the values out of the device's parameter storage, so the hand-written loop keeps
        // the bias of this pass whatever later passes set.
        std::memcpy(h.biasValue, bias, sizeof(h.biasValue));
        GetTempRenderTexturePool()->ReleaseTempBuffer(map);
        if (current == 0)
            return false;
        std::string vertex, fragment;
        ReadProgramSources(GLuint(current), vertex, fragment);
        // The bias uniform marks the caster program. If the program left bound is a different one,
        // setup fails rather than timing unlike work.
        if (vertex.find("vireo_LightShadowBias") == std::string::npos)
            return false;
        // Links a second program from the same sources, so the loop's uniforms are held apart from
        // those of the engine's program.
        h.program = LinkProgramFromSources(vertex, fragment);
        if (h.program == 0)
            return false;
        h.position = glGetAttribLocation(h.program, "_glesVertex");
        h.mvp = glGetUniformLocation(h.program, "glstate_matrix_mvp");
        h.bias = glGetUniformLocation(h.program, "vireo_LightShadowBias");

        // The unit cube's 24 corners (positions only matter to the caster) and 12 triangles.
        std::vector<float> vertices;
        std::vector<GLushort> indices;
        // Walks the six faces as three axes times two signs. For axis 0 and sign 1 the corners are
        // (0.5, -0.5, -0.5), (0.5, 0.5, -0.5), (0.5, 0.5, 0.5) and (0.5, -0.5, 0.5).
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = -1; sign <= 1; sign += 2)
            {
                const GLushort base = GLushort(vertices.size() / 3);
                for (int k = 0; k < 4; ++k)
                {
                    float p[3];
                    p[axis] = 0.5f * float(sign);
                    p[(axis + 1) % 3] = (k == 1 || k == 2) ? 0.5f : -0.5f;
                    p[(axis + 2) % 3] = (k >= 2) ? 0.5f : -0.5f;
                    vertices.insert(vertices.end(), {p[0], p[1], p[2]});
                }
                // The second face has base 4 and gives triangles 4, 5, 6 and 4, 6, 7. Corner order
                // is the same for both signs, so opposite faces wind in opposite senses; the pass
                // draws with face culling off, so none is lost.
                indices.insert(indices.end(), {base, GLushort(base + 1), GLushort(base + 2), base, GLushort(base + 2),
                                               GLushort(base + 3)});
            }
        glGenBuffers(1, &h.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &h.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);

        // Takes the 0 to 1 texture range back to clip space as 2x - 1: 0 becomes -1, 0.5 becomes 0
        // and 1 stays 1. The scale is on the diagonal and the offset in the fourth column.
        Matrix4x4f unscale;
        unscale.SetIdentity();
        unscale.Get(0, 0) = unscale.Get(1, 1) = unscale.Get(2, 2) = 2.0f;
        unscale.Get(0, 3) = unscale.Get(1, 3) = unscale.Get(2, 3) = -1.0f;
        // The unscaling is the left factor, so it applies after the world-to-shadow matrix.
        MultiplyMatrices4x4(unscale, matrices[0], h.viewProjection);
        return true;
    }

    // The same clear, single-cascade viewport (inset by a texel) and draws as the engine's pass.
    void HandWrittenShadowPass()
    {
        const HandWritten& h = gHand;
        // Sets the state it depends on at every call, because engine passes and frames may have
        // run since and left other state bound.
        glBindFramebuffer(GL_FRAMEBUFFER, h.framebuffer);
        glViewport(0, 0, h.width, h.height);
        // Scissoring limits glClear and the depth mask governs its depth part, so both are set
        // before the clear to reach the whole map.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Narrowed after the clear, so the border texel is cleared but not drawn to; a map 1024
        // wide, for example, gets a viewport of 1022.
        glViewport(1, 1, h.width - 2, h.height - 2);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glUseProgram(h.program);
        glUniform4fv(h.bias, 1, h.biasValue);
        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
        glEnableVertexAttribArray(GLuint(h.position));
        // With a buffer bound the null pointer means offset 0, and the stride is 12 bytes for
        // three floats.
        glVertexAttribPointer(GLuint(h.position), 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        Matrix4x4f mvp;
        // One matrix product, one uniform upload and one draw of 36 indices per cube, 500 draws in
        // a pass with no batching.
        for (const Matrix4x4f& model : gModels)
        {
            MultiplyMatrices4x4(h.viewProjection, model, mvp);
            glUniformMatrix4fv(h.mvp, 1, GL_FALSE, mvp.GetPtr());
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }

    void Shadow_Engine(benchmark::State& state)
    {
        for (auto _ : state)
        {
            Matrix4x4f matrices[4];
            RenderTexture* map = EngineShadowPass(matrices);
            // Returned inside the loop, so each iteration hands its map back before asking for the
            // next.
            if (map != nullptr)
                GetTempRenderTexturePool()->ReleaseTempBuffer(map);
        }
        // The draw count adds up over all iterations, so it is divided by them to give casters per
        // pass. The reset lets the next run start from zero.
        state.counters["casters"] = GetShadowCasterDrawCount() / double(state.iterations());
        ResetShadowCasterDrawCount();
    }

    void Shadow_HandWritten(benchmark::State& state)
    {
        for (auto _ : state)
            HandWrittenShadowPass();
    }

    void Frame_Shadowed(benchmark::State& state)
    {
        // Set here as well, so the result does not depend on which benchmark ran before.
        gLight->GetShadowSettingsForWrite().m_Type = 1;
        for (auto _ : state)
            EngineFrame();
    }

    void Frame_Unshadowed(benchmark::State& state)
    {
        gLight->GetShadowSettingsForWrite().m_Type = 0;
        for (auto _ : state)
            EngineFrame();
        // Shadows go back on for the benchmarks that follow, which expect a light that casts.
        gLight->GetShadowSettingsForWrite().m_Type = 1;
    }

    void Culling_Engine(benchmark::State& state)
    {
        // Opens the camera to all layers so that the 10,000 cubes on layer 8 take part; the frame
        // mask is put back at the end, or later frames would draw them.
        gCamera->SetCullingMask(~UInt32(0));
        const CameraShadowData data = CameraData();
        int count = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(count = CountShadowCasters(data, *gLight, true));
        state.counters["casters"] = count;
        gCamera->SetCullingMask(kFrameMask);
    }

    // Planes and packed entries are prepared ahead of the loop, so the timing covers the tests,
    // the material lookups and the recording of results.
    void Culling_PlainLoop(benchmark::State& state)
    {
        const CameraShadowData data = CameraData();
        ShadowCasterPlanes planes;
        BuildShadowCasterPlanesForLight(data.shadowPlanes, data.cullClipToWorld, data.position, 1.0f, data.distanceRatio,
                                        *gLight, planes);
        BuildPlainEntries();
        // The all-ones operand stands for the camera mask that Culling_Engine opens, which leaves
        // the light's own mask to decide.
        const UInt32 mask = ~UInt32(0) & gLight->GetCullingMask();
        int count = 0;
        for (auto _ : state)
        {
            // Starts fresh in each iteration. Bounds kept from the previous one would already
            // contain every box, and the camera test would be skipped from then on.
            MinMaxAABB casterBounds;
            benchmark::DoNotOptimize(count = PlainCull(data, planes, mask, true, casterBounds));
            benchmark::DoNotOptimize(casterBounds);
        }
        state.counters["casters"] = count;
        // Read after the loop, so it holds the parts of the last cull. With one material per cube
        // it should equal the caster count, and comparing the counters of both culling benchmarks
        // shows whether they accept the same renderers.
        state.counters["parts"] = double(gPlainParts.size());
    }
}  // namespace

BENCHMARK(Shadow_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(Shadow_HandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_Shadowed)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_Unshadowed)->Unit(benchmark::kMillisecond);
BENCHMARK(Culling_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Culling_PlainLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    // Comes before anything that issues GL calls, such as the screen buffers and the device.
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    SetConsoleLogSink(&QuietBenchmarkConsole);
    ExecuteRuntimeInitializations();
    // Classes are registered before BuildScene, which creates its objects by class ID.
    RegisterAllClasses();
    Object::RunClassRegistration();

    // Uses the same size as the window rectangle given to the render manager in BuildScene.
    gScreen.Create(kWidth, kHeight);
    GfxDeviceGLES20* device = CreateGLES20GfxDevice(GfxHostInfo());
    SetGfxDevice(device);
    Glazework::InitializePropertySheets();
    // The largest int puts no limit on shader LOD, so no subshader is ruled out for its LOD.
    Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
    g_ShaderKeywords.Reset();

    if (!BuildScene())
    {
        std::fprintf(stderr, "the scene could not be made (\"Diffuse\" unsupported?)\n");
        return 1;
    }
    // One full frame fills the camera's shadow data, which the shadow pass inside BuildHandWritten
    // and the culling benchmarks read.
    EngineFrame();
    if (!BuildHandWritten())
    {
        std::fprintf(stderr, "the engine's shadow map or its caster program could not be had\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Each pair is looked up by its registered benchmark names, so these strings have to follow
    // any renaming of the functions.
    RatioReporter reporter({{"500-cube shadow pass 480x320, engine / hand-written GL", "Shadow_Engine", "Shadow_HandWritten", 1.5, 1.0},
                            {"500-cube frame, shadowed / unshadowed", "Frame_Shadowed", "Frame_Unshadowed", 0.0, 1.0},
                            {"caster culling of 10,000 renderers, engine / plain loop", "Culling_Engine", "Culling_PlainLoop", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
