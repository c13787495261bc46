// The embedding host of the managed tests: starts the runtime and loads the engine assembly as
// the player does, adds the tests' own internal calls, then runs the NUnit console in-process
// on the test assembly (on the main thread, where scripts run) and closes with the line
// "N passed, N failed".
//
//     ManagedTestHost <data folder> <nunit-console-runner.dll> <tests.dll> <result.xml>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/mman.h>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/ScriptingAccessors.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoScriptingBackend.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineRandom.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"
#include <cmath>
#include "Tests/Support/ReportCapture.h"
#include "Tools/DataBuilder/Project/BitmapFontBuilder.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineGraphics.h"
#include "PlatformDependent/iOSPlayer/PlayerPrefs.h"
#include "PlatformDependent/iOSPlayer/iPhoneInput.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/PlayerLoop/MonoPlayerHooks.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoDisplayScripting.h"
#include "Runtime/Utilities/ShellServices.h"
#include "Runtime/Mono/DelayedCallManager.h"
#include "Runtime/PlayerLoop/Player.h"
#include <map>
#include <memory>

// GameCenterTestSupport.cpp
void RegisterGameCenterTestInternalCalls();
// GUIPassTestSupport.cpp
void RegisterGUIPassTestInternalCalls();
// GUITestSupport.cpp
void RegisterGUITestInternalCalls();
// WidgetEntryTestSupport.cpp
void RegisterWidgetEntryTestInternalCalls();

namespace
{
    // Internal calls only the tests declare (VireoEngineTests.Native): native objects to test
    // the managed engine objects with.
    ScriptingObject* Native_CreateGameObject(ScriptingString* name)
    {
        return ObjectToScriptingObject(CreateGameObjectForScript(ScriptingStringToStdString(name).c_str()));
    }

    // A second managed object for the same native object, never attached to it: it finds the
    // native object by instance ID.
    ScriptingObject* Native_CreateSecondReference(ScriptingObject* bound)
    {
        ScriptingObject* second = ScriptingObjectNew(ScriptingObjectGetClass(bound));
        ScriptingObjectSetInstanceID(second, GetInstanceIDFromScriptingObject(bound));
        return second;
    }

    // A managed object of the class of likeThis that only knows the instance ID (of any
    // object, of any class).
    ScriptingObject* Native_CreateReferenceWithID(ScriptingObject* likeThis, int instanceID)
    {
        ScriptingObject* object = ScriptingObjectNew(ScriptingObjectGetClass(likeThis));
        ScriptingObjectSetInstanceID(object, instanceID);
        return object;
    }

    // A managed engine object that only knows an instance ID.
    ScriptingObject* Native_CreateUnboundObject(int instanceID)
    {
        ScriptingObject* object = ScriptingObjectNew(GetMonoManager().GetCoreScriptingClasses().engineObject);
        ScriptingObjectSetInstanceID(object, instanceID);
        return object;
    }

    // The engine's native math, for the managed value types to be compared with.
    Vector3f Native_RotateVector(const Quaternionf& q, const Vector3f& v) { return RotateVectorByQuat(q, v); }
    Quaternionf Native_MultiplyQuaternions(const Quaternionf& a, const Quaternionf& b) { return a * b; }
    Matrix4x4f Native_MultiplyMatrices(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f out;
        MultiplyMatrices4x4(a, b, out);
        return out;
    }
    Matrix4x4f Native_InvertMatrix(const Matrix4x4f& m)
    {
        Matrix4x4f out;
        Matrix4x4f::InvertFull(m, out);
        return out;
    }
    ScriptingBool Native_DrawTextureArgumentsLayoutMatches() { return DrawTextureArgumentsLayoutMatches() ? 1 : 0; }

    ScriptingBool Native_CheckValueTypeLayouts()
    {
        return CheckValueTypeLayouts(GetMonoManager().GetCoreScriptingClasses()) ? 1 : 0;
    }

    void Native_SetRandomState(uint32_t x, uint32_t y, uint32_t z, uint32_t w) { SetScriptRandomState({x, y, z, w}); }
    uint32_t Native_GetRandomStateW() { return GetScriptRandomState().w; }

    // The reports made between BeginLogCapture and TakeLog, one line each: mode, line, message.
    std::unique_ptr<ReportCapture> g_LogCapture;
    void Native_BeginLogCapture() { g_LogCapture = std::make_unique<ReportCapture>(); }
    ScriptingString* Native_TakeLog()
    {
        std::string text;
        if (g_LogCapture)
            for (const CapturedReport& report : g_LogCapture->Reports())
                text += std::to_string(report.mode) + ":" + std::to_string(report.line) + ":" + report.message + "\n";
        g_LogCapture.reset();
        return CreateScriptingString(text);
    }

    // The console output printed since BeginLogCapture; ends the capture.
    ScriptingString* Native_TakeConsole()
    {
        std::string text = g_LogCapture ? g_LogCapture->Console() : std::string();
        g_LogCapture.reset();
        return CreateScriptingString(text);
    }

    void Native_RegisterTag(uint32_t tag, ScriptingString* name) { TagManager::RegisterTag(tag, ScriptingStringToStdString(name)); }

    // A frame driver for the scripts' input and time: the clock is the tests' own, input
    // arrives as the shell hands it over (key states, touch events), and a frame updates the
    // time, the axes and the touches as the player loop does.
    double gClock = 0.0;
    double ReadTestClock() { return gClock; }

    InputManager* TestInput() { return static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager)); }
    TimeManager* TestTime() { return static_cast<TimeManager*>(GetManagerFromTable(ManagerContext::kTimeManager)); }

    void InstallInputAndTime()
    {
        TimeManager::SetClock(&ReadTestClock);
        InputManager::InitializeClass();
        Object* input = Object::CreateObjectOfClass(InputManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault);
        input->Reset();
        SetManagerInTable(ManagerContext::kInputManager, static_cast<GameManager*>(input));
        Object* time = Object::CreateObjectOfClass(TimeManager::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault);
        SetManagerInTable(ManagerContext::kTimeManager, static_cast<GameManager*>(time));
        // Coroutine waits and delayed destruction run through the delayed calls.
        Object* calls = Object::CreateObjectOfClass(ClassID_DelayedCallManager, 0, kMemManager, kCreateObjectDefault);
        SetManagerInTable(ManagerContext::kDelayedCallManager, static_cast<GameManager*>(calls));
        InitTouchSlots();
    }

    void Native_ResetFrames(double clock)
    {
        gClock = clock;
        TestTime()->ResetTime();
        TestInput()->ResetInputAxes();
        ResetTouchSlots();
    }

    void Native_BeginFrame(double clock)
    {
        gClock = clock;
        // The shell ages the touches before each player loop.
        AgeTouchSlots();
        TestTime()->Update();
        TestInput()->ProcessInput();
    }

    // One whole engine frame at the clock, without rendering: fixed steps, updates,
    // coroutines, late updates and the delayed destruction, as the player runs them.
    void Native_PlayFrame(double clock)
    {
        gClock = clock;
        AgeTouchSlots();
        PlayerLoop(true, false);
    }

    int Native_PendingReleases()
    {
        return int(CountPendingMainThreadReleases());
    }

    void Native_EndFrame()
    {
        TestInput()->InputEndFrame();
    }

    void Native_SetKey(int key, ScriptingBool down) { TestInput()->SetKeyState(key, down != 0); }

    // One finger on a 320 x 480 point view; y points down in view space.
    void Native_Touch(int phase, float x, float y)
    {
        static const int identity = 0;
        static const SystemTouchView view = {320.0f, 480.0f};
        SystemTouch touch = {};
        touch.identity = &identity;
        touch.phase = phase;
        touch.timestamp = gClock;
        touch.tapCount = 1;
        touch.view = &view;
        touch.location = Vector2f(x, y);
        touch.previousLocation = Vector2f(x, y);
        const SystemTouchSet set = {&touch, 1};
        UpdateTouchesFromEvent(set, phase >= 3 ? SystemTouchSet{nullptr, 0} : set);
    }

    // Several fingers at once: each call reports one finger's event with the full set of
    // fingers still down, as the system does; an end or cancel takes it out of the set.
    struct HeldFinger
    {
        int identity;
        SystemTouch touch;
    };
    std::map<int, std::unique_ptr<HeldFinger>> gHeldFingers;
    void Native_TouchFinger(int finger, int phase, float x, float y, int tapCount)
    {
        static const SystemTouchView view = {320.0f, 480.0f};
        std::unique_ptr<HeldFinger>& held = gHeldFingers[finger];
        if (!held)
        {
            held = std::make_unique<HeldFinger>();
            held->identity = finger;
            held->touch = SystemTouch{};
            held->touch.identity = &held->identity;
            held->touch.location = Vector2f(x, y);
        }
        SystemTouch& touch = held->touch;
        touch.phase = phase;
        touch.timestamp = gClock;
        touch.tapCount = tapCount;
        touch.view = &view;
        touch.previousLocation = touch.location;
        touch.location = Vector2f(x, y);
        std::vector<SystemTouch> all;
        for (const auto& f : gHeldFingers)
            all.push_back(f.second->touch);
        const SystemTouchSet set = {&touch, 1};
        UpdateTouchesFromEvent(set, SystemTouchSet{all.data(), all.size()});
        // The slots keep the identity pointer of an ended finger until it is aged out.
        if (phase >= 3)
        {
            static std::vector<std::unique_ptr<HeldFinger>> ended;
            ended.push_back(std::move(held));
            gHeldFingers.erase(finger);
        }
    }

    // The glyph table the data builder renders from the built-in font at a pixel size: font
    // size, texture width and height, glyph count, then per glyph its code, rectangle, offsets,
    // advance, pair count and kerning pairs. Empty when the font cannot be rendered.
    ScriptingArray* Native_AuthoredGlyphs(int size)
    {
        std::vector<int> codes;
        for (int c = 32; c < 127; ++c)
            codes.push_back(c);
        for (int c : {0xE9, 0xFC, 0xDF})
            codes.push_back(c);
        BitmapFontImage image;
        std::string error;
        std::vector<int> values;
        if (RenderBitmapFont(VIREO_TEST_FONT_FILE, size, codes, 256, image, error))
        {
            values = {image.fontSize, image.width, image.height, int(image.glyphs.size())};
            for (const BitmapFontGlyph& g : image.glyphs)
            {
                values.insert(values.end(), {g.code, g.x, g.y, g.width, g.height, g.offsetX, g.offsetY, g.advance, int(g.kerning.size() / 2)});
                values.insert(values.end(), g.kerning.begin(), g.kerning.end());
            }
        }
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_int32_class(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            mono_array_set(array, int32_t, i, values[i]);
        return reinterpret_cast<ScriptingArray*>(array);
    }

    // Every touch gone at once without an end, as when the system drops its touches.
    void Native_ClearTouches()
    {
        gHeldFingers.clear();
        ResetTouchSlots();
    }

    void Native_SetJoystickAxis(int axis, float value) { TestInput()->SetJoystickAxisValue(1, axis, value); }
    void Native_SetMouseWheel(float wheel) { TestInput()->SetMouseDelta(0.0f, 0.0f, wheel); }
    void Native_SetMousePosition(float x, float y) { TestInput()->SetMousePosition(x, y); }

    // The bare cost of an internal call, and the same vector and quaternion arithmetic as the
    // managed benchmark on the engine's native types: the baselines of the binding benchmarks.
    void Native_Nothing() {}

    double Native_NativeVectorArithmetic(int count)
    {
        std::vector<Vector3f> values(size_t(count), Vector3f(1.0f, 2.0f, 3.0f));
        const Quaternionf q = Quaternionf(0.1f, 0.2f, 0.3f, 0.9273618f);
        const auto start = std::chrono::steady_clock::now();
        Vector3f sum = Vector3f::zero;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f v = RotateVectorByQuat(q, values[size_t(i)]) * 0.5f + values[size_t(i)];
            sum = sum + Cross(v, Vector3f(0.0f, 1.0f, 0.0f));
        }
        const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Keeps the loop from being dropped.
        return sum.x == 12345.0f ? -elapsed : elapsed;
    }

    double Native_NativeCurveEvaluation(ScriptingObject* managed, int count)
    {
        const AnimationCurve* curve = managed != nullptr ? *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(managed) + sizeof(MonoObject)) : nullptr;
        if (curve == nullptr)
            return 0.0;
        const auto start = std::chrono::steady_clock::now();
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += curve->Evaluate(float(i % 2000) * 0.001f);
        const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return std::isnan(sum) ? -elapsed : elapsed;
    }

    double Native_NativeRaycasts(ScriptingArray* origins, const Vector3f* direction, float distance)
    {
        PhysicsManager* physics = GetPhysicsManagerPtr();
        MonoArray* array = reinterpret_cast<MonoArray*>(origins);
        if (physics == nullptr || array == nullptr)
            return 0.0;
        const size_t count = mono_array_length(array);
        const Vector3f* at = reinterpret_cast<const Vector3f*>(mono_array_addr_with_size(array, int(sizeof(Vector3f)), 0));
        const auto start = std::chrono::steady_clock::now();
        int hits = 0;
        RaycastHit hit;
        for (size_t i = 0; i < count; ++i)
            if (physics->Raycast(Ray(at[i], *direction), distance, hit, -1))
                ++hits;
        const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return hits < 0 ? -elapsed : elapsed;
    }

    PhysicsManager* gBenchmarkPhysics = nullptr;
    void Native_SetPhysicsScene(ScriptingBool present)
    {
        if (present != 0 && gBenchmarkPhysics == nullptr)
        {
            PhysicsManager::InitializeClass();
            gBenchmarkPhysics = static_cast<PhysicsManager*>(Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kPhysicsManager, gBenchmarkPhysics);
            gBenchmarkPhysics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }
        else if (present == 0 && gBenchmarkPhysics != nullptr)
        {
            SetManagerInTable(ManagerContext::kPhysicsManager, nullptr);
            Object::DestroyObject(gBenchmarkPhysics);
            gBenchmarkPhysics = nullptr;
        }
    }

    // The floors of the rendering benchmarks, in milliseconds: the camera's own conversion of
    // the same points, two copies of a vertex array's bytes, and RGBA32 bytes turned into
    // float colours by a plain loop. The copies and the loop write into buffers made and
    // touched before the clock starts. With fresh set, the last destination is a new mapping
    // instead, as the storage of a new managed array of that size is, to show what the first
    // touch of such memory costs on this machine; that is a reference, not the floor.
    // Every time is the calling thread's processor time (the kernel's work for it included),
    // so that a shared machine's load does not weigh on the longer calls more.
    double ThreadMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
    }

    double Native_NativeWorldToScreen(ScriptingObject* camera, int count)
    {
        Camera* native = ScriptingObjectToNative<Camera>(camera);
        if (native == nullptr)
            return 0.0;
        const double start = ThreadMilliseconds();
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += native->WorldToScreenPoint(Vector3f(float(i % 100) * 0.01f, 0.5f, 10.0f)).x;
        const double elapsed = ThreadMilliseconds() - start;
        return sum == 12345.0f ? -elapsed : elapsed;
    }

    // A destination for count elements: the caller's warm buffer, or a fresh mapping of 4 KB
    // pages that nothing has touched.
    template<class T>
    struct Destination
    {
        Destination(std::vector<T>& warm, bool fresh) : bytes(warm.size() * sizeof(T))
        {
            mapped = fresh ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : MAP_FAILED;
            data = mapped != MAP_FAILED ? static_cast<T*>(mapped) : warm.data();
        }
        ~Destination()
        {
            if (mapped != MAP_FAILED)
                munmap(mapped, bytes);
        }
        size_t bytes;
        void* mapped;
        T* data;
    };

    double Native_CopyVertexBytes(int count, ScriptingBool fresh)
    {
        const size_t n = size_t(count);
        std::vector<Vector3f> source(n, Vector3f(1.0f, 2.0f, 3.0f)), mesh(n, Vector3f()), back(n, Vector3f());
        Destination<Vector3f> out(back, fresh != 0);
        const double start = ThreadMilliseconds();
        std::memcpy(mesh.data(), source.data(), n * sizeof(Vector3f));
        std::memcpy(out.data, mesh.data(), n * sizeof(Vector3f));
        const double elapsed = ThreadMilliseconds() - start;
        return out.data[n / 2].x == 12345.0f ? -elapsed : elapsed;
    }

    double Native_BytesToColors(int count, ScriptingBool fresh)
    {
        std::vector<UInt8> bytes(size_t(count) * 4, 200);
        std::vector<ColorRGBAf> colors(size_t(count), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
        Destination<ColorRGBAf> out(colors, fresh != 0);
        const double start = ThreadMilliseconds();
        for (size_t i = 0; i < colors.size(); ++i)
        {
            const UInt8* p = &bytes[i * 4];
            out.data[i] = ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }
        const double elapsed = ThreadMilliseconds() - start;
        return out.data[colors.size() / 2].r == 12345.0f ? -elapsed : elapsed;
    }

    // The player has a script for every class of its script assemblies; the tests' classes
    // get theirs on request.
    void Native_RegisterScript(ScriptingObject* type)
    {
        ScriptingClass* klass = ScriptingTypeToClass(type);
        if (klass != nullptr && FindScriptForClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
    }

    // Displays of a test shell: screen handle 0x1000·n is n·100 by n·50 pixels until a script
    // asks for another resolution; its buffers are the handle plus 1 and plus 2.
    std::map<void*, std::pair<int, int>> gDisplaySizes;

    void TestDisplaySize(void* screen, int* width, int* height)
    {
        auto found = gDisplaySizes.find(screen);
        const int n = int(reinterpret_cast<uintptr_t>(screen) / 0x1000);
        *width = found != gDisplaySizes.end() ? found->second.first : n * 100;
        *height = found != gDisplaySizes.end() ? found->second.second : n * 50;
    }
    void TestDisplayBuffers(void* screen, void** color, void** depth)
    {
        *color = static_cast<char*>(screen) + 1;
        *depth = static_cast<char*>(screen) + 2;
    }
    void TestDisplayResolution(void* screen, int width, int height) { gDisplaySizes[screen] = {width, height}; }

    // The six default quality levels, their choice kept in the player preferences, as the
    // player sets them up.
    int GetIntPreference(const std::string& key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
    void SetIntPreference(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }

    void InstallQualitySettings()
    {
        SetQualityPreferenceAccessors(&GetIntPreference, &SetIntPreference);
        QualitySettings* settings = static_cast<QualitySettings*>(
            Object::CreateObjectOfClass(QualitySettings::GetClassIDStatic(), 0, kMemManager, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(ManagerContext::kQualitySettings, settings);
    }

    void InstallTestDisplays()
    {
        ShellServices services;
        services.getDisplaySystemSize = &TestDisplaySize;
        services.getDisplayRenderingBuffers = &TestDisplayBuffers;
        services.setDisplayRenderingResolution = &TestDisplayResolution;
        SetShellServices(&services);
    }

    // As the shell does at start-up: screens 0x1000, 0x2000, … in the system's order.
    void Native_RecreateDisplays(int count)
    {
        gDisplaySizes.clear();
        std::vector<void*> screens;
        for (int i = 1; i <= count; ++i)
            screens.push_back(reinterpret_cast<void*>(uintptr_t(0x1000) * uintptr_t(i)));
        RecreateDisplaysInScripts(screens.data(), screens.size());
    }

    // A shader asset from the text, registered with the script mapper under its parsed name
    // (the mapper is made on first use).
    ScriptingObject* Native_AddShader(ScriptingString* text)
    {
        // Shaders make their render states on a device; the host has no GPU.
        if (!HasGfxDevice())
            SetGfxDevice(CreateNullGfxDevice());
        GetShadersModule().InitShaderParser();
        ScriptMapper* mapper = GetScriptMapperPtr();
        if (mapper == nullptr)
        {
            mapper = static_cast<ScriptMapper*>(
                Object::CreateObjectOfClass(ClassID_ScriptMapper, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kScriptMapper, mapper);
        }
        Shader* shader = static_cast<Shader*>(Object::CreateObjectOfClass(ClassID_Shader, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(ScriptingStringToStdString(text));
        mapper->AddShader(shader, shader->GetName());
        return ObjectToScriptingObject(shader);
    }

    void Native_SetColorSpace(int colorSpace) { SetActiveColorSpace(colorSpace); }

    // The font a GUI text draws with (the script API has no setter for it).
    void Native_SetGUITextFont(ScriptingObject* text, ScriptingObject* font)
    {
        if (GUIText* element = ScriptingObjectToNative<GUIText>(text))
            element->SetFont(ScriptingObjectToNative<Font>(font));
    }

    // A screen of that size; 0 by 0 takes the screen manager away again.
    void Native_SetScreenSize(int width, int height)
    {
        if (width <= 0 || height <= 0)
        {
            ReleaseScreenManager();
            return;
        }
        if (GetScreenManager() == nullptr)
            InitScreenManager(new ScreenManager());
        GetScreenManager()->SetWidthAndHeight(width, height);
    }

    // The cameras' window (the render manager's, which the player keeps at the screen's size).
    void Native_SetCameraWindow(int width, int height)
    {
        InitializeRenderManager();
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    }

    // The script API only reads a camera's target texture.
    void Native_SetCameraTarget(ScriptingObject* camera, ScriptingObject* texture)
    {
        if (Camera* native = ScriptingObjectToNative<Camera>(camera))
            native->SetTargetTexture(ScriptingObjectToNative<Texture>(texture));
    }

    // The mesh a mesh renderer draws, which scripts cannot read.
    ScriptingObject* Native_DrawnMesh(ScriptingObject* renderer)
    {
        MeshRenderer* native = ScriptingObjectToNative<MeshRenderer>(renderer);
        return native != nullptr ? ObjectToScriptingObject(native->GetCachedMesh()) : nullptr;
    }

    // As a mesh imported without its data kept for scripts.
    void Native_MakeMeshUnreadable(ScriptingObject* mesh)
    {
        if (Mesh* native = ScriptingObjectToNative<Mesh>(mesh))
            native->SetIsReadable(false);
    }

    void RegisterTestInternalCalls()
    {
        RegisterGameCenterTestInternalCalls();
        RegisterGUITestInternalCalls();
        RegisterWidgetEntryTestInternalCalls();
        mono_add_internal_call("VireoEngineTests.Native::AddShader", reinterpret_cast<const void*>(&Native_AddShader));
        mono_add_internal_call("VireoEngineTests.Native::SetColorSpace", reinterpret_cast<const void*>(&Native_SetColorSpace));
        mono_add_internal_call("VireoEngineTests.Native::SetGUITextFont", reinterpret_cast<const void*>(&Native_SetGUITextFont));
        mono_add_internal_call("VireoEngineTests.Native::SetScreenSize", reinterpret_cast<const void*>(&Native_SetScreenSize));
        mono_add_internal_call("VireoEngineTests.Native::SetCameraWindow", reinterpret_cast<const void*>(&Native_SetCameraWindow));
        mono_add_internal_call("VireoEngineTests.Native::MakeMeshUnreadable", reinterpret_cast<const void*>(&Native_MakeMeshUnreadable));
        mono_add_internal_call("VireoEngineTests.Native::DrawnMesh", reinterpret_cast<const void*>(&Native_DrawnMesh));
        mono_add_internal_call("VireoEngineTests.Native::SetCameraTarget", reinterpret_cast<const void*>(&Native_SetCameraTarget));
        mono_add_internal_call("VireoEngineTests.Native::RecreateDisplays", reinterpret_cast<const void*>(&Native_RecreateDisplays));
        mono_add_internal_call("VireoEngineTests.Native::Nothing", reinterpret_cast<const void*>(&Native_Nothing));
        mono_add_internal_call("VireoEngineTests.Native::NativeVectorArithmetic", reinterpret_cast<const void*>(&Native_NativeVectorArithmetic));
        mono_add_internal_call("VireoEngineTests.Native::ThreadMilliseconds", reinterpret_cast<const void*>(&ThreadMilliseconds));
        mono_add_internal_call("VireoEngineTests.Native::NativeWorldToScreen", reinterpret_cast<const void*>(&Native_NativeWorldToScreen));
        mono_add_internal_call("VireoEngineTests.Native::CopyVertexBytes", reinterpret_cast<const void*>(&Native_CopyVertexBytes));
        mono_add_internal_call("VireoEngineTests.Native::BytesToColors", reinterpret_cast<const void*>(&Native_BytesToColors));
        mono_add_internal_call("VireoEngineTests.Native::RegisterScript", reinterpret_cast<const void*>(&Native_RegisterScript));
        mono_add_internal_call("VireoEngineTests.Native::ResetFrames", reinterpret_cast<const void*>(&Native_ResetFrames));
        mono_add_internal_call("VireoEngineTests.Native::BeginFrame", reinterpret_cast<const void*>(&Native_BeginFrame));
        mono_add_internal_call("VireoEngineTests.Native::PlayFrame", reinterpret_cast<const void*>(&Native_PlayFrame));
        mono_add_internal_call("VireoEngineTests.Native::PendingReleases", reinterpret_cast<const void*>(&Native_PendingReleases));
        mono_add_internal_call("VireoEngineTests.Native::EndFrame", reinterpret_cast<const void*>(&Native_EndFrame));
        mono_add_internal_call("VireoEngineTests.Native::SetKey", reinterpret_cast<const void*>(&Native_SetKey));
        mono_add_internal_call("VireoEngineTests.Native::Touch", reinterpret_cast<const void*>(&Native_Touch));
        mono_add_internal_call("VireoEngineTests.Native::TouchFinger", reinterpret_cast<const void*>(&Native_TouchFinger));
        mono_add_internal_call("VireoEngineTests.Native::ClearTouches", reinterpret_cast<const void*>(&Native_ClearTouches));
        mono_add_internal_call("VireoEngineTests.Native::AuthoredGlyphs", reinterpret_cast<const void*>(&Native_AuthoredGlyphs));
        mono_add_internal_call("VireoEngineTests.Native::SetJoystickAxis", reinterpret_cast<const void*>(&Native_SetJoystickAxis));
        mono_add_internal_call("VireoEngineTests.Native::SetMouseWheel", reinterpret_cast<const void*>(&Native_SetMouseWheel));
        mono_add_internal_call("VireoEngineTests.Native::SetMousePosition", reinterpret_cast<const void*>(&Native_SetMousePosition));
        mono_add_internal_call("VireoEngineTests.Native::RegisterTag", reinterpret_cast<const void*>(&Native_RegisterTag));
        mono_add_internal_call("VireoEngineTests.Native::RotateVector", reinterpret_cast<const void*>(&Native_RotateVector));
        mono_add_internal_call("VireoEngineTests.Native::MultiplyQuaternions", reinterpret_cast<const void*>(&Native_MultiplyQuaternions));
        mono_add_internal_call("VireoEngineTests.Native::MultiplyMatrices", reinterpret_cast<const void*>(&Native_MultiplyMatrices));
        mono_add_internal_call("VireoEngineTests.Native::InvertMatrix", reinterpret_cast<const void*>(&Native_InvertMatrix));
        mono_add_internal_call("VireoEngineTests.Native::CheckValueTypeLayouts", reinterpret_cast<const void*>(&Native_CheckValueTypeLayouts));
        mono_add_internal_call("VireoEngineTests.Native::DrawTextureArgumentsLayoutMatches", reinterpret_cast<const void*>(&Native_DrawTextureArgumentsLayoutMatches));
        mono_add_internal_call("VireoEngineTests.Native::NativeCurveEvaluation", reinterpret_cast<const void*>(&Native_NativeCurveEvaluation));
        mono_add_internal_call("VireoEngineTests.Native::NativeRaycasts", reinterpret_cast<const void*>(&Native_NativeRaycasts));
        mono_add_internal_call("VireoEngineTests.Native::SetPhysicsScene", reinterpret_cast<const void*>(&Native_SetPhysicsScene));
        mono_add_internal_call("VireoEngineTests.Native::SetRandomState", reinterpret_cast<const void*>(&Native_SetRandomState));
        mono_add_internal_call("VireoEngineTests.Native::GetRandomStateW", reinterpret_cast<const void*>(&Native_GetRandomStateW));
        mono_add_internal_call("VireoEngineTests.Native::BeginLogCapture", reinterpret_cast<const void*>(&Native_BeginLogCapture));
        mono_add_internal_call("VireoEngineTests.Native::TakeLog", reinterpret_cast<const void*>(&Native_TakeLog));
        mono_add_internal_call("VireoEngineTests.Native::TakeConsole", reinterpret_cast<const void*>(&Native_TakeConsole));
        mono_add_internal_call("VireoEngineTests.Native::CreateGameObject", reinterpret_cast<const void*>(&Native_CreateGameObject));
        mono_add_internal_call("VireoEngineTests.Native::CreateSecondReference", reinterpret_cast<const void*>(&Native_CreateSecondReference));
        mono_add_internal_call("VireoEngineTests.Native::CreateUnboundObject", reinterpret_cast<const void*>(&Native_CreateUnboundObject));
        mono_add_internal_call("VireoEngineTests.Native::CreateReferenceWithID", reinterpret_cast<const void*>(&Native_CreateReferenceWithID));
    }

    // The runtime and NUnit keep settings below the home folder: the tests get a fresh one.
    std::filesystem::path MakeTemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "VireoManagedTests.XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr)
            return std::filesystem::path();
        const std::filesystem::path home(pattern);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        return home;
    }

    std::string Attribute(const std::string& tag, const char* name)
    {
        const std::string key = std::string(" ") + name + "=\"";
        const size_t start = tag.find(key);
        if (start == std::string::npos)
            return std::string();
        const size_t value = start + key.size();
        return tag.substr(value, tag.find('"', value) - value);
    }

    // Counts the executed test cases of an NUnit result file.
    bool CountResults(const std::string& path, int& passed, int& failed)
    {
        std::ifstream file(path);
        if (!file)
            return false;
        std::stringstream text;
        text << file.rdbuf();
        const std::string xml = text.str();
        for (size_t at = xml.find("<test-case "); at != std::string::npos; at = xml.find("<test-case ", at + 1))
        {
            const std::string tag = xml.substr(at, xml.find('>', at) - at);
            if (Attribute(tag, "executed") != "True")
                continue;
            if (Attribute(tag, "success") == "True")
                ++passed;
            else
                ++failed;
        }
        return true;
    }

    int RunNUnit(const std::string& runner, const std::vector<std::string>& arguments)
    {
        MonoDomain* domain = ToMono(GetScriptingRootDomain());
        MonoAssembly* assembly = mono_domain_assembly_open(domain, runner.c_str());
        MonoClass* klass = assembly != nullptr ? mono_class_from_name(mono_assembly_get_image(assembly), "NUnit.ConsoleRunner", "Runner") : nullptr;
        MonoMethod* main = klass != nullptr ? mono_class_get_method_from_name(klass, "Main", 1) : nullptr;
        if (main == nullptr)
        {
            std::fprintf(stderr, "The NUnit console runner could not be loaded from %s\n", runner.c_str());
            return -1;
        }
        MonoArray* args = mono_array_new(domain, mono_get_string_class(), arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i)
            mono_array_setref(args, i, mono_string_new(domain, arguments[i].c_str()));
        void* parameters[1] = {args};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(main, nullptr, parameters, &exception);
        if (exception != nullptr)
        {
            MonoObject* inner = nullptr;
            MonoString* text = mono_object_to_string(exception, &inner);
            std::fprintf(stderr, "NUnit failed: %s\n", text != nullptr ? ScriptingStringToStdString(ToScripting(text)).c_str() : "");
            return -1;
        }
        return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
    }
}

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s <data folder> <nunit-console-runner.dll> <tests.dll> <result.xml> [NUnit options]\n", argv[0]);
        return 2;
    }
    const std::string dataFolder = argv[1];
    const std::string runner = argv[2];
    const std::string tests = argv[3];
    const std::string resultPath = argv[4];

    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    const std::filesystem::path home = MakeTemporaryHome();

    RegisterScriptingClasses();
    RegisterAllClasses();
    Object::RunClassRegistration();
    GameObject::InitializeClass();
    InitializeBehaviourManagers();
    if (GetMessageTablePtr() == nullptr)
    {
        // The class initialisers register the engine's message handlers (a camera hears its
        // transform move, a collider its layer change) between the table's creation and its
        // initialisation, as the player's start-up does.
        MessageTable::Create();
        Object::RunClassInitializers();
        GetMessageTable().Initialize();
    }
    InitManagerTableClassIDs();

    SetBaseFolder(dataFolder);
    static MonoScriptingBackend scriptingBackend(&registerStrippedInternalCalls);
    InstallScriptingBackend(&scriptingBackend);
    // Through the backend, as the player starts it: the script components come with it.
    if (!scriptingBackend.StartManagedRuntime({dataFolder + "/Managed"}, dataFolder + "/Managed"))
    {
        std::printf("   mono intialization failed\n");
        return 1;
    }
    // The console runner reads the domain's configuration; an empty one serves.
    const std::string config = (home / "ManagedTests.config").string();
    std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration>\n</configuration>\n";
    mono_domain_set_config(ToMono(GetScriptingRootDomain()),
                           (std::filesystem::path(tests).parent_path().string() + "/").c_str(), config.c_str());
    RegisterTestInternalCalls();
    InstallInputAndTime();
    InstallTestDisplays();
    InstallQualitySettings();
    // After the test displays: the GUI's recording keyboard joins the shell services they set.
    RegisterGUIPassTestInternalCalls();

    MonoManager* manager = static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID_MonoManager, 0, kMemManager, kCreateObjectDefault));
    manager->GetAssemblyNames().push_back("VireoEngine.dll");
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    InstallMonoBehaviourCalls();

    int passed = 0;
    int failed = 0;
    int status = -1;
    if (manager->GetEngineImage() != nullptr)
    {
        std::remove(resultPath.c_str());
        std::vector<std::string> arguments = {tests, "-domain:None", "-process:Single", "-nothread", "-nologo", "-noshadow", "-xml:" + resultPath};
        // Further options, such as "-run:" for the explicit benchmark fixtures.
        for (int i = 5; i < argc; ++i)
            arguments.push_back(argv[i]);
        status = RunNUnit(runner, arguments);
        if (!CountResults(resultPath, passed, failed))
            std::fprintf(stderr, "No NUnit result at %s\n", resultPath.c_str());
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    // NUnit leaves runtime threads behind; the process ends without waiting for them.
    std::_Exit(status == 0 && failed == 0 && passed > 0 ? 0 : 1);
}
