// The coroutine bodies of the tween engine, the widget kit and the screens, played in the
// headless shell on a fixed clock of 0.02 s a frame. A probe in the first scene starts them
// and writes one line a frame after the frame's coroutines have run (late update).
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    const char* const kCoroutineProbe = R"cs(using VireoEngine;

public class StartCounter : MonoBehaviour
{
    public int starts;

    void OnTweenStart()
    {
        ++starts;
    }
}

public class CoroutineProbe : MonoBehaviour
{
    int frame;
    PanelFader zero, paused;
    GameObject plain, delayed, doomed;

    static PanelFader Fader(string name)
    {
        GameObject go = new GameObject(name);
        go.AddComponent<UIWidgetPanel>();
        return go.AddComponent<PanelFader>();
    }

    static GameObject Tweened(string name, float delay)
    {
        GameObject go = new GameObject(name);
        go.AddComponent<StartCounter>();
        TweenEngine.PositionTo(go, TweenEngine.Hash("location", Vector3.one, "duration", 1f, "startdelay", delay, "startmessage", "OnTweenStart"));
        return go;
    }

    static string Tween(GameObject go)
    {
        TweenEngine tween = go.GetComponent<TweenEngine>();
        return go.GetComponent<StartCounter>().starts + "," + (tween != null && tween.isRunning);
    }

    void Update()
    {
        if (frame == 2)
        {
            zero = Fader("Zero");
            zero.Fade(false, 0f);
            plain = Tweened("Plain", 0f);
            delayed = Tweened("Delayed", 0.4f);
        }
        if (frame == 12)
            TweenEngine.PauseOn(delayed);
        if (frame == 20)
            TweenEngine.ResumeOn(delayed);
        if (frame == 100)
        {
            Time.timeScale = 0f;
            paused = Fader("Paused");
            paused.Fade(false, 0.1f);
            doomed = new GameObject("Doomed");
            UpdateManager.ScheduleDestroy(doomed, 0.1f);
        }
    }

    void LateUpdate()
    {
        string text = "";
        if (zero != null)
            text += " zero " + zero.fadingIn + "," + zero.fadingOut;
        if (plain != null)
            text += " plain " + Tween(plain) + " delayed " + Tween(delayed);
        if (paused != null)
            text += " paused " + paused.fadingIn + "," + paused.fadingOut + " doomed " + (doomed != null) + " scale " + Time.timeScale;
        Debug.Log("probe " + frame + text);
        ++frame;
    }
}
)cs";

    std::string State(const std::vector<std::string>& states, size_t frame)
    {
        return frame < states.size() ? states[frame] : "(no frame)";
    }

    // Frame 2: a screen fades in with delay 0, a tween starts with delay 0 and a second with
    // 0.4 s (20 frames), paused at frame 12 and enabled at frame 20. Frame 100, at time scale 0:
    // a screen fades in after 0.1 s and the kit's update manager destroys an object after 0.1 s.
    TEST(CoroutinesRun, DelaysRunAsTimedAndTheInterfaceWaitsInRealTime)
    {
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/CoroutineProbe.cs", kCoroutineProbe}},
                               {R"({"name": "Probe", "components": [{"script": "CoroutineProbe"}]})"});
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        towers_test::Play(copy, 125, {"--fixed-step", "0.02"}, "home", {{"SDL_AUDIODRIVER", "dummy"}}, output);
        const std::vector<std::string> states = towers_test::States(output);
        // Delay 0: the screen waits one pass with both flags clear; the tween starts at once.
        EXPECT_EQ("zero False,False plain 1,True delayed 0,False", State(states, 2)) << output;
        EXPECT_EQ("zero True,False plain 1,True delayed 0,False", State(states, 3)) << output;
        // Paused after 0.2 s of its delay, enabled 0.16 s later: it waits the remaining 0.2 s
        // again and starts once.
        EXPECT_EQ("zero True,False plain 1,True delayed 0,False", State(states, 29)) << output;
        EXPECT_EQ("zero True,False plain 1,True delayed 1,True", State(states, 30)) << output;
        EXPECT_EQ("zero False,False plain 1,False delayed 1,True", State(states, 60)) << output;
        // Time scale 0: the delay counts in real time; the update manager keeps running.
        EXPECT_EQ("zero False,False plain 1,False delayed 1,False paused False,False doomed True scale 0", State(states, 104)) << output;
        EXPECT_EQ("zero False,False plain 1,False delayed 1,False paused True,False doomed True scale 0", State(states, 105)) << output;
        EXPECT_EQ("zero False,False plain 1,False delayed 1,False paused True,False doomed False scale 0", State(states, 120)) << output;
    }
}
