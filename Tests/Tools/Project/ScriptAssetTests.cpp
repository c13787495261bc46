// A script-defined asset: a ".asset" document naming a ScriptableObject class of the game's
// scripts, its fields set by name as a script component's are (nested lists of serializable
// classes among them); the data builder's project mode, run as a program. The player's load of
// such an asset is played in the Towers bundle tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    const char* const kScripts = R"cs(using System;
using System.Collections.Generic;
using VireoEngine;

[Serializable]
public class Entry
{
    public string name = "";
    public bool on = true;
}

public class Settings : ScriptableObject
{
    public int count = 1;
    public List<Entry> entries = new List<Entry>();
    public Texture2D picture;
}

public class Mover : MonoBehaviour
{
    public float speed = 1;
}
)cs";

    struct Case
    {
        const char* name;
        const char* asset;
        const char* error;  // a regular expression for the one line of errors; empty: it builds
    };
}

TEST(ScriptAsset, AScriptableObjectClassBuildsWithItsFieldsAndOtherClassesAreRefused)
{
    ScopedTestFolder folder;
    const Case cases[] = {
        {"fields by name", "{\"script\": \"Settings\", \"count\": 3,\n \"entries\": [{\"name\": \"a\"}, {\"name\": \"b\", \"on\": 0}]}", ""},
        {"the defaults", "{\"script\": \"Settings\"}", ""},
        {"a behaviour", "{\"script\": \"Mover\", \"speed\": 2}",
         "Resources/S.asset:1: no ScriptableObject class 'Mover' in the game's scripts"},
        {"an unknown class", "{\"script\": \"Setings\"}", "Resources/S.asset:1: no ScriptableObject class 'Setings' in the game's scripts"},
        {"a class beside the script", "{\"script\": \"Settings\",\n \"class\": \"Material\"}",
         "Resources/S.asset:2: a script-defined asset names its \"script\" only"},
        {"an unknown field", "{\"script\": \"Settings\",\n \"cuont\": 3}", "Resources/S.asset:2: Settings: field 'cuont': .*"},
        {"a field of the wrong type", "{\"script\": \"Settings\",\n \"count\": \"three\"}",
         "Resources/S.asset:2: Settings: field 'count': expects a whole number, not a string"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string project = folder.Path() + "/Project" + std::to_string(index);
        const std::string data = folder.Path() + "/Data" + std::to_string(index);
        ++index;
        vireo_test::WriteProjectFiles(project, {{"project.json", R"({"name": "Assets", "levels": ["Scenes/A.scene"]})"},
                                                {"Scenes/A.scene", R"({"objects": [{"name": "Camera", "components": [{"class": "Camera"}]}]})"},
                                                {"Scripts/Settings.cs", kScripts},
                                                {"Resources/S.asset", c.asset}});
        const int status = RunProgram({VIREO_DATA_BUILDER, "project", project, data}, {}, data + ".out", data + ".err");
        const std::string errors = ReadFile(data + ".err");
        if (std::string(c.error).empty())
        {
            EXPECT_EQ(0, status) << c.name << "\n" << errors;
            EXPECT_TRUE(std::filesystem::exists(data)) << c.name;
            continue;
        }
        EXPECT_EQ(1, status) << c.name << "\n" << errors;
        EXPECT_TRUE(std::regex_match(errors, std::regex(std::string(c.error) + "\n"))) << c.name << ": not the one line " << c.error
                                                                                        << " but\n" << errors;
    }
}
