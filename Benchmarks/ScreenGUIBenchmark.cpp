// A camera's GUI layer drawing 100 GUI texts and 100 GUI textures at 480x320, against the same
// 200 draws made directly (the texts' cached layouts drawn with TextMeshGenerator::Render under
// their font material, the textures with DrawGUITexture), each frame ending in glFinish; and
// the strip of 1,000 halos written by the halo manager, against a memcpy of the same 21,000
// vertices.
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
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

using Vireo::Material;

namespace
{
    // kElements counts each kind, so a frame holds 2 * 100 = 200 draws. The 10-column grid in
    // Build, the benchmark names and the ratio titles in main all assume these counts, so they
    // have to change together.
    const int kWidth = 480, kHeight = 320, kElements = 100, kHalos = 1000;
    const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    std::string ReadText(const std::string& path)
    {
        // The string is sized to the file before the read, which then fills it in place. A length
        // of zero skips the read, as there is no first element to write to.
        std::string text(GetFileLength(path), '\0');
        if (!text.empty())
            ReadFromFile(path, &text[0], text.size());
        return text;
    }

    std::vector<UInt8> ReadBytes(const char* path)
    {
        // The copy runs over the string's full length and not up to a terminator, so zero bytes
        // inside a font file survive.
        const std::string text = ReadText(path);
        return std::vector<UInt8>(text.begin(), text.end());
    }

    Shader* gGUITextureShader = nullptr;
    // The lookup the render settings are given in Build. It knows one shader by class and exact
    // name; any other request gets null.
    Object* Lookup(int classID, const char* name)
    {
        return classID == ClassID_Shader && std::strcmp(name, "Internal-GUITexture.shader") == 0 ? gGUITextureShader : nullptr;
    }

    Shader* MakeShader(const char* file)
    {
        // Returns null when the shader is not supported on the current device, which Build turns
        // into a failed start. The device must therefore be set before this is called.
        Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
        shader->SetScript(ReadText(std::string(VIREO_BUILTIN_SHADER_FOLDER) + "/" + file));
        return shader->IsSupported() ? shader : nullptr;
    }

    // Everything both GUI benchmarks draw. Build fills it once, and the pointers are then only
    // read; texts[i] and textures[i] belong to the same grid cell.
    struct Scene
    {
        GLuint framebuffer = 0, color = 0;
        Camera* camera = nullptr;
        GUILayer* layer = nullptr;
        Font* font = nullptr;
        Material* fontMaterial = nullptr;
        Texture2D* texture = nullptr;
        std::vector<GUIText*> texts;
        std::vector<GUITexture*> textures;

        // Makes an object with a Transform at the given position. The camera's is in world units,
        // while a GUI element's x and y are fractions of the screen.
        GameObject& Place(const char* name, float x, float y, float z)
        {
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            go->QueryComponent<Transform>()->SetPosition(Vector3f(x, y, z));
            return *go;
        }

        // Needs a current GL context, a set device and registered classes, which main prepares.
        // Returns false if a shader is unsupported or the camera or its layer could not be added.
        bool Build()
        {
            // The target is a lone colour renderbuffer with no depth attachment, so draw order
            // alone decides what ends up on top. It stays bound after Build, and LitShare reads
            // its pixels back.
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, kWidth, kHeight);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glViewport(0, 0, kWidth, kHeight);
            glClearColor(0, 0, 0, 1);

            InstallShaderAssetParser();
            // Has to come before the lookup is installed and the GUI classes are initialized:
            // Lookup hands out gGUITextureShader, which is null until this line has run.
            gGUITextureShader = MakeShader("Internal-GUITexture.shader");
            Shader* fontShader = MakeShader("Font.shader");
            if (gGUITextureShader == nullptr || fontShader == nullptr)
                return false;
            SetRenderSettingsResourceLookup(&Lookup);
            InitializeRenderManager();
            // The window is given the framebuffer's size, so that fractions of the screen turn
            // into pixels of the target.
            GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
            GUILayer::InitializeClass();
            GUITexture::InitializeClass();
            InitializeDynamicFonts();

            font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
            font->Reset();
            // One glyph texture is shared: the font holds it as its texture, and the font material
            // samples it as _MainTex. With two separate textures the texts would be drawn from a
            // page without their glyphs.
            Texture2D* glyphs = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
            glyphs->Reset();
            glyphs->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            font->SetTextureObject(PPtr<Object>(glyphs));
            font->SetDynamicFontData(ReadBytes(kFontFile), 16);
            font->AwakeAfterLoad(kDefaultAwakeFromLoad);
            fontMaterial = Material::CreateMaterial(fontShader, 0);
            fontMaterial->SetTexture(FastPropertyName("_MainTex"), glyphs);
            font->SetDefaultMaterial(PPtr<Object>(fontMaterial));

            texture = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
            texture->Reset();
            texture->InitTexture(16, 16, kTexFormatRGBA32, 0);
            texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            // LitShare counts pixels by their red channel, so the texture is filled with white; a
            // black one would be drawn without showing in the share.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
            texture->Apply(false, false);

            GameObject& cameraObject = Place("Camera", 0, 0, -5);
            camera = static_cast<Camera*>(AddComponent(cameraObject, ClassID_Camera));
            layer = static_cast<GUILayer*>(AddComponent(cameraObject, ClassID_GUILayer));
            // A 10 x 10 grid of each: textures of a tenth of the screen, texts of eight
            // characters at the cells' corners, the texts in front.
            for (int i = 0; i < kElements; ++i)
            {
                // i % 10 is the column and the integer division i / 10 the row. For i = 37 that
                // gives x = 0.05 + 0.7 = 0.75 and y = 0.05 + 0.3 = 0.35, which is pixel (360,
                // 112).
                const float x = 0.05f + 0.1f * float(i % 10), y = 0.05f + 0.1f * float(i / 10);
                GameObject& back = Place("Texture", x, y, 0);
                // 0.08 in cells of 0.1 leaves a gap of 0.02 between neighbours, so the textures do
                // not overlap each other.
                back.QueryComponent<Transform>()->SetLocalScale(Vector3f(0.08f, 0.08f, 1));
                GUITexture* t = static_cast<GUITexture*>(AddComponent(back, ClassID_GUITexture));
                t->SetTexture(texture);
                textures.push_back(t);
                // The offset of 0.04 is half the texture's 0.08, which puts the text at the
                // texture's upper left corner: (0.71, 0.39) for i = 37.
                GameObject& front = Place("Text", x - 0.04f, y + 0.04f, 1);
                GUIText* text = static_cast<GUIText*>(AddComponent(front, ClassID_GUIText));
                // Counting from 100 gives "Wave 100" to "Wave 199": the same length for each, but
                // 100 different strings, so no two texts can share one layout.
                text->SetText("Wave " + std::to_string(100 + i));
                text->SetFont(font);
                texts.push_back(text);
            }
            return camera != nullptr && layer != nullptr;
        }
    };

    // Global because the benchmark functions receive nothing but their state. main builds it
    // before any of them runs.
    Scene gScene;

    // The share of pixels drawn on, as a check that both GUI benchmarks put a similar picture on
    // the screen. The clear colour is black, so a nonzero red byte marks a drawn pixel; 15,360 of
    // the 153,600 pixels would give 0.1. It is called after the timed loops, so the readback costs
    // them nothing.
    double LitShare()
    {
        std::vector<UInt8> pixels(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        size_t lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] != 0 ? 1 : 0;
        return double(lit) / double(size_t(kWidth) * kHeight);
    }

    void GUILayer_200Elements(benchmark::State& state)
    {
        // An untimed first frame, so that work done only on first use, such as laying out the
        // texts, stays out of the loop. The glFinish after it keeps its remaining GPU work from
        // being charged to the first iteration.
        gScene.layer->RenderGUILayer();
        glFinish();
        for (auto _ : state)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            gScene.layer->RenderGUILayer();
            // GL may queue commands and return at once; waiting here makes an iteration cover the
            // drawing and not just its submission.
            glFinish();
        }
        state.counters["lit"] = LitShare();
        // Items are elements, 200 to a frame, so the reported rate is elements per second.
        state.SetItemsProcessed(state.iterations() * 2 * kElements);
    }

    // The same elements' draws made directly: each texture's rectangle by DrawGUITexture, then
    // each text's cached layout under its font material at its pixel position.
    void DirectDraws(const Rectf& screen)
    {
        GfxDevice& device = GetGfxDevice();
        // Not named again: its effect lies in its constructor and destructor, so it has to stand
        // before the first matrix change and live until the draws are done.
        DeviceMatrixState saved;
        LoadPixelMatrix(Rectf(0, 0, screen.width, screen.height), device, true, false);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity.GetPtr());
        // All textures go before the texts. Without a depth buffer the later draws cover the
        // earlier ones, and this keeps the texts in front.
        for (GUITexture* t : gScene.textures)
            DrawGUITexture(t->GetScreenRect(screen), gScene.texture, ColorRGBA32(128, 128, 128, 128), nullptr);
        const UInt8 white[4] = {255, 255, 255, 255};
        for (GUIText* text : gScene.texts)
        {
            // The layout is asked for with the text's own string, font, anchor, alignment and
            // spacing, so that it matches what the GUI layer draws for the same element.
            TextMeshGenerator& generator =
                TextMeshGenerator::Get(UTF16String(text->GetText().c_str()), gScene.font, text->GetAnchor(), text->GetAlignment(),
                                       0.0f, text->GetTabSize(), text->GetLineSpacing(), text->GetRichText(), true, white);
            const Vector3f p = text->QueryComponent<Transform>()->GetPosition();
            Matrix4x4f m;
            // Adding 0.5 before the floor rounds to the nearest whole pixel. The first text, at
            // (0.01, 0.09), falls on 4.8 and 28.8 and is moved to (5, 29).
            m.SetTranslate(Vector3f(std::floor(p.x * screen.width + 0.5f), std::floor(p.y * screen.height + 0.5f), 0));
            // The negative y scale turns the layout over, as its y axis runs against that of the
            // pixel matrix.
            m.Scale(Vector3f(1, -1, 1));
            device.SetWorldMatrix(identity.GetPtr());
            // Each text's placement is carried by the view matrix, with the world matrix at
            // identity, so it must be set anew before every Render.
            device.SetViewMatrix(m.GetPtr());
            // A pass that yields no channel map cannot be drawn with, and the text is then left
            // out; the "lit" counter would show the loss.
            if (const VertexChannelMap* channels = gScene.fontMaterial->SetPass(0))
                generator.Render(*channels);
        }
    }

    // Follows GUILayer_200Elements step by step: untimed first frame, clear, draw, glFinish. Only
    // the drawing may differ, or the ratio would compare something else, so a change to one loop
    // belongs in the other too.
    void DirectDraws_200Elements(benchmark::State& state)
    {
        const Rectf screen = gScene.camera->GetScreenViewportRect(false);
        DirectDraws(screen);
        glFinish();
        for (auto _ : state)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            DirectDraws(screen);
            glFinish();
        }
        state.counters["lit"] = LitShare();
        state.SetItemsProcessed(state.iterations() * 2 * kElements);
    }

    // A manager filled with kHalos halos, and the camera matrix they are seen through.
    struct Halos
    {
        HaloManager* manager = nullptr;
        Matrix4x4f worldToCamera;
        Halos()
        {
            manager = static_cast<HaloManager*>(Object::CreateObjectOfClass(ClassID_HaloManager, 0, kMemManager, kCreateObjectDefault));
            for (int i = 0; i < kHalos; ++i)
            {
                // A grid of 40 columns and 25 rows at seven depths. For i = 45 the position is (5
                // - 20, 1 - 12, -10 - 3) = (-15, -11, -13) and the size 1.45. With an identity
                // camera matrix the negative z lies in front of a camera that looks down -z.
                const Vector3f p(float(i % 40) - 20.0f, float(i / 40) - 12.0f, -10.0f - float(i % 7));
                manager->UpdateHalo(manager->AddHalo(), p, ColorRGBA32(255, 200, 100, 255), 1.0f + 0.01f * float(i % 50), 1);
            }
            worldToCamera.SetIdentity();
        }
    };

    Halos& GetHalos()
    {
        // Built on the first call and not at program start, since the manager can be created only
        // after main has registered the classes. Later calls, including repeated runs of the
        // benchmark, reuse the same halos.
        static Halos halos;
        return halos;
    }

    void Halos_Vertices(benchmark::State& state)
    {
        Halos& h = GetHalos();
        // Room for the vertices of all kHalos halos, the same count that is passed to
        // BuildHaloVertices as its limit. Allocated once, outside the timed loop.
        std::vector<HaloVertex> out(size_t(kHalos) * HaloManager::kVerticesPerHalo);
        int written = 0;
        for (auto _ : state)
        {
            written = h.manager->BuildHaloVertices(h.worldToCamera, ~0u, kHalos, out.data());
            // Nothing reads the vertices, so these two calls make the compiler treat them as used
            // and keep the writes.
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        // Shows what the last call returned. Below 1,000, the manager would have written less than
        // the memcpy it is compared with.
        state.counters["halos"] = written;
        state.SetItemsProcessed(state.iterations() * kHalos);
    }

    // The floor for Halos_Vertices: moving the same number of bytes with no work per vertex. Its
    // items are halos too, so the two rates compare directly.
    void Halos_Memcpy(benchmark::State& state)
    {
        std::vector<HaloVertex> in(size_t(kHalos) * HaloManager::kVerticesPerHalo), out(in.size());
        for (auto _ : state)
        {
            std::memcpy(out.data(), in.data(), out.size() * sizeof(HaloVertex));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kHalos);
    }
}

// The function names become the benchmark names, which the reporter in main uses to find its
// pairs; a rename has to be made in both places.
BENCHMARK(GUILayer_200Elements)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectDraws_200Elements)->Unit(benchmark::kMicrosecond);
BENCHMARK(Halos_Vertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(Halos_Memcpy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The thread ID and the memory manager come first, ahead of the initializers and the objects
    // they make. The GL context must exist before the GLES device, and the device before Build
    // compiles shaders.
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
    GfxDeviceGLES20* device = CreateGLES20GfxDevice(GfxHostInfo());
    SetGfxDevice(device);
    Glazework::InitializePropertySheets();
    // The highest possible limit, so that no subshader is ruled out by its LOD.
    Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
    g_ShaderKeywords.Reset();
    if (!gScene.Build())
    {
        std::fprintf(stderr, "the GUI scene could not be made (shaders unsupported?)\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so anything left is a mistyped argument and
    // ends the run before any timing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter({{"GUI layer, 100 texts and 100 textures / the same draws made directly", "GUILayer_200Elements",
                             "DirectDraws_200Elements", 1.2, 1.0},
                            {"1,000 halos' vertices / memcpy of the 21,000 vertices", "Halos_Vertices", "Halos_Memcpy", 0.0, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
