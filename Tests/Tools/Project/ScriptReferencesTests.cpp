// A script field typed with a script class links a game object's component of that class or
// of a class derived from it, and refuses an object with neither: the data builder's project
// mode, run as a program.
#include <gtest/gtest.h>

#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    const char* const kScripts = "using VireoEngine;\n"
                                 "public class Shape : MonoBehaviour {}\n"
                                 "public class Round : Shape {}\n"
                                 "public class Ball : Round {}\n"
                                 "public class Other : MonoBehaviour {}\n"
                                 "public class Holder : MonoBehaviour { public Shape link; }\n";

    // The holder's component on line 2 links the object "Target", whose script is the case's.
    std::string Scene(const std::string& script)
    {
        return "{\"objects\": [\n"
               "  {\"name\": \"Holder\", \"components\": [{\"script\": \"Holder\", \"link\": \"Target\"}]},\n"
               "  {\"name\": \"Target\", \"components\": [" + script + "]}\n"
               "]}\n";
    }
}

TEST(ScriptReferences, LinkAComponentOfTheFieldsClassOrOfADerivedClass)
{
    ScopedTestFolder folder;
    const struct
    {
        const char* name;
        const char* target;
        int status;
        const char* errors;
    } cases[] = {
        {"exact", R"({"script": "Shape"})", 0, ""},
        {"derived", R"({"script": "Round"})", 0, ""},
        {"twice-derived", R"({"script": "Other"}, {"script": "Ball"})", 0, ""},
        {"unrelated", R"({"script": "Other"})", 1,
         "Scenes/Main.scene:2: Holder (Holder): field 'link': \"Target\" has no script 'Shape'\n"},
    };
    for (const auto& c : cases)
    {
        const std::string project = folder.Path() + "/" + c.name;
        vireo_test::WriteProjectFiles(project, {{"project.json", R"({"name": "Links", "levels": ["Scenes/Main.scene"]})"},
                                                {"Scenes/Main.scene", Scene(c.target)},
                                                {"Scripts/Shapes.cs", kScripts}});
        const std::string log = folder.Path() + "/" + c.name;
        const int status = RunProgram({VIREO_DATA_BUILDER, "project", project, log + "-data"}, {}, log + ".out", log + ".err");
        EXPECT_EQ(c.status, status) << c.name << "\n" << ReadFile(log + ".err");
        EXPECT_EQ(c.errors, ReadFile(log + ".err")) << c.name;
    }
}
