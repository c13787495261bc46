// The 500-cube scene at 480x320 under eight point lights: the whole camera frame on the
// deferred lighting path (base pass, eight lights into the light buffer, final pass) against
// the same frame on the forward path with eight pixel lights, in the same context, each
// frame ending in glFinish.
//
// Then the light pass alone, run inside a deferred frame once its base pass has filled the
// normals texture and the target's depth and stencil: the engine's pass (a light buffer taken
// and cleared, the eight lights drawn through the built-in light shader) against a
// hand-written GL loop that draws the same eight light spheres with the same GLSL (the
// program the engine linked for the light shader, compiled again), the same uniforms, blend,
// depth and stencil states, into the same framebuffer with the same textures bound. Each
// iteration ends in glFinish. Both light buffers are read back and compared before timing.
#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
#include "Runtime/Camera/PrePassRenderLoop.h"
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
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

namespace
{
    const int kWidth = 480, kHeight = 320, kCubes = 500, kLights = 8;
    const float kFieldOfView = 60.0f;

    LightingQuality gQuality;
    LightingQuality Quality() { return gQuality; }

    std::string ReadText(const std::string& path)
    {
        std::string text(GetFileLength(path), '\0');
        if (!text.empty())
            ReadFromFile(path, &text[0], text.size());
        return text;
    }

    HeadlessScreenBuffers gScreen;
    Camera* gCamera = nullptr;
    float gCameraZ = 0.0f;
    // What the hand-written light loop knows of the scene's lights.
    struct PointLight
    {
        Vector3f position;
        float range;
        ColorRGBAf color;
    };
    std::vector<PointLight> gLights;
    Mesh* gCube = nullptr;
    Vireo::Material* gMaterial = nullptr;

    void AddCube(const Vector3f& position, float yawDegrees)
    {
        GameObject* cube = CreateGameObject("Cube", "Transform", nullptr);
        Transform* t = cube->QueryComponent<Transform>();
        t->SetPosition(position);
        t->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * kDeg2Rad));
        MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*cube, ClassID_MeshFilter));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*cube, ClassID_MeshRenderer));
        filter->SetSharedMeshFromObject(gCube);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(gMaterial, 0);
    }

    Shader* AddShader(ScriptMapper& mapper, const char* file)
    {
        Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
        shader->SetScript(ReadText(std::string(VIREO_BUILTIN_SHADER_FOLDER) + "/" + file));
        mapper.AddShader(shader, shader->GetName());
        return shader;
    }

    // The sample's grid of 500 cubes seen from -z, eight coloured point lights spread over it.
    bool BuildScene()
    {
        InstallShaderAssetParser();
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::AssignNewInstanceID(ScriptMapper::Produce(kMemBaseObject, kCreateObjectDefault)));
        SetManagerInTable(ManagerContext::kScriptMapper, mapper);
        AddShader(*mapper, "VertexLit.shader");
        Shader* diffuse = AddShader(*mapper, "Normal-Diffuse.shader");
        Shader* lighting = AddShader(*mapper, "Internal-PrePassLighting.shader");
        AddShader(*mapper, "Internal-BlitCopy.shader");
        if (!diffuse->IsSupported() || !lighting->IsSupported())
            return false;
        CreateRendererScene();
        CreateLightManager();
        InitializeRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        InstallCameraRendering();
        TempRenderTexturePool::Create();
        gQuality.pixelLightCount = kLights;
        gQuality.shadows = 0;
        SetLightingQualitySource(&Quality);

        RenderSettings* settings = static_cast<RenderSettings*>(Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(ManagerContext::kRenderSettings, settings);
        settings->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.25f, 1));
        settings->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        gMaterial = Vireo::Material::CreateMaterial(diffuse, 0);
        gCube = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        gCube->Reset();
        BuildPrimitiveMesh(*gCube, kPrimitiveCube);
        gCube->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

        int columns = 1;
        while (columns * columns < kCubes)
            ++columns;
        const int rows = (kCubes + columns - 1) / columns;
        float extent = 0.0f;
        for (int i = 0; i < kCubes; ++i)
        {
            const Vector3f p(((i % columns) - (columns - 1) * 0.5f) * 1.5f, ((i / columns) - (rows - 1) * 0.5f) * 1.5f, 0.0f);
            AddCube(p, 7.0f * float(i));
            extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)) + 1.0f);
        }
        for (int i = 0; i < kLights; ++i)
        {
            const float a = float(i) * 2.0f * float(M_PI) / float(kLights);
            GameObject* go = CreateGameObject("Light", "Transform", nullptr);
            const Vector3f position(std::cos(a) * extent * 0.5f, std::sin(a) * extent * 0.5f, -2.0f);
            go->QueryComponent<Transform>()->SetPosition(position);
            Light* light = static_cast<Light*>(AddComponent(*go, ClassID_Light));
            light->SetType(kLightPoint);
            light->SetRange(extent * 0.6f);
            light->SetColor(ColorRGBAf(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), 0.6f, 1));
            light->SetIntensity(1.0f);
            gLights.push_back({position, light->GetRange(), light->GetColor()});
        }
        GameObject* eye = CreateGameObject("Main Camera", "Transform", nullptr);
        gCameraZ = -(extent / (std::tan(kFieldOfView * 0.5f * kDeg2Rad) * (2.0f / 3.0f)) + 1.0f);
        eye->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, gCameraZ));
        gCamera = static_cast<Camera*>(AddComponent(*eye, ClassID_Camera));
        gCamera->SetClearFlags(Camera::kSolidColor);
        gCamera->SetFieldOfView(kFieldOfView);
        gCamera->SetFar(1000.0f);
        Renderer::FlushPendingSceneUpdates();
        return true;
    }

    void EngineFrame()
    {
        GetRenderManager().RenderCameras();
        glFinish();
    }

    void Frame_Deferred(benchmark::State& state)
    {
        gCamera->SetRenderingPath(2);
        if (gCamera->CalculateRenderingPath() != 2)
        {
            state.SkipWithError("the context cannot draw the deferred path");
            return;
        }
        for (auto _ : state)
            EngineFrame();
    }

    void Frame_Forward(benchmark::State& state)
    {
        gCamera->SetRenderingPath(1);
        for (auto _ : state)
            EngineFrame();
    }

    // ---- the light pass alone

    // Runs a job inside the camera's deferred frame once its opaque queues are drawn: the base
    // pass has filled the normals texture and the target's depth and stencil, and the lights are
    // culled.
    struct InsideFrame : Renderable
    {
        std::function<void()> job;
        void RenderRenderable(bool) override
        {
            if (job)
                job();
        }
    };
    InsideFrame gInsideFrame;

    void RunInsideDeferredFrame(std::function<void()> job)
    {
        gCamera->SetRenderingPath(2);
        gInsideFrame.job = std::move(job);
        EngineFrame();
        gInsideFrame.job = nullptr;
    }

    // The engine's light pass as the pre-pass loop runs it, and what it drew with: the
    // framebuffer, viewport and textures it bound, for the hand-written loop.
    struct LightPass
    {
        PrePassRenderLoop* loop = nullptr;
        PrePassLightsInput in{};
        LayerStencilBits bits{};
        MinMaxAABB receivers;
        GLuint program = 0, framebuffer = 0, depthTexture = 0, normalsTexture = 0, attenuationTexture = 0;
        GLint viewport[4] = {};
    };
    LightPass gPass;

    bool PrepareLightPass(LightPass& p)
    {
        RenderLoop* renderLoop = gCamera->GetRenderLoop();
        RenderTexture* target = static_cast<RenderTexture*>(gCamera->GetCurrentTargetTexture());
        Glazework::TexEnv* normals = Glazework::GetGlobalProperties().FindTexEnv(FastPropertyName("_CameraNormalsTexture"));
        RenderTexture* base = normals != nullptr ? dynamic_cast<RenderTexture*>(normals->GetTextureObject()) : nullptr;
        if (renderLoop == nullptr || renderLoop->prePassLoop == nullptr || target == nullptr || base == nullptr)
            return false;
        p.loop = renderLoop->prePassLoop;
        std::vector<UInt32> masks;
        for (Light& light : GetLightManager().GetAllLights())
            masks.push_back(light.GetCullingMask());
        BuildLayerStencilBits(masks.data(), int(masks.size()), p.bits);
        p.receivers.Init();
        Vector4f fade, fadeCenter;
        ComputeShadowFadeParams(*gCamera, 1.0f, fade, fadeCenter);
        const LightmapSettings* lightmaps = GetLightmapSettings();
        p.in.target = target;
        p.in.baseTexture = base;
        p.in.lightBuffer = nullptr;
        p.in.fade = fade;
        p.in.bits = &p.bits;
        p.in.receiverBounds = &p.receivers;
        p.in.shadowData = renderLoop->shadowData;
        p.in.qualityShadows = GetLightingQuality().shadows;
        p.in.lightmapsMode = lightmaps != nullptr ? lightmaps->GetLightmapsMode() : 0;
        p.in.disabledStencil = nullptr;
        return true;
    }

    // One light pass into a light buffer taken from the pool, with the pass-stencil switch off
    // as in the pre-pass loop; the caller gives the buffer back.
    RenderTexture* EngineLightPass(const LightPass& p)
    {
        RenderTexture* buffer = nullptr;
        RenderTexture* mainShadow = nullptr;
        PrePassLightsInput in = p.in;
        in.lightBuffer = &buffer;
        Glazework::g_PassStencilEnabled = false;
        RenderPrePassLights(*p.loop, in, mainShadow);
        Glazework::g_PassStencilEnabled = true;
        return buffer;
    }

    GLuint BoundTexture(GLuint program, const char* sampler)
    {
        const GLint location = glGetUniformLocation(program, sampler);
        GLint unit = 0, name = 0;
        if (location < 0)
            return 0;
        glGetUniformiv(program, location, &unit);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return GLuint(name);
    }

    // Right after an engine light pass: the program, framebuffer, viewport and textures it
    // left bound.
    bool CaptureLightPassBindings(LightPass& p)
    {
        GLint program = 0, framebuffer = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, p.viewport);
        p.program = GLuint(program);
        p.framebuffer = GLuint(framebuffer);
        p.depthTexture = BoundTexture(p.program, "_CameraDepthTexture");
        p.normalsTexture = BoundTexture(p.program, "_CameraNormalsTexture");
        p.attenuationTexture = BoundTexture(p.program, "_LightTextureB0");
        return p.program != 0 && p.framebuffer != 0 && p.normalsTexture != 0 && p.attenuationTexture != 0;
    }

    // The share of the light buffer's pixels some light reached (not the cleared white), and
    // its pixels.
    double LitShare(GLuint framebuffer, const GLint viewport[4], std::vector<unsigned char>* out = nullptr)
    {
        std::vector<unsigned char> pixels(size_t(viewport[2]) * size_t(viewport[3]) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        size_t lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] < 253 || pixels[i + 1] < 253 || pixels[i + 2] < 253;
        const double share = pixels.empty() ? 0.0 : double(lit) * 4.0 / double(pixels.size());
        if (out != nullptr)
            out->swap(pixels);
        return share;
    }

    // The hand-written loop: the light program's shaders compiled again, one static buffer
    // holding the eight spheres in world space (the engine's immediate sphere: twelve
    // pentagons of the same twenty corners, scaled by 1.258408 so it encloses the range).
    struct HandWritten
    {
        GLuint program = 0, vertexBuffer = 0;
        GLint position = -1, normal = -1;
        GLint mvp = -1, view = -1, zBufferParams = -1, projectionParams = -1, cameraToWorld = -1;
        GLint lightPos = -1, lightColor = -1, depthSampler = -1, normalsSampler = -1, attenuationSampler = -1;
        Matrix4x4f viewMatrix, viewProjection, cameraToWorldMatrix;
        float zBuffer[4] = {}, projection[4] = {};
        std::vector<float> lightPositions, lightColors;
    };
    HandWritten gHand;
    // Twelve pentagons of three triangles.
    const int kSphereVertices = 12 * 3 * 3;

    void AppendSphere(std::vector<float>& out, const Vector3f& center, float radius)
    {
        static const float kCorners[20][3] = {
            {0.607f, 0, 0.795f},       {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
            {0.188f, -0.577f, 0.795f}, {0.982f, 0, 0.188f},        {0.795f, 0.577f, -0.188f}, {0.304f, 0.934f, 0.188f},
            {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.982f, 0, -0.188f},     {-0.795f, -0.577f, 0.188f},
            {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
            {-0.188f, 0.577f, -0.795f}, {-0.607f, 0, -0.795f},     {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f}};
        static const int kFaces[12][5] = {{0, 1, 2, 3, 4},     {0, 5, 6, 7, 1},     {1, 7, 8, 9, 2},    {2, 9, 10, 11, 3},
                                          {3, 11, 12, 13, 4},  {4, 13, 14, 5, 0},   {15, 16, 8, 7, 6},  {16, 17, 10, 9, 8},
                                          {17, 18, 12, 11, 10}, {18, 19, 14, 13, 12}, {19, 15, 6, 5, 14}, {15, 19, 18, 17, 16}};
        const float s = 1.258408f * radius;
        for (const auto& face : kFaces)
            for (int t = 1; t <= 3; ++t)
                for (int k : {face[0], face[t], face[t + 1]})
                    out.insert(out.end(), {center.x + s * kCorners[k][0], center.y + s * kCorners[k][1], center.z + s * kCorners[k][2]});
    }

    bool ProgramSources(GLuint program, std::string& vertex, std::string& fragment)
    {
        ReadProgramSources(program, vertex, fragment);
        return vertex.find("_glesVertex") != std::string::npos && fragment.find("_LightPos") != std::string::npos &&
               fragment.find("#define POINT 1") != std::string::npos;
    }

    // From the engine's light program (its point-light variant) and the scene as the
    // hand-written loop knows it: the camera on -z looking along +z, the eight point lights.
    bool BuildHandWritten(GLuint engineProgram)
    {
        std::string vertexText, fragmentText;
        if (!ProgramSources(engineProgram, vertexText, fragmentText))
            return false;
        HandWritten& h = gHand;
        h.program = LinkProgramFromSources(vertexText, fragmentText);
        if (h.program == 0)
            return false;
        h.position = glGetAttribLocation(h.program, "_glesVertex");
        h.normal = glGetAttribLocation(h.program, "_glesNormal");
        h.mvp = glGetUniformLocation(h.program, "glstate_matrix_mvp");
        h.view = glGetUniformLocation(h.program, "vireo_MatrixV");
        h.zBufferParams = glGetUniformLocation(h.program, "_ZBufferParams");
        h.projectionParams = glGetUniformLocation(h.program, "_ProjectionParams");
        h.cameraToWorld = glGetUniformLocation(h.program, "_CameraToWorld");
        h.lightPos = glGetUniformLocation(h.program, "_LightPos");
        h.lightColor = glGetUniformLocation(h.program, "_LightColor");
        h.depthSampler = glGetUniformLocation(h.program, "_CameraDepthTexture");
        h.normalsSampler = glGetUniformLocation(h.program, "_CameraNormalsTexture");
        h.attenuationSampler = glGetUniformLocation(h.program, "_LightTextureB0");
        if (h.position < 0 || h.mvp < 0 || h.lightPos < 0 || h.lightColor < 0)
            return false;

        // Left-handed world: the view flips z into GL's eye space.
        const float zNear = gCamera->GetNear(), zFar = gCamera->GetFar();
        h.viewMatrix.SetScale(Vector3f(1, 1, -1));
        h.viewMatrix.Get(2, 3) = gCameraZ;
        Matrix4x4f projection;
        projection.SetPerspective(kFieldOfView, float(kWidth) / float(kHeight), zNear, zFar);
        MultiplyMatrices4x4(projection, h.viewMatrix, h.viewProjection);
        h.cameraToWorldMatrix.SetTranslate(Vector3f(0, 0, gCameraZ));
        const float r = zFar / zNear;
        const float zBuffer[4] = {1.0f - r, r, (1.0f - r) / zFar, r / zFar};
        const float projectionParams[4] = {1.0f, zNear, zFar, 1.0f / zFar};
        std::memcpy(h.zBuffer, zBuffer, sizeof(zBuffer));
        std::memcpy(h.projection, projectionParams, sizeof(projectionParams));

        std::vector<float> vertices;
        for (const PointLight& light : gLights)
        {
            // Every light of the scene is far enough to be drawn as its sphere, not a screen
            // rectangle; the loop draws spheres only.
            const float viewDepth = light.position.z - gCameraZ;
            if (viewDepth <= light.range * 1.7321f + zNear * 1.001f)
                return false;
            AppendSphere(vertices, light.position, light.range);
            h.lightPositions.insert(h.lightPositions.end(),
                                    {light.position.x, light.position.y, light.position.z, 1.0f / (light.range * light.range)});
            // Gamma space; intensity 1, doubled.
            h.lightColors.insert(h.lightColors.end(), {light.color.r * 2.0f, light.color.g * 2.0f, light.color.b * 2.0f, light.color.a * 2.0f});
        }
        glGenBuffers(1, &h.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }

    // Clears the light buffer to white (no light) and multiplies the eight lights into it,
    // each limited to pixels of pre-pass objects by stencil, as the engine's pass does.
    void HandWrittenLightPass(const LightPass& p)
    {
        const HandWritten& h = gHand;
        glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
        glViewport(p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);

        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0x80, 0x80);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask(0xFF);

        glUseProgram(h.program);
        glUniformMatrix4fv(h.mvp, 1, GL_FALSE, h.viewProjection.GetPtr());
        glUniformMatrix4fv(h.view, 1, GL_FALSE, h.viewMatrix.GetPtr());
        glUniformMatrix4fv(h.cameraToWorld, 1, GL_FALSE, h.cameraToWorldMatrix.GetPtr());
        glUniform4fv(h.zBufferParams, 1, h.zBuffer);
        glUniform4fv(h.projectionParams, 1, h.projection);
        const GLint samplers[3] = {h.depthSampler, h.normalsSampler, h.attenuationSampler};
        const GLuint textures[3] = {p.depthTexture, p.normalsTexture, p.attenuationTexture};
        for (int unit = 0; unit < 3; ++unit)
        {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, textures[unit]);
            if (samplers[unit] >= 0)
                glUniform1i(samplers[unit], unit);
        }

        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        glEnableVertexAttribArray(GLuint(h.position));
        glVertexAttribPointer(GLuint(h.position), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        // The spheres bring no normal: the shader takes the ray from the position.
        if (h.normal >= 0)
        {
            glDisableVertexAttribArray(GLuint(h.normal));
            glVertexAttrib3f(GLuint(h.normal), 0, 0, 0);
        }
        for (size_t i = 0; i < gLights.size(); ++i)
        {
            glUniform4fv(h.lightPos, 1, &h.lightPositions[i * 4]);
            glUniform4fv(h.lightColor, 1, &h.lightColors[i * 4]);
            glDrawArrays(GL_TRIANGLES, GLint(i) * kSphereVertices, kSphereVertices);
        }
        glDisableVertexAttribArray(GLuint(h.position));
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
    }

    // A job inside the frame: takes the pass's inputs, runs one untimed engine pass (its
    // buffer's framebuffer and textures are the ones the hand-written loop draws with), runs
    // the body, then puts the frame's target and the device's state back.
    bool WithLightPass(const std::function<void(LightPass&, RenderTexture*)>& body)
    {
        bool ok = false;
        RunInsideDeferredFrame([&] {
            RenderTexture* active = RenderTexture::GetActive();
            GLint framebuffer = 0, viewport[4] = {};
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
            glGetIntegerv(GL_VIEWPORT, viewport);
            if (PrepareLightPass(gPass))
            {
                RenderTexture* buffer = EngineLightPass(gPass);
                glFinish();
                if (buffer != nullptr && CaptureLightPassBindings(gPass))
                {
                    ok = true;
                    body(gPass, buffer);
                }
                else if (buffer != nullptr)
                    GetTempRenderTexturePool()->ReleaseTempBuffer(buffer);
            }
            RenderTexture::SetActive(active);
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            GetGfxDevice().InvalidateState();
        });
        return ok;
    }

    void LightPass_Engine(benchmark::State& state)
    {
        double lit = 0.0;
        const bool ok = WithLightPass([&](LightPass& p, RenderTexture* first) {
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            pool->ReleaseTempBuffer(first);
            for (auto _ : state)
            {
                RenderTexture* buffer = EngineLightPass(p);
                glFinish();
                pool->ReleaseTempBuffer(buffer);
            }
            lit = LitShare(p.framebuffer, p.viewport);
        });
        if (!ok)
            state.SkipWithError("the deferred frame gave no light pass");
        state.counters["lit"] = lit;
    }

    void LightPass_HandWritten(benchmark::State& state)
    {
        double lit = 0.0;
        const bool ok = WithLightPass([&](LightPass& p, RenderTexture* first) {
            GetTempRenderTexturePool()->ReleaseTempBuffer(first);
            for (auto _ : state)
                HandWrittenLightPass(p);
            lit = LitShare(p.framebuffer, p.viewport);
        });
        if (!ok)
            state.SkipWithError("the deferred frame gave no light pass");
        state.counters["lit"] = lit;
    }

    // Once before timing: the hand-written loop builds from the engine's program, and both
    // loops leave the same light buffer (within 2/255 a channel).
    bool CheckLightPasses()
    {
        bool same = false;
        const bool ran = WithLightPass([&](LightPass& p, RenderTexture* first) {
            std::vector<unsigned char> engine, hand;
            const double lit = LitShare(p.framebuffer, p.viewport, &engine);
            GetTempRenderTexturePool()->ReleaseTempBuffer(first);
            if (!BuildHandWritten(p.program))
            {
                std::fprintf(stderr, "the hand-written light loop could not be built from the engine's program\n");
                return;
            }
            HandWrittenLightPass(p);
            LitShare(p.framebuffer, p.viewport, &hand);
            int worst = 0;
            size_t differing = 0;
            for (size_t i = 0; i < engine.size() && i < hand.size(); ++i)
            {
                const int d = std::abs(int(engine[i]) - int(hand[i]));
                worst = std::max(worst, d);
                differing += d > 2;
            }
            std::printf("light buffers: %.1f%% lit, largest difference %d/255, %zu channels beyond 2/255\n", lit * 100.0, worst, differing);
            same = engine.size() == hand.size() && differing == 0 && lit > 0.05;
        });
        return ran && same;
    }
}  // namespace

BENCHMARK(Frame_Deferred)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_Forward)->Unit(benchmark::kMillisecond);
BENCHMARK(LightPass_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(LightPass_HandWritten)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    SetConsoleLogSink(&QuietBenchmarkConsole);
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();

    gScreen.Create(kWidth, kHeight);
    GfxDeviceGLES20* device = CreateGLES20GfxDevice(GfxHostInfo());
    SetGfxDevice(device);
    // As the player's device start does, with the machine's memory.
    UpdateRenderingPath2Support(gGraphicsCaps, 0);
    Glazework::InitializePropertySheets();
    Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
    g_ShaderKeywords.Reset();
    InitializeBuiltinTextures();

    if (!BuildScene())
    {
        std::fprintf(stderr, "the scene could not be made (\"Diffuse\" or the light shader unsupported?)\n");
        return 1;
    }
    EngineFrame();
    GetRenderManager().AddCameraRenderable(3000, &gInsideFrame);
    if (!CheckLightPasses())
    {
        std::fprintf(stderr, "the engine's light pass and the hand-written loop do not give the same light buffer\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"500-cube frame with 8 point lights 480x320, deferred / forward", "Frame_Deferred", "Frame_Forward", 0.0, 1.0},
                            {"light pass of that frame, engine / hand-written GL", "LightPass_Engine", "LightPass_HandWritten", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
