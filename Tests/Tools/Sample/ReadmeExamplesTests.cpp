// The README's own examples, read from README.md at test time so that they cannot drift: each
// managed library's example (its project file, its script, the lines it prints) is built and
// played headless by scripts/autoplay, and the headless check of a new project runs as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"
#include "Tests/Support/ScreenshotImage.h"

namespace
{
    namespace fs = std::filesystem;

    // One fenced block: language is what follows the opening backticks, empty when nothing does,
    // and text holds its lines with a newline after each.
    struct Block
    {
        std::string language, text;
    };

    // The fenced blocks of the README's section under the heading, up to the next heading.
    std::vector<Block> SectionBlocks(const std::string& heading)
    {
        // inside is true between the wanted heading and the next one; fenced is true between an
        // opening and a closing fence of that section.
        std::istringstream readme(ReadFile(std::string(VIREO_SOURCE_FOLDER) + "/README.md"));
        std::vector<Block> blocks;
        bool inside = false, fenced = false;
        for (std::string line; std::getline(readme, line);)
        {
            // A line starting with # counts as a heading only outside a fence, because the
            // section's bash blocks hold "# " lines of their own. The whole line must equal the
            // heading, and a heading of any depth ends the section.
            if (!fenced && line.rfind("#", 0) == 0)
            {
                inside = line == heading;
                continue;
            }
            if (!inside)
                continue;
            // Opening and closing fences look alike, so each one flips the state. "```json" opens
            // a block with the language "json"; the next fence closes it and adds nothing.
            if (line.rfind("```", 0) == 0)
            {
                fenced = !fenced;
                if (fenced)
                    blocks.push_back({line.substr(3), ""});
                continue;
            }
            if (fenced)
                blocks.back().text += line + "\n";
        }
        return blocks;
    }

    // Empty lines are dropped, so a blank line in the README is neither a command to run nor a
    // line to look for.
    std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }

    // Runs scripts/autoplay from the source folder with the given arguments, and returns its exit
    // status. The output is read back whatever the status is, so that a caller can show it when
    // the run fails.
    int Autoplay(const std::vector<std::string>& arguments, const std::string& home, const std::string& outPath, std::string& output)
    {
        std::vector<std::string> command = {std::string(VIREO_SOURCE_FOLDER) + "/scripts/autoplay"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        fs::create_directories(home);
        // The environment holds bare pointers into home, so that string must live until RunProgram
        // returns.
        const int status = RunProgram(command,
                                      {{"VIREO_BUILD_DIR", VIREO_BUILD_FOLDER}, {"HOME", home.c_str()}, {"XDG_DATA_HOME", home.c_str()},
                                       {"XDG_CONFIG_HOME", home.c_str()}, {"XDG_CACHE_HOME", home.c_str()}, {"VIREO_DEVICE", nullptr}},
                                      outPath);
        output = ReadFile(outPath);
        return status;
    }

    TEST(ReadmeExamples, EachManagedLibrarysExampleBuildsPlaysAndPrintsItsLines)
    {
        const std::vector<Block> blocks = SectionBlocks("### The managed libraries");
        // The loop below takes the blocks in threes, at 0, 3, 6 and 9, so a block added to or
        // missing from the section would shift every later group.
        ASSERT_EQ(12u, blocks.size()) << "a project file, a script and its lines for each of the four libraries";
        ScopedTestFolder temp;
        for (size_t i = 0; i + 2 < blocks.size(); i += 3)
        {
            // The order of the languages is checked before anything is written, so that a script
            // cannot end up as the project file.
            ASSERT_EQ("json", blocks[i].language);
            ASSERT_EQ("cs", blocks[i + 1].language);
            ASSERT_EQ("text", blocks[i + 2].language);
            std::smatch m;
            // The class name ties the project together: it names the folder, the script file and
            // the scene's script component. The match points into the block's text, which outlives
            // it.
            ASSERT_TRUE(std::regex_search(blocks[i + 1].text, m, std::regex(R"(public class (\w+) : MonoBehaviour)"))) << blocks[i + 1].text;
            const std::string name = m[1].str();
            SCOPED_TRACE(name);
            // The script on the camera of the project's one level.
            const std::string project = temp.Path() + "/" + name;
            vireo_test::WriteProjectFiles(project, {
                {"project.json", blocks[i].text},
                {"Scripts/" + name + ".cs", blocks[i + 1].text},
                {"Scenes/Main.scene", R"({"objects": [{"name": "Main Camera", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, -10]},
  {"class": "Camera"}, {"script": ")" + name + R"("}]}]})"},
            });
            // The widget kit's shader, copied in as the README says.
            if (blocks[i].text.find("VireoWidgets.dll") != std::string::npos)
            {
                // copy_file does not create the folder it copies into.
                fs::create_directories(project + "/Shaders");
                fs::copy_file(std::string(VIREO_SOURCE_FOLDER) + "/Content/Widgets/WidgetTexture.shader", project + "/Shaders/WidgetTexture.shader");
            }
            std::string output;
            // Each library gets an output folder of its own, so one run's log.txt cannot answer
            // for another's; the home folder is shared.
            const std::string out = temp.Path() + "/run-" + name;
            const int status = Autoplay({project, "--frames", "62", "--out", out}, temp.Path() + "/home", temp.Path() + "/" + name + ".txt", output);
            const std::string log = ReadFile(out + "/log.txt");
            ASSERT_EQ(0, status) << output << log;
            // The newlines on both sides make this a whole-line match: an expected "count 1" is
            // not met by "count 10". The order of the lines is not checked.
            for (const std::string& line : Lines(blocks[i + 2].text))
                EXPECT_NE(std::string::npos, log.find("\n" + line + "\n")) << line << "\n" << log;
            EXPECT_EQ(std::string::npos, log.find("Exception")) << log;
        }
    }

    TEST(ReadmeExamples, TheHeadlessCheckOfANewProjectRunsAsWritten)
    {
        const std::vector<Block> blocks = SectionBlocks("### Checking a game headless: `scripts/autoplay`");
        std::vector<std::string> commands, said;
        // In the bash blocks a line starting with "# " is something the commands are expected to
        // print; any other line is a command.
        for (const Block& block : blocks)
            if (block.language == "bash")
                for (const std::string& line : Lines(block.text))
                    (line.rfind("# ", 0) == 0 ? said : commands).push_back(line);
        // Exactly two commands are needed, since they are taken by index below: the first creates
        // the project and the second plays it.
        ASSERT_EQ(2u, commands.size());
        ASSERT_EQ(2u, said.size());
        // Its folders in /tmp become the test's own.
        ScopedTestFolder temp;
        // Applied to the commands and to the expected lines alike, so that paths still agree:
        // "/tmp/run" becomes the folder "run" inside the test's own.
        auto local = [&](std::string text) { return std::regex_replace(text, std::regex("/tmp/"), temp.Path() + "/"); };
        std::vector<std::string> words;
        std::istringstream first(local(commands[0]));
        for (std::string word; first >> word;)
            words.push_back(word);
        ASSERT_EQ("scripts/new-game", words[0]);
        // The words are split at white space and passed on without a shell. The README's script
        // path is relative, so the source folder is put in front of it.
        ASSERT_EQ(0, RunProgram({std::string(VIREO_SOURCE_FOLDER) + "/" + words[0], words[1]}, {}, temp.Path() + "/new-game.txt"))
            << ReadFile(temp.Path() + "/new-game.txt");
        words.clear();
        std::istringstream second(local(commands[1]));
        for (std::string word; second >> word;)
            words.push_back(word);
        ASSERT_EQ("scripts/autoplay", words[0]);
        std::string output;
        // The first word is left out because Autoplay supplies the script's path itself.
        ASSERT_EQ(0, Autoplay(std::vector<std::string>(words.begin() + 1, words.end()), temp.Path() + "/home", temp.Path() + "/autoplay.txt", output))
            << output;
        // The leading "# " is cut off before the search. The text must end its line of output but
        // may start in the middle of one.
        for (const std::string& line : said)
            EXPECT_NE(std::string::npos, output.find(local(line.substr(2)) + "\n")) << output;
        // The cube went where the tap was.
        vireo_test::ScreenshotImage moved;
        ASSERT_TRUE(vireo_test::ReadPNG(temp.Path() + "/run/data/MyGame/Documents/moved.png", moved)) << output;
        // At counts rows from the bottom, so 480 - 1 - 240 = 239 is the row 240 down from the top
        // of a picture 480 high.
        const unsigned char* p = moved.At(240, 480 - 1 - 240);
        // Red must exceed 90 and also lead blue by more than 30: red 120 over blue 80 passes, red
        // 100 over blue 80 does not.
        EXPECT_TRUE(p[0] > 90 && p[0] > p[2] + 30) << int(p[0]) << " " << int(p[2]);
    }
}
