// The interface's text drawn from the glyph atlas of its size: the shipped sized faces (one per
// size the media generator lists) hold both languages' characters and are sampled bilinearly;
// on the title at 960 x 640 the logo, drawn 72 pixels high, and the main menu's heading, 40,
// each take the shipped size nearest to theirs, and a label made twice as tall takes a larger
// atlas a few frames later.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>
#include "Tests/Tools/Towers/TowersCopy.h"

namespace
{
    namespace fs = std::filesystem;
    using towers_test::ProjectCopy;

    // Act clears the note on each call, so only the states of frames 30 and 45 carry text. At
    // frame 30 both labels are noted before the heading's scale is set to 80, and frame 45 reads
    // the heading again, fifteen frames later. Face writes the drawn size in rounded tenths of a
    // pixel, so 72 pixels reads 720, then the font's name, its size and its filter mode.
    const char* const kSizesProbe = R"cs(using VireoEngine;

public class SizesProbe : Probe
{
    string note = "";

    static string Face(string path)
    {
        GameObject go = GameObject.Find(path);
        UITextLabel label = go != null ? go.GetComponent<UITextLabel>() : null;
        if (label == null || label.Font == null)
            return "none";
        Texture glyphs = label.Font.GlyphTexture;
        return Mathf.RoundToInt(TypefaceSizer.DrawnSize(label) * 10f) + ":" + label.Font.name + ":" + label.Font.FontSize + ":" +
               (glyphs != null ? glyphs.filterMode.ToString() : "-");
    }

    protected override void Act(int f)
    {
        note = "";
        if (f == 30)
        {
            note = "logo=" + Face("UI Root/Title/Logo") + " heading=" + Face("UI Root/Menu/Heading");
            GameObject.Find("UI Root/Menu/Heading").transform.localScale = new Vector3(80f, 80f, 1f);
        }
        if (f == 45)
            note = "heading=" + Face("UI Root/Menu/Heading") + " german=" + (TypefaceSizer.SizedFaces.Length > 0 && TypefaceSizer.SizedFaces[0].GlyphTable.FindGlyph(223) != null);
    }

    protected override string State()
    {
        return "note=" + note;
    }
}
)cs";

    // Gives everything after the first "note=" of the frame's state. A missing frame or note
    // yields a readable placeholder, so the comparison in the test fails with a message instead of
    // reading past the end.
    std::string Note(const std::vector<std::string>& states, size_t frame)
    {
        if (frame >= states.size())
            return "(no frame)";
        const size_t at = states[frame].find("note=");
        return at == std::string::npos ? "(no note)" : states[frame].substr(at + 5);
    }

    // The sizes of the shipped sized faces, from their files.
    std::vector<int> ShippedSizes()
    {
        std::vector<int> sizes;
        for (const auto& entry : fs::directory_iterator(std::string(VIREO_SOURCE_FOLDER) + "/Content/Towers/Resources/Fonts/UI/Sizes"))
        {
            // The match keeps iterators into the searched string, so the text must stay a named
            // variable for as long as m is read.
            std::smatch m;
            const std::string text = ReadFile(entry.path().string());
            // One size is taken per file, from the first match; files without one add nothing. The
            // order follows the directory and is unspecified.
            if (std::regex_search(text, m, std::regex(R"("size": (\d+))")))
                sizes.push_back(std::stoi(m[1].str()));
        }
        return sizes;
    }

    // Compares by ratio, not by difference: for 72 pixels, 85 (ratio 1.18) wins over 60 (ratio
    // 1.20), although 60 is closer in pixels. The first of two equals wins, and an empty list
    // gives 0.
    int Nearest(const std::vector<int>& sizes, double pixels)
    {
        int best = 0;
        for (int s : sizes)
            if (best == 0 || std::fabs(std::log(s / pixels)) < std::fabs(std::log(best / pixels)))
                best = s;
        return best;
    }

    TEST(TypefaceSizesRun, LabelsDrawFromTheShippedAtlasNearestTheirDrawnSizeAndFollowItsChanges)
    {
        const std::vector<int> sizes = ShippedSizes();
        ASSERT_GE(sizes.size(), 10u);
        ProjectCopy copy;
        towers_test::BuildCopy(copy, {{"Scripts/Probe/SizesProbe.cs", kSizesProbe}}, {R"({"name": "Probe", "components": [{"script": "SizesProbe"}]})"},
                               "Scenes/Menu.scene");
        ASSERT_EQ(0, copy.buildStatus) << copy.buildLog;
        std::string output;
        ASSERT_EQ(0, towers_test::Play(copy, 50, {"--fixed-step", "0.016666667", "--render", "1", "--screen-size", "960", "640"}, "home",
                                       {{"SDL_AUDIODRIVER", "dummy"}}, output))
            << output;
        const std::vector<std::string> states = towers_test::States(output);
        ASSERT_GE(states.size(), 50u) << output;
        const int logo = Nearest(sizes, 72), heading = Nearest(sizes, 40), tall = Nearest(sizes, 80);
        // Were two of these sizes equal, the expectations below could hold without any label
        // choosing or changing its atlas.
        ASSERT_NE(logo, heading);
        ASSERT_NE(heading, tall);
        EXPECT_EQ("logo=720:Main" + std::to_string(logo) + ":" + std::to_string(logo) + ":Bilinear heading=400:Main" + std::to_string(heading) +
                      ":" + std::to_string(heading) + ":Bilinear",
                  Note(states, 30));
        EXPECT_EQ("heading=800:Main" + std::to_string(tall) + ":" + std::to_string(tall) + ":Bilinear german=True", Note(states, 45));
    }
}
