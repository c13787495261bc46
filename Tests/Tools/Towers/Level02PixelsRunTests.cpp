// Level02 as it draws, at 960 x 640 on a 1/60 s clock, on the complete profile, without the
// built-in tutorial: the probe builds a tower on every site, the shell's touches press the
// strike's button and then the road, and after the strike waves 1 and 2 (Grunts, Runners,
// Flyers, across the ford) are called and the rest held. The screenshots show:
// - every mob on screen in its material's colour at its screen point, and each Flyer's shadow
//   as darkened ground, not a black square;
// - the strike's area coloured 0.3 s and 0.9 s after it falls, and its button drawn whole under
//   its cooldown;
// - 3 s after the last shot of those waves, nothing left of them: the field is the one of the
//   frame before wave 1 wherever no tower or interface stands (a shot or splash that stayed
//   would show).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Support/ScreenshotImage.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // The probe steers by Time.frameCount: ready.png at 390, before.png at 690, wave 1 at 700.
    // Wave 2 is called when wave 1 is idle, with paused set straight after to hold the rest. Awake
    // keeps one instance across LoadLevel, since a second would log and shoot twice. after.png
    // waits for the later of the first quiet frame and 180 frames past the last projectile with a
    // target: quiet at 2000 and a last shot at 1900 give 2080. The tests parse the Debug.Log
    // lines, so their wording and the regexes must change together.
    const char* const kLevel02Probe = R"cs(using System;
using System.Globalization;
using VireoEngine;

// Frames are the player's. Lines: "probe <frame> <state>"; "mob <frame> <kind> <x> <y> <r> <g> <b>"
// for each mob body on screen at a mob shot, "shadow <frame> <x> <y>" for each Flyer's shadow,
// "tower <x> <y>", "strike <frame> <x> <y> <radius px>", "shot <frame> <name>".
public class Level02Probe : Probe
{
    static bool started;
    int built = -1, impact = -1, waveTwo = -1, quiet = -1, lastShot = -1;
    StrikeObject strike;
    static readonly string[] Plan = { "Frost", "Frost", "Gun", "Frost", "Mortar", "Gun" };

    void Awake()
    {
        if (started)
        {
            enabled = false;
            Destroy(gameObject);
            return;
        }
        started = true;
        DontDestroyOnLoad(gameObject);
    }

    static string F(float v) { return v.ToString("0.0", CultureInfo.InvariantCulture); }

    static string Screen(Vector3 world)
    {
        Vector3 p = Camera.main.WorldToScreenPoint(world);
        return F(p.x) + " " + F(p.y);
    }

    void Shot(int f, string name)
    {
        Application.CaptureScreenshot(name);
        Debug.Log("shot " + f + " " + name);
    }

    protected override void Act(int ignored)
    {
        int f = Time.frameCount;
        if (frame == 0)
        {
            ProfileStore.Add(0, Profile.CreateComplete());
            ProfileStore.Select(0);
            Application.LoadLevel("Level02");
            return;
        }
        LevelController c = GameContext.LevelController;
        LevelMap map = GameContext.LevelMap;
        if (c == null || map == null || map.BuildPlaces == null || c.waves == null || Camera.main == null)
            return;
        c.money = 100000;
        // The Gun line shoots flyers down: the Flyers are kept whole, so that they cross the
        // field where the mob shots see them.
        if (c.mobs != null)
            foreach (Mob m in c.mobs)
                if (m.mobType.ToString() == "Flyer")
                    m.HitPoints = float.MaxValue;
        if (built < 0)
        {
            for (int i = 0; i < Plan.Length && map.BuildPlaces.Count > 0; ++i)
            {
                BuildSite place = map.BuildPlaces[0];
                BaseTower tower = ObjectPool.SpawnBaseTower((TowerTypes)Enum.Parse(typeof(TowerTypes), Plan[i]));
                Transform from = place.CachedTransform;
                tower.CachedTransform.parent = from.parent;
                tower.CachedTransform.position = from.position;
                tower.CachedTransform.rotation = from.rotation;
                map.RemoveBuildPlace(place);
                Debug.Log("tower " + Screen(from.position));
            }
            built = f;
        }
        if (strike == null)
            foreach (StrikeObject s in FindObjectsOfType(typeof(StrikeObject)))
                if (s.IsActive())
                    strike = s;
        if (strike != null && impact < 0 && strike.impactEffect != null)
        {
            impact = f;
            Vector3 at = strike.CachedTransform.position;
            float radius = strike.attributes.radius;
            Vector3 centre = Camera.main.WorldToScreenPoint(at), edge = Camera.main.WorldToScreenPoint(at + new Vector3(radius, 0f, 0f));
            Debug.Log("strike " + f + " " + Screen(at) + " " + F(Mathf.Abs(edge.x - centre.x)));
        }
        if (impact > 0 && f == impact + 18)
            Shot(f, "strike03.png");
        if (impact > 0 && f == impact + 54)
            Shot(f, "strike09.png");
        if (f == 390)
            Shot(f, "ready.png");
        if (f == 690)
            Shot(f, "before.png");
        if (f == 700)
            c.waves.CallNextWaveEarly();
        if (f > 700 && waveTwo < 0 && c.waves.IsIdle)
        {
            c.waves.CallNextWaveEarly();
            c.waves.paused = true;
            waveTwo = f;
        }
        int flying = 0;
        foreach (Projectile p in FindObjectsOfType(typeof(Projectile)))
            if (p.Target != null)
                ++flying;
        if (flying > 0)
            lastShot = f;
        if (waveTwo > 0 && f % 150 == 0 && c.mobs.Count > 0)
        {
            Shot(f, "mobs" + f + ".png");
            foreach (Mob m in c.mobs)
            {
                Renderer body = m.CachedTransform.Find("Body/Shape").GetComponent<Renderer>();
                Color colour = body.sharedMaterial.color;
                Debug.Log("mob " + f + " " + m.mobType + " " + Screen(body.transform.position) + " " + F(colour.r * 255f) + " " + F(colour.g * 255f) + " " + F(colour.b * 255f));
                Transform shadow = m.CachedTransform.Find("Shadow");
                if (shadow != null)
                    Debug.Log("shadow " + f + " " + Screen(shadow.position));
            }
        }
        if (waveTwo > 0 && quiet < 0 && c.waves.IsIdle && c.mobs.Count == 0 && flying == 0)
            quiet = f;
        if (quiet > 0 && f == Math.Max(quiet, lastShot + 180))
            Shot(f, "after.png");
    }

    protected override string State()
    {
        LevelController c = GameContext.LevelController;
        if (c == null || c.waves == null)
            return "loading";
        return "waves " + c.waves.StartedWaveCount + " mobs " + c.mobs.Count + " quiet " + quiet + " last " + lastShot;
    }
}
)cs";

    // A point of the 960 x 640 interface (origin at its centre, y up) as a view point of the shell.
    std::vector<std::string> TapAt(int frame, double x, double y)
    {
        // The view is 320 x 480 with y down, so x shrinks by 3, and y is flipped and scaled by
        // 0.75. The strike's button at (-420, -270) becomes (20, 442), as int() drops the half of
        // 442.5.
        return {"--tap-list", std::to_string(frame), std::to_string(int((x + 480.0) / 3.0)), std::to_string(int((320.0 - y) * 0.75))};
    }

    // What the one run leaves for all the tests: the log they parse and the directory they read
    // the screenshots from.
    struct PlayedRun
    {
        std::string output, documents;
        // Stays -1 when the build fails and the game is not played, so SetUp's check for 0 stops
        // each test.
        int status = -1;
    };

    // Builds and plays the game on the first call and hands the same result to later ones, so the
    // tests share one run and must only read it.
    const PlayedRun& Played()
    {
        static PlayedRun run;
        static bool played = false;
        if (played)
            return run;
        // Set before the work, so a failed build is not tried again by the next test.
        played = true;
        // Static, so that the copy outlives this call: the screenshots are read later, through
        // run.documents.
        static ProjectCopy copy;
        towers_test::BuildCopy(copy, towers_test::WithoutTutorial({{"Scripts/Probe/Level02Probe.cs", kLevel02Probe}}),
                               {R"({"name": "Probe", "components": [{"script": "Level02Probe"}]})"}, "Scenes/Level02.scene");
        EXPECT_EQ(0, copy.buildStatus) << copy.buildLog;
        // The function returns a value, so ASSERT_EQ cannot be used here; the failure is recorded
        // above and the unplayed run is returned.
        if (copy.buildStatus != 0)
            return run;
        // The strike's button (the bar's first, at (-420, -270)), then the road above the ford.
        std::vector<std::string> options = {"--fixed-step", "0.016666667", "--screen-size", "960", "640", "--render", "1", "--random-seed", "7"};
        // Both taps must come after the probe's ready.png at frame 390, which has to show the
        // button unpressed, and the button must be pressed before the road is.
        for (const auto& tap : {TapAt(400, -420, -270), TapAt(410, -85, 220)})
            options.insert(options.end(), tap.begin(), tap.end());
        run.status = towers_test::Play(copy, 4500, options, "home", {{"SDL_AUDIODRIVER", "dummy"}}, run.output);
        run.documents = towers_test::Documents(copy, "home");
        return run;
    }

    // The matches point into output and do not copy it, so the string must outlive them; the tests
    // pass the static run's. The patterns start with a newline to match only at a line's start,
    // and leave the closing newline for the next match.
    std::vector<std::smatch> Lines(const std::string& output, const std::regex& pattern)
    {
        std::vector<std::smatch> found;
        for (std::sregex_iterator it(output.begin(), output.end(), pattern), end; it != end; ++it)
            found.push_back(*it);
        return found;
    }

    // Difference of two pixels over red, green and blue, from 0 for equal ones to 765 for black
    // against white.
    int Sum(const unsigned char* a, const unsigned char* b)
    {
        return std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2]));
    }

    // A file that cannot be read fails the test but still returns an image, so callers check its
    // width before they touch a pixel.
    vireo_test::ScreenshotImage Image(const PlayedRun& run, const std::string& name)
    {
        vireo_test::ScreenshotImage image;
        EXPECT_TRUE(vireo_test::ReadPNG(run.documents + "/" + name, image)) << name << "\n" << run.output.substr(0, 4000);
        return image;
    }

    class Level02PixelsRun : public ::testing::Test
    {
    protected:
        // The first test to get here pays for the build and the run. A failed assertion in SetUp
        // keeps the test's body from running.
        void SetUp() override
        {
            const PlayedRun& run = Played();
            // Shows the last 6000 characters of the log; the size test keeps the unsigned
            // subtraction from wrapping on a shorter one.
            ASSERT_EQ(0, run.status) << run.output.substr(run.output.size() > 6000 ? run.output.size() - 6000 : 0);
        }
    };

    // Clear of the interface (the top strip with the wave clock, the skill bar) and of the
    // towers, which may stand in front.
    bool InTheOpen(double x, double y, const std::vector<std::smatch>& towers)
    {
        // Here y grows upwards, as in the probe's screen points: below 130 lies the skill bar,
        // above 575 the top strip. (100, 500) is refused for the corner at the top left, (100,
        // 400) is not. The bounds also keep At() inside the 960 x 640 picture, which matters
        // because the probe logs mobs that are off screen too.
        bool clear = x > 20 && x < 940 && y > 130 && y < 575 && !(x < 120 && y > 480);
        for (const std::smatch& t : towers)
            clear = clear && std::hypot(x - std::stod(t[1].str()), y - std::stod(t[2].str())) > 70.0;
        return clear;
    }

    // Cosine of the angle between two colours, which ignores brightness: (50, 100, 50) against
    // (100, 200, 100) gives 1, while (200, 100, 50) against (100, 200, 50) gives about 0.81. The
    // small addend avoids a division by zero, so a black pixel gives 0 and matches nothing.
    double Direction(const unsigned char* p, double r, double g, double b)
    {
        return (p[0] * r + p[1] * g + p[2] * b) /
               (std::sqrt(double(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])) * std::sqrt(r * r + g * g + b * b) + 1e-9);
    }

    std::string Pixel(const unsigned char* p)
    {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }

    // Lit, a body keeps its material's hue: the pixel's direction in colour space is the
    // material's. A shot or a burst may pass in front of a body now and then, a black square never.
    TEST_F(Level02PixelsRun, EveryMobShowsItsMaterialsColourAndAFlyersShadowIsDarkenedGround)
    {
        const PlayedRun& run = Played();
        const std::vector<std::smatch> towers = Lines(run.output, std::regex(R"(\ntower ([-\d.]+) ([-\d.]+))"));
        // Counted over the whole run and judged after the loop, because a single body may be
        // hidden by a shot.
        int checked = 0, matching = 0, flyers = 0;
        const std::vector<std::smatch> mobs = Lines(run.output, std::regex(R"(\nmob (\d+) (\w+) ([-\d.]+) ([-\d.]+) ([\d.]+) ([\d.]+) ([\d.]+))"));
        for (const std::smatch& m : mobs)
        {
            const double x = std::stod(m[3].str()), y = std::stod(m[4].str());
            if (!InTheOpen(x, y, towers))
                continue;
            const vireo_test::ScreenshotImage shot = Image(run, "mobs" + m[1].str() + ".png");
            if (shot.width == 0)
                continue;
            const unsigned char* p = shot.At(int(x), int(y));
            // Direction() cannot tell dark from bright, so the brightness has a test of its own,
            // and this one holds for each body.
            EXPECT_GT(std::max({p[0], p[1], p[2]}), 60) << m[0].str() << ": " << Pixel(p);
            // 0.97 allows an angle of about 14 degrees between the pixel's colour and the
            // material's.
            const bool same = Direction(p, std::stod(m[5].str()), std::stod(m[6].str()), std::stod(m[7].str())) > 0.97;
            if (same)
                ++matching;
            else
                std::printf("not its colour: %s: %s\n", m[0].str().c_str() + 1, Pixel(p).c_str());
            ++checked;
            if (same && m[2].str() == "Flyer")
                ++flyers;
        }
        // Without a minimum, a run whose mobs were all off screen or behind towers would pass with
        // nothing checked.
        EXPECT_GE(checked, 10);
        // Nine in ten, in whole numbers: 20 checked bodies need 18 matches.
        EXPECT_GE(matching * 10, checked * 9) << matching << " of " << checked;
        EXPECT_GE(flyers, 1);

        // Under a Flyer the field as it was before the waves, dimmed.
        const vireo_test::ScreenshotImage before = Image(run, "before.png");
        ASSERT_GT(before.width, 0);
        int shadows = 0;
        for (const std::smatch& s : Lines(run.output, std::regex(R"(\nshadow (\d+) ([-\d.]+) ([-\d.]+))")))
        {
            const double x = std::stod(s[2].str()), y = std::stod(s[3].str());
            bool underABody = false;
            for (const std::smatch& m : mobs)
                underABody = underABody || (m[1].str() == s[1].str() && std::hypot(x - std::stod(m[3].str()), y - std::stod(m[4].str())) < 35.0);
            if (!InTheOpen(x, y, towers) || underABody)
                continue;
            const vireo_test::ScreenshotImage shot = Image(run, "mobs" + s[1].str() + ".png");
            if (shot.width == 0)
                continue;
            const unsigned char* p = shot.At(int(x), int(y));
            // The same screen point 10 frames before wave 1 is called; the comparison holds only
            // while the camera stands still between the two shots.
            const unsigned char* field = before.At(int(x), int(y));
            // Lower than the 60 asked of a body, since a shadow is meant to be dark, but still too
            // high for a black square.
            EXPECT_GT(std::max({p[0], p[1], p[2]}), 35) << s[0].str() << ": " << Pixel(p) << " over " << Pixel(field);
            // At least about a tenth darker: over a field of (80, 120, 60), whose sum is 260, the
            // shadow's sum must be below 234.
            EXPECT_LT(p[0] + p[1] + p[2], (field[0] + field[1] + field[2]) * 9 / 10) << s[0].str() << ": " << Pixel(p) << " over " << Pixel(field);
            // Dimming keeps the ground's hue; a shadow painted in a colour of its own would turn
            // the direction.
            EXPECT_GT(Direction(p, field[0], field[1], field[2]), 0.97) << s[0].str() << ": " << Pixel(p) << " over " << Pixel(field);
            ++shadows;
        }
        // Fails if no shadow was clear enough to be judged, which the loop alone would let pass.
        EXPECT_GE(shadows, 1);
    }

    // Compares two shots after the impact with ready.png, once over the strike's disc and once
    // over its button.
    TEST_F(Level02PixelsRun, TheStrikeColoursItsAreaAfterItFallsAndItsButtonShowsTheCooldownOverItself)
    {
        const PlayedRun& run = Played();
        std::smatch strike;
        ASSERT_TRUE(std::regex_search(run.output, strike, std::regex(R"(\nstrike (\d+) ([-\d.]+) ([-\d.]+) ([\d.]+))"))) << run.output.substr(0, 4000);
        // The probe gets the radius in pixels by projecting the centre and a point one radius
        // along x, so the area is treated as a circle on screen.
        const double cx = std::stod(strike[2].str()), cy = std::stod(strike[3].str()), radius = std::stod(strike[4].str());
        ASSERT_GT(radius, 10.0);
        // Before the strike's button was pressed: the field and the button ready.
        const vireo_test::ScreenshotImage before = Image(run, "ready.png");
        ASSERT_GT(before.width, 0);
        for (const char* name : {"strike03.png", "strike09.png"})
        {
            SCOPED_TRACE(name);
            const vireo_test::ScreenshotImage shot = Image(run, name);
            ASSERT_EQ(before.width, shot.width);
            int inside = 0, coloured = 0;
            // Walks the square around the circle; the test inside drops its corners and whatever
            // lies outside the picture.
            for (int y = int(cy - radius); y <= int(cy + radius); ++y)
                for (int x = int(cx - radius); x <= int(cx + radius); ++x)
                    if (x >= 0 && x < shot.width && y >= 0 && y < shot.height && std::hypot(x - cx, y - cy) <= radius)
                    {
                        ++inside;
                        if (Sum(shot.At(x, y), before.At(x, y)) > 90)
                            ++coloured;
                    }
            ASSERT_GT(inside, 0);
            // Three tenths are enough, as the effect need not fill the circle: 300 of 1000 pixels
            // must differ by more than 90.
            EXPECT_GE(coloured * 10, inside * 3) << coloured << " of " << inside;

            // The button's square (56 points at (60, 50) from the bottom left): drawn whole (no
            // ground shows through it) and visibly not the ready button's picture.
            int covered = 0, square = 0, changed = 0;
            // The button tapped at (-420, -270) from the centre is at (60, 50) from the corner.
            // Reaching 24 pixels each way gives 49 x 49 = 2401 pixels, just inside its 56-point
            // edge.
            for (int y = 50 - 24; y <= 50 + 24; ++y)
                for (int x = 60 - 24; x <= 60 + 24; ++x)
                {
                    const unsigned char* p = shot.At(x, y);
                    const unsigned char* q = before.At(x, y);
                    ++square;
                    // Ground is told by its green: (70, 110, 60) counts as ground, (100, 110, 60)
                    // does not.
                    const bool ground = p[1] > p[0] + 20 && p[1] > p[2] + 20;
                    if (!ground)
                        ++covered;
                    changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                }
            EXPECT_GE(covered * 10, square * 9) << covered << " of " << square;
            // An average change above 60 per pixel, summed over the three channels, so 144060 in
            // all for the 2401 pixels.
            EXPECT_GT(changed, square * 60) << "the cooling button looks as the ready one: " << changed / square;
        }
    }

    // Compares before.png and after.png pixel by pixel, leaving out the places where the interface
    // or a tower may change by itself.
    TEST_F(Level02PixelsRun, ThreeSecondsAfterTheLastShotNothingOfTheWavesIsDrawn)
    {
        const PlayedRun& run = Played();
        std::smatch after;
        // The probe takes this shot only once the waves are idle, no mob is left and no projectile
        // has a target, so a missing line means the run ended before that.
        ASSERT_TRUE(std::regex_search(run.output, after, std::regex(R"(\nshot (\d+) after.png)"))) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
        const vireo_test::ScreenshotImage before = Image(run, "before.png"), shot = Image(run, "after.png");
        ASSERT_GT(before.width, 0);
        ASSERT_EQ(before.width, shot.width);
        ASSERT_EQ(before.height, shot.height);
        const std::vector<std::smatch> towers = Lines(run.output, std::regex(R"(\ntower ([-\d.]+) ([-\d.]+))"));
        // One for each entry of the probe's Plan. A tower missing from the log would not be masked
        // below, and its own changes would count as remains.
        ASSERT_EQ(6u, towers.size());
        int differing = 0, compared = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
            {
                // The interface: the top strip, the wave clock at the top left, the skill bar.
                if (y > shot.height - 140 || (x < 200 && y < 120))
                    continue;
                bool nearTower = false;
                for (const std::smatch& t : towers)
                    nearTower = nearTower || std::hypot(x - std::stod(t[1].str()), y - std::stod(t[2].str())) < 90.0;
                if (nearTower)
                    continue;
                ++compared;
                // Small differences of up to 30 over the three channels are let through.
                if (Sum(shot.At(x, y), before.At(x, y)) > 30)
                    ++differing;
            }
        // Guards against masks that swallow the picture. At 960 x 640 the interface leaves 456960
        // pixels, and six circles of radius 90 take at most about 152700 of them, so some 304000
        // remain.
        EXPECT_GT(compared, 200000);
        EXPECT_LE(differing, 20) << "of " << compared;
    }
}
