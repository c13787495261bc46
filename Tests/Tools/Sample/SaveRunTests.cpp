// A game project that lists the serializer's library: one player run saves a dictionary of
// profiles to a file under the persistent data folder, a second run of the same Data folder
// reads it back and compares it with what the first one wrote; another project round-trips a graph
// through JSON with the JSON library copied into its own Data folder. The profiles hold lists,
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

    // Saver picks its role by whether profiles.dat exists, so the same script saves on the first
    // run and loads on the next. Make() uses fixed dates and values, because the loading process
    // builds the graph again to compare with it. Describe sorts the dictionary keys, whose order
    // is not promised, and prints a friend by name only: the two profiles point at each other, so
    // describing friends in full would never end. The C++ raw string ends at the first closing
    // parenthesis followed by a double quote, so the script must not contain that pair.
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

// The project's files built into a bundle with the player beside its Data folder.
static std::string BuildBundle(const ScopedTestFolder& folder, const std::map<std::string, std::string>& files)
{
    const std::string project = folder.Path() + "/Project";
    for (const auto& file : files)
    {
        // Keys are paths relative to the project, such as Scenes/Only.scene, so the parent folder
        // has to exist before the file can be opened.
        const fs::path path = fs::path(project) / file.first;
        fs::create_directories(path.parent_path());
        // Binary mode keeps line ends and UTF-8 bytes as written. The unnamed stream closes at the
        // end of this statement, so the contents are on disk before the builder starts.
        std::ofstream(path, std::ios::binary) << file.second;
    }
    const fs::path bundle = fs::path(folder.Path()) / "bundle";
    fs::create_directories(bundle);
    std::error_code error;
    const std::string program = (bundle / "Vireo").string();
    // A link avoids copying the player for each test. It can fail, for example when the test
    // folder lies on another file system; the error code overload then reports it without
    // throwing, and the copy below takes over.
    fs::create_hard_link(VIREO_PLAYER_PROGRAM, program, error);
    if (error)
        fs::copy_file(VIREO_PLAYER_PROGRAM, program, error);
    const std::string log = folder.Path() + "/builder.txt";
    const int built = RunProgram({VIREO_DATA_BUILDER, "project", project, (bundle / "Data").string()}, {}, log);
    EXPECT_EQ(0, built) << ReadFile(log);
    // A build that exits with 0 but writes anything to its log still fails the test.
    EXPECT_EQ("", ReadFile(log));
    // An empty string tells the caller that the build failed. The checks above are EXPECTs because
    // gtest's ASSERT macros return without a value and cannot stand in a function returning a
    // string, so each test asserts on the result itself.
    return built == 0 ? program : std::string();
}

// Plays the bundle with a home of its own and no locale, or the given language.
static int Play(const ScopedTestFolder& folder, const std::string& program, const std::string& out, const char* lang = nullptr)
{
    // The home depends on the folder alone, so every Play with the same folder shares it. That is
    // how a second run finds what the first one saved.
    const std::string home = folder.Path() + "/home";
    fs::create_directories(home);
    // LC_ALL and LC_CTYPE take precedence over LANG, so they are cleared along with LANGUAGE;
    // otherwise a value from the developer's shell could override the language asked for. The
    // display variables are cleared so that no desktop session is needed, and SDL's dummy driver
    // does the same for sound. The list holds pointers into home, which must stay alive during the
    // call.
    return RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                  {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                  {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}, {"LANG", lang},
                                  {"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANGUAGE", nullptr}},
                      out);
}

TEST(SaveRun, ASecondRunReadsTheProfilesTheFirstOneSaved)
{
    ScopedTestFolder folder;
    // The scene names the script class Saver, which must match the class in kProfiles, and the
    // serializer reaches the scripts through the libraries list.
    const std::string program = BuildBundle(folder, {
        {"project.json", R"({"name": "Profiles", "levels": ["Scenes/Only.scene"], "libraries": ["VireoSerialization.dll"]})"},
        {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Store", "components": [{"script": "Saver"}]}
]})"},
        {"Scripts/Profiles.cs", kProfiles},
    });
    ASSERT_FALSE(program.empty());
    // Both runs go through here with the same program and home, so they differ only in the output
    // file and in whether profiles.dat is already there.
    auto play = [&](const std::string& out) {
        return Play(folder, program, out);
    };
    // The dates are printed as ticks of 100 ns, so the final 0000891 is the 891 ticks added to a
    // whole second and shows that nothing was rounded. Stars come out as cave before forest
    // although forest was added first, since Describe sorts them. Ann sets no badge, scores or
    // stars, which gives badge 0 and an empty score list.
    const std::string expected = "[0: Zoë € Gold 638766615670000891 badge 12 scores 10 20 30 cave=1 forest=3 friend Ann]"
                                 "[2: Ann Silver 638396640000000000 badge 0 scores friend Zoë €]";
    const std::string saveOut = folder.Path() + "/save.txt";
    const int saved = play(saveOut);
    const std::string saveOutput = ReadFile(saveOut);
    EXPECT_EQ(0, saved) << saveOutput;
    // The count is 2 because Store runs once per profile, including Ann's default badge. Each
    // profile can be reached twice, from its slot and as the other's friend, so a higher count
    // would mean that shared objects were written more than once.
    EXPECT_NE(std::string::npos, saveOutput.find("saved " + expected + " through the badge flattener 2")) << saveOutput;

    const std::string loadOut = folder.Path() + "/load.txt";
    const int loaded = play(loadOut);
    const std::string loadOutput = ReadFile(loadOut);
    EXPECT_EQ(0, loaded) << loadOutput;
    // The counters are static and start at 0 in the new process, so this 2 comes from reading the
    // file alone.
    EXPECT_NE(std::string::npos, loadOutput.find("loaded " + expected + " through the badge flattener 2")) << loadOutput;
    // Profile does not overload ==, so the script compares references here: each friend must be
    // the very object held in the other slot. The text above could not show this, as an equal copy
    // prints the same name.
    EXPECT_NE(std::string::npos, loadOutput.find("loaded equal True, friends shared True")) << loadOutput;
}

namespace
{
    // The values are ones that a loose JSON writer would lose: a self reference, one object listed
    // twice, ticks below a millisecond, and a long too large for a double to hold exactly. Doubles
    // are compared by their bits, because NaN never equals itself while negative zero, made from
    // long.MinValue, equals zero. The boxes also compare types, since 7, 7L and (short)3 would all
    // look like plain numbers. Serializing the result again must give the same text.
    const char* const kJsonRoundTrip = R"(using System;
using System.Collections.Generic;
using Serialization;
using VireoEngine;

public enum Mood { Calm, Angry = 4 }

public class Sample
{
    public Sample self;
    public List<Sample> twice = new List<Sample>();
    public Dictionary<string, List<int>> table = new Dictionary<string, List<int>>();
    public int[,] grid = new int[2, 3];
    public int[] none = new int[0];
    public DateTime when;
    public float single;
    public double[] doubles;
    public long big;
    public decimal money;
    public char letter;
    public Guid id;
    public TimeSpan span;
    public Mood mood;
    public string text;
    public object[] boxes;
}

public class JsonCheck : MonoBehaviour
{
    void Start()
    {
        Sample s = new Sample();
        s.self = s;
        Sample other = new Sample();
        s.twice.Add(other);
        s.twice.Add(other);
        s.table["a"] = new List<int> { 1, 2 };
        s.grid[1, 2] = 6;
        s.when = new DateTime(2021, 6, 7, 8, 9, 10).AddTicks(1234567);
        s.single = 0.1f;
        s.doubles = new[] { 0.1, BitConverter.Int64BitsToDouble(long.MinValue), double.NaN, double.PositiveInfinity, double.NegativeInfinity };
        s.big = long.MaxValue;
        s.money = 12.345m;
        s.letter = 'q';
        s.id = new Guid("0f8fad5b-d9cb-469f-a165-70867728950e");
        s.span = TimeSpan.FromTicks(123456789);
        s.mood = Mood.Angry;
        s.text = "\" \\ \n { ,] Zo\u00eb \u20ac";
        s.boxes = new object[] { 1.5f, 2.0, 7, 7L, true, (short)3, Mood.Angry };
        string text = VireoSerializer.JSONSerialize(s);
        Sample r = VireoSerializer.JSONDeserialize<Sample>(text);
        bool same = r.self == r && r.twice[0] == r.twice[1] && r.table["a"][1] == 2 && r.grid[1, 2] == 6 && r.none.Length == 0 &&
                    r.when == s.when && r.single == 0.1f && r.big == long.MaxValue && r.money == 12.345m && r.letter == 'q' &&
                    r.id == s.id && r.span == s.span && r.mood == Mood.Angry && r.text == s.text;
        for (int i = 0; i < s.doubles.Length; ++i)
            same &= BitConverter.DoubleToInt64Bits(s.doubles[i]) == BitConverter.DoubleToInt64Bits(r.doubles[i]);
        for (int i = 0; i < s.boxes.Length; ++i)
            same &= s.boxes[i].Equals(r.boxes[i]) && s.boxes[i].GetType() == r.boxes[i].GetType();
        Debug.Log("json round trip " + same + " again " + (VireoSerializer.JSONSerialize(r) == text));
        Debug.Log("json culture '" + System.Globalization.CultureInfo.CurrentCulture.Name + "' text " + text);
        byte[] bytes;
        using (new JSONModeScope())
            bytes = VireoSerializer.Serialize(new List<int> { 4, 5 });
        Debug.Log("json mode bytes " + System.Text.Encoding.UTF8.GetString(bytes));
        foreach (System.Reflection.Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
            if (assembly.GetName().Name == "Newtonsoft.Json")
                Debug.Log("json reader from " + assembly.Location);
        Application.Quit();
    }
}
)";
}

// The JSON storage reads through the JSON library copied into the game's own Data folder.
TEST(SaveRun, AGraphRoundTripsThroughJsonInThePlayer)
{
    ScopedTestFolder folder;
    const std::string program = BuildBundle(folder, {
        {"project.json", R"({"name": "Json", "levels": ["Scenes/Only.scene"], "libraries": ["VireoSerialization.dll", "Newtonsoft.Json.dll"]})"},
        {"Scenes/Only.scene", R"({"objects": [
  {"name": "Camera", "components": [{"class": "Camera"}]},
  {"name": "Check", "components": [{"script": "JsonCheck"}]}
]})"},
        {"Scripts/JsonCheck.cs", kJsonRoundTrip},
    });
    ASSERT_FALSE(program.empty());
    const std::string out = folder.Path() + "/json.txt";
    const int status = Play(folder, program, out);
    const std::string output = ReadFile(out);
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("json round trip True again True")) << output;
    // Within JSONModeScope the ordinary Serialize call yields JSON as UTF-8 bytes. The exact text
    // pins the format: the type name carries its argument without assembly names, and the elements
    // sit under $items.
    EXPECT_NE(std::string::npos,
              output.find(R"(json mode bytes {"$type":"System.Collections.Generic.List`1[[System.Int32]]","$items":[4,5]})"))
        << output;
    // The script logs where the loaded assembly came from, so a copy picked up from elsewhere on
    // the machine would fail here even if the round trip worked.
    EXPECT_NE(std::string::npos, output.find("json reader from " + (fs::path(program).parent_path() / "Data/Managed/Newtonsoft.Json.dll").string()))
        << output;

    // The same text under a language whose numbers and dates are written otherwise.
    const std::string german = folder.Path() + "/json-de.txt";
    EXPECT_EQ(0, Play(folder, program, german, "de_DE.UTF-8"));
    const std::string germanOutput = ReadFile(german);
    // This alone is not enough: a writer and reader that both used a decimal comma, turning 0.1
    // into 0,1, would still agree with each other. Hence the comparison with the first run's text
    // below.
    EXPECT_NE(std::string::npos, germanOutput.find("json round trip True again True")) << germanOutput;
    auto textOf = [](const std::string& log, const std::string& culture) {
        const std::string start = "json culture '" + culture + "' text ";
        const size_t at = log.find(start);
        // Takes the rest of the line after the prefix. With an empty culture the prefix has 21
        // characters, so a match at 100 and a line end at 150 give 29 characters from 121. Without
        // a line end the count is huge and substr stops at the end of the log. A missing prefix
        // gives an empty string.
        return at == std::string::npos ? std::string() : log.substr(at + start.size(), log.find('\n', at) - at - start.size());
    };
    // With no locale set, the script is expected to report the invariant culture, whose name is
    // empty.
    const std::string plain = textOf(output, "");
    // Two missing texts would compare equal, so the first must be present before the comparison
    // means anything.
    ASSERT_FALSE(plain.empty()) << output;
    // Searching for de-DE also proves that the language reached the scripts; had the player
    // ignored it, the prefix would be absent and the result empty.
    EXPECT_EQ(plain, textOf(germanOutput, "de-DE")) << germanOutput;
}
