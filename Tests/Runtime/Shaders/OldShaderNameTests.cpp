/*
 * Runs a list of names through GetNewShaderName, which gives the current name for an old built-in
 * one and null for any other.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/OldShaderNames.h"

TEST(OldShaderNames, TranslatesTheRenamedBuiltins)
{
    EXPECT_EQ(37, GetOldShaderNameCount());
    // A leading blank is part of the name: " Glossy" becomes "Specular", while "Glossy" finds
    // nothing.
    struct Case
    {
        const char* oldName;
        const char* newName;  // null: no old name
    } cases[] = {
        {" Glossy", "Specular"},
        {"Glossy", nullptr},
        {" Diffuse", "Diffuse"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
        {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
        {"alpha/diffuse", nullptr},
        {"Specular", nullptr},
    };
    for (const Case& c : cases)
    {
        const char* found = GetNewShaderName(c.oldName);
        // A missed lookup is compared as "(none)", because comparing a std::string with a null
        // pointer is undefined.
        if (c.newName == nullptr)
            EXPECT_EQ(nullptr, found) << c.oldName;
        else
            EXPECT_EQ(std::string(c.newName), found ? found : "(none)") << c.oldName;
    }
}
