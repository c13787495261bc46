// One repaint of a script whose OnGUI draws 200 buttons with labels in the game skin's button
// look (its 12 x 12 panel image nine-sliced with border 6, 6, 6, 4, padding 6, 6, 3, 3, centred
// text in the built-in font), through the GUI manager at 480x320 on a headless ES 2.0 device,
// against the same 200 DrawGUITexture calls and 200 cached text-mesh draws made natively under
// the same GUI materials. Each frame ends in glFinish.
#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/HeadlessGL.h"
#include "Benchmarks/ManagedBenchmarkHost.h"
#include "Benchmarks/RatioReporter.h"
#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIEntryPoints.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <ft2build.h>
#include FT_FREETYPE_H

using Vireo::Material;

namespace
{
    // The 200 buttons tile the target exactly: 10 columns of 48 pixels make 480 and 20 rows of 16
    // make 320. Cell() holds these steps as literals, so a change of size or count has to be
    // carried over there.
    const int kWidth = 480, kHeight = 320, kButtons = 200, kFontSize = 16;
    const char* const kAssemblyNames[3] = {"VireoEngine.dll", "VireoEditorOnly.dll", "VireoTestScripts.dll"};
    const char* const kShaderNames[3] = {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                                         "Internal-GUITextureBlit.shader"};

    // Slot i holds the shader built from kShaderNames[i]. Lookup() relies on that pairing, so the
    // two arrays must keep the same order and length.
    Shader* gShaders[3] = {};
    Font* gFont = nullptr;
    Texture2D* gPanel = nullptr;
    // Borrowed, not created here: DressStyle() takes it from the script object's style field, and
    // Start() later asks it for the label rectangles.
    GUIStyle* gLook = nullptr;

    // Time and frame number stay at 0 for the whole run, so the delayed-call manager sees no time
    // pass between repaints.
    double Now() { return 0.0; }
    int Frame() { return 0; }
    const DelayedCallManager::TimeSource kClock = {&Now, &Frame};

    // Sizes the string from the file length and reads straight into it. An empty file skips the
    // read and gives an empty string, which MakeBuiltinFont() treats as failure.
    std::string ReadText(const std::string& path)
    {
        std::string text(GetFileLength(path), '\0');
        if (!text.empty())
            ReadFromFile(path, &text[0], text.size());
        return text;
    }

    // Answers requests for built-in resources by class and exact name from the globals above;
    // everything else gets null. It returns whatever the globals hold at that moment, so they must
    // be filled before Start() installs it.
    Object* Lookup(int classID, const char* name)
    {
        if (classID == ClassID_Font && std::strcmp(name, "Arial.ttf") == 0)
            return gFont;
        if (classID == ClassID_Shader)
            for (int i = 0; i < 3; ++i)
                if (std::strcmp(name, kShaderNames[i]) == 0)
                    return gShaders[i];
        return nullptr;
    }

    // Returns null when the device does not support the shader, which makes Start() give up.
    // Start() installs the shader parser before the first call, because SetScript() is handed
    // source text.
    Shader* MakeShader(const char* file)
    {
        Shader* shader = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
        shader->SetScript(ReadText(std::string(VIREO_BUILTIN_SHADER_FOLDER) + "/" + file));
        return shader->IsSupported() ? shader : nullptr;
    }

    // The built-in font as the data builder makes it: the font file at 16 with its face's
    // ascent and line spacing.
    Font* MakeBuiltinFont()
    {
        const std::string text = ReadText(VIREO_BENCHMARK_FONT_FILE);
        std::vector<UInt8> data(text.begin(), text.end());
        // FreeType reads a memory face from the caller's bytes without copying them, so data has
        // to stay alive and unmoved until FT_Done_Face().
        FT_Library library;
        FT_Face face;
        if (data.empty() || FT_Init_FreeType(&library) != 0)
            return nullptr;
        // FreeType sizes are in 64ths of a point: 16 * 64 = 1024. At 72 dpi one point is one
        // pixel, so this asks for 16-pixel glyphs; the width of 0 means the same as the height.
        if (FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face) != 0 ||
            FT_Set_Char_Size(face, 0, FT_F26Dot6(kFontSize) * 64, 72, 72) != 0)
            return nullptr;
        // These metrics are also in 64ths of a pixel, so 960 would become 15.0. They belong to the
        // face and must be read before it is released.
        const float ascent = float(face->size->metrics.ascender) / 64.0f;
        const float lineSpacing = float(face->size->metrics.height) / 64.0f;
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        Font* font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        font->Reset();
        Texture2D* glyphs = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
        glyphs->Reset();
        glyphs->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The font gets its glyph texture, metrics and font bytes first and is awakened last, so
        // it never wakes half filled.
        font->SetTextureObject(PPtr<Object>(glyphs));
        font->SetAscent(ascent);
        font->SetLineSpacing(lineSpacing);
        font->SetDynamicFontData(data, kFontSize);
        font->GetFontNamesForWrite().assign(1, "Arial");
        font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return font;
    }

    // The skin's button image: 0.3 grey with a 0.65 grey edge and clear corners.
    Texture2D* MakePanel()
    {
        Texture2D* t = static_cast<Texture2D*>(Object::CreateObjectOfClass(ClassID_Texture2D, 0, kMemTexture, kCreateObjectDefault));
        t->Reset();
        t->InitTexture(12, 12, kTexFormatRGBA32, 0);
        t->SetFilterMode(0);
        t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
            {
                // A corner pixel also counts as an edge, so it keeps the edge grey and only loses
                // its alpha. Pixel (0, 0) becomes 0.65 grey with alpha 0, (5, 0) becomes 0.65
                // opaque and (5, 5) becomes 0.3 opaque.
                const bool corner = (x == 0 || x == 11) && (y == 0 || y == 11);
                const bool edge = x == 0 || y == 0 || x == 11 || y == 11;
                const float g = edge ? 0.65f : 0.3f;
                t->SetPixel(0, x, y, ColorRGBAf(g, g, g, corner ? 0.0f : 1.0f));
            }
        t->Apply(false, false);
        return t;
    }

    void SetOffset(RectOffset& o, int left, int right, int top, int bottom)
    {
        o.left = left;
        o.right = right;
        o.top = top;
        o.bottom = bottom;
    }

    // The script's style field gets the skin's button look in its native record.
    bool DressStyle(MonoBehaviour& script)
    {
        // Walks from the managed script object to its "look" field, then to that object's "m_Ptr"
        // field, which holds the address of the native GUIStyle. A missing link at any step
        // returns false and Start() fails.
        MonoObject* instance = ToMono(script.GetInstance());
        MonoClassField* field = instance != nullptr ? mono_class_get_field_from_name(mono_object_get_class(instance), "look") : nullptr;
        MonoObject* wrapper = nullptr;
        if (field != nullptr)
            mono_field_get_value(instance, field, &wrapper);
        MonoClassField* pointer = wrapper != nullptr ? mono_class_get_field_from_name(mono_object_get_class(wrapper), "m_Ptr") : nullptr;
        if (pointer == nullptr)
            return false;
        // m_Ptr is a plain pointer-sized value, so Mono copies the native address itself into this
        // variable.
        void* native = nullptr;
        mono_field_get_value(wrapper, pointer, &native);
        gLook = static_cast<GUIStyle*>(native);
        if (gLook == nullptr)
            return false;
        gLook->m_Name = "button";
        // All eight states get the same text colour. 0.9 * 255 is 229.5, which matches the 230 in
        // kTextBytes, so both benchmarks draw labels in the same shade.
        for (int s = 0; s < 8; ++s)
            gLook->GetState(s).textColor = ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f);
        // Only the normal state gets the panel image. Start() parks the mouse off screen so that
        // the buttons are drawn in this state.
        gLook->m_Normal.background = gPanel;
        // The same 6, 6, 6, 4 is passed to DrawGUITexture() in DirectDraws(); the two must agree
        // or the panels are sliced differently.
        SetOffset(gLook->m_Border, 6, 6, 6, 4);
        SetOffset(gLook->m_Margin, 4, 4, 4, 4);
        // Start() repeats this padding as literals when it works out the content rectangles, so
        // change both together.
        SetOffset(gLook->m_Padding, 6, 6, 3, 3);
        gLook->m_Alignment = 4;
        return true;
    }

    // What the script's cells hold (GUIRepaintScript.Cell and Label).
    Rectf Cell(int i) { return Rectf(48.0f * float(i % 10) + 2.0f, 16.0f * float(i / 10) + 1.0f, 44.0f, 14.0f); }

    // One button prepared ahead by Start(): the panel rectangle, the place of its label and the
    // label's text. Keeping them here leaves the rectangle work out of the timed direct draws.
    struct DirectButton
    {
        Rectf rect, textRect;
        UTF16String text;
    };
    std::vector<DirectButton> gDirect;

    // Share of bright pixels in the bound framebuffer, a check that both benchmarks really drew
    // and drew alike. Only red is tested: the clear colour has 0 and the panel's inside about 77,
    // both below 150, while the panel edge has about 166 and full text 230.
    double LitShare()
    {
        std::vector<UInt8> pixels(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        size_t lit = 0;
        // Each pixel is four bytes, so the step of 4 always lands on red.
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] > 150 ? 1 : 0;
        return double(lit) / double(size_t(kWidth) * kHeight);
    }

    void BM_GUIRepaint200Buttons(benchmark::State& state)
    {
        // One untimed repaint first, so that work done only on a first frame does not count in the
        // measurement.
        GUIManagerDoRepaint();
        glFinish();
        for (auto _ : state)
        {
            // Each frame starts from the same cleared target; otherwise blended text edges would
            // build up over earlier frames.
            glClear(GL_COLOR_BUFFER_BIT);
            GUIManagerDoRepaint();
            glFinish();
        }
        // The read-back comes after the loop, when the timer has stopped. It sees the last frame
        // drawn.
        state.counters["lit"] = LitShare();
        // One iteration counts as 200 items, so the reported rate is buttons per second.
        state.SetItemsProcessed(state.iterations() * kButtons);
    }
    BENCHMARK(BM_GUIRepaint200Buttons)->Unit(benchmark::kMicrosecond);

    const UInt8 kTextBytes[4] = {230, 230, 230, 255};

    // The 200 panels by DrawGUITexture and the 200 labels' cached layouts under the GUI text
    // material, in the GUI's top-down pixel space.
    void DirectDraws()
    {
        GfxDevice& device = GetGfxDevice();
        Matrix4x4f ortho, identity;
        // Bottom is 320 and top is 0, so y grows downwards: y = 0 lands on the upper edge of the
        // target and y = 320 on the lower.
        ortho.SetOrtho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 100.0f);
        identity.SetIdentity();
        device.SetProjectionMatrix(ortho.GetPtr());
        device.SetWorldMatrix(identity.GetPtr());
        device.SetViewMatrix(identity.GetPtr());
        // The clip rectangle covers the whole target, so no button is cut off.
        SetGUIClipRect(Rectf(0, 0, float(kWidth), float(kHeight)));
        Material* blend = GetGUIBlendMaterial();
        Material* textMaterial = GetGUITextMaterial();
        // Static, so the property names are resolved once and not again in every measured frame.
        static const FastPropertyName kMainTex("_MainTex");
        static const FastPropertyName kColor("_Color");
        textMaterial->SetColor(kColor, ColorRGBAf(1, 1, 1, 1));
        textMaterial->SetTexture(kMainTex, gFont->GetTextureObject().Get());
        for (const DirectButton& b : gDirect)
        {
            DrawGUITexture(b.rect, gPanel, 6, 6, 6, 4, ColorRGBA32(255, 255, 255, 255), blend);
            // The arguments repeat those of the call in Start(), so the text drawn here is the one
            // that was measured for textRect.
            TextMeshGenerator& text = TextMeshGenerator::Get(b.text, gFont, 4, 3, 0.0f, 16.0f, 1.0f, true, true, kTextBytes, 0, 0);
            const Vector2f offset = text.GetTextOffset(b.textRect);
            Matrix4x4f view;
            // The text is put in place by moving the view matrix, so the same mesh serves any
            // position without being rebuilt.
            view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
            device.SetViewMatrix(view.GetPtr());
            // A null channel map means the pass could not be set, and the label is then skipped.
            if (const VertexChannelMap* channels = textMaterial->SetPass(0))
                text.Render(*channels);
            // Back to identity, so the next panel is not shifted by this label's offset.
            device.SetViewMatrix(identity.GetPtr());
        }
    }

    // Same shape as BM_GUIRepaint200Buttons: an untimed first frame, then clear, draw and finish.
    // The reporter divides the two times, so any step added to one loop belongs in the other.
    void BM_DirectDraws200(benchmark::State& state)
    {
        DirectDraws();
        glFinish();
        for (auto _ : state)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            DirectDraws();
            glFinish();
        }
        state.counters["lit"] = LitShare();
        state.SetItemsProcessed(state.iterations() * kButtons);
    }
    BENCHMARK(BM_DirectDraws200)->Unit(benchmark::kMicrosecond);

    // Builds the whole scene once, before any benchmark runs; both benchmarks then share it. The
    // order matters: device, framebuffer, shaders, font and panel come before the script that
    // draws with them. Returns false at the first part that cannot be made.
    bool Start()
    {
        MonoManager* scripts = StartBenchmarkRuntime(kAssemblyNames, 3);
        if (scripts == nullptr)
            return false;
        GfxDeviceGLES20* device = CreateGLES20GfxDevice(GfxHostInfo());
        // Made current before any shader or texture is created, as code such as DirectDraws()
        // fetches the device through GetGfxDevice().
        SetGfxDevice(device);
        Glazework::InitializePropertySheets();
        Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
        g_ShaderKeywords.Reset();

        // The framebuffer stays bound after this function returns, so the repaints draw into it
        // and LitShare() reads from it.
        GLuint framebuffer = 0, color = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0.25f, 1);

        InstallShaderAssetParser();
        for (int i = 0; i < 3; ++i)
            if ((gShaders[i] = MakeShader(kShaderNames[i])) == nullptr)
                return false;
        InitializeRenderManager();
        // The render manager and the screen manager are each told the size, and both must match
        // the framebuffer made above.
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        ScreenManager* screen = new ScreenManager();
        screen->SetWidthAndHeight(kWidth, kHeight);
        InitScreenManager(screen);
        InitializeDynamicFonts();
        if ((gFont = MakeBuiltinFont()) == nullptr)
            return false;
        gPanel = MakePanel();
        // Installed only now that the shaders and the font exist, so a lookup finds them and not
        // null.
        SetRenderSettingsResourceLookup(&Lookup);

        StartBenchmarkBehaviours(false);
        InitGUIManager();
        StartBenchmarkDelayedCalls(kClock);
        ScriptingClass* klass = scripts->FindClass("VireoTests", "GUIRepaintScript");
        MonoScript* script = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
        if (script == nullptr)
            return false;
        GameObject* go = CreateGameObject("Buttons", "Transform", nullptr);
        // The component needs a live managed instance, because DressStyle() reaches the native
        // style through it.
        MonoBehaviour* behaviour = go != nullptr ? static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, script)) : nullptr;
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !DressStyle(*behaviour))
            return false;

        // The direct draws' rectangles: the style's padded content rectangle with the label
        // placed in it, as the style works them out.
        for (int i = 0; i < kButtons; ++i)
        {
            DirectButton b;
            b.rect = Cell(i);
            b.text = UTF16String(("B" + std::to_string(i)).c_str());
            TextMeshGenerator& text = TextMeshGenerator::Get(b.text, gFont, 4, 3, 0.0f, 16.0f, 1.0f, true, true, kTextBytes, 0, 0);
            // The padding taken off the button: 6 left and right, 3 above and below. Button 13
            // sits in column 3, row 1, at (146, 17) sized 44 x 14, so its content is at (152, 20)
            // sized 32 x 8.
            const Rectf content(b.rect.x + 6, b.rect.y + 3, b.rect.width - 12, b.rect.height - 6);
            Rectf imageRect;
            // The image size is zero because these buttons carry only text; imageRect is filled
            // but not used.
            gLook->CalcContentRects(content, Vector2f(0, 0), Vector2f(text.GetRect().width, text.GetRect().height), imageRect,
                                    b.textRect);
            // Stored only after CalcContentRects() has filled textRect, since the vector keeps a
            // copy.
            gDirect.push_back(b);
        }
        // Start and the first layout run before any measurement.
        InputEvent event;
        // The pointer is moved to (-100, -100), outside every button, so none of them is drawn as
        // hovered.
        event.type = InputEvent::kMouseMove;
        event.mousePosition = Vector2f(-100.0F, -100.0F);
        GUIManagerQueueEvent(event);
        GUIManagerProcessInputEvents();
        GUIManagerDoRepaint();
        return true;
    }
}

int main(int argc, char** argv)
{
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    if (!MakeHeadlessGLContext())
    {
        std::fprintf(stderr, "no EGL context\n");
        return 1;
    }
    // The quiet sink goes in before the runtime starts, so start-up messages do not mix with the
    // results.
    SetConsoleLogSink(&QuietBenchmarkConsole);
    ExecuteRuntimeInitializations();
    if (!Start())
    {
        std::fprintf(stderr, "the GUI repaint scene could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The two names must match the registered benchmarks exactly, as the reporter finds its pair
    // by them.
    RatioReporter reporter({{"Repainting 200 skin buttons with labels / 200 DrawGUITexture and 200 cached text draws",
                             "BM_GUIRepaint200Buttons", "BM_DirectDraws200", 1.5, 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
