// A game project that lists the serializer's library: one player run saves a dictionary of
// profiles to a file under the persistent data folder, a second run of the same Data folder
// reads it back and compares it with what the first one wrote. The profiles hold lists,
// dictionaries, an enum, a date and a text beyond ASCII, and the locale is unset, as on a bare
// device. A value type of the game's scripts goes through the game's own flattener, which the
// serializer's start-up scan finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"

namespace
{
    namespace fs = std::filesystem;

    const char* const kProfiles = R"(using System;
using System.Collections.Generic;
using System.IO;
using Serialization;
using VireoEngine;

public enum Rank { Bronze, Silver, Gold }

public struct Badge
{
    public int level;
}

[Flattener(typeof(Badge))]
public class BadgeFlattener : ValueFlattener<Badge>
{
    public static int stored, restored;
    public override IEnumerable<object> Store(Badge badge) { ++stored; return new object[] { badge.level }; }
    public override object Restore(object[] data, object instance) { ++restored; return new Badge { level = (int)data[0] }; }
}

public class Profile
{
    public string name;
    public List<int> scores = new List<int>();
    public Dictionary<string, int> stars = new Dictionary<string, int>();
    public Rank rank;
    public DateTime created;
    public Badge badge;
    public Profile friend;

    public string Describe()
    {
        string text = name + " " + rank + " " + created.Ticks + " badge " + badge.level + " scores";
        foreach (int score in scores)
            text += " " + score;
        List<string> keys = new List<string>(stars.Keys);
        keys.Sort(StringComparer.Ordinal);
        foreach (string key in keys)
            text += " " + key + "=" + stars[key];
        return text + " friend " + (friend != null ? friend.name : "none");
    }
}

public class Saver : MonoBehaviour
{
    static Dictionary<int, Profile> Make()
    {
        Profile first = new Profile { name = "Zoë €", rank = Rank.Gold, created = new DateTime(2025, 3, 4, 5, 6, 7).AddTicks(891),
                                      badge = new Badge { level = 12 } };
        first.scores.AddRange(new[] { 10, 20, 30 });
        first.stars["forest"] = 3;
        first.stars["cave"] = 1;
        Profile second = new Profile { name = "Ann", rank = Rank.Silver, created = new DateTime(2024, 1, 1), friend = first };
        first.friend = second;
        Dictionary<int, Profile> slots = new Dictionary<int, Profile>();
        slots[0] = first;
        slots[2] = second;
        return slots;
    }

    static string Describe(Dictionary<int, Profile> slots)
    {
        List<int> keys = new List<int>(slots.Keys);
        keys.Sort();
        string text = "";
        foreach (int key in keys)
            text += "[" + key + ": " + slots[key].Describe() + "]";
        return text;
    }

    void Start()
    {
        string path = Path.Combine(Application.persistentDataPath, "profiles.dat");
        if (!File.Exists(path))
        {
            using (FileStream stream = new FileStream(path, FileMode.Create))
                VireoSerializer.Serialize(Make(), stream);
            Debug.Log("saved " + Describe(Make()) + " through the badge flattener " + BadgeFlattener.stored);
        }
        else
        {
            Dictionary<int, Profile> read;
            using (FileStream stream = new FileStream(path, FileMode.Open))
                read = VireoSerializer.Deserialize<Dictionary<int, Profile>>(stream);
            Debug.Log("loaded " + Describe(read) + " through the badge flattener " + BadgeFlattener.restored);
            Debug.Log("loaded equal " + (Describe(read) == Describe(Make())) + ", friends shared " + (read[0].friend == read[2] && read[2].friend == read[0]));
        }
        Application.Quit();
    }
}
)";
}

TEST(SaveRun, ASecondRunReadsTheProfilesTheFirstOneSaved)
{
    ScopedTestFolder folder;
    const std::string project = folder.Path() + "/Profiles";
    const std::map<std::string, std::string> files = {
        {"project.json", R"({"name": "Profiles", "levels": ["Scenes/Only.scene"], "libraries": ["VireoSerialization.dll"]})"},
        {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Store", "components": [{"script": "Saver"}]}
]})"},
        {"Scripts/Profiles.cs", kProfiles},
    };
    for (const auto& file : files)
    {
        const fs::path path = fs::path(project) / file.first;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.second;
    }
    const fs::path bundle = fs::path(folder.Path()) / "bundle";
    fs::create_directories(bundle);
    std::error_code error;
    const std::string program = (bundle / "Vireo").string();
    fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
    if (error)
        fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
    const std::string log = folder.Path() + "/builder.txt";
    ASSERT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log)) << ReadFile(log);
    EXPECT_EQ("", ReadFile(log));

    const std::string home = folder.Path() + "/home";
    fs::create_directories(home);
    auto play = [&](const std::string& out) {
        return RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                      {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                      {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}, {"LANG", nullptr},
                                      {"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANGUAGE", nullptr}},
                          out);
    };
    const std::string expected = "[0: Zoë € Gold 638766615670000891 badge 12 scores 10 20 30 cave=1 forest=3 friend Ann]"
                                 "[2: Ann Silver 638396640000000000 badge 0 scores friend Zoë €]";
    const std::string saveOut = folder.Path() + "/save.txt";
    const int saved = play(saveOut);
    const std::string saveOutput = ReadFile(saveOut);
    EXPECT_EQ(0, saved) << saveOutput;
    EXPECT_NE(std::string::npos, saveOutput.find("saved " + expected + " through the badge flattener 2")) << saveOutput;

    const std::string loadOut = folder.Path() + "/load.txt";
    const int loaded = play(loadOut);
    const std::string loadOutput = ReadFile(loadOut);
    EXPECT_EQ(0, loaded) << loadOutput;
    EXPECT_NE(std::string::npos, loadOutput.find("loaded " + expected + " through the badge flattener 2")) << loadOutput;
    EXPECT_NE(std::string::npos, loadOutput.find("loaded equal True, friends shared True")) << loadOutput;
}
