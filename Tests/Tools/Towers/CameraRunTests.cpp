// The battle camera in the player, in the shipped Level01 on a 960 x 640 landscape screen and
// a 0.05 s clock, with the shell's scripted finger: the start framing (its position and a
// screenshot of the ground), the start lock, a tap that presses a selectable object and never
// pans, a drag that pans, stops at the level's edge in x while z still moves, and presses
// nothing, the zoom's limits, presses that pick through the zero-thickness ground boxes, and a
// drag begun over a widget of the kit, which neither pans nor presses, and a two-finger pinch
// with the shell's second finger, which zooms between minHeight and the start height.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // A selectable that logs each selection change with the probe's frame.
    const char* const kTarget = R"cs(using VireoEngine;

public class PressTarget : SelectableBehaviour
{
    public override void ShowSelection(bool open)
    {
        Debug.Log("selection " + CameraProbe.Frame + " " + open);
    }

    public override int SelectableKind()
    {
        return 0;
    }
}
)cs";

    // Loads Level01, keeps a 1 m box with a PressTarget on the ground under a screen point
    // (set again at given frames, as the camera moves), zooms at given frames and logs the
    // camera after every Update of the frame.
    const char* const kProbe = R"cs(using VireoEngine;

public class CameraProbe : MonoBehaviour
{
    public static int Frame;
    GameObject target, widget;
    string note = "";

    void Awake()
    {
        Object.DontDestroyOnLoad(gameObject);
    }

    // The box stands on the ground where the ray through the screen point meets it.
    void PlaceTarget(float x, float y)
    {
        if (target == null)
        {
            target = new GameObject("Target");
            target.AddComponent<BoxCollider>();
            target.AddComponent<PressTarget>();
        }
        Ray ray = Camera.main.ScreenPointToRay(new Vector3(x, y, 0f));
        float t = -ray.origin.y / ray.direction.y;
        target.transform.position = ray.origin + ray.direction * t + new Vector3(0f, 0.5f, 0f);
    }

    // A kit camera far off the level whose view a widget's collider fills: every touch is over
    // the interface.
    void MakeWidget()
    {
        GameObject view = new GameObject("Interface Camera");
        Object.DontDestroyOnLoad(view);
        view.transform.position = new Vector3(100f, 0f, -10f);
        Camera camera = view.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 1f;
        camera.depth = 1f;
        view.AddComponent<UICamera>();
        widget = new GameObject("Widget");
        widget.layer = 9;
        widget.transform.position = new Vector3(100f, 0f, 0f);
        widget.AddComponent<BoxCollider>().size = new Vector3(4f, 4f, 1f);
    }

    static string HitAt(Vector3 world)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(world);
        RaycastHit hit = CameraController.RaycastFromScreen(screen.x, screen.y, -1);
        if (hit.collider == null)
            return "none";
        return hit.collider.GetComponent<PathLink>() != null ? "link" : hit.collider.gameObject.name;
    }

    void LateUpdate()
    {
        note = "";
        if (Frame == 0)
            Application.LoadLevel("Level01");
        CameraController camera = CameraController.Instance;
        if (Frame > 0 && camera != null)
        {
            bool overInterface = System.Environment.GetEnvironmentVariable("CAMERA_RUN") == "interface";
            if (Frame == 5)
            {
                // The level's build sites go: a press on one opens its ring, which holds the
                // camera, and these runs are about the camera alone.
                foreach (Object site in Object.FindObjectsOfType(typeof(BuildSite)))
                    ((BuildSite)site).gameObject.SetActive(false);
                PlaceTarget(300f, 440f);
                if (overInterface)
                    MakeWidget();
            }
            if (Frame == 56 && widget != null)
                widget.SetActive(false);
            if (Frame == 30)
            {
                note = " grass " + HitAt(new Vector3(12f, 0f, 8f)) + " road " + HitAt(new Vector3(7f, 0f, 6f));
                Application.CaptureScreenshot("framing.png");
            }
            if ((Frame == 45 || Frame == 85) && !overInterface)
                PlaceTarget(480f, 320f);
            if (System.Environment.GetEnvironmentVariable("CAMERA_RUN") == "pinch" && Frame >= 40)
                note = " mask " + camera.CheckBounds(camera.bounds, camera.groundHeight);
            float[] zooms = {-1f, -100f, 0.5f, 100f};
            if (Frame >= 100 && Frame < 104)
            {
                camera.Zoom(zooms[Frame - 100]);
                note = " mask " + camera.CheckBounds(camera.bounds, camera.groundHeight);
            }
        }
        Debug.Log("probe " + Frame + " " + State(camera) + note);
        ++Frame;
    }

    static string State(CameraController camera)
    {
        if (camera == null)
            return "loading";
        Vector3 at = camera.transform.position, home = CameraController.HomePosition;
        return string.Format("camX {0:F4} camY {1:F4} camZ {2:F4} homeY {3:F4} locked {4} touching {5} dragging {6} mode {7} fingers {8}",
                             at.x, at.y, at.z, home.y, camera.locked, camera.touching, camera.dragging, camera.mode, Input.touchCount) + " pressed " + (camera.pressedObject == null ? "none" : camera.pressedObject.name);
    }
}
)cs";

    // The run's script: view points of the shell (320 x 480, y down) are screen pixels
    // (3x, 640 - 4/3 y). P = view (100, 150) = pixels (300, 440); C = view (160, 240), the
    // screen's centre. A tap at P during the lock (frame 10); from frame 50 a finger down at P
    // moves by (+10, +10) view points every second frame for ten steps and lifts at 80; a tap
    // at C at frame 90.
    std::vector<std::string> Options()
    {
        std::vector<std::string> options = {"--fixed-step", "0.05", "--render", "1", "--screen-size", "960", "640",
                                            "--tap-list", "10", "100", "150", "--tap-at", "50", "100", "150",
                                            "--release-at", "80"};
        for (int step = 1; step <= 10; ++step)
        {
            options.insert(options.end(), {"--move-list", std::to_string(50 + 2 * step), std::to_string(100 + 10 * step),
                                           std::to_string(150 + 10 * step)});
        }
        options.insert(options.end(), {"--tap-list", "90", "160", "240"});
        return options;
    }

    // The drag alone, on a 0.05 s clock.
    std::vector<std::string> DragOptions()
    {
        std::vector<std::string> options = {"--fixed-step", "0.05", "--screen-size", "960", "640",
                                            "--tap-at", "50", "100", "150", "--release-at", "68"};
        for (int step = 1; step <= 8; ++step)
            options.insert(options.end(), {"--move-list", std::to_string(50 + 2 * step), std::to_string(100 + 10 * step),
                                           std::to_string(150 + 10 * step)});
        return options;
    }

    // The pinch, in view points on the screen's middle line (a view point of x is 1 / 320 of
    // the screen): finger one down at x 20 from frame 50 to 80, finger two down at x 30 from
    // frame 52 to 72. Finger two spreads by 64 points (0.2 of the screen) every second frame
    // for four steps, then closes by as much for four.
    std::vector<std::string> PinchOptions()
    {
        std::vector<std::string> options = {"--fixed-step", "0.05", "--screen-size", "960", "640",
                                            "--tap-at", "50", "20", "240", "--release-at", "80",
                                            "--finger2-at", "52", "30", "240", "--finger2-release-at", "72"};
        const int xs[] = {94, 158, 222, 286, 222, 158, 94, 30};
        for (int step = 0; step < 8; ++step)
            options.insert(options.end(), {"--finger2-move-list", std::to_string(54 + 2 * step), std::to_string(xs[step]), "240"});
        return options;
    }

    std::string Field(const std::string& state, const std::string& key)
    {
        const size_t at = state.find(key + " ");
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + key.size() + 1;
        return state.substr(from, state.find(' ', from) - from);
    }

    double Number(const std::string& state, const std::string& key)
    {
        const std::string text = Field(state, key);
        EXPECT_FALSE(text.empty()) << key << " in " << state;
        return text.empty() ? NAN : std::stod(text);
    }

    // The frames of the selection lines, in order, with their flag: "10 True".
    std::vector<std::string> Selections(const std::string& output)
    {
        std::vector<std::string> found;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, 10, "selection ") == 0)
                found.push_back(line.substr(10));
        return found;
    }

    const int kFrames = 110;
    const int kPinchFrames = 82;

    class CameraRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, towers_test::WithoutTutorial({{"Scripts/Probe/CameraProbe.cs", kProbe}, {"Scripts/Probe/PressTarget.cs", kTarget}}),
                                   {R"({"name": "Probe", "components": [{"script": "CameraProbe"}]})"});
            if (s_Copy->buildStatus == 0)
            {
                s_Status = towers_test::Play(*s_Copy, kFrames, Options(), "home", {{"SDL_AUDIODRIVER", "dummy"}}, s_Output);
                s_InterfaceStatus = towers_test::Play(*s_Copy, 70, DragOptions(), "home-interface",
                                                      {{"SDL_AUDIODRIVER", "dummy"}, {"CAMERA_RUN", "interface"}}, s_InterfaceOutput);
                s_PinchStatus = towers_test::Play(*s_Copy, kPinchFrames, PinchOptions(), "home-pinch",
                                                  {{"SDL_AUDIODRIVER", "dummy"}, {"CAMERA_RUN", "pinch"}}, s_PinchOutput);
            }
            s_States = towers_test::States(s_Output);
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        void SetUp() override
        {
            ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
            ASSERT_EQ(0, s_Status) << s_Output;
            ASSERT_EQ(size_t(kFrames), s_States.size()) << s_Output;
        }

        static const std::string& At(int frame) { return s_States[size_t(frame)]; }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output;
        static std::vector<std::string> s_States;
        static int s_InterfaceStatus;
        static std::string s_InterfaceOutput;
        static int s_PinchStatus;
        static std::string s_PinchOutput;
    };

    ProjectCopy* CameraRun::s_Copy = nullptr;
    int CameraRun::s_Status = -1;
    std::string CameraRun::s_Output;
    std::vector<std::string> CameraRun::s_States;
    int CameraRun::s_InterfaceStatus = -1;
    std::string CameraRun::s_InterfaceOutput;
    int CameraRun::s_PinchStatus = -1;
    std::string CameraRun::s_PinchOutput;

    // A 60-degree pitch and a 60-degree view at aspect 1.5 put the view's corners at ground
    // offsets (+-0.75, 0) and (+-1.5, 1.732) per unit of height. The rectangle (-0.5, -0.25,
    // 19.5, 14.25) fits in width at height 20 / 3 = 6.6667, x = -0.5 + 1.5 h = 9.5, and is
    // centred in depth: z = -0.25 + (14.5 - 1.732 h) / 2 = 1.2265. That is above minStartHeight
    // (5), so it is also the home height.
    TEST_F(CameraRun, TheLevelStartsFramedInItsRectangle)
    {
        for (int frame : {20, 49})
        {
            EXPECT_NEAR(9.5, Number(At(frame), "camX"), 0.001) << At(frame);
            EXPECT_NEAR(6.6667, Number(At(frame), "camY"), 0.001) << At(frame);
            EXPECT_NEAR(1.2265, Number(At(frame), "camZ"), 0.001) << At(frame);
            EXPECT_NEAR(6.6667, Number(At(frame), "homeY"), 0.001) << At(frame);
        }
        EXPECT_EQ(0, towers_test::CountLines(s_Output, "Exception")) << s_Output;
    }

    // The screenshot of the start framing: the cells' centres projected by the camera above
    // (viewport x = (dx / (d.f tan 30 1.5) + 1) / 2, y = (d.u / (d.f tan 30) + 1) / 2) show the
    // road colour (red above green) on road cells and grass (green above red) elsewhere, and
    // the view's four corners all show ground (green above blue, where the clear colour is blue
    // above green).
    TEST_F(CameraRun, TheFramingScreenshotShowsTheRoadWhereTheLayoutPutsIt)
    {
        vireo_test::ScreenshotImage image;
        ASSERT_TRUE(vireo_test::ReadPNG(towers_test::Documents(*s_Copy, "home") + "/framing.png", image)) << s_Output;
        ASSERT_EQ(960, image.width);
        ASSERT_EQ(640, image.height);
        struct Cell
        {
            int x, z;
            double u, v;
            bool road;
        } cells[] = {
            {7, 6, 0.3231, 0.5850, true}, {15, 7, 0.8667, 0.6667, true}, {12, 11, 0.6354, 0.9168, true},
            {5, 8, 0.2164, 0.7394, true}, {12, 8, 0.6576, 0.7394, false}, {9, 3, 0.4567, 0.2663, false},
        };
        for (const Cell& cell : cells)
        {
            const unsigned char* pixel = image.AtViewport(cell.u, cell.v);
            EXPECT_EQ(cell.road, pixel[0] > pixel[1]) << "cell (" << cell.x << ", " << cell.z << "): " << int(pixel[0]) << " "
                                                      << int(pixel[1]) << " " << int(pixel[2]);
        }
        for (double u : {0.01, 0.99})
            for (double v : {0.01, 0.99})
            {
                const unsigned char* pixel = image.AtViewport(u, v);
                EXPECT_GT(pixel[1], pixel[2]) << "corner (" << u << ", " << v << ")";
            }
    }

    // The tap at frame 10 on the box falls in the two seconds' lock: nothing presses, nothing
    // touches, the camera stays; the lock is over before the drag at frame 50.
    TEST_F(CameraRun, NothingReactsDuringTheStartLock)
    {
        for (int frame = 5; frame < 40; ++frame)
        {
            EXPECT_EQ("True", Field(At(frame), "locked")) << frame << ": " << At(frame);
            EXPECT_EQ("False", Field(At(frame), "touching")) << frame << ": " << At(frame);
            EXPECT_EQ(At(5).substr(0, At(5).find(" homeY")), At(frame).substr(0, At(frame).find(" homeY")));
        }
        EXPECT_EQ("1", Field(At(10), "fingers")) << At(10);
        EXPECT_EQ("False", Field(At(49), "locked")) << At(49);
        for (const std::string& selection : Selections(s_Output))
            EXPECT_LT(40, std::stoi(selection)) << selection;
    }

    // A tap on the box under the screen's centre: press true at the touch's frame, false at the
    // next, and the camera does not move.
    TEST_F(CameraRun, ATapPressesTheObjectUnderTheFingerAndNeverPans)
    {
        const std::vector<std::string> selections = Selections(s_Output);
        EXPECT_EQ((std::vector<std::string>{"90 True", "91 False"}), selections) << s_Output;
        for (int frame = 89; frame < 93; ++frame)
        {
            EXPECT_EQ(At(88).substr(0, At(88).find(" homeY")), At(frame).substr(0, At(frame).find(" homeY"))) << frame;
            EXPECT_EQ("False", Field(At(frame), "dragging")) << At(frame);
        }
    }

    // The drag: its first step (0.039 of the screen) is under the drag threshold of 0.05; from
    // the second on, each step of (+30, -13.3) pixels moves the camera by (-0.3472, +0.2315)
    // (gain 5 x 6.6667 / 3), but the view's far corners stand on x = -0.5 and 19.5 already, so
    // x never moves while z does, until the far edge (12.7735 + 0.2315 n) would pass
    // 14.25 x 1.002: six steps, z = 1.2265 + 1.3889 = 2.6154, then z stops too. The box was
    // moved off the press point first, so the drag presses nothing.
    TEST_F(CameraRun, ADragPansUntilTheBoundsStopItAndPressesNothing)
    {
        EXPECT_EQ("True", Field(At(50), "touching")) << At(50);
        EXPECT_EQ("False", Field(At(52), "dragging")) << At(52);
        EXPECT_NEAR(1.2265, Number(At(53), "camZ"), 0.001) << At(53);
        EXPECT_EQ("True", Field(At(54), "dragging")) << At(54);
        const double steps[] = {1.4580, 1.6895, 1.9210, 2.1525, 2.3839, 2.6154, 2.6154, 2.6154, 2.6154};
        for (int step = 0; step < 9; ++step)
        {
            const std::string& state = At(54 + 2 * step);
            EXPECT_NEAR(9.5, Number(state, "camX"), 0.001) << state;
            EXPECT_NEAR(6.6667, Number(state, "camY"), 0.001) << state;
            EXPECT_NEAR(steps[step], Number(state, "camZ"), 0.001) << state;
        }
        EXPECT_EQ("False", Field(At(81), "touching")) << At(81);
        EXPECT_EQ("False", Field(At(81), "dragging")) << At(81);
        for (const std::string& selection : Selections(s_Output))
            EXPECT_LE(90, std::stoi(selection)) << selection;
    }

    // Zoom steps of -1, -100, +0.5 and +100: 5.6667, then minHeight 3 exactly, 3.5, and back
    // to the home height exactly; the footprint stays inside the rectangle.
    TEST_F(CameraRun, ZoomStaysBetweenMinHeightAndTheStartHeight)
    {
        const double heights[] = {5.6667, 3.0, 3.5, 6.6667};
        for (int step = 0; step < 4; ++step)
        {
            const std::string& state = At(100 + step);
            EXPECT_NEAR(heights[step], Number(state, "camY"), 0.0005) << state;
            EXPECT_EQ("0", Field(state, "mask")) << state;
        }
    }

    // Presses pick through zero-thickness triggers: a ray through a grass cell hits the map's
    // grid box (0 high), one through a road cell the road's link (scaled to height 0).
    TEST_F(CameraRun, ScreenRaysHitTheFlatGridBoxAndTheFlatLinks)
    {
        EXPECT_EQ("Map", Field(At(30), "grass")) << At(30);
        EXPECT_EQ("link", Field(At(30), "road")) << At(30);
    }

    // The same drag begun over a kit widget (mode 1), with the box under the finger: the press
    // sends nothing and the camera never pans, also after the widget goes at frame 56 and the
    // mode turns to 0. The release goes by the mode at release (0): the box gets a lone false.
    TEST_F(CameraRun, ADragBegunOverTheInterfaceNeverPansNorPresses)
    {
        ASSERT_EQ(0, s_InterfaceStatus) << s_InterfaceOutput;
        const std::vector<std::string> states = towers_test::States(s_InterfaceOutput);
        ASSERT_EQ(70u, states.size()) << s_InterfaceOutput;
        EXPECT_EQ("1", Field(states[50], "mode")) << states[50];
        EXPECT_EQ("True", Field(states[50], "touching")) << states[50];
        EXPECT_EQ("0", Field(states[60], "mode")) << states[60];
        for (int frame = 49; frame < 70; ++frame)
        {
            EXPECT_EQ(states[49].substr(0, states[49].find(" homeY")), states[size_t(frame)].substr(0, states[size_t(frame)].find(" homeY")))
                << frame;
            EXPECT_EQ("False", Field(states[size_t(frame)], "dragging")) << states[size_t(frame)];
        }
        EXPECT_EQ("Target", Field(states[50], "pressed")) << states[50];
        EXPECT_EQ((std::vector<std::string>{"68 False"}), Selections(s_InterfaceOutput)) << s_InterfaceOutput;
        EXPECT_EQ(0, towers_test::CountLines(s_InterfaceOutput, "Exception")) << s_InterfaceOutput;
    }

    // The pinch: finger two's press ends finger one's touch. Each spreading step of 0.2 of the
    // screen lowers the camera by 0.2 x pinchZoomSpeed 5 = 1: 5.6667, 4.6667, 3.6667, then
    // minHeight 3 exactly in place of 2.6667; each closing step raises it by 1: 4, 5, 6, then
    // the start height 6.6667 exactly in place of 7. The camera moves straight up and down
    // over (9.5, 1.2265), its footprint inside the rectangle throughout. Lifting finger two
    // leaves finger one down without a new one-finger touch.
    TEST_F(CameraRun, APinchZoomsBetweenMinHeightAndTheStartHeight)
    {
        ASSERT_EQ(0, s_PinchStatus) << s_PinchOutput;
        const std::vector<std::string> states = towers_test::States(s_PinchOutput);
        ASSERT_EQ(size_t(kPinchFrames), states.size()) << s_PinchOutput;
        EXPECT_EQ("True", Field(states[50], "touching")) << states[50];
        EXPECT_EQ("2", Field(states[52], "fingers")) << states[52];
        EXPECT_EQ("False", Field(states[52], "touching")) << states[52];
        EXPECT_NEAR(6.6667, Number(states[53], "camY"), 0.0005) << states[53];
        const double heights[] = {5.6667, 4.6667, 3.6667, 3.0, 4.0, 5.0, 6.0, 6.6667};
        for (int step = 0; step < 8; ++step)
            for (int frame : {54 + 2 * step, 55 + 2 * step})
            {
                const std::string& state = states[size_t(frame)];
                EXPECT_NEAR(heights[step], Number(state, "camY"), 0.0005) << state;
            }
        for (int frame = 40; frame < kPinchFrames; ++frame)
        {
            const std::string& state = states[size_t(frame)];
            EXPECT_NEAR(9.5, Number(state, "camX"), 0.001) << state;
            EXPECT_NEAR(1.2265, Number(state, "camZ"), 0.001) << state;
            EXPECT_EQ("0", Field(state, "mask")) << state;
            EXPECT_EQ("False", Field(state, "dragging")) << state;
        }
        for (int frame = 73; frame < 80; ++frame)
        {
            EXPECT_EQ("1", Field(states[size_t(frame)], "fingers")) << states[size_t(frame)];
            EXPECT_EQ("False", Field(states[size_t(frame)], "touching")) << states[size_t(frame)];
        }
        EXPECT_EQ(0, towers_test::CountLines(s_PinchOutput, "Exception")) << s_PinchOutput;
        EXPECT_EQ(0, towers_test::CountLines(s_PinchOutput, "Stale touch")) << s_PinchOutput;
    }
}
