// The data builder's generated fields on copies of the Towers project: a byte-array field set
// from a public static byte[] (string) method of the game's scripts run over a project file.
// Names that are no such method, throws with and without a layout line, paths leaving the
// project and a field of another type each give one error line; a good build plays the bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    using towers_test::ProjectCopy;

    // HookHolder prints what reached its fields, with "null" for an unset one, and stops before
    // the map builds if Data or Third is unset. HookProbe holds the methods the fields name: Bytes
    // is the accepted shape, Hidden lacks public, Text returns a string, and Plain throws a
    // message of two lines. Bytes trims and uppercases, so its result differs from the file and
    // shows that the method ran.
    const char* const kHookScripts = R"cs(using System;
using System.Text;
using VireoEngine;

public class HookHolder : MonoBehaviour
{
    public byte[] Data;
    public byte[] Other;
    public byte[] Third;
    public string Label;

    void Start()
    {
        string nodes = "null";
        if (Data != null)
        {
            LevelLayout layout = DesignBinder.Read(Data);
            nodes = layout.Nodes.Length + " links " + layout.Links.Length + " waves " + layout.Waves.Length;
        }
        Debug.Log("hook data " + nodes + " other " + (Other == null ? "null" : Encoding.UTF8.GetString(Other)));
        if (Data == null || Third == null)
            return;
        // This copy's build site prefab has no construction component, and it has no trap
        // or income marker prefab.
        LevelMap one = new GameObject("One").AddComponent<LevelMap>();
        one.DesignData = Data;
        one.BuildFromDesign();
        Debug.Log("hook sites " + one.BuildPlaces.Count + " failed " + one.BuildFailed + " waves " + one.Waves.Count);
        LevelMap three = new GameObject("Three").AddComponent<LevelMap>();
        three.DesignData = Third;
        three.BuildFromDesign();
        Debug.Log("hook markers failed " + three.BuildFailed + " nodes " + three.Nodes.Count + " waves " + three.Waves.Count +
                  " traps " + three.RoutedConstructions.Count + " rules " + (three.Rules == null));
    }
}

public static class HookProbe
{
    public static byte[] Bytes(string text)
    {
        return Encoding.UTF8.GetBytes(text.Trim().ToUpperInvariant());
    }

    static byte[] Hidden(string text)
    {
        return new byte[1];
    }

    public static string Text(string text)
    {
        return text;
    }

    public static byte[] Plain(string text)
    {
        throw new InvalidOperationException("plain failure\nsecond line");
    }
}
)cs";

    // Two nodes allow the indices 0 and 1, so the link to 7 must fail. The link stands on the
    // fourth line of this text, and the refused case expects that number, so the line breaks
    // matter.
    const char* const kBadLayout = "<layout>\n<nodes><node x='0' z='0'/><node x='1' z='0'/></nodes>\n<links>\n"
                                   "<link from='0' to='7'/>\n</links>\n<rules needWavesCleared='true'/>\n</layout>\n";

    // A build of a copy whose probe object holds the given component fields.
    struct HookBuild
    {
        ProjectCopy copy;
        // Counted from 1; 0 means that Build found no generated field in the scene.
        int fieldLine = 0;
    };

    // Puts the fields straight into the component's JSON after the script entry, so they must be
    // one or more members joined by commas, with no comma at the end. It asserts nothing about the
    // outcome: one test needs the build to succeed, the other needs it to fail, and both read the
    // status and log from the copy.
    void Build(HookBuild& build, const std::string& fields)
    {
        towers_test::BuildCopy(build.copy,
                               {{"Scripts/Probe/HookHolder.cs", kHookScripts},
                                {"Resources/Prefabs/Constructions/BuildSite.prefab",
                                 R"({"objects": [{"name": "BuildSite", "components": [{"class": "Transform"}]}]})"},
                                {"Resources/Prefabs/Constructions/TrapMarker.prefab", ""},
                                {"Levels/Bad.xml", kBadLayout},
                                {"Levels/note.txt", "  h\xc3\xa9llo \n"}},
                               {R"({"name": "Hook", "components": [{"script": "HookHolder", )" + fields + "}]}"});
        // The line of the generated field's key in the scene as written.
        std::ifstream scene(build.copy.project + "/Scenes/Dev/Foundation.scene");
        int number = 0;
        for (std::string line; std::getline(scene, line);)
        {
            ++number;
            // Matches the key, one space and the opening brace on one line, as Field writes them.
            // Only the first match counts, so a HookBuild used twice would keep its old line.
            if ((line.find("\"Data\": {") != std::string::npos || line.find("\"Label\": {") != std::string::npos) &&
                build.fieldLine == 0)
                build.fieldLine = number;
        }
    }

    // Gives one JSON member, such as "Data": {"generated": "HookProbe.Bytes", "from":
    // "Levels/note.txt"}. Nothing is escaped, so the arguments must hold no quotes or backslashes.
    std::string Field(const std::string& key, const std::string& method, const std::string& from)
    {
        return "\"" + key + "\": {\"generated\": \"" + method + "\", \"from\": \"" + from + "\"}";
    }

    TEST(LevelMapHook, GeneratedBytesReachEveryByteArrayFieldInThePlayer)
    {
        HookBuild build;
        // Two different methods fill three fields in one build, so the result depends on neither a
        // single method nor a single field.
        Build(build, Field("Data", "LevelDesignWriter.Write", "Levels/Level01.xml") + ", " +
                         Field("Other", "HookProbe.Bytes", "Levels/note.txt") + ", " +
                         Field("Third", "LevelDesignWriter.Write", "Levels/Level03.xml"));
        // Fatal, since the player run below needs a finished build.
        ASSERT_EQ(build.copy.buildStatus, 0) << build.copy.buildLog;
        std::string output;
        ASSERT_EQ(towers_test::Play(build.copy, 3, {}, "home", {}, output), 0) << output;
        // Level01's nine nodes, eight links and three waves, and the text's bytes untouched.
        EXPECT_TRUE(towers_test::HasLine(output, "hook data 9 links 8 waves 3 other H\xc3\x89LLO")) << output;
        // A prefab without its component gives one error line per place and no place; a
        // missing marker prefab stops the build where the markers begin, after the waves.
        EXPECT_TRUE(towers_test::HasLine(output, "hook sites 0 failed False waves 3")) << output;
        // Counts over the whole run's output, so such a line from either map's build would add to
        // the 12.
        EXPECT_EQ(towers_test::CountLines(output, "The construction prefab has no construction component: BuildSite"), 12) << output;
        EXPECT_TRUE(towers_test::HasLine(output, "No construction prefab for TrapMarker")) << output;
        // The exception ends up as a log line with its type and message and does not leave
        // BuildFromDesign: Start goes on to print the markers line checked below.
        EXPECT_TRUE(towers_test::HasLine(output, "The level design could not be built: InvalidOperationException: no construction "
                                                 "could be made for TrapMarker")) << output;
        // Level03's waves as its shipped layout lists them.
        const std::string third = ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Levels/Level03.xml");
        // Counted from the shipped file, so a change to its number of waves needs no change here.
        // The space after "<wave" keeps a "<waves" tag from being counted.
        size_t waves = 0;
        for (size_t at = third.find("<wave "); at != std::string::npos; at = third.find("<wave ", at + 1))
            ++waves;
        // The 12 nodes are a fixed number, unlike the waves. "rules True" means that Rules is
        // still null, as the build stopped before setting it.
        EXPECT_TRUE(towers_test::HasLine(output, "hook markers failed True nodes 12 waves " + std::to_string(waves) + " traps 0 rules True"))
            << "Levels/Level03.xml's " << waves << " waves\n" << output;
    }

    // One bad field value and the single error line it must give. The rows below fill the members
    // by position, so their order matters.
    struct RefusedCase
    {
        const char* name;
        std::string fields;
        // The error after "file:line: "; the file and line are the scene field's unless given.
        std::string message;
        // Empty for an error at the scene's field; the line below is then ignored.
        std::string file;
        int line;
    };

    // Each case makes its own copy and runs a full build, so one case's errors cannot mix with
    // another's.
    TEST(LevelMapHook, EachRefusedValueGivesOneErrorLine)
    {
        // The prefix names the object, its script and the field. The layout case goes without it,
        // because that error points at the layout's own line, and the Label case spells out its
        // own.
        const std::string field = "Hook (HookHolder): field 'Data': ";
        auto notAllowed = [](const std::string& name) {
            return "'" + name + "' is no public static byte[] (string) method of the game's scripts";
        };
        // The messages are compared whole, so a change of wording in the builder must be made here
        // too. For the throw without a line only "plain failure" is expected: the exception's
        // second line must not reach the log.
        const std::vector<RefusedCase> cases = {
            {"not static bytes", Field("Data", "LevelMap.CurrentDifficulty", "Levels/note.txt"),
             field + notAllowed("LevelMap.CurrentDifficulty"), "", 0},
            {"not public", Field("Data", "HookProbe.Hidden", "Levels/note.txt"), field + notAllowed("HookProbe.Hidden"), "", 0},
            {"returns a string", Field("Data", "HookProbe.Text", "Levels/note.txt"), field + notAllowed("HookProbe.Text"), "", 0},
            {"outside the game", Field("Data", "System.IO.File.ReadAllBytes", "Levels/note.txt"),
             field + notAllowed("System.IO.File.ReadAllBytes"), "", 0},
            {"no method part", Field("Data", "LevelDesignWriter", "Levels/note.txt"), field + notAllowed("LevelDesignWriter"), "", 0},
            {"a throw in the layout", Field("Data", "LevelDesignWriter.Write", "Levels/Bad.xml"),
             "<link>: node index 7 is out of range (2 nodes)", "Levels/Bad.xml", 4},
            {"a throw without a line", Field("Data", "HookProbe.Plain", "Levels/note.txt"), field + "plain failure", "", 0},
            {"a path leaving the project", Field("Data", "HookProbe.Bytes", "../project.json"),
             field + "the path '../project.json' leaves the project", "", 0},
            {"a missing file", Field("Data", "HookProbe.Bytes", "Levels/none.txt"), field + "the file 'Levels/none.txt' is missing", "", 0},
            {"a string field", Field("Label", "HookProbe.Bytes", "Levels/note.txt"),
             "Hook (HookHolder): field 'Label': a generated value fills a byte array, not a string", "", 0},
        };
        for (const RefusedCase& item : cases)
        {
            // Made anew for each case, so fieldLine starts at 0 and Build can set it.
            HookBuild build;
            Build(build, item.fields);
            EXPECT_NE(build.copy.buildStatus, 0) << item.name;
            std::vector<std::string> errors;
            std::istringstream lines(build.copy.buildLog);
            // Every line that is not empty counts as an error, so a progress or warning line in a
            // failed build's log would also fail the test.
            for (std::string line; std::getline(lines, line);)
                if (!line.empty())
                    errors.push_back(line);
            // Fatal, because errors[0] is read below and would not exist in an empty list; a
            // failure here also skips the remaining cases.
            ASSERT_EQ(errors.size(), 1u) << item.name << "\n" << build.copy.buildLog;
            // For the layout case this gives "Levels/Bad.xml:4"; the others get the scene's path
            // and the line found by Build.
            const std::string where = item.file.empty() ? "Scenes/Dev/Foundation.scene:" + std::to_string(build.fieldLine)
                                                        : item.file + ":" + std::to_string(item.line);
            EXPECT_EQ(errors[0], where + ": " + item.message) << item.name;
        }
    }
}
