// A scene's references to an asset's own objects (a font's material, a material's texture),
// the errors of a sub-object the asset has not, and the warnings for a text mesh or particle
// renderer left without a material: the data builder's project mode, run as a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ProjectBundle.h"

namespace
{
    // The text mesh on line 3, its renderer on line 4, the particle renderer on line 6.
    std::string Scene(const std::string& textMaterials, const std::string& particleMaterials)
    {
        return "{\"objects\": [\n"
               "  {\"name\": \"Title\", \"components\": [\n"
               "    {\"class\": \"TextMesh\", \"m_Text\": \"Hi\", \"m_Font\": {\"asset\": \"Fonts/Title.ttf\"}},\n"
               "    {\"class\": \"MeshRenderer\", \"m_Materials\": " + textMaterials + "}]},\n"
               "  {\"name\": \"Sparks\", \"components\": [{\"class\": \"ParticleSystem\"},\n"
               "    {\"class\": \"ParticleSystemRenderer\", \"m_Materials\": " + particleMaterials + "}]}\n"
               "]}\n";
    }

    // The status starts at -1, which matches neither the 0 nor the 1 that the tests expect, so a
    // result that was never filled in cannot pass.
    struct Built
    {
        int status = -1;
        std::string errors;
    };

    // Writes a project whose only level is the given scene, adds the font and runs the builder on
    // it. The name labels the project folder, the data folder and both logs, so it must be new
    // within the test's folder: copy_file throws when the font is already there.
    Built BuildScene(const ScopedTestFolder& folder, const std::string& name, const std::string& scene)
    {
        const std::string project = folder.Path() + "/" + name;
        vireo_test::WriteProjectFiles(project, {{"project.json", R"({"name": "Refs", "levels": ["Scenes/Main.scene"]})"},
                                                {"Scenes/Main.scene", scene}});
        // copy_file creates no parent folders, so Fonts has to exist before the copy.
        std::filesystem::create_directories(project + "/Fonts");
        std::filesystem::copy_file(VIREO_TEST_FONT_FILE, project + "/Fonts/Title.ttf");
        Built built;
        const std::string log = folder.Path() + "/" + name;
        built.status = RunProgram({VIREO_DATA_BUILDER, "project", project, folder.Path() + "/" + name + "-data"}, {},
                                  log + ".out", log + ".err");
        built.errors = ReadFile(log + ".err");
        return built;
    }
}

TEST(SubObjectReferences, NameAnAssetsOwnObjectsAndRefuseOnesItHasNot)
{
    ScopedTestFolder folder;
    const std::string particle = R"([{"builtin": "Default-Particle"}])";
    const struct
    {
        const char* textMaterials;
        int status;
        // The messages quote a reference as compact JSON, so the expected text lacks the space
        // that textMaterials has after each colon.
        const char* errors;
    } cases[] = {
        {R"([{"asset": "Fonts/Title.ttf", "object": "material"}])", 0, ""},
        {R"([{"builtin": "Arial", "object": "material"}])", 0, ""},
        // The built-in particle material's texture is no material.
        {R"([{"builtin": "Default-Particle", "object": "texture"}])", 1,
         "Scenes/Main.scene:4: Title (MeshRenderer): field 'm_Materials[0]': {\"builtin\":\"Default-Particle\",\"object\":\"texture\"} "
         "is a Texture2D, not a Material\n"},
        {R"([{"asset": "Fonts/Title.ttf", "object": "materal"}])", 1,
         "Scenes/Main.scene:4: Title (MeshRenderer): field 'm_Materials[0]': {\"asset\":\"Fonts/Title.ttf\",\"object\":\"materal\"}: "
         "a Font has no sub-object \"materal\" (it has \"material\", \"texture\")\n"},
        {R"([{"builtin": "Cube", "object": "material"}])", 1,
         "Scenes/Main.scene:4: Title (MeshRenderer): field 'm_Materials[0]': {\"builtin\":\"Cube\",\"object\":\"material\"}: "
         "a Mesh has no sub-objects\n"},
        {R"([{"asset": "Fonts/Title.ttf", "objects": "material"}])", 1,
         "Scenes/Main.scene:4: Title (MeshRenderer): field 'm_Materials[0]': unknown key 'objects' in the reference "
         "{\"asset\":\"Fonts/Title.ttf\",\"objects\":\"material\"}\n"},
        {R"([{"asset": "Fonts/Title.ttf", "object": 1}])", 1,
         "Scenes/Main.scene:4: Title (MeshRenderer): field 'm_Materials[0]': \"object\" names one of the asset's own objects, "
         "as a string, not 1\n"},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const Built built = BuildScene(folder, "case" + std::to_string(index++), Scene(c.textMaterials, particle));
        EXPECT_EQ(c.status, built.status) << c.textMaterials << "\n" << built.errors;
        // This is equality and not a search: an empty expected text also demands that the build
        // gave no warning.
        EXPECT_EQ(c.errors, built.errors) << c.textMaterials;
    }
}

TEST(SubObjectReferences, ATextMeshOrParticleRendererWithoutAMaterialBuildsWithAWarning)
{
    ScopedTestFolder folder;
    // Two ways to have no material: the text mesh's renderer has an empty list, the particle
    // renderer a list whose one entry is null. Both must warn and still end with status 0.
    const Built built = BuildScene(folder, "bare", Scene("[]", "[null]"));
    EXPECT_EQ(0, built.status) << built.errors;
    EXPECT_EQ("Scenes/Main.scene:3: warning: Title: a TextMesh without a material draws nothing; give the object a "
              "MeshRenderer with its font's material, \"m_Materials\": [{\"asset\": <font>, \"object\": \"material\"}] or "
              "[{\"builtin\": \"Arial\", \"object\": \"material\"}]\n"
              "Scenes/Main.scene:6: warning: Sparks: a ParticleSystemRenderer without a material draws nothing; the built-in "
              "one is \"m_Materials\": [{\"builtin\": \"Default-Particle\"}]\n",
              built.errors);
}
