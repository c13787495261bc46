// The Towers project's settings across player runs on one home folder: the defaults of a first
// start, changes that survive a restart (read again under a German locale), an unknown language,
// a settings file of garbage kept aside with the defaults in its place, and a save whose
// temporary file cannot be made, which keeps the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    // What it does is named by TOWERS_PLAN; frame 0 reports the settings as loaded.
    const char* const kSettingsProbe = R"cs(using System;
using VireoEngine;

public class SettingsProbe : Probe
{
    string plan;
    string note = "";

    void Awake()
    {
        GameLog.Enabled = true;
        plan = Environment.GetEnvironmentVariable("TOWERS_PLAN");
    }

    static int Count(string part)
    {
        int n = 0;
        foreach (string line in GameLog.Lines)
            if (line.Contains(part))
                ++n;
        return n;
    }

    static string Settings()
    {
        return "language '" + GameSettings.Language + "' music " + GameSettings.MusicEnabled + " sound " + GameSettings.SoundEnabled +
               " quality " + GameSettings.QualityLevel + " dirty " + GameSettings.IsDirty + " text " + TextTable.Language + " " +
               TextTable.Get("Stats", "Range");
    }

    protected override void Act(int frame)
    {
        if (frame == 0)
        {
            note = Settings();
            foreach (string line in GameLog.Lines)
                if (line.Contains("Error: "))
                    note += " | " + line.Substring(line.IndexOf("Error: "));
            if (plan == "fresh")
                GameSettings.Save();
        }
        else if (frame == 1 && plan == "fresh")
        {
            GameSettings.MusicEnabled = true;
            string same = "same-value dirty " + GameSettings.IsDirty;
            GameSettings.SoundEnabled = false;
            GameSettings.QualityLevel = 1;
            GameSettings.Language = "de";
            string changed = Settings();
            GameSettings.Save();
            note = same + " changed " + changed + " saved dirty " + GameSettings.IsDirty;
        }
        else if (frame == 2 && plan == "fresh")
        {
            GameSettings.Language = "fr";
            note = "unknown " + Settings();
        }
        else if (frame == 3 && plan == "fresh")
        {
            GameSettings.QualityLevel = 2;
            GameSettings.Save();
            note = "resaved dirty " + GameSettings.IsDirty;
        }
        else if (frame == 1 && plan == "garbage")
        {
            GameSettings.SoundEnabled = false;
            GameSettings.Save();
            note = "resaved dirty " + GameSettings.IsDirty;
        }
        else if (frame == 1 && plan == "blocked")
        {
            GameSettings.QualityLevel = 5;
            GameSettings.Save();
            note = "blocked dirty " + GameSettings.IsDirty + " quality " + GameSettings.QualityLevel;
        }
        else
            note = "";
    }

    protected override string State()
    {
        return "errors " + Count("Error: ") + " exceptions " + Count("Exception: ") + " | " + note;
    }
}
)cs";

    class SettingsRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Copy = new ProjectCopy();
            towers_test::BuildCopy(*s_Copy, {{"Scripts/Probe/SettingsProbe.cs", kSettingsProbe}},
                                   {R"({"name": "Probe", "components": [{"script": "SettingsProbe"}]})"});
        }

        static void TearDownTestSuite()
        {
            delete s_Copy;
            s_Copy = nullptr;
        }

        // A run of four frames with the plan on the home folder; its states by frame.
        static std::vector<std::string> Run(const std::string& home, const char* plan, std::string& output,
                                            const char* locale = "C.UTF-8")
        {
            const int status = towers_test::Play(*s_Copy, 4, {}, home, {{"TOWERS_PLAN", plan}, {"LANG", locale}, {"LC_ALL", nullptr}},
                                                 output);
            EXPECT_EQ(0, status) << output;
            return towers_test::States(output);
        }

        static ProjectCopy* s_Copy;
    };

    ProjectCopy* SettingsRun::s_Copy = nullptr;

    std::string Part(const std::vector<std::string>& states, size_t frame, bool note = true)
    {
        if (frame >= states.size())
            return std::string();
        const size_t bar = states[frame].find(" | ");
        if (bar == std::string::npos)
            return std::string();
        return note ? states[frame].substr(bar + 3) : states[frame].substr(0, bar);
    }

    std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TEST_F(SettingsRun, FirstStartHasTheDefaultsAndAChangeSurvivesARestart)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        std::vector<std::string> states = Run("restart", "fresh", output);
        ASSERT_GT(states.size(), 2u) << output;
        const std::string file = towers_test::Documents(*s_Copy, "restart") + "/settings.dat";
        // No file: music and sound on, quality 0, no language (the table keeps English), clean.
        EXPECT_EQ("language '' music True sound True quality 0 dirty False text en Range", Part(states, 0));
        EXPECT_EQ("same-value dirty False changed language 'de' music True sound False quality 1 dirty True text de Reichweite "
                  "saved dirty False",
                  Part(states, 1));
        // A code the text table does not know keeps the current one and still marks the change.
        EXPECT_EQ("unknown language 'de' music True sound False quality 1 dirty True text de Reichweite", Part(states, 2));
        // A second save renames its temporary file over the first.
        EXPECT_EQ("resaved dirty False", Part(states, 3));
        EXPECT_EQ("errors 0 exceptions 0", Part(states, 3, false));
        EXPECT_TRUE(fs::exists(file));
        EXPECT_FALSE(fs::exists(file + ".tmp")) << "the temporary file is renamed over the settings";

        // The restart, under a German locale, reads what was saved.
        states = Run("restart", "again", output, "de_DE.UTF-8");
        ASSERT_GT(states.size(), 1u) << output;
        EXPECT_EQ("language 'de' music True sound False quality 2 dirty False text de Reichweite", Part(states, 0));
        EXPECT_EQ("errors 0 exceptions 0", Part(states, 0, false));
    }

    TEST_F(SettingsRun, AFileOfGarbageGivesTheDefaultsIsKeptAsideAndTheNextSaveWritesAFreshOne)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        const std::string documents = towers_test::Documents(*s_Copy, "garbage");
        fs::create_directories(documents);
        const std::string garbage = "\x01\x02 not a settings record \xff\xfe";
        std::ofstream(documents + "/settings.dat", std::ios::binary) << garbage;
        std::string output;
        std::vector<std::string> states = Run("garbage", "garbage", output);
        ASSERT_GT(states.size(), 2u) << output;
        // The read error, the exception, and one error line saying where the file went.
        EXPECT_EQ("language '' music True sound True quality 0 dirty False text en Range | Error: The settings could not be read | "
                  "Error: The damaged settings file is kept as " + documents + "/settings.dat.damaged",
                  Part(states, 0));
        EXPECT_EQ("errors 2 exceptions 1", Part(states, 0, false));
        EXPECT_EQ(garbage, Bytes(documents + "/settings.dat.damaged"));
        EXPECT_EQ("resaved dirty False", Part(states, 1));

        states = Run("garbage", "after", output);
        ASSERT_GT(states.size(), 1u) << output;
        EXPECT_EQ("language '' music True sound False quality 0 dirty False text en Range", Part(states, 0));
        EXPECT_EQ("errors 0 exceptions 0", Part(states, 0, false));

        // Damaged again: the first damaged file keeps its name, the second takes the next one.
        std::ofstream(documents + "/settings.dat", std::ios::binary) << "again";
        states = Run("garbage", "after", output);
        ASSERT_GT(states.size(), 1u) << output;
        EXPECT_NE(std::string::npos, Part(states, 0).find("Error: The damaged settings file is kept as " + documents + "/settings.dat.damaged2"))
            << Part(states, 0);
        EXPECT_EQ(garbage, Bytes(documents + "/settings.dat.damaged"));
        EXPECT_EQ("again", Bytes(documents + "/settings.dat.damaged2"));
    }

    // A folder where the temporary file goes: the save fails, the old file stays as it was and
    // the change stays dirty.
    TEST_F(SettingsRun, ASaveThatCannotWriteItsTemporaryFileKeepsTheOldFile)
    {
        ASSERT_EQ(0, s_Copy->buildStatus) << s_Copy->buildLog;
        std::string output;
        std::vector<std::string> states = Run("blocked", "fresh", output);
        ASSERT_GT(states.size(), 2u) << output;
        const std::string file = towers_test::Documents(*s_Copy, "blocked") + "/settings.dat";
        const std::string before = Bytes(file);
        ASSERT_FALSE(before.empty());
        fs::create_directories(file + ".tmp");
        states = Run("blocked", "blocked", output);
        ASSERT_GT(states.size(), 1u) << output;
        EXPECT_EQ("blocked dirty True quality 5", Part(states, 1));
        EXPECT_EQ("errors 1 exceptions 1", Part(states, 1, false));
        EXPECT_EQ(before, Bytes(file));
        EXPECT_TRUE(fs::is_directory(file + ".tmp"));
    }
}
