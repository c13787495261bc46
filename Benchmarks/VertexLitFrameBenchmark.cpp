// One frame of 500 textured cubes under one directional and two point lights at 480x320 on an
// OpenGL ES 1.1 context: through the engine (the camera's cull and render, the vertex-lit loop,
// the built-in "Diffuse" material falling back to "VertexLit", the fixed-function device)
// against a hand-written ES 1.1 program that draws the same cubes with the same fixed-function
// lights, material and texture stage on the same headless context. Each frame ends in
// glFinish; the 1x1 variants draw the same work into one pixel, which leaves out nearly all of
// llvmpipe's rasterising.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <benchmark/benchmark.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/CubeGridScene.h"
#include "Benchmarks/RatioReporter.h"
#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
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
#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles11/GfxDeviceGLES.h"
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
    // The two bulbs stand 8 units either side of the centre, a reddish one on the left and a
    // bluish one on the right, so a swapped or missing light shows in the picture.
    const float kPointX[2] = {-8.0f, 8.0f};
    const float kPointColor[2][3] = {{1.0f, 0.25f, 0.25f}, {0.25f, 0.25f, 1.0f}};
    const float kPointRange = 100.0f;

    // The screen the shell would give: an RGBA8 colour and a depth-stencil renderbuffer.
    struct Screen
    {
        GLuint framebuffer = 0, color = 0, depth = 0;
        void Create()
        {
            // These calls go through gGL11, so the context must be current and the function table
            // loaded before Create runs. The framebuffer is left bound, and HandWrittenFrame and
            // CoveredShare later bind it again by its name.
            gGL11.GenFramebuffersOES(1, &framebuffer);
            gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
            gGL11.GenRenderbuffersOES(1, &color);
            gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, color);
            gGL11.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, kWidth, kHeight);
            gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, color);
            gGL11.GenRenderbuffersOES(1, &depth);
            gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, depth);
            gGL11.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT24_OES, kWidth, kHeight);
            gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
            glViewport(0, 0, kWidth, kHeight);
        }
    };

    Screen gScreen;
    Camera* gCamera = nullptr;

    // The share of the screen's pixels that are not the clear colour, so both loops can be
    // seen to draw the same picture.
    double CoveredShare()
    {
        // The whole 480x320 picture is read, four bytes a pixel, which makes 614,400 bytes.
        // glReadPixels waits for the drawing to end, so callers keep this outside their timed
        // loops.
        std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
        gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, gScreen.framebuffer);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The clear colour is rounded to bytes as the framebuffer stores it: a component of 0.5
        // gives 128, and with the tolerance of 2 a channel from 126 to 130 still counts as
        // background.
        const int clear[3] = {int(std::lround(kClear[0] * 255)), int(std::lround(kClear[1] * 255)), int(std::lround(kClear[2] * 255))};
        size_t covered = 0;
        // Each comparison adds 0 or 1. One channel off the clear colour is enough to count the
        // pixel, and alpha is ignored.
        for (size_t i = 0; i < pixels.size(); i += 4)
            covered += std::abs(pixels[i] - clear[0]) > 2 || std::abs(pixels[i + 1] - clear[1]) > 2 || std::abs(pixels[i + 2] - clear[2]) > 2;
        return double(covered) / double(kWidth * kHeight);
    }

    // ---- the engine's scene

    bool BuildEngineScene(const Scene& scene)
    {
        Vireo::Material* material = nullptr;
        Mesh* mesh = nullptr;
        if (!BuildCubeGridBase(material, mesh))
            return false;
        // These are two of the three enabled lights that BuildHandWritten insists on finding in GL
        // after the first frame.
        for (int i = 0; i < 2; ++i)
        {
            GameObject* bulb = CreateGameObject("Point Light", "Transform", nullptr);
            bulb->QueryComponent<Transform>()->SetPosition(Vector3f(kPointX[i], 0, -2.0f));
            Light* point = static_cast<Light*>(AddComponent(*bulb, ClassID_Light));
            point->SetType(kLightPoint);
            point->SetColor(ColorRGBAf(kPointColor[i][0], kPointColor[i][1], kPointColor[i][2], 1));
            point->SetIntensity(1.0f);
            point->SetRange(kPointRange);
        }

        GameObject* eye = CreateGameObject("Main Camera", "Transform", nullptr);
        eye->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, scene.cameraZ));
        gCamera = static_cast<Camera*>(AddComponent(*eye, ClassID_Camera));
        gCamera->SetClearFlags(Camera::kSolidColor);
        gCamera->SetBackgroundColor(ColorRGBAf(kClear[0], kClear[1], kClear[2], 1));
        gCamera->SetFieldOfView(kFieldOfView);
        gCamera->SetNear(kNear);
        // 480/320 gives 1.5, where a 1x1 window by itself would suggest 1. The hand-written loop
        // reads the engine's projection back, so it gets the same aspect.
        gCamera->SetFar(kFar);
        // The 1x1 runs keep the projection of the full screen.
        gCamera->SetAspect(float(kWidth) / float(kHeight));
        gCamera->SetRenderingPath(Camera::kRenderPathVertex);

        for (int i = 0; i < kCubes; ++i)
        {
            GameObject* cube = CreateGameObject("Cube", "Transform", nullptr);
            Transform* t = cube->QueryComponent<Transform>();
            t->SetPosition(scene.positions[size_t(i)]);
            // The yaws are in degrees. BuildHandWritten builds its model matrices from the same
            // positions and the same expression, so a change here has to be made there too.
            t->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), scene.yaws[size_t(i)] * kDeg2Rad));
            MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*cube, ClassID_MeshFilter));
            MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*cube, ClassID_MeshRenderer));
            filter->SetSharedMeshFromObject(mesh);
            // The renderer needs its one material slot before slot 0 can be filled. All the cubes
            // share one mesh and one material.
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material, 0);
        }
        // The new renderers' pending updates are flushed here, once all cubes exist, rather than
        // being left to the first frame.
        Renderer::FlushPendingSceneUpdates();
        return true;
    }

    void EngineFrame(int width, int height)
    {
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(width), float(height)));
        GetRenderManager().RenderCameras();
        // GL may queue commands and return early; waiting for them puts the drawing itself inside
        // the measured time.
        glFinish();
    }

    // ---- the hand-written loop

    // The fixed-function state the engine's frame left for the cubes, read back from GL: the
    // lights (their eye-space positions, colours and attenuations), the material, the global
    // ambient, the texture stage and the matrices.
    struct LightState
    {
        // The position is in eye space, and its fourth component tells the kinds of light apart: 0
        // marks a directional light, anything else a positional one.
        GLfloat position[4], diffuse[4], specular[4], ambient[4];
        GLfloat constant, linear, quadratic, cutoff;
    };
    struct HandWritten
    {
        GLuint vertexBuffer = 0, indexBuffer = 0, texture = 0;
        // Holds the enabled lights alone, packed without gaps, in the order of their GL numbers.
        std::vector<LightState> lights;
        GLfloat matAmbient[4], matDiffuse[4], matSpecular[4], matEmission[4], shininess = 0;
        GLfloat modelAmbient[4];
        GLfloat projection[16], view[16];
        GLint envMode = 0, combineRGB = 0, combineAlpha = 0, rgbScale = 1, alphaScale = 1;
        bool normalize = false, rescale = false;
        // World matrices are worked out once in BuildHandWritten, which leaves the timed frame one
        // multiplication by the view for each cube.
        std::vector<Matrix4x4f> models;
    };
    HandWritten gHand;

    void ReadEngineState(HandWritten& h)
    {
        // OpenGL ES 1.1 guarantees at least eight lights. Those switched off are skipped, so
        // enabled lights 0, 2 and 3 would become entries 0, 1 and 2 and be replayed under those
        // numbers.
        for (int i = 0; i < 8; ++i)
        {
            const GLenum id = GLenum(GL_LIGHT0 + i);
            if (!glIsEnabled(id))
                continue;
            LightState l;
            // GL transforms a light's position by the modelview matrix in force when it is set,
            // and returns the transformed value. HandWrittenFrame must therefore set it back under
            // an identity matrix.
            glGetLightfv(id, GL_POSITION, l.position);
            glGetLightfv(id, GL_DIFFUSE, l.diffuse);
            glGetLightfv(id, GL_SPECULAR, l.specular);
            glGetLightfv(id, GL_AMBIENT, l.ambient);
            glGetLightfv(id, GL_CONSTANT_ATTENUATION, &l.constant);
            glGetLightfv(id, GL_LINEAR_ATTENUATION, &l.linear);
            glGetLightfv(id, GL_QUADRATIC_ATTENUATION, &l.quadratic);
            glGetLightfv(id, GL_SPOT_CUTOFF, &l.cutoff);
            h.lights.push_back(l);
        }
        // Reading the front face is enough, since ES 1.1 lets a material be set for both faces
        // together and not for one.
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, h.matAmbient);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, h.matDiffuse);
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, h.matSpecular);
        glGetMaterialfv(GL_FRONT, GL_EMISSION, h.matEmission);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &h.shininess);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, h.modelAmbient);
        glGetFloatv(GL_PROJECTION_MATRIX, h.projection);
        // Whatever modelview the engine's frame left behind is taken as the camera's view. This
        // holds while the engine ends with the view alone loaded; a matrix that still contained a
        // cube's transform would shift every hand-written cube, and main's pixel comparison would
        // show it.
        glGetFloatv(GL_MODELVIEW_MATRIX, h.view);
        // The texture environment belongs to the active unit, so unit 0 is selected before it is
        // queried.
        glActiveTexture(GL_TEXTURE0);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &h.envMode);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &h.combineRGB);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, &h.combineAlpha);
        GLfloat scale = 1;
        // GL keeps the two scales as floats but accepts just 1, 2 and 4, so the conversion to an
        // integer loses nothing.
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
        h.rgbScale = GLint(scale);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &scale);
        h.alphaScale = GLint(scale);
        h.normalize = glIsEnabled(GL_NORMALIZE);
        h.rescale = glIsEnabled(GL_RESCALE_NORMAL);
    }

    // The same unit cube as the engine's primitive: 24 vertices (position, normal, uv) and
    // 12 triangles.
    void MakeCube(std::vector<float>& vertices, std::vector<GLushort>& indices)
    {
        // Each row holds a face's normal, then the directions in which its u and v grow. In all
        // six rows u x v points against the normal; a row that broke this would wind its triangles
        // the other way and be culled from outside.
        const float faces[6][3][3] = {
            {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
        for (int f = 0; f < 6; ++f)
        {
            const float* n = faces[f][0];
            const float* u = faces[f][1];
            const float* v = faces[f][2];
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            // Taken before the face's corners are added. A vertex is 8 floats, so the third face
            // finds 64 floats and starts at vertex 8.
            const GLushort base = GLushort(vertices.size() / 8);
            for (const auto& c : corners)
            {
                // The corner lies half a unit out along the normal and half a unit either way
                // along u and v. On the first face, corner (-1, -1) gives (-0.5, -0.5, -0.5) with
                // uv (0, 0), and corner (1, 1) gives (0.5, 0.5, -0.5) with uv (1, 1).
                for (int k = 0; k < 3; ++k)
                    vertices.push_back(0.5f * (n[k] + c[0] * u[k] + c[1] * v[k]));
                vertices.insert(vertices.end(), {n[0], n[1], n[2], (c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
            }
            // Two triangles share the diagonal from corner 0 to corner 2. The second face, with
            // base 4, gets 4, 6, 5 and 4, 7, 6.
            indices.insert(indices.end(), {base, GLushort(base + 2), GLushort(base + 1), base, GLushort(base + 3), GLushort(base + 2)});
        }
    }

    bool BuildHandWritten(const Scene& scene)
    {
        HandWritten& h = gHand;
        // An engine frame must have been drawn just before, and the read has to precede the GL
        // calls below, which change bindings.
        ReadEngineState(h);
        // One directional and two point lights are expected. Any other number means the engine did
        // not light the scene through GL as planned, and a comparison would be between different
        // work.
        if (h.lights.size() != 3)
            return false;
        std::vector<float> vertices;
        std::vector<GLushort> indices;
        MakeCube(vertices, indices);
        glGenBuffers(1, &h.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &h.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);
        // With a buffer left bound, later vertex pointers and index pointers would be taken as
        // offsets into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        std::vector<unsigned char> texels(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // The texture is a 32x32 orange square centred on blue. Texel (16, 16) is the
                // first orange one, at byte (16 * 64 + 16) * 4 = 4160.
                const bool inner = x >= 16 && x < 48 && y >= 16 && y < 48;
                const unsigned char rgba[2][4] = {{64, 128, 255, 255}, {255, 191, 64, 255}};
                std::memcpy(&texels[size_t(y * 64 + x) * 4], rgba[inner ? 1 : 0], 4);
            }
        glGenTextures(1, &h.texture);
        glBindTexture(GL_TEXTURE_2D, h.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Just level 0 is uploaded. GL's default minifying filter wants mipmaps, and with it the
        // texture would be incomplete and the cubes would draw untextured.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

        for (int i = 0; i < kCubes; ++i)
        {
            Matrix4x4f model;
            model.SetTRS(scene.positions[size_t(i)], AxisAngleToQuaternion(Vector3f(0, 1, 0), scene.yaws[size_t(i)] * kDeg2Rad),
                         Vector3f(1, 1, 1));
            h.models.push_back(model);
        }
        return true;
    }

    void HandWrittenFrame(int width, int height)
    {
        // The frame sets the state it depends on every time instead of trusting what the engine or
        // an earlier run left, which is why this loop needs no reset before it.
        const HandWritten& h = gHand;
        gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, gScreen.framebuffer);
        glViewport(0, 0, width, height);
        // The engine may have left any of these on. A leftover scissor rectangle would also cut
        // the clear below.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_FOG);
        // Clears obey the colour and depth masks, so both are opened before glClear; a closed
        // depth mask would keep the last frame's depth and hide cubes.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(kClear[0], kClear[1], kClear[2], 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // GL's default front face is counter-clockwise. With the engine's projection and view,
        // MakeCube's outer faces come out clockwise on the screen, and the default would cull them
        // and leave the insides showing.
        glFrontFace(GL_CW);
        // Both normal-fixing switches follow the engine's choice, so neither loop pays for a step
        // that the other leaves out.
        h.normalize ? glEnable(GL_NORMALIZE) : glDisable(GL_NORMALIZE);
        h.rescale ? glEnable(GL_RESCALE_NORMAL) : glDisable(GL_RESCALE_NORMAL);

        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(h.projection);
        glMatrixMode(GL_MODELVIEW);
        // The light positions are already in eye space, so they are set under the identity; with
        // the view loaded they would be transformed a second time.
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, h.modelAmbient);
        for (size_t i = 0; i < h.lights.size(); ++i)
        {
            const LightState& l = h.lights[i];
            const GLenum id = GLenum(GL_LIGHT0 + i);
            glEnable(id);
            glLightfv(id, GL_POSITION, l.position);
            glLightfv(id, GL_DIFFUSE, l.diffuse);
            glLightfv(id, GL_SPECULAR, l.specular);
            glLightfv(id, GL_AMBIENT, l.ambient);
            glLightf(id, GL_CONSTANT_ATTENUATION, l.constant);
            glLightf(id, GL_LINEAR_ATTENUATION, l.linear);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.quadratic);
            glLightf(id, GL_SPOT_CUTOFF, l.cutoff);
        }
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, h.matAmbient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, h.matDiffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, h.matSpecular);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, h.matEmission);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, h.shininess);

        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, h.texture);
        // The mode, the combine functions and the scales come from the engine's frame, while the
        // arguments are fixed here: the texture first, the lit vertex colour second. If the
        // function read back is modulate with a scale of 2, a texel of 0.5 under a light of 0.5
        // gives 0.5.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, h.envMode);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, h.combineRGB);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, float(h.rgbScale));
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, h.combineAlpha);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, float(h.alphaScale));

        glBindBuffer(GL_ARRAY_BUFFER, h.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.indexBuffer);
        // A vertex takes 32 bytes: position at 0, normal at 12, uv at 24, in the order MakeCube
        // writes them. With the vertex buffer bound, the pointer arguments are these byte offsets.
        const GLsizei stride = 8 * sizeof(float);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, nullptr);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        // The unit for texture coordinate arrays is chosen separately from glActiveTexture, so it
        // has to be selected as well.
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glDisableClientState(GL_COLOR_ARRAY);
        Matrix4x4f view, modelView;
        // The 16 floats are copied as GL returned them, which relies on Matrix4x4f having GL's
        // column-major layout; glLoadMatrixf below relies on the same.
        std::memcpy(view.GetPtr(), h.view, sizeof(h.view));
        for (const Matrix4x4f& model : h.models)
        {
            // The view goes on the left, so a vertex is first placed in the world by its cube's
            // matrix and then moved into eye space.
            MultiplyMatrices4x4(view, model, modelView);
            glLoadMatrixf(modelView.GetPtr());
            // Six faces of two triangles make 36 indices. The null pointer is offset 0 in the
            // bound index buffer, and each cube is its own draw call.
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        // Arrays left enabled would be fetched by later draws that do not set them.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
    }

    // ---- benchmarks

    void VertexLitFrame_Engine(benchmark::State& state)
    {
        // The hand-written runs changed GL behind the device.
        GetGfxDevice().InvalidateState();
        for (auto _ : state)
            EngineFrame(kWidth, kHeight);
        // Read after the loop, so it is not timed. The engine and hand-written runs should report
        // nearly the same share.
        state.counters["covered"] = CoveredShare();
    }

    void VertexLitFrame_HandWritten(benchmark::State& state)
    {
        for (auto _ : state)
            HandWrittenFrame(kWidth, kHeight);
        state.counters["covered"] = CoveredShare();
    }

    void VertexLitFrame_Engine_1x1(benchmark::State& state)
    {
        // The hand-written runs changed GL behind the device.
        GetGfxDevice().InvalidateState();
        for (auto _ : state)
            EngineFrame(1, 1);
        // The full window is put back so that the tiny one does not outlast this benchmark.
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
    }

    void VertexLitFrame_HandWritten_1x1(benchmark::State& state)
    {
        for (auto _ : state)
            HandWrittenFrame(1, 1);
    }

    bool MakeHeadlessGLES11Context()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The entry point belongs to an EGL extension, and a null address means that the platform
        // does not offer it.
        if (getPlatformDisplay == nullptr)
            return false;
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
            return false;
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        // The context is made without a config and below made current without surfaces, which EGL
        // allows where the matching extensions exist. There is then no default framebuffer to draw
        // to, so Screen has to supply one.
        EGLContext context = eglCreateContext(display, nullptr, EGL_NO_CONTEXT, attributes);
        return context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }

    // Swallows the engine's log lines; main's own messages go straight to stderr and stdout and
    // still appear.
    void QuietConsole(int, const char*, va_list) {}
}

// Benchmarks run in the order they are registered, so the 1x1 engine run follows a hand-written
// run that changed GL.
BENCHMARK(VertexLitFrame_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexLitFrame_HandWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexLitFrame_Engine_1x1)->Unit(benchmark::kMillisecond);
BENCHMARK(VertexLitFrame_HandWritten_1x1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    // A current context comes before everything that touches GL: the function table, the
    // framebuffer and the device.
    if (!MakeHeadlessGLES11Context())
    {
        std::fprintf(stderr, "no EGL ES 1.1 context\n");
        return 1;
    }
    SetConsoleLogSink(&QuietConsole);
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();

    ResetGLExtensionCache();
    // Screen::Create calls through this table, so it is filled first.
    LoadGLES11Functions(gGL11);
    gScreen.Create();
    GfxDeviceGLES* device = CreateGLES11GfxDevice(GfxHostInfo());
    SetGfxDevice(device);
    Glazework::InitializePropertySheets();
    // The highest possible limit keeps level of detail from ruling out any shader.
    Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
    g_ShaderKeywords.Reset();

    const Scene scene = MakeScene();
    if (!BuildEngineScene(scene))
    {
        std::fprintf(stderr, "the engine's scene could not be made (\"Diffuse\" unsupported?)\n");
        return 1;
    }
    // This frame is needed for its side effect: it leaves in GL the lights, material and matrices
    // that BuildHandWritten reads back.
    EngineFrame(kWidth, kHeight);
    if (!BuildHandWritten(scene))
    {
        std::fprintf(stderr, "the engine's fixed-function state could not be read back (three lights expected)\n");
        return 1;
    }

    // Both loops must draw the same picture, or their times say nothing.
    std::vector<unsigned char> engine(size_t(kWidth) * kHeight * 4), hand(engine.size());
    // BuildHandWritten bound buffers and a texture without the device knowing, so its cached state
    // is dropped before it draws again.
    device->InvalidateState();
    EngineFrame(kWidth, kHeight);
    gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, gScreen.framebuffer);
    // Both loops draw into the same framebuffer, so the engine's picture has to be copied out
    // before the hand-written frame clears it.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, engine.data());
    HandWrittenFrame(kWidth, kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, hand.data());
    size_t differing = 0;
    // A pixel differs when red, green or blue is more than 8 steps of 255 apart: 100 against 108
    // passes, 100 against 109 counts. The bytes are promoted to int before the subtraction, so a
    // negative difference does not wrap.
    for (size_t i = 0; i < engine.size(); i += 4)
        differing += std::abs(engine[i] - hand[i]) > 8 || std::abs(engine[i + 1] - hand[i + 1]) > 8 ||
                     std::abs(engine[i + 2] - hand[i + 2]) > 8;
    // The result is printed for the reader and does not stop the run. Of 153,600 pixels, 1,536
    // differing ones print as 1.00%. The covered share is that of the hand-written picture, the
    // last one drawn.
    std::printf("hand-written picture: %.2f%% of the pixels differ from the engine's; %.1f%% of the screen is covered\n",
                100.0 * double(differing) / double(kWidth * kHeight), 100.0 * CoveredShare());

    // Initialize takes the library's own flags out of argv, so whatever remains is unknown and
    // ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Real time per frame, each ending in glFinish. The hand-written frame sets all its state
    // every frame; each engine run starts from a forgotten state cache. The last line is the share of the hand-written frame that is not
    // llvmpipe's rasterising.
    RatioReporter reporter(
        {{"500-cube vertex-lit frame 480x320 on ES 1.1, engine / hand-written", "VertexLitFrame_Engine",
          "VertexLitFrame_HandWritten", 1.5, 1.0},
         {"500-cube vertex-lit frame 1x1 on ES 1.1, engine / hand-written", "VertexLitFrame_Engine_1x1",
          "VertexLitFrame_HandWritten_1x1", 1.5, 1.0},
         {"hand-written frame 1x1 / 480x320 (the rest is rasterising)", "VertexLitFrame_HandWritten_1x1",
          "VertexLitFrame_HandWritten", 1.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
