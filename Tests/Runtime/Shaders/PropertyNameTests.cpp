/*
 * Pins how property names and shader keywords become integers through process-wide tables.
 * Built-in property names have fixed ids, and ordinary ones take the next number of a counter.
 * Keywords take indices from 0 to 63, which are bit positions in a ShaderKeywordSet. Cleanup
 * empties a table, after which a number obtained earlier may stand for another name.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// The top two bits of an id give its kind and the rest its index: 0x4 leads vectors, 0x8 matrices
// and 0xC textures. "_Time" at 0x4000003F is thus vector 63.
TEST(FastPropertyName, BuiltinNamesCarryTheirKindAndIndex)
{
    struct Case
    {
        const char* name;
        uint32_t id;
        // Differs from the name where several names share an id, since an id reads back as one
        // name: "vireo_World2Shadow" and "vireo_World2Shadow0" both return "_World2Shadow".
        const char* readBack;
    } cases[] = {
        {"white", 0xC0000000u, "white"},
        {"vireo_RandomRotation16", 0xC000000Du, "vireo_RandomRotation16"},
        {"_Time", 0x4000003Fu, "_Time"},
        {"glstate_light1_position", 0x40000009u, "vireo_LightPosition1"},
        {"glstate_light2_diffuse", 0x40000002u, "vireo_LightColor2"},
        {"glstate_light3_attenuation", 0x4000001Bu, "vireo_LightAtten3"},
        {"glstate_lightmodel_ambient", 0x40000020u, "glstate_lightmodel_ambient"},
        {"white_TexelSize", 0x40000055u, "white_TexelSize"},
        {"_glesFogParams", 0x40000075u, "_glesFogParams"},
        {"vireo_World2Shadow", 0x80000005u, "_World2Shadow"},
        {"vireo_World2Shadow0", 0x80000005u, "_World2Shadow"},
        {"vireo_World2Shadow3", 0x80000008u, "_World2Shadow3"},
        {"_LightMatrix0", 0x8000000Eu, "_LightMatrix0"},
        {"glstate_matrix_projection", 0x80000001u, "glstate_matrix_projection"},
    };
    for (const Case& c : cases)
    {
        FastPropertyName n(c.name);
        // Matrix and texture ids have the top bit set and are negative as an int, hence the
        // unsigned comparison.
        EXPECT_EQ(c.id, uint32_t(n.index)) << c.name;
        EXPECT_STREQ(c.readBack, n.GetName()) << c.name;
    }
}

TEST(FastPropertyName, OrdinaryNamesAreNumberedOnceAndCaseSensitive)
{
    // The address of the string is added to get a name that earlier tests are unlikely to have
    // registered; the counter check below needs a new one.
    const std::string unique = "_MainTex_" + std::to_string(reinterpret_cast<uintptr_t>(&unique));
    FastPropertyName a(unique.c_str());
    FastPropertyName b(unique.c_str());
    EXPECT_EQ(a, b);
    // Both kind bits are clear for an ordinary name.
    EXPECT_EQ(0u, uint32_t(a.index) & 0xC0000000u);
    // The counter moved once for it: the next new name gets the following number.
    FastPropertyName next((unique + "x").c_str());
    // Had the second lookup of the same name drawn a number, the difference would be 2.
    EXPECT_EQ(a.index + 1, next.index);
    EXPECT_STREQ(unique.c_str(), a.GetName());

    FastPropertyName upper("_ColorCase"), lower("_colorCase");
    EXPECT_NE(upper, lower);
}

// A cached name keeps its index while the table stands and follows the table made anew after a
// clean-up, where the same ordinary name has another number.
TEST(FastPropertyName, CachedNamesFollowTheTableTheyCameFrom)
{
    const std::string unique = "_Cached_" + std::to_string(reinterpret_cast<uintptr_t>(&unique));
    CachedPropertyName cached(unique.c_str());
    CachedPropertyName builtin("_Time");
    const FastPropertyName first = cached.Get();
    EXPECT_EQ(FastPropertyName(unique.c_str()), first);
    EXPECT_EQ(first, cached.Get());

    // From here on, first holds a number of the discarded table and is good only for the
    // comparison below.
    FastPropertyName::Cleanup();
    // Another name first, so the cached one cannot land on its old number by chance.
    FastPropertyName other((unique + "_other").c_str());
    const FastPropertyName second = cached.Get();
    EXPECT_NE(first, second);
    EXPECT_EQ(FastPropertyName(unique.c_str()), second);
    EXPECT_STREQ(unique.c_str(), second.GetName());
    // Built-in ids do not depend on the order of registration, so this one is the same in the new
    // table.
    EXPECT_EQ(FastPropertyName("_Time"), builtin.Get());
    EXPECT_TRUE(builtin.Get().IsBuiltinVector());
}

TEST(FastPropertyName, UninitialisedNameReadsBackAsNoninit)
{
    FastPropertyName n;
    EXPECT_EQ(-1, n.index);
    EXPECT_STREQ("<noninit>", n.GetName());
    FastPropertyName unknown;
    // The kind bits are clear, so this counts as an ordinary name, with a number far above those
    // handed out.
    unknown.index = 0x3FFFFFF0;
    EXPECT_STREQ("<noninit>", unknown.GetName());
}

TEST(ShaderKeywords, BuiltinsTakeTheFirstNineteenIndices)
{
    const char* const builtins[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE",
                                    "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                    "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF",
                                    "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON",
                                    "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON"};
    // Index i must match position i, because code that uses the enum values never looks the names
    // up.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(i, ShaderKeywords::GetOrCreate(builtins[i])) << builtins[i];
    // The render loops set these by their enum values, without the names.
    EXPECT_EQ(int(kBuiltinKeywordCount), 19);
    EXPECT_EQ(int(kKeywordSoftParticlesOn), ShaderKeywords::GetOrCreate("SOFTPARTICLES_ON"));
    EXPECT_EQ(int(kKeywordHDRLightPrepassOn), ShaderKeywords::GetOrCreate("HDR_LIGHT_PREPASS_ON"));
}

TEST(ShaderKeywords, TableHoldsSixtyFourAndRefusesMore)
{
    // A fresh table, so the numbering is known whatever ran before; restored empty afterwards.
    ShaderKeywords::Cleanup();
    // The first request on an empty table also brings in the built-ins, so the first custom
    // keyword gets 19.
    EXPECT_EQ(0, ShaderKeywords::GetOrCreate("SPOT"));
    EXPECT_EQ(19, ShaderKeywords::GetOrCreate("KW_19"));
    for (int i = 20; i < 64; ++i)
        EXPECT_EQ(i, ShaderKeywords::GetOrCreate(("KW_" + std::to_string(i)).c_str()));
    // 64 is one past the last valid index and means the table is full. The name is not stored, so
    // asking again gives 64 again, while names already present are still found.
    EXPECT_EQ(64, ShaderKeywords::GetOrCreate("KW_OVERFLOW"));
    EXPECT_EQ(64, ShaderKeywords::GetOrCreate("KW_OVERFLOW"));
    EXPECT_EQ(63, ShaderKeywords::GetOrCreate("KW_63"));
    ShaderKeywords::Cleanup();
}

TEST(ShaderKeywordSet, BitsAndOutOfRangeIndices)
{
    ShaderKeywordSet s;
    s.Enable(0);
    s.Enable(31);
    s.Enable(32);
    s.Enable(63);
    s.Enable(64);
    s.Enable(-1);
    // Indices 0 and 31 fall in the first word, 32 and 63 become bits 0 and 31 of the second. 64
    // and -1 are ignored, so the result of a full table can be passed to Enable without effect.
    EXPECT_EQ(0x80000001u, s.bits[0]);
    EXPECT_EQ(0x80000001u, s.bits[1]);
    s.Disable(31);
    s.Disable(64);
    EXPECT_EQ(1u, s.bits[0]);
    ShaderKeywordSet t;
    t.Enable(5);
    // Add is a union: t keeps 5 and gains 0, 32 and 63, so the sets match once s has 5 too.
    t.Add(s);
    EXPECT_TRUE(t.IsEnabled(5) && t.IsEnabled(0) && t.IsEnabled(63));
    EXPECT_FALSE(t.IsEnabled(64));
    EXPECT_NE(s, t);
    s.Enable(5);
    EXPECT_EQ(s, t);
}
}  // namespace
