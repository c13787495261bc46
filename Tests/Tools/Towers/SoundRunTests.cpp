// The one sound player in the headless shell with SDL's disk audio driver, whose file holds
// every sample the mixer put out (44100 Hz stereo floats). In the Towers copy the player comes
// from the game's prefab and its settings link: a probe plays a 440 Hz music tone and 2 kHz
// one-shots, half of them through a kit button's chime, and switches the settings. With sound
// off the one-shots fall silent within a frame while the music plays on, and the reverse. Music
// asked for with no delay while the source plays only takes the clip. A kit sample without the
// game's prefab plays its chime through the bare object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/DiskAudio.h"
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;
    namespace fs = std::filesystem;

    const double kRate = towers_test::kDiskAudioRate;
    const double kMusicHz = 440.0, kOtherMusicHz = 660.0, kShotHz = 2000.0;

    using towers_test::Amplitude;
    using towers_test::kSineClips;
    using towers_test::LeftChannel;

    // Music: a 440 Hz tone, then at frame 6 a 660 Hz one asked for while the first plays, which
    // only takes the clip; the music resumes with it at frame 30. Then phases of 50 frames: both
    // on (40-89), sound off (90-139), sound on and music off (140-189), with a one-shot every
    // ten frames and a chime five frames after each.
    const char* const kSoundProbe = R"(using VireoEngine;

public class SoundProbe : Probe
{
    AudioClip music, otherMusic, shot;
    GameObject button;

    protected override void Act(int frame)
    {
        if (frame == 1)
        {
            // One second of either tone is a whole number of cycles: the loop has no seam.
            music = SineClips.Make("Tone", 440f, 1f, 0.3f);
            otherMusic = SineClips.Make("OtherTone", 660f, 1f, 0.3f);
            shot = SineClips.Make("Shot", 2000f, 0.25f, 0.3f);
            button = new GameObject("Button");
            button.AddComponent<UIButtonChime>().clip = shot;
            GameObject prefab = PrefabCache.GetSoundPlayerPrefab();
            Debug.Log("cached sound player prefab " + (prefab != null ? prefab.name + " " + (prefab.GetComponent<SoundPlayer>() != null) : "none"));
        }
        if (frame == 2 || frame == 4)
            SoundPlayer.PlayMusic(music, 0f);
        if (frame == 6)
            SoundPlayer.PlayMusic(otherMusic, 0f);
        if (frame == 30)
            SoundPlayer.ResumeMusic();
        if (frame == 90)
            GameSettings.SoundEnabled = false;
        if (frame == 140)
        {
            GameSettings.SoundEnabled = true;
            GameSettings.MusicEnabled = false;
        }
        if (frame >= 40 && frame < 190 && frame % 10 == 0)
            SoundPlayer.PlayOneShot(shot, 1f);
        if (frame >= 40 && frame < 190 && frame % 10 == 5)
            button.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
    }

    protected override string State()
    {
        SoundPlayer p = SoundPlayer.Instance;
        if (p == null)
            return "none";
        AudioSource m = p.MusicSource;
        return "prefab " + (p.GetComponent<SoundSettingsLink>() != null) + " sound " + GameSettings.SoundEnabled + " music " +
               GameSettings.MusicEnabled + " muted " + p.OneShotMuted + "/" + p.MusicMuted + " clip " +
               (m.clip != null ? m.clip.name : "none");
    }
}
)";

    const size_t kWindow = 1024;

    // Each stretch of 1024 samples by what is heard in it: "A" the first music, "B" the second,
    // "S" one-shots, "-" nothing.
    std::vector<std::string> Kinds(const std::vector<float>& samples)
    {
        const double heard = 0.02;
        std::vector<std::string> kinds;
        for (size_t start = 0; start + kWindow <= samples.size(); start += kWindow)
        {
            std::string kind;
            if (Amplitude(samples, start, kWindow, kMusicHz) > heard)
                kind += "A";
            if (Amplitude(samples, start, kWindow, kOtherMusicHz) > heard)
                kind += "B";
            if (Amplitude(samples, start, kWindow, kShotHz) > heard)
                kind += "S";
            kinds.push_back(kind.empty() ? "-" : kind);
        }
        return kinds;
    }

    // Runs of one stretch (a change falling inside it) dropped, repeats merged, silence at
    // either end dropped.
    std::vector<std::string> Phases(const std::vector<std::string>& kinds)
    {
        std::vector<std::string> phases;
        for (size_t i = 0; i < kinds.size();)
        {
            size_t end = i;
            while (end < kinds.size() && kinds[end] == kinds[i])
                ++end;
            if (end - i >= 2 && (phases.empty() || phases.back() != kinds[i]))
                phases.push_back(kinds[i]);
            i = end;
        }
        while (!phases.empty() && phases.back() == "-")
            phases.pop_back();
        if (!phases.empty() && phases.front() == "-")
            phases.erase(phases.begin());
        return phases;
    }

    // The first stretch in which the part is heard; -1 when none.
    int FirstHeard(const std::vector<std::string>& kinds, char part)
    {
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i].find(part) != std::string::npos)
                return int(i);
        return -1;
    }

    std::string Joined(const std::vector<std::string>& parts)
    {
        std::string text;
        for (const std::string& part : parts)
            text += (text.empty() ? "" : " ") + part;
        return text;
    }

    class SoundRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy,
                                   {{"Scripts/Probe/SoundProbe.cs", kSoundProbe}, {"Scripts/Probe/SineClips.cs", kSineClips}},
                                   {R"({"name": "Probe", "components": [{"script": "SoundProbe"}]})"});
            s_Audio = s_Copy->folder->Path() + "/audio.raw";
            // Real time paces the disk driver: ten milliseconds a frame give each phase half a
            // second of output.
            if (s_Copy->buildStatus == 0)
                s_Status = towers_test::Play(*s_Copy, 200, {"--fixed-step", "0.02", "--frame-sleep-ms", "10"}, "home",
                                             {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", s_Audio.c_str()}}, s_Output);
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
            ASSERT_GE(s_States.size(), 195u) << s_Output;
            s_Kinds = Kinds(LeftChannel(s_Audio));
            ASSERT_GT(s_Kinds.size(), size_t(kRate) / kWindow) << s_Output;
        }

        static ProjectCopy* s_Copy;
        static int s_Status;
        static std::string s_Output, s_Audio;
        static std::vector<std::string> s_States, s_Kinds;
    };

    ProjectCopy* SoundRun::s_Copy = nullptr;
    int SoundRun::s_Status = -1;
    std::string SoundRun::s_Output, SoundRun::s_Audio;
    std::vector<std::string> SoundRun::s_States, SoundRun::s_Kinds;

    TEST_F(SoundRun, MusicAskedForWithoutDelayWhileItPlaysOnlyTakesTheClip)
    {
        EXPECT_EQ("none", s_States[1]);
        // The prefab cache answers the asset the player loads itself.
        EXPECT_TRUE(towers_test::HasLine(s_Output, "cached sound player prefab SoundPlayer True")) << s_Output;
        // Made from the game's prefab by the first call.
        EXPECT_EQ("prefab True sound True music True muted False/False clip Tone", s_States[2]);
        EXPECT_EQ("prefab True sound True music True muted False/False clip Tone", s_States[4]);
        EXPECT_EQ("prefab True sound True music True muted False/False clip OtherTone", s_States[6]);
        // The second tone is first heard when the music resumes 24 frames (at least 240 ms of
        // real time, ten stretches) later, not when it was asked for two frames after the first.
        const int first = FirstHeard(s_Kinds, 'A'), second = FirstHeard(s_Kinds, 'B');
        ASSERT_GE(first, 0);
        ASSERT_GT(second, first);
        EXPECT_GE(second - first, 8) << "the tone started at frame 6";
    }

    TEST_F(SoundRun, TheSettingsMuteTheOneShotsAndTheKitsChimeWithinAFrameWhileTheMusicPlaysOnAndTheReverse)
    {
        EXPECT_EQ("prefab True sound True music True muted False/False clip OtherTone", s_States[89]);
        // The settings change in the probe's update; the player applies them in its own
        // update, this frame or the next.
        EXPECT_EQ("prefab True sound False music True muted True/False clip OtherTone", s_States[91]);
        EXPECT_EQ("prefab True sound False music True muted True/False clip OtherTone", s_States[139]);
        EXPECT_EQ("prefab True sound True music False muted False/True clip OtherTone", s_States[141]);

        // What was heard after the second tone began: it alone, with the one-shots and chimes,
        // alone again while they played on muted, then the one-shots alone.
        const std::vector<std::string> phases = Phases(s_Kinds);
        std::vector<std::string> later;
        for (const std::string& phase : phases)
            if (!later.empty() || phase == "B")
                later.push_back(phase);
        EXPECT_EQ("B BS B S", Joined(later)) << Joined(phases);
    }

    // A kit sample: the widget library alone, no game prefab. Its chime makes the bare object
    // (one source, no music) and is heard.
    TEST(KitSampleSoundRun, AChimeWithoutTheGamesPrefabPlaysThroughTheBareObject)
    {
        ScopedTestFolder folder;
        const std::string project = folder.Path() + "/Chime";
        vireo_test::WriteProjectFiles(project, {
            {"project.json", R"({"name": "ChimeSample", "levels": ["Scenes/Chime.scene"], "libraries": ["VireoWidgets.dll"]})"},
            {"Scenes/Chime.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}, {"class": "AudioListener"}]},
  {"name": "Button", "components": [{"script": "UIButtonChime"}, {"script": "ChimeProbe"}]}
]})"},
            {"Scripts/SineClips.cs", kSineClips},
            {"Scripts/ChimeProbe.cs", R"(using VireoEngine;

public class ChimeProbe : MonoBehaviour
{
    int frame;

    void Start()
    {
        GetComponent<UIButtonChime>().clip = SineClips.Make("Shot", 2000f, 0.25f, 0.3f);
    }

    void Update()
    {
        if (++frame % 10 == 5)
            SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver);
        SoundPlayer p = SoundPlayer.Instance;
        Debug.Log("chime " + frame + " " + (p == null ? "none" : p.name + " sources " + p.GetComponentsInChildren<AudioSource>().Length +
                  " music " + (p.MusicSource != null) + " muted " + p.OneShotMuted));
    }
}
)"},
        });
        const std::string bundle = folder.Path() + "/bundle";
        std::string log, output;
        ASSERT_EQ(0, vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle, folder.Path() + "/builder.txt", log)) << log;
        const std::string audio = folder.Path() + "/audio.raw";
        const std::string home = folder.Path() + "/home";
        fs::create_directories(home);
        const int status = RunProgram({VIREO_HEADLESS_PLAYER, "run", bundle, "--frames", "60", "--frame-sleep-ms", "10"},
                                      {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                       {"XDG_CACHE_HOME", home.c_str()}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.c_str()}},
                                      folder.Path() + "/out.txt");
        output = ReadFile(folder.Path() + "/out.txt");
        ASSERT_EQ(0, status) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "chime 4 none")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "chime 5 SoundPlayer sources 1 music False muted False")) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "chime 50 SoundPlayer sources 1 music False muted False")) << output;
        EXPECT_EQ(0, towers_test::CountLines(output, "sound player prefab")) << output;
        const std::vector<float> samples = LeftChannel(audio);
        double loudest = 0.0;
        for (size_t start = 0; start + 1024 <= samples.size(); start += 1024)
            loudest = std::max(loudest, Amplitude(samples, start, 1024, kShotHz));
        EXPECT_GT(loudest, 0.05) << samples.size() << " samples\n" << output;
    }
}
