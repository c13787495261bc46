// One frame of textured cubes under one directional light at 480x320, the scene of the
// sample's grid at 1, 100, 500 and 2,000 cubes: through the engine (the camera's cull and
// render, the forward loop, the built-in "Diffuse" material) against a hand-written GL loop
// that draws the same cubes with the same GLSL (the program the engine linked for "Diffuse"'s
// base pass, read back from GL) on the same headless context. Each frame ends in glFinish, as
// a present waits for the rasteriser. The paced variants then wait for the next 60 Hz tick, as
// the player's display link does, and are compared by the timing thread's processor time per
// frame; the 1x1 variants draw the 500 cubes into one pixel, which leaves out nearly all of
// llvmpipe's rasterising. The batched variants draw the same frame with dynamic batching on,
// the others with each cube its own draw call.
#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/CubeGridScene.h"
#include "Benchmarks/RatioReporter.h"
#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/IntShader.h"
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
    using namespace CubeGrid;

    // Both loops draw into this one framebuffer, and the read-backs bind it too. It is created in
    // main once a GL context is current.
    HeadlessScreenBuffers gScreen;
    // Set by BuildEngineScene and moved by UseCubes, so the scene has to be built before the first
    // UseCubes.
    Camera* gCamera = nullptr;
    // No run may ask for more cubes than this: UseCubes would give the hand-written loop the full
    // count but the engine only these, and the pictures would part.
    const int kMostCubes = 2000;
    // Filled once by BuildEngineScene. UseCubes then switches these objects on and off, so no run
    // pays for creating them.
    std::vector<GameObject*> gCubes;

    // The share of the screen's pixels that are not the clear colour, so both loops can be
    // seen to draw the same picture.
    double CoveredShare()
    {
        std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
        // glReadPixels reads whichever framebuffer is bound, so the screen is bound first rather
        // than relying on what the last frame left.
        glBindFramebuffer(GL_FRAMEBUFFER, gScreen.framebuffer);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The clear colour as bytes. A channel of 0.5 is 127.5 and rounds to 128 here, while the
        // framebuffer may hold 127; the tolerance of 2 below absorbs such rounding.
        const int clear[3] = {int(std::lround(kClear[0] * 255)), int(std::lround(kClear[1] * 255)), int(std::lround(kClear[2] * 255))};
        size_t covered = 0;
        // A pixel counts as soon as one of red, green or blue is more than 2 away from the clear
        // colour; alpha is ignored. Against a clear value of 51, 53 is still background and 54 is
        // covered.
        for (size_t i = 0; i < pixels.size(); i += 4)
            covered += std::abs(pixels[i] - clear[0]) > 2 || std::abs(pixels[i + 1] - clear[1]) > 2 || std::abs(pixels[i + 2] - clear[2]) > 2;
        return double(covered) / double(kWidth * kHeight);
    }

    // ---- the engine's scene

    bool BuildEngineScene(const Scene& scene)
    {
        // All cubes share this one material and this one mesh, so they differ only by their
        // transforms.
        Vireo::Material* material = nullptr;
        Mesh* mesh = nullptr;
        if (!BuildCubeGridBase(material, mesh))
            return false;

        GameObject* eye = CreateGameObject("Main Camera", "Transform", nullptr);
        // Only a starting place: UseCubes moves the camera again for each cube count.
        eye->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, scene.cameraZ));
        gCamera = static_cast<Camera*>(AddComponent(*eye, ClassID_Camera));
        gCamera->SetClearFlags(Camera::kSolidColor);
        gCamera->SetBackgroundColor(ColorRGBAf(kClear[0], kClear[1], kClear[2], 1));
        // Field of view, near and far must stay the constants UseCubes hands to SetPerspective, or
        // the hand-written loop would project the cubes differently.
        gCamera->SetFieldOfView(kFieldOfView);
        gCamera->SetNear(kNear);
        gCamera->SetFar(kFar);
        // The 1x1 runs keep the projection of the full screen.
        gCamera->SetAspect(float(kWidth) / float(kHeight));

        // The cubes get no position here, so UseCubes has to run before the first frame.
        for (int i = 0; i < kMostCubes; ++i)
        {
            GameObject* cube = CreateGameObject("Cube", "Transform", nullptr);
            gCubes.push_back(cube);
            MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*cube, ClassID_MeshFilter));
            MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*cube, ClassID_MeshRenderer));
            filter->SetSharedMeshFromObject(mesh);
            // The slot count is set first so that index 0 below names an existing slot.
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material, 0);
        }
        return true;
    }

    // Has the same signature as HandWrittenFrame, so that Frames can take either as its template
    // argument. The window rect is set in every frame because the 1x1 runs use another size.
    void EngineFrame(int width, int height)
    {
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(width), float(height)));
        GetRenderManager().RenderCameras();
        glFinish();
    }

    // ---- the hand-written loop

    struct HandWritten
    {
        GLuint program = 0, vertexBuffer = 0, indexBuffer = 0, texture = 0;
        // -1 is GL's answer for a name the linked program does not use. glUniform calls ignore
        // that location, but a vertex attribute must be tested before use, as HandWrittenFrame
        // does for the normal and uv.
        GLint mvp = -1, objectToWorld = -1;
        GLint position = -1, normal = -1, uv = -1;
        // One matrix per drawn cube, rebuilt by UseCubes; its length decides how many draw calls
        // HandWrittenFrame makes.
        std::vector<Matrix4x4f> models;
        Matrix4x4f viewProjection;
    };
    HandWritten gHand;

    // The engine's current program after its frame: the base pass of "Diffuse", the one
    // program the scene draws with. Its shaders' sources are compiled again here.
    bool TakeEngineProgramSources(std::string& vertex, std::string& fragment)
    {
        // Reads GL's state as it stands, so this works only straight after an engine frame, before
        // anything else changes the program. Zero means that no program is current.
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        if (current == 0)
            return false;
        ReadProgramSources(GLuint(current), vertex, fragment);
        // A check that the sources belong to a lit program: one without the engine's vertex
        // attribute or the light's colour is refused, and BuildHandWritten then fails.
        return vertex.find("_glesVertex") != std::string::npos && fragment.find("_LightColor0") != std::string::npos;
    }

    // The same unit cube as the engine's primitive: 24 vertices (position, normal, uv) and
    // 12 triangles.
    void MakeCube(std::vector<float>& vertices, std::vector<GLushort>& indices)
    {
        // Each row is a face's outward normal, then the two axes its corners and uv run along. In
        // every row the cross product of the axes is minus the normal, which is why one index
        // pattern gives all six faces the same winding. A new or changed row must keep that.
        const float faces[6][3][3] = {
            {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
        for (int f = 0; f < 6; ++f)
        {
            const float* n = faces[f][0];
            const float* u = faces[f][1];
            const float* v = faces[f][2];
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            // Eight floats make a vertex, so this is the index of the face's first corner. It is
            // taken before the corners are appended: the third face finds 64 floats and starts at
            // vertex 8.
            const GLushort base = GLushort(vertices.size() / 8);
            for (const auto& c : corners)
            {
                // Half of normal plus or minus each axis gives a cube of side 1 around the origin.
                // The first corner of the first face is (-0.5, -0.5, -0.5).
                for (int k = 0; k < 3; ++k)
                    vertices.push_back(0.5f * (n[k] + c[0] * u[k] + c[1] * v[k]));
                // The corner signs, -1 to 1, become texture coordinates from 0 to 1: corner (1,
                // -1) gets uv (1, 0).
                vertices.insert(vertices.end(), {n[0], n[1], n[2], (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
            }
            // Seen from outside, both triangles run clockwise: lower left, upper right, lower
            // right, then lower left, upper left, upper right. HandWrittenFrame's
            // glFrontFace(GL_CW) depends on this order.
            indices.insert(indices.end(), {base, GLushort(base + 2), GLushort(base + 1), base, GLushort(base + 3), GLushort(base + 2)});
        }
    }

    // Must follow an engine frame directly, since the shader sources come from the program that
    // frame left current. On failure it returns before any buffer or texture is made.
    bool BuildHandWritten()
    {
        std::string vertexText, fragmentText;
        if (!TakeEngineProgramSources(vertexText, fragmentText))
            return false;
        HandWritten& h = gHand;
        h.program = LinkProgramFromSources(vertexText, fragmentText);
        if (h.program == 0)
            return false;
        // Locations belong to one linked program, so they are asked of the new one and not taken
        // over from the engine's.
        h.position = glGetAttribLocation(h.program, "_glesVertex");
        h.normal = glGetAttribLocation(h.program, "_glesNormal");
        h.uv = glGetAttribLocation(h.program, "_glesMultiTexCoord0");
        h.mvp = glGetUniformLocation(h.program, "glstate_matrix_mvp");
        h.objectToWorld = glGetUniformLocation(h.program, "_Object2World");

        std::vector<float> vertices;
        std::vector<GLushort> indices;
        MakeCube(vertices, indices);
        glGenBuffers(1, &h.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        // glBufferData copies, so the local vectors may go at the end of the function. The cube
        // takes 24 * 32 = 768 bytes of vertices and 36 * 2 = 72 bytes of indices.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &h.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);

        std::vector<unsigned char> texels(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // The middle 32x32 texels, 16 to 47 both ways, get the second colour. Texel (16,
                // 16) starts at byte (16 * 64 + 16) * 4 = 4160.
                const bool inner = x >= 16 && x < 48 && y >= 16 && y < 48;
                const unsigned char rgba[2][4] = {{64, 128, 255, 255}, {255, 191, 64, 255}};
                std::memcpy(&texels[size_t(y * 64 + x) * 4], rgba[inner ? 1 : 0], 4);
            }
        glGenTextures(1, &h.texture);
        glBindTexture(GL_TEXTURE_2D, h.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Only level 0 is uploaded. GL's default minifying filter wants mipmaps, and without this
        // line the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

        return true;
    }

    // Both loops draw the first `cubes` cubes of the grid laid out for that count, the camera
    // moved back to see them whole; the engine's other cubes are inactive.
    void UseCubes(int cubes)
    {
        // Both halves below take positions, yaws and the camera's distance from this one scene,
        // which is what keeps the two pictures alike.
        const Scene scene = MakeScene(cubes);
        for (int i = 0; i < kMostCubes; ++i)
        {
            GameObject* cube = gCubes[size_t(i)];
            if (i >= cubes)
            {
                // Only cubes whose state has to change are touched: going from 500 to 100
                // deactivates cubes 100 to 499 and leaves the rest as they are.
                if (cube->IsSelfActive())
                    cube->Deactivate();
                continue;
            }
            Transform* t = cube->QueryComponent<Transform>();
            // The transform is set before Activate, so a cube that comes back is already in its
            // new place.
            t->SetPosition(scene.positions[size_t(i)]);
            t->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), scene.yaws[size_t(i)] * kDeg2Rad));
            if (!cube->IsSelfActive())
                cube->Activate();
        }
        gCamera->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, scene.cameraZ));
        // Comes after all the moves and activations, and outside the timed loops, which start once
        // UseCubes has returned.
        Renderer::FlushPendingSceneUpdates();

        // Left-handed world, camera on -z looking along +z: the view flips z into GL's eye space.
        HandWritten& h = gHand;
        // Emptied first, as the runs follow each other with different counts and old matrices
        // would be drawn as extra cubes.
        h.models.clear();
        for (int i = 0; i < cubes; ++i)
        {
            Matrix4x4f model;
            model.SetTRS(scene.positions[size_t(i)], AxisAngleToQuaternion(Vector3f(0, 1, 0), scene.yaws[size_t(i)] * kDeg2Rad),
                         Vector3f(1, 1, 1));
            h.models.push_back(model);
        }
        Matrix4x4f view, projection;
        view.SetScale(Vector3f(1, 1, -1));
        // Eye z becomes cameraZ - z. With the camera at z = -10, a cube at z = 0 lands at eye z =
        // -10, ten units ahead of an eye that looks down -z.
        view.Get(2, 3) = scene.cameraZ;  // -z of the camera's position, flipped
        // The full screen's aspect, 480 / 320 = 1.5, is used for the 1x1 runs too, matching the
        // aspect fixed on the engine's camera.
        projection.SetPerspective(kFieldOfView, float(kWidth) / float(kHeight), kNear, kFar);
        // Worked out once per cube count, which leaves each frame a single multiplication per
        // cube.
        MultiplyMatrices4x4(projection, view, h.viewProjection);
    }

    // Talks to GL directly, without telling the graphics device, so an engine frame that follows
    // needs InvalidateState first.
    void HandWrittenFrame(int width, int height)
    {
        const HandWritten& h = gHand;
        glBindFramebuffer(GL_FRAMEBUFFER, gScreen.framebuffer);
        glViewport(0, 0, width, height);
        // The scissor test and the colour and depth masks also apply to glClear, so they are reset
        // before it; otherwise parts of the last frame could stay.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(kClear[0], kClear[1], kClear[2], 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // GL counts counter-clockwise triangles as front faces by default. With MakeCube's
        // clockwise order, that would cull the near sides and show the far ones.
        glFrontFace(GL_CW);

        glUseProgram(h.program);
        // The vector points towards the light, opposite to the way it shines: a yaw of 0 gives (0,
        // 0, -1) and 90 degrees gives (-1, 0, 0). The w of 0 marks a direction, not a position.
        const float yaw = kLightYaw * kDeg2Rad;
        glUniform4f(glGetUniformLocation(h.program, "_WorldSpaceLightPos0"), -std::sin(yaw), 0, -std::cos(yaw), 0);
        glUniform4f(glGetUniformLocation(h.program, "_LightColor0"), kLight[0], kLight[1], kLight[2], 1);
        glUniform4f(glGetUniformLocation(h.program, "_Color"), kTint[0], kTint[1], kTint[2], 1);
        // A scale of 1 and an offset of 0 leave the cube's texture coordinates as they are.
        glUniform4f(glGetUniformLocation(h.program, "_MainTex_ST"), 1, 1, 0, 0);
        const char* sh[3] = {"vireo_SHAr", "vireo_SHAg", "vireo_SHAb"};
        // Only the constant term, in w, is set for each colour channel. With the other terms at
        // zero, here and below, the ambient light is the same for every normal.
        for (int c = 0; c < 3; ++c)
            glUniform4f(glGetUniformLocation(h.program, sh[c]), 0, 0, 0, kAmbient[c]);
        for (const char* zero : {"vireo_SHBr", "vireo_SHBg", "vireo_SHBb", "vireo_SHC"})
            glUniform4f(glGetUniformLocation(h.program, zero), 0, 0, 0, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, h.texture);
        // A sampler uniform takes the number of the texture unit, 0 for GL_TEXTURE0, not the
        // texture's name.
        glUniform1i(glGetUniformLocation(h.program, "_MainTex"), 0);

        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
        // 32 bytes per vertex: position at 0, normal at 12, uv at 24. With a buffer bound, the
        // pointer arguments below are byte offsets into it.
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(GLuint(h.position));
        glVertexAttribPointer(GLuint(h.position), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        // The linker may drop an input the shader does not need. Its -1 would turn into a huge
        // index when cast to GLuint, hence the test.
        if (h.normal >= 0)
        {
            glEnableVertexAttribArray(GLuint(h.normal));
            glVertexAttribPointer(GLuint(h.normal), 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        }
        if (h.uv >= 0)
        {
            glEnableVertexAttribArray(GLuint(h.uv));
            glVertexAttribPointer(GLuint(h.uv), 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        }
        Matrix4x4f mvp;
        for (const Matrix4x4f& model : h.models)
        {
            // The model matrix stands on the right, so it is applied first. The matrices go up
            // untransposed, the only form OpenGL ES 2.0 accepts.
            MultiplyMatrices4x4(h.viewProjection, model, mvp);
            glUniformMatrix4fv(h.mvp, 1, GL_FALSE, mvp.GetPtr());
            glUniformMatrix4fv(h.objectToWorld, 1, GL_FALSE, model.GetPtr());
            // One draw call per cube, 36 indices for 12 triangles; nullptr is the offset 0 in the
            // bound index buffer.
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }

    // ---- benchmarks

    // Waits for the next tick of a 60 Hz clock started with the loop.
    struct Pacer
    {
        using Clock = std::chrono::steady_clock;
        Clock::time_point next = Clock::now();
        void Wait()
        {
            // A sixtieth of a second rounded to whole microseconds; 120 paced frames take about
            // two seconds.
            const auto period = std::chrono::microseconds(16667);
            next += period;
            const auto now = Clock::now();
            // A late frame starts the clock again from now, so missed ticks are not made up in a
            // burst. If a frame ends 40 ms after the last tick, Wait returns at once and the next
            // tick is at about 56.7 ms.
            if (next < now)
                next = now;
            // Sleeping, unlike spinning, costs the thread next to no processor time, and that time
            // is what the paced runs compare.
            std::this_thread::sleep_until(next);
        }
    };

    template <void (*FrameFunction)(int, int)>
    void Frames(benchmark::State& state, bool paced)
    {
        // The hand-written runs changed GL behind the device.
        GetGfxDevice().InvalidateState();
        UseCubes(int(state.range(0)));
        // One frame before the timing starts, so that work done only once after UseCubes is not
        // measured.
        FrameFunction(kWidth, kHeight);
        Pacer pacer;
        for (auto _ : state)
        {
            FrameFunction(kWidth, kHeight);
            // The wait is inside the timed loop: a paced run's real time is about 16.7 ms for any
            // frame that fits in a tick, and tells nothing about the loop's cost.
            if (paced)
                pacer.Wait();
        }
        // Read after the loop, so the read-back is not timed; it sees the last frame drawn.
        state.counters["covered"] = CoveredShare();
    }

    bool AlwaysBatch() { return true; }
    bool NeverBatch() { return false; }

    // The build setting that allows dynamic batching, for the frames run inside it.
    struct DynamicBatchingScope
    {
        explicit DynamicBatchingScope(bool on) { SetDynamicBatchingQuery(on ? &AlwaysBatch : &NeverBatch); }
        // Goes back to NeverBatch, not to the query set before, so these scopes must not be
        // nested: the end of the inner one would switch batching off for the outer.
        ~DynamicBatchingScope() { SetDynamicBatchingQuery(&NeverBatch); }
    };

    void Frame_Engine(benchmark::State& state) { Frames<EngineFrame>(state, false); }
    void Frame_HandWritten(benchmark::State& state) { Frames<HandWrittenFrame>(state, false); }
    void Frame_Engine_Paced(benchmark::State& state) { Frames<EngineFrame>(state, true); }
    void Frame_HandWritten_Paced(benchmark::State& state) { Frames<HandWrittenFrame>(state, true); }
    void Frame_Engine_Batched(benchmark::State& state)
    {
        // Lives until Frames returns, so the untimed first frame is batched like the measured
        // ones.
        DynamicBatchingScope batching(true);
        Frames<EngineFrame>(state, false);
    }
    void Frame_Engine_Batched_Paced(benchmark::State& state)
    {
        DynamicBatchingScope batching(true);
        Frames<EngineFrame>(state, true);
    }

    void Frame_Engine_1x1(benchmark::State& state)
    {
        GetGfxDevice().InvalidateState();
        // The 1x1 runs take no count argument, and the run before may have left another number of
        // cubes active.
        UseCubes(kCubes);
        for (auto _ : state)
            EngineFrame(1, 1);
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
    }

    void Frame_HandWritten_1x1(benchmark::State& state)
    {
        UseCubes(kCubes);
        for (auto _ : state)
            HandWrittenFrame(1, 1);
    }

    // Must list the same counts as the Arg calls below, because main builds the names of the runs
    // to compare from it.
    const int kCounts[] = {1, 100, 500, 2000};
}

BENCHMARK(Frame_Engine)->Arg(1)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_HandWritten)->Arg(1)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
// The argument and the fixed iteration count both enter the run's name, as in
// Frame_Engine_Paced/500/iterations:120. Changing 120 here means changing it in main's ratio names
// too.
BENCHMARK(Frame_Engine_Paced)->Arg(1)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(Frame_HandWritten_Paced)->Arg(1)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(Frame_Engine_Batched)->Arg(1)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_Engine_Batched_Paced)->Arg(1)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(Frame_Engine_1x1)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame_HandWritten_1x1)->Unit(benchmark::kMillisecond);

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
    // As the player's start-up does: moving the camera reaches it through its message.
    MessageTable::Create();
    Object::RunClassInitializers();
    GetMessageTable().Initialize();

    gScreen.Create(kWidth, kHeight);
    GfxDeviceGLES20* device = CreateGLES20GfxDevice(GfxHostInfo());
    SetGfxDevice(device);
    Glazework::InitializePropertySheets();
    // With the limit at the largest int, no shader is ruled out by its level of detail.
    Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
    g_ShaderKeywords.Reset();

    SetDynamicBatchingQuery(&NeverBatch);
    if (!BuildEngineScene(MakeScene()))
    {
        std::fprintf(stderr, "the engine's scene could not be made (\"Diffuse\" unsupported?)\n");
        return 1;
    }
    // This frame leaves the "Diffuse" program current for BuildHandWritten to read back, so
    // nothing else may draw in between.
    UseCubes(kCubes);
    EngineFrame(kWidth, kHeight);
    if (!BuildHandWritten())
    {
        std::fprintf(stderr, "the engine's \"Diffuse\" program could not be read back and linked again\n");
        return 1;
    }
    UseCubes(kCubes);

    // Both loops must draw the same picture, or their times say nothing.
    std::vector<unsigned char> engine(size_t(kWidth) * kHeight * 4), hand(engine.size());
    // Both loops draw into the same framebuffer, so the engine's pixels are copied out before the
    // hand-written frame replaces them.
    EngineFrame(kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, gScreen.framebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, engine.data());
    HandWrittenFrame(kWidth, kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, hand.data());
    size_t differing = 0;
    // A gap of up to 8 levels in a channel passes: 100 against 108 is equal, 100 against 109
    // differs. One channel over the limit is enough to count the pixel.
    for (size_t i = 0; i < engine.size(); i += 4)
        differing += std::abs(engine[i] - hand[i]) > 8 || std::abs(engine[i + 1] - hand[i + 1]) > 8 ||
                     std::abs(engine[i + 2] - hand[i + 2]) > 8;
    std::printf("hand-written picture: %.2f%% of the pixels differ from the engine's; %.1f%% of the screen is covered\n",
                100.0 * double(differing) / double(kWidth * kHeight), 100.0 * CoveredShare());
    {
        DynamicBatchingScope batching(true);
        // The hand-written frame just changed GL directly, so the device must drop what it
        // remembers of the state before the engine draws.
        GetGfxDevice().InvalidateState();
        EngineFrame(kWidth, kHeight);
    }
    std::vector<unsigned char> batched(engine.size());
    glBindFramebuffer(GL_FRAMEBUFFER, gScreen.framebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, batched.data());
    size_t batchedDiffering = 0;
    int largest = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        // The largest gap over the three colour channels. Here any gap counts, without the
        // tolerance of 8 used above: (100, 50, 20) against (101, 50, 17) gives 3.
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(engine[i + c] - batched[i + c]));
        batchedDiffering += d != 0;
        largest = std::max(largest, d);
    }
    std::printf("batched picture: %.2f%% of the pixels differ from the unbatched engine's, by up to %d; %.1f%% covered\n",
                100.0 * double(batchedDiffering) / double(kWidth * kHeight), largest, 100.0 * CoveredShare());

    // Takes the library's own flags out of argv, so that whatever remains is reported as
    // unrecognised and ends the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Real time per frame, each ending in glFinish; processor time of this thread per paced
    // frame. The 1x1 pair leaves out the rasterising; the last line is the share of the
    // hand-written frame that is not llvmpipe's rasterising (1 minus it is the rasteriser's
    // floor under both loops). A fixed iteration count is part of a run's name.
    std::vector<RatioReporter::Ratio> ratios;
    for (int cubes : kCounts)
    {
        const std::string n = std::to_string(cubes);
        const double goal = cubes == 1 ? 1.2 : 1.0;
        ratios.push_back({n + "-cube frame 480x320, engine / hand-written GL", "Frame_Engine/" + n, "Frame_HandWritten/" + n, goal, 1.0});
        // For 500 cubes this makes Frame_Engine_Paced/500/iterations:120, which has to equal the
        // registered run's name to the letter.
        const std::string paced = "_Paced/" + n + "/iterations:120";
        ratios.push_back({n + "-cube paced frame, main thread's processor time, engine / hand-written GL", "Frame_Engine" + paced,
                          "Frame_HandWritten" + paced, 1.2, 1.0, true});
    }
    // The hand-written loop has no batched form, so the batched engine runs are set against the
    // same hand-written runs as above.
    for (int cubes : kCounts)
    {
        const std::string n = std::to_string(cubes);
        const double goal = cubes == 1 ? 1.2 : 1.0;
        ratios.push_back({n + "-cube frame 480x320 batched, engine / hand-written GL", "Frame_Engine_Batched/" + n,
                          "Frame_HandWritten/" + n, goal, 1.0});
        const std::string paced = "_Paced/" + n + "/iterations:120";
        ratios.push_back({n + "-cube paced frame batched, main thread's processor time, engine / hand-written GL",
                          "Frame_Engine_Batched" + paced, "Frame_HandWritten" + paced, 1.2, 1.0, true});
    }
    ratios.push_back({"500-cube frame 1x1, engine / hand-written GL", "Frame_Engine_1x1", "Frame_HandWritten_1x1", 1.0, 1.0});
    // Compares like with like only while kCubes is 500, the count of the 480x320 run it is divided
    // by.
    ratios.push_back({"hand-written frame 1x1 / 480x320 (the rest is rasterising)", "Frame_HandWritten_1x1", "Frame_HandWritten/500", 0.0, 1.0});
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
