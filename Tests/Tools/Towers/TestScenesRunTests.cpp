// The Towers dev scenes played in the headless shell: a probe in the first scene loads one dev
// scene by name (TEST_SCENE) and reports what its scripts did, one state line a frame. Most
// runs call the operations the scripts' keys call; the key runs inject the keys (B, P, S, L,
// the arrows) through the shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    const char* const kScenesProbe = R"cs(using System;
using System.Collections.Generic;
using System.Globalization;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

public class ScenesProbe : Probe
{
    string mode;
    string note = "";
    int loaded = -1;
    List<string> flicker = new List<string>();
    List<float> sweep = new List<float>();
    Transform reference;

    static string F(float value)
    {
        return value.ToString("0.###", CultureInfo.InvariantCulture);
    }

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        mode = Environment.GetEnvironmentVariable("TEST_SCENE") ?? "";
    }

    protected override void Act(int frame)
    {
        note = "";
        if (frame == 0)
        {
            if (mode == "SaveTests-restoring")
                LevelSerializer.IsRestoring = true;
            Application.LoadLevel(mode.Split('-')[0]);
            return;
        }
        if (loaded < 0)
        {
            if (GameObject.Find("Main Camera") == null || GameObject.Find("Ground") != null)
                return;
            loaded = frame;
        }
        int at = frame - loaded;
        if (mode.EndsWith("-keys"))
            Keys();
        else if (mode == "SceneScripts")
            Scripts(at);
        else if (mode == "LevelLoader")
            note = at + " loader " + (GameObject.Find("Persistent Loader") != null) + " puff " + (GameObject.Find("Puff") != null);
        else if (mode == "Showcase")
            Showcase(at);
        else if (mode == "Showcase-sliders")
            Sliders(at);
        else if (mode == "PauseMenus")
            Pause(at);
        else if (mode == "PauseMenus-window")
            Window(at);
        else if (mode == "SaveTests-menus")
            Menus(at);
        else if (mode.StartsWith("SaveTests"))
            Save(at);
    }

    // What the scene's key scripts change, each frame; the keys come from the shell.
    void Keys()
    {
        if (mode == "SceneScripts-keys")
            note = "vz " + F(GameObject.Find("Pushed").GetComponent<Rigidbody>().velocity.z);
        else if (mode == "PauseMenus-keys")
            note = "scale " + F(Time.timeScale) + " paused " + GameObject.Find("Pause Menu").GetComponent<PauseSaveMenu>().paused + " " +
                   GameObject.Find("Pause Menu Binary").GetComponent<PauseSaveMenuBinary>().paused + " target " +
                   GameObject.Find("Paused Marker").GetComponent<PooledMarker>().enabled;
        else if (mode == "Showcase-keys")
            note = "model " + GameObject.Find("Showcase").GetComponent<ModelShowcase>().modelIndex;
        else if (mode == "SaveTests-keys")
        {
            ObjectSaveKeys keys = GameObject.Find("Keys").GetComponent<ObjectSaveKeys>();
            Transform tree = keys.target.transform;
            bool saved = !string.IsNullOrEmpty(keys.savedData);
            // Moved once the state is kept, so that L has something to put back.
            if (saved && reference == null)
            {
                reference = tree;
                tree.position += new Vector3(3f, 0f, 0f);
            }
            note = "saved " + saved + " x " + F(GameObject.Find("Saved Tree").transform.position.x);
        }
    }

    void Scripts(int at)
    {
        Light light = GameObject.Find("Flicker").GetComponent<Light>();
        if (at >= 1 && at <= 6)
            flicker.Add(light.enabled ? "on" : "off");
        if (at == 0)
            note = "first lifetime0 " + (GameObject.Find("Lifetime Zero") != null);
        else if (at == 1)
        {
            note = "lifetime0 " + (GameObject.Find("Lifetime Zero") != null) + " lifetime1 " + (GameObject.Find("Lifetime One") != null);
            GameObject puff = GameObject.Find("Puff");
            SortedDictionary<string, int> cells = new SortedDictionary<string, int>();
            bool inside = true, square = true;
            for (int i = 0; i < 400; ++i)
            {
                puff.SetActive(false);
                puff.SetActive(true);
                Vector2[] uv = puff.GetComponent<MeshFilter>().mesh.uv;
                foreach (Vector2 c in uv)
                    inside &= c.x >= 0f && c.x <= 1f && c.y >= 0f && c.y <= 1f;
                square &= uv[0].x == uv[1].x && uv[2].x - uv[0].x == 0.25f && uv[1].y - uv[0].y == 0.5f && uv[3].x == uv[2].x && uv[3].y == uv[1].y;
                string cell = F(uv[0].x) + "," + F(uv[0].y);
                cells[cell] = cells.ContainsKey(cell) ? cells[cell] + 1 : 1;
            }
            note += " cells " + string.Join(" ", new List<string>(cells.Keys).ToArray()) + " inside " + inside + " corners " + square;
        }
        else if (at == 2)
        {
            PrefabRingPool pool = GameObject.Find("Ring Pool").GetComponent<PrefabRingPool>();
            GameObject prefab = pool.prefabs[0];
            List<GameObject> handed = new List<GameObject>();
            for (int i = 0; i < 4; ++i)
                handed.Add(PrefabRingPool.Get(prefab, i < 2));
            List<string> order = new List<string>();
            foreach (GameObject got in handed)
                order.Add(handed.IndexOf(got).ToString());
            int marked = 0;
            foreach (PooledMarker marker in Object.FindObjectsOfType(typeof(PooledMarker)))
                marked += marker.pooled ? 1 : 0;
            GameObject stranger = new GameObject("Stranger");
            note = "ring ready " + PrefabRingPool.IsReady() + " order " + string.Join(",", order.ToArray()) + " active " + handed[0].activeSelf +
                   handed[1].activeSelf + handed[2].activeSelf + " unknown " + (PrefabRingPool.Get(stranger, true) == null) +
                   " second " + (PrefabRingPool.Get(pool.prefabs[1], false) != PrefabRingPool.Get(pool.prefabs[1], false));
        }
        else if (at == 3)
        {
            Rigidbody pushed = GameObject.Find("Pushed").GetComponent<Rigidbody>();
            Rigidbody before = GameObject.Find("Kicked Before").GetComponent<Rigidbody>();
            float spin = pushed.angularVelocity.magnitude;
            note = "kick " + GameObject.Find("Pushed").GetComponent<KickOnce>().kicked + " spun " + (spin > 0f && spin <= 10.001f) +
                   " kicked-before spin " + F(before.angularVelocity.magnitude);
        }
        else if (at == 7)
            note = "flicker " + string.Join(",", flicker.ToArray());
        else if (at == 60)
            note = "lifetime1 " + (GameObject.Find("Lifetime One") != null);
    }

    void Showcase(int at)
    {
        ModelShowcase showcase = GameObject.Find("Showcase").GetComponent<ModelShowcase>();
        float x0 = showcase.transform.position.x;
        foreach (Object o in Object.FindObjectsOfType(typeof(GameObject)))
        {
            GameObject go = (GameObject)o;
            if (go.name == "MobRunner(Clone)" && go.GetComponent<EmptyScriptC>() == null)
            {
                go.AddComponent<EmptyScriptC>();
                sweep.Add(go.transform.position.x - x0);
            }
        }
        if (at == 0)
        {
            int count = showcase.models.Length;
            List<string> steps = new List<string>();
            showcase.modelIndex = count - 1;
            showcase.NextModel();
            steps.Add(showcase.modelIndex + ":" + showcase.themeName);
            showcase.PreviousModel();
            steps.Add(showcase.modelIndex + ":" + showcase.themeName + ":" + showcase.previewA.GetComponent<Renderer>().enabled + showcase.previewB.GetComponent<Renderer>().enabled +
                      showcase.decor.activeSelf);
            showcase.NextModel();
            steps.Add(showcase.modelIndex + ":" + showcase.themeName + ":" + showcase.previewA.GetComponent<Renderer>().enabled + showcase.previewB.GetComponent<Renderer>().enabled +
                      showcase.decor.activeSelf + ":" + showcase.GetComponent<Renderer>().sharedMaterial.name);
            showcase.themeName = "Meadow";
            showcase.ApplyTheme();
            steps.Add(showcase.GetComponent<Renderer>().sharedMaterial.name + "/" + showcase.decor.transform.GetChild(1).GetComponent<Renderer>().sharedMaterial.name);
            showcase.NextTheme();
            showcase.NextTheme();
            showcase.NextTheme();
            steps.Add(showcase.themeName);
            showcase.NextTheme();
            steps.Add(showcase.themeName);
            showcase.PreviousTheme();
            steps.Add(showcase.themeName);
            showcase.themeName = "Nowhere";
            showcase.NextTheme();
            steps.Add(showcase.themeName);
            showcase.modelIndex = 0;
            note = "steps " + string.Join(" ", steps.ToArray()) + " angle " + F(ModelShowcase.ShownAngle(300f)) + " " + F(ModelShowcase.StoredAngle(120f)) +
                   " " + F(ModelShowcase.ShownAngle(45f)) + " culture " + CultureInfo.CurrentCulture.Name;
        }
        else if (at == 40)
        {
            List<string> xs = new List<string>();
            foreach (float x in sweep)
                xs.Add(F(x));
            note = "sweep " + string.Join(" ", xs.ToArray());
            showcase.spawnIntervalText = "no number";
        }
        else if (at == 100)
            note = "after stop " + sweep.Count;
    }

    void Sliders(int at)
    {
        ModelShowcase showcase = GameObject.Find("Showcase").GetComponent<ModelShowcase>();
        showcase.orbitCamera = false;
        if (at == 2)
            Application.CaptureScreenshot("sliders.png");
        if (at == 2 || at == 20 || at == 40)
            note = "x" + at + " " + F(showcase.previewA.transform.localEulerAngles.x) + " turning " + showcase.turnPreview;
        if (at == 20)
            showcase.turnPreview = false;
    }

    void Pause(int at)
    {
        if (at == 0)
        {
            reference = GameObject.Find("Spawn Reference").transform;
            reference.position = new Vector3(1000f, 0f, 0f);
            reference.rotation = Quaternion.AngleAxis(90f, Vector3.up);
            Time.timeScale = 0f;
            note = "start target " + GameObject.Find("Paused Marker").GetComponent<PooledMarker>().enabled + " menu paused " +
                   GameObject.Find("Pause Menu").GetComponent<PauseSaveMenu>().paused;
        }
        else if (at == 200)
        {
            note = "scale0 spawned " + RandomSpawner.Spawned;
            Time.timeScale = 1f;
            LevelSerializer.IsRestoring = true;
        }
        else if (at == 400)
        {
            note = "restoring spawned " + RandomSpawner.Spawned;
            LevelSerializer.IsRestoring = false;
        }
        else if (at == 1400)
        {
            int copies = 0, outside = 0;
            foreach (Object o in Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject go = (GameObject)o;
                if (go.name != "Decoration(Clone)")
                    continue;
                ++copies;
                Vector3 p = go.transform.position;
                if (p.x < 2f || p.x > 10f || p.y != 8f || p.z < -4f || p.z > 4f)
                    ++outside;
            }
            note = "running spawned-some " + (RandomSpawner.Spawned > 3) + " copies-some " + (copies > 0) + " outside " + outside;
            Application.Quit();
        }
    }

    void Window(int at)
    {
        PauseSaveMenu menu = GameObject.Find("Pause Menu").GetComponent<PauseSaveMenu>();
        if (at == 1)
        {
            menu.paused = true;
            GameObject.Find("Pause Menu Binary").SetActive(false);
            GameObject.Find("Spawner").SetActive(false);
        }
        else if (at == 3)
        {
            Application.CaptureScreenshot("empty.png");
            note = "games " + (JSONLevelSerializer.SavedGames.ContainsKey(JSONLevelSerializer.PlayerName) ? JSONLevelSerializer.SavedGames[JSONLevelSerializer.PlayerName].Count : 0);
        }
        else if (at == 4)
            JSONLevelSerializer.SaveGame("Probe game");
        else if (at == 6)
        {
            Application.CaptureScreenshot("one.png");
            note = "games " + JSONLevelSerializer.SavedGames[JSONLevelSerializer.PlayerName].Count;
        }
    }

    void Menus(int at)
    {
        GameObject menus = GameObject.Find("Menus");
        if (at == 1)
        {
            menus.GetComponent<LevelSaveTestMenu>().enabled = false;
            menus.GetComponent<SaveGameTimingMenu>().enabled = false;
        }
        else if (at == 3)
            Application.CaptureScreenshot("file-with.png");
        else if (at == 28)
        {
            note = "tapped target " + (menus.GetComponent<SaveFileTestMenu>().target != null) + " file " +
                   System.IO.File.Exists(Application.persistentDataPath + "/TreeTest.json");
            Application.CaptureScreenshot("file-without.png");
        }
        else if (at == 60)
        {
            GameObject target = menus.GetComponent<SaveFileTestMenu>().target;
            note = "loaded target " + (target != null ? target.name : "none");
            menus.GetComponent<SaveFileTestMenu>().enabled = false;
            menus.GetComponent<SaveGameTimingMenu>().enabled = true;
        }
        else if (at == 62)
        {
            note = "players " + LevelSerializer.SavedGameTable.Count;
            Application.CaptureScreenshot("timing-empty.png");
        }
        else if (at == 63)
        {
            LevelSerializer.CurrentPlayer = "Probe";
            LevelSerializer.SaveNamed("Probe game");
        }
        else if (at == 65)
        {
            note = "players " + LevelSerializer.SavedGameTable.Count;
            Application.CaptureScreenshot("timing-one.png");
        }
    }

    void Save(int at)
    {
        if (at == 0)
            note = "start";
        else if (at == 2)
        {
            GameObject remover = GameObject.Find("Remover");
            StaticRandomValue first = GameObject.Find("Static Value").GetComponent<StaticRandomValue>();
            StaticRandomValue second = GameObject.Find("Static Value 2").GetComponent<StaticRandomValue>();
            bool firstTaken = first.initialised && first.instanceNumber >= 0 && first.instanceNumber <= 99999;
            note = "named " + (GameObject.Find("Named") != null) + " marker " + (remover.GetComponent<EmptyScriptA>() != null) + " asset " +
                   (GameObject.Find("Asset Holder").GetComponent<RandomValueAssetHolder>().asset != null) + " static " +
                   (StaticRandomValue.Value >= 10 && StaticRandomValue.Value <= 199) + " once " + (firstTaken ^ (second.initialised && second.instanceNumber != 0)) +
                   " second-default " + (!second.initialised && second.instanceNumber == 0 || !first.initialised && first.instanceNumber == 0) +
                   " self " + (GameObject.Find("Self Saver") != null);
            LevelSerializer.IsRestoring = false;
        }
        else if (at == 70)
        {
            NestedWaitTest nested = GameObject.Find("Nested Wait").GetComponent<NestedWaitTest>();
            note = "outer " + nested.outerDone + " second " + nested.secondDone;
        }
        else if (at == 560)
        {
            NestedWaitTest nested = GameObject.Find("Nested Wait").GetComponent<NestedWaitTest>();
            note = "outer " + nested.outerDone + " second " + nested.secondDone;
        }
        if (at == 680)
            Application.Quit();
    }

    protected override string State()
    {
        return note;
    }
}
)cs";

    class TestScenesRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/ScenesProbe.cs", kScenesProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "ScenesProbe"}]})"});
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        static std::string Run(const std::string& scene, int frames, const std::string& home, const char* locale = "C.UTF-8")
        {
            std::string output;
            const int status = towers_test::Play(*s_Copy, frames, {"--fixed-step", "0.02"}, home,
                                                 {{"TEST_SCENE", scene.c_str()}, {"LANG", locale}, {"LC_ALL", locale}}, output);
            return output + "\nstatus " + std::to_string(status);
        }

        // The first state that starts with the text.
        static std::string Find(const std::vector<std::string>& states, const std::string& start)
        {
            for (const std::string& state : states)
                if (state.compare(0, start.size(), start) == 0)
                    return state;
            return "(no state " + start + ")";
        }

        static ProjectCopy* s_Copy;
    };

    ProjectCopy* TestScenesRun::s_Copy = nullptr;

    TEST_F(TestScenesRun, TheSmallSceneScriptsDoWhatTheirRulesSay)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string output = Run("SceneScripts", 70, "home-scripts");
        const std::vector<std::string> states = towers_test::States(output);
        // A lifetime of 0 ends at its first frame with time, not before it.
        EXPECT_EQ("first lifetime0 True", Find(states, "first ")) << output;
        // The 4 x 2 sheet: the eight cells, each a quarter wide and a half high, inside [0, 1].
        EXPECT_EQ("lifetime0 False lifetime1 True cells 0,0 0,0.5 0.25,0 0.25,0.5 0.5,0 0.5,0.5 0.75,0 0.75,0.5 inside True corners True",
                  Find(states, "lifetime0 "))
            << output;
        // Strict rotation, whether or not a copy is in use; an unknown prefab is an error and null.
        EXPECT_EQ("ring ready True order 0,1,2,0 active TrueTrueFalse unknown True second True", Find(states, "ring ")) << output;
        EXPECT_EQ(1, towers_test::CountLines(output, "PrefabRingPool: the prefab Stranger (")) << output;
        // One kick; an object whose flag came set (as from a save) is not kicked again.
        EXPECT_EQ("kick True spun True kicked-before spin 0", Find(states, "kick ")) << output;
        // Interval 0: a toggle every frame once it has started.
        const std::string flicker = Find(states, "flicker ");
        EXPECT_TRUE(flicker == "flicker on,off,on,off,on,off" || flicker == "flicker off,on,off,on,off,on") << flicker;
        EXPECT_EQ("lifetime1 False", Find(states, "lifetime1 ")) << output;
        // The tween-kit demo's endless tweens run; the second one's start callback once.
        EXPECT_EQ(1, towers_test::CountLines(output, "TweenKitDemo: the second tween started")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }

    // The loader survives the load it starts 0.3 s (15 frames) after its start.
    TEST_F(TestScenesRun, ThePersistentLoaderSurvivesTheLevelItLoads)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string output = Run("LevelLoader", 40, "home-loader");
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ("0 loader True puff False", Find(states, "0 loader")) << output;
        bool arrived = false;
        for (const std::string& state : states)
            arrived |= state.find("loader True puff True") != std::string::npos;
        EXPECT_TRUE(arrived) << output;
    }

    // In a German locale: the sweep's first copies at -5 then +5, 0.5 s apart (the interval
    // text read in the invariant culture); the steps wrap; a text that is no number stops the
    // spawner.
    TEST_F(TestScenesRun, TheShowcaseSweepsStepsThemesAndStopsOnABadInterval)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string output = Run("Showcase", 110, "home-showcase", "de_DE.UTF-8");
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ("steps 0:Night 3:Night:FalseFalseFalse 0:Night:TrueFalseFalse:GroundNight GroundMeadow/DecorMeadow Night Meadow Night Meadow "
                  "angle 120 300 45 culture de-DE",
                  Find(states, "steps ")) << output;
        EXPECT_EQ("sweep -5 5", Find(states, "sweep ")) << output;
        EXPECT_EQ("after stop 3", Find(states, "after stop")) << output;
        EXPECT_LE(1, towers_test::CountLines(output, "FormatException")) << output;
    }

    // Time scale 0 and a restore hold the spawner; running, its copies sit on the reference's
    // axes measured from the origin, not from the reference's position.
    TEST_F(TestScenesRun, TheRandomSpawnerHoldsWhilePausedOrRestoringAndIgnoresTheReferencePosition)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string output = Run("PauseMenus", 1500, "home-pause");
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ("start target False menu paused False", Find(states, "start target")) << output;
        EXPECT_EQ("scale0 spawned 0", Find(states, "scale0 ")) << output;
        EXPECT_EQ("restoring spawned 0", Find(states, "restoring ")) << output;
        EXPECT_EQ("running spawned-some True copies-some True outside 0", Find(states, "running ")) << output;
    }

    // The paused window's buttons, counted down its left edge: a button's frame is a light
    // line a few pixels inside the window's own edge; one band of such rows a button.
    int ButtonBands(const vireo_test::ScreenshotImage& image)
    {
        const int left = image.width / 2 - 200, top = image.height / 2 - 300;
        int bands = 0;
        bool inside = false;
        for (int y = top + 2; y < top + 598; ++y)
        {
            const unsigned char* frame = image.At(left + 4, image.height - 1 - y);
            const unsigned char* window = image.At(left + 1, image.height - 1 - y);
            const bool line = std::abs(frame[0] - window[0]) + std::abs(frame[1] - window[1]) + std::abs(frame[2] - window[2]) > 40;
            if (line && !inside)
                ++bands;
            inside = line;
        }
        return bands;
    }

    // The paused window: the save button alone while the current player has no saved game;
    // a button for the game once it is saved.
    TEST_F(TestScenesRun, ThePauseWindowShowsOnlyTheSaveButtonUntilAGameIsSaved)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        towers_test::Play(*s_Copy, 12, {"--fixed-step", "0.02", "--render", "1"}, "home-window",
                          {{"TEST_SCENE", "PauseMenus-window"}, {"LANG", "C.UTF-8"}}, output);
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ("games 0", Find(states, "games 0")) << output;
        EXPECT_EQ("games 1", Find(states, "games 1")) << output;
        const std::string documents = towers_test::Documents(*s_Copy, "home-window");
        vireo_test::ScreenshotImage empty, one;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/empty.png", empty)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/one.png", one)) << output;
        EXPECT_EQ(1, ButtonBands(empty));
        EXPECT_EQ(2, ButtonBands(one));
    }

    // Buttons down the screen's left edge: the frame's left line against the far right
    // background, one band of rows a button. Taps are in view points, half the pixels.
    int LeftButtons(const vireo_test::ScreenshotImage& image)
    {
        int bands = 0;
        bool inside = false;
        for (int y = 0; y < image.height / 3; ++y)
        {
            const unsigned char* frame = image.At(1, image.height - 1 - y);
            const unsigned char* back = image.At(image.width - 10, image.height - 1 - y);
            const bool line = std::abs(frame[0] - back[0]) + std::abs(frame[1] - back[1]) + std::abs(frame[2] - back[2]) > 40;
            if (line && !inside)
                ++bands;
            inside = line;
        }
        return bands;
    }

    // The file menu's first place holds the JSON save while the target exists (a tap saves and
    // removes it) and the JSON load once it is gone (a tap loads it back); the timing menu lists
    // nothing until a player has a saved game.
    TEST_F(TestScenesRun, SaveMenusShowOneButtonOfEachPairAndTheListOnlyWithSavedGames)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        towers_test::Play(*s_Copy, 70, {"--fixed-step", "0.02", "--render", "1", "--tap-at", "10", "50", "6", "--tap-again-at", "40"},
                          "home-menus", {{"TEST_SCENE", "SaveTests-menus"}, {"LANG", "C.UTF-8"}}, output);
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ("tapped target False file True", Find(states, "tapped ")) << output;
        EXPECT_EQ("loaded target Saved Tree", Find(states, "loaded ")) << output;
        EXPECT_EQ("players 0", Find(states, "players 0")) << output;
        EXPECT_EQ("players 1", Find(states, "players 1")) << output;
        const std::string documents = towers_test::Documents(*s_Copy, "home-menus");
        vireo_test::ScreenshotImage with, without, empty, one;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/file-with.png", with)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/file-without.png", without)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/timing-empty.png", empty)) << output;
        ASSERT_TRUE(vireo_test::ReadPNG(documents + "/timing-one.png", one)) << output;
        // Two of the four object buttons and the four level buttons.
        EXPECT_EQ(6, LeftButtons(with));
        EXPECT_EQ(6, LeftButtons(without));
        // The save alone; then the resume point the save left, and the saved game.
        EXPECT_EQ(1, LeftButtons(empty));
        EXPECT_EQ(3, LeftButtons(one));
    }

    // While the preview turns, the angle sliders are drawn but a tap on the x slider changes
    // nothing; once it stops, the same tap sets x, stored past 180 as the slider shows it.
    TEST_F(TestScenesRun, TheShowcaseSlidersAreInertWhileThePreviewTurns)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        // The x slider's right end, in view points (half the pixels).
        towers_test::Play(*s_Copy, 50, {"--fixed-step", "0.02", "--render", "1", "--tap-at", "10", "125", "445", "--tap-again-at", "30"},
                          "home-sliders", {{"TEST_SCENE", "Showcase-sliders"}, {"LANG", "C.UTF-8"}}, output);
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ("x2 0 turning True", Find(states, "x2 ")) << output;
        EXPECT_EQ("x20 0 turning True", Find(states, "x20 ")) << output;
        const std::string after = Find(states, "x40 ");
        ASSERT_EQ(0u, after.find("x40 ")) << output;
        const float x = std::stof(after.substr(4, after.find(' ', 4) - 4));
        // Shown between 91 and 179, so stored between 271 and 359.
        EXPECT_GT(x, 271.0f) << after;
        EXPECT_LT(x, 359.5f) << after;
        EXPECT_NE(std::string::npos, after.find("turning False")) << after;
    }

    struct SaveCase
    {
        const char* scene;
        const char* setUp;
        const char* nestedAfterOneSecond;
        const char* nestedAfterElevenSeconds;
        int reloads;  // the set-up places no self-saving copy while a level is restored
    };

    class TestScenesSave : public TestScenesRun, public ::testing::WithParamInterface<SaveCase>
    {
    };

    // Restoring: the name, the marker, the asset holder and the nested waits are left alone
    // (the outer wait ends after 1 s, the second after 10 s). The static value is drawn once and
    // only the first instance numbers itself. The self-saving object saves, disappears and comes
    // back from the file it saved.
    TEST_P(TestScenesSave, SetUpAndTheSelfSavingObject)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string home = std::string("home-") + GetParam().scene;
        const std::string output = Run(GetParam().scene, 700, home);
        const std::vector<std::string> states = towers_test::States(output);
        EXPECT_EQ(GetParam().setUp, Find(states, "named ")) << output;
        ASSERT_GT(states.size(), 600u) << output;
        EXPECT_EQ(GetParam().nestedAfterOneSecond, Find(std::vector<std::string>(states.begin(), states.begin() + 100), "outer ")) << output;
        EXPECT_EQ(GetParam().nestedAfterElevenSeconds, Find(std::vector<std::string>(states.begin() + 500, states.end()), "outer ")) << output;
        // Reloaded after 6 s from the file it saved; the copy that comes back (its saved fields
        // restored, the instance number among them) saves and disappears again, and is
        // reloaded 6 s later: a second reload shows that the first brought it back.
        EXPECT_EQ(GetParam().reloads, towers_test::CountLines(output, "SaveDestroyReload: reloading SelfSaved0.json")) << output;
        EXPECT_EQ(GetParam().reloads, towers_test::CountLines(output, "The root object was made from its prefab")) << output;
        EXPECT_EQ(GetParam().reloads > 0, fs::exists(towers_test::Documents(*s_Copy, home) + "/SelfSaved0.json"));
    }

    INSTANTIATE_TEST_SUITE_P(
        Restoring, TestScenesSave,
        ::testing::Values(SaveCase{"SaveTests", "named False marker False asset True static True once True second-default True self False",
                                   "outer True second False", "outer True second True", 2},
                          SaveCase{"SaveTests-restoring", "named True marker True asset False static True once True second-default True self False",
                                   "outer False second False", "outer False second False", 0}),
        [](const ::testing::TestParamInfo<SaveCase>& info) { return info.index == 0 ? std::string("Plain") : std::string("Restoring"); });

    struct KeyCase
    {
        const char* scene;
        // --key-at pairs: shell frame, key code.
        std::vector<std::pair<int, int>> keys;
        // The probe's states in order, each kept for one or more frames.
        std::vector<std::string> states;
    };

    class TestScenesKeys : public TestScenesRun, public ::testing::WithParamInterface<KeyCase>
    {
    };

    // The dev scenes' keys, injected by the shell: B pushes the body forward; P released twice
    // pauses both menus and then gives time scale 1 back with the target disabled; S keeps the
    // tree's state and L puts it back after the probe moved it; the right arrow shows the next
    // model and the left one the previous.
    TEST_P(TestScenesKeys, TheScenesKeysDoWhatTheirScriptsSay)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const KeyCase& row = GetParam();
        std::vector<std::string> options = {"--fixed-step", "0.02"};
        for (const auto& key : row.keys)
            options.insert(options.end(), {"--key-at", std::to_string(key.first), std::to_string(key.second)});
        std::string output;
        const std::string scene = std::string(row.scene) + "-keys";
        const std::string home = "home-keys-" + std::string(row.scene);
        ASSERT_EQ(0, towers_test::Play(*s_Copy, 40, options, home, {{"TEST_SCENE", scene.c_str()}, {"LANG", "C.UTF-8"}}, output)) << output;
        std::vector<std::string> seen;
        for (const std::string& state : towers_test::States(output))
            if (!state.empty() && (seen.empty() || seen.back() != state))
                seen.push_back(state);
        EXPECT_EQ(row.states, seen) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "Exception")) << output;
    }

    INSTANTIATE_TEST_SUITE_P(
        Keys, TestScenesKeys,
        ::testing::Values(KeyCase{"PauseMenus", {{10, 112}, {20, 112}},
                                  {"scale 1 paused False False target False", "scale 0 paused True True target True",
                                   "scale 1 paused False False target False"}},
                          KeyCase{"SceneScripts", {{10, 98}}, {"vz 0", "vz 10"}},
                          KeyCase{"SaveTests", {{10, 115}, {20, 108}}, {"saved False x 0", "saved True x 3", "saved True x 0"}},
                          KeyCase{"Showcase", {{10, 275}, {20, 276}}, {"model 0", "model 1", "model 0"}}),
        [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.scene); });
}
