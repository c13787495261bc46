// A game project played by the real player program, headless: the class library's XML
// serializer, straight and through the script utilities' XML text, runs in the player (its
// configuration system starts there), and a scriptable-object class of the game's own
// assembly, in a file of its own that no scene names, is made by ScriptableObject.CreateInstance
// and found by FindObjectsOfType.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    // The field initialiser and the OnEnable message both leave a trace in the log: count must
    // read 3 on a new instance, and the enabled line must appear.
    const char* const kProbeData = R"(using VireoEngine;
public class ProbeData : ScriptableObject
{
    public int count = 3;
    void OnEnable() { Debug.Log("probe data enabled"); }
}
)";

    // Start does all the work and logs one line per step. The XML part has its own try, so a
    // failure there is logged with its type and message, and the scriptable-object part and
    // Application.Quit still follow. The search for ProbeData before any is made gives the
    // baseline of 0, against which the later count of 2 is the result of the two CreateInstance
    // calls, one generic and one by type.
    const char* const kChecks = R"(using System;
using System.Collections.Generic;
using System.IO;
using System.Xml.Serialization;
using ScriptUtilities;
using VireoEngine;

public class Wave
{
    [XmlAttribute] public string name;
    public int count;
    public List<float> delays = new List<float>();
}

public class Checks : MonoBehaviour
{
    void Start()
    {
        try
        {
            Wave wave = new Wave();
            wave.name = "first";
            wave.count = 12;
            wave.delays.Add(0.5f);
            wave.delays.Add(1.25f);
            string text = XmlText.Serialize(wave);
            Wave back = XmlText.Deserialize<Wave>(text);
            Debug.Log("xml text " + back.name + " " + back.count + " " + back.delays.Count + " " + back.delays[1] +
                      " attribute " + text.Contains("name=\"first\""));
            XmlSerializer serializer = new XmlSerializer(typeof(Wave));
            StringWriter writer = new StringWriter();
            serializer.Serialize(writer, wave);
            Wave again = (Wave)serializer.Deserialize(new StringReader(writer.ToString()));
            Debug.Log("serializer " + again.name + " " + again.count + " " + again.delays[0]);
        }
        catch (Exception e)
        {
            Debug.Log("xml failed: " + e.GetType().Name + ": " + e.Message);
        }
        Debug.Log("before any instance " + FindObjectsOfType(typeof(ProbeData)).Length);
        ProbeData data = ScriptableObject.CreateInstance<ProbeData>();
        ProbeData named = (ProbeData)ScriptableObject.CreateInstance(typeof(ProbeData));
        Debug.Log("instances " + (data != null ? data.count.ToString() : "null") + " " + (named != null) +
                  " found " + FindObjectsOfType(typeof(ProbeData)).Length);
        Application.Quit();
    }
}
)";

    // Builds the project into a bundle, places the player program with it, runs it once and judges
    // the run by its exit status and the text it wrote.
    TEST(GameClassesRun, TheXmlSerializerAndTheGamesScriptableObjectsWorkInThePlayer)
    {
        ScopedTestFolder folder;
        const std::string project = folder.Path() + "/Project", bundle = folder.Path() + "/bundle";
        // Checks is the one script attached to an object, so its Start drives the run; ProbeData
        // is reached only by its type, from that code.
        vireo_test::WriteProjectFiles(project, {
            {"project.json", R"({"name": "Classes", "levels": ["Scenes/Main.scene"],
  "libraries": ["VireoSerialization.dll", "VireoUtility.dll"]})"},
            {"Scenes/Main.scene", R"({"objects": [{"name": "Checks", "components": [{"script": "Checks"}]}]})"},
            {"Scripts/ProbeData.cs", kProbeData},
            {"Scripts/Checks.cs", kChecks},
        });
        std::string log;
        // Fatal on failure, since the steps below need the built bundle; the builder's log is then
        // the message.
        ASSERT_EQ(0, vireo_test::BuildProjectBundle(VIREO_DATA_BUILDER, project, bundle, folder.Path() + "/builder.txt", log))
            << log;
        const std::string program = vireo_test::PlacePlayerProgram(VIREO_PLAYER_PROGRAM, bundle);
        const std::string home = folder.Path() + "/home", out = folder.Path() + "/out.txt";
        std::filesystem::create_directories(home);
        // HOME and the XDG directories all lead into the test folder, so what the player keeps
        // under them stays apart from the user's own files and from earlier runs. SDL's dummy
        // audio driver needs no sound device.
        const int status =
            RunProgram({program}, {{"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()}, {"XDG_CONFIG_HOME", home.c_str()},
                                   {"XDG_CACHE_HOME", home.c_str()}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                                   {"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", "dummy"}, {"LANG", nullptr}},
                       out);
        const std::string output = ReadFile(out);
        // Not fatal, so after a bad exit the checks below still tell which steps were reached.
        EXPECT_EQ(0, status) << output;
        for (const char* line : {"xml text first 12 2 1.25 attribute True", "serializer first 12 0.5", "before any instance 0",
                                 "probe data enabled", "instances 3 True found 2"})
            EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
        // The script catches its XML exceptions, so the exit status alone would not show them.
        for (const char* line : {"xml failed", "couldn't be created"})
            EXPECT_EQ(std::string::npos, output.find(line)) << line << "\n" << output;
    }
}
