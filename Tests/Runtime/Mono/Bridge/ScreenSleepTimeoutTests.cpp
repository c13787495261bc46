// Screen.sleepTimeout from a script reaches SDL's screen saver through the application's run
// loop, on SDL's offscreen driver: the turn after a script sets -1 the screen saver is off, and
// any other value turns it on again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

namespace
{
    void SetSleepTimeout(int seconds)
    {
        ScriptingInvocation call("VireoTests", "ScreenScriptCalls", "SetSleepTimeout");
        call.arguments.AddInt(seconds);
        call.Call();
    }

    class Delegate : public UIApplicationDelegate
    {
    public:
        bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override { return true; }
    };
}

TEST(ScreenSleepTimeout, NeverSleepTurnsSDLsScreenSaverOffAndAnyOtherValueOnAgain)
{
    EnsureSharedScriptModel();
    SharedMonoManager();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Delegate delegate;
    UIApplication* app = UIApplication::Create(&delegate);
    ASSERT_TRUE(app->Launch(UIApplicationLaunchOptions()));
    // SDL starts its video with the screen saver off; the idle timer runs by default.
    const bool atLaunch = SDL_IsScreenSaverEnabled() == SDL_TRUE;

    const int timeouts[] = {-1, 30, -1, 0, -2};
    std::vector<std::string> seen;
    size_t step = 0;
    std::function<void()> turn = [&]() {
        if (step > 0)
            seen.push_back(std::to_string(timeouts[step - 1]) + (SDL_IsScreenSaverEnabled() ? " on" : " off"));
        if (step == sizeof(timeouts) / sizeof(timeouts[0]))
        {
            app->Terminate();
            return;
        }
        SetSleepTimeout(timeouts[step++]);
        RunLoop::Main().PerformOnNextTurn(turn);
    };
    RunLoop::Main().PerformOnNextTurn(turn);
    app->Run();
    UIApplication::Destroy();

    EXPECT_TRUE(atLaunch);
    EXPECT_EQ((std::vector<std::string>{"-1 off", "30 on", "-1 off", "0 on", "-2 on"}), seen);
}
