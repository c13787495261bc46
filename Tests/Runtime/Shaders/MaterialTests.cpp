/*
 * Checks Material end to end: creation, shader changes, copies for renderers, colour conversion,
 * drawing and serialization. Two stores run through the tests: the saved properties, which are
 * written out and outlast a rebuild, and the live sheet, which SetShader builds anew from them and
 * the shader. Setting the same shader again is used as the way to force that rebuild. The colour
 * space, the maximum LOD and the enabled keywords are global state, so what a test sets there can
 * reach the tests after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

using Vireo::Material;

namespace
{
// Declares one colour, one texture and one float, so a new material has an entry of each saved
// kind. The pass outputs only the constant colour, so a drawn pixel shows _Color directly, and
// Cull Off keeps the winding of the quad from mattering. With no Queue tag the queue is 2000.
const char kTint[] =
    "Shader \"Test/Tint\" {\n"
    "  Properties { _Color (\"Color\", Color) = (1,1,1,1) _MainTex (\"Base\", 2D) = \"white\" {}\n"
    "               _Amount (\"Amount\", Float) = 0.5 }\n"
    "  SubShader { Pass { Cull Off SetTexture [_MainTex] { constantColor [_Color] combine constant } } }\n"
    "}\n";
// Shares only _Amount with the tint shader and gives it another default, 2 against 0.5, so a kept
// value can be told from a fresh default. The AlphaTest tag gives queue 2450.
const char kLater[] =
    "Shader \"Test/Later\" { Properties { _Amount (\"Amount\", Float) = 2 }\n"
    "  SubShader { Tags { \"Queue\" = \"AlphaTest\" } Pass { Color (1,1,1,1) } } }\n";

class MaterialTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Read before the assertion below, because gtest runs TearDown even when SetUp stops at a
        // fatal failure, and TearDown writes this value back.
        m_SavedColorSpace = GetActiveColorSpace();
        m_Tint = NewShader(kTint);
        ASSERT_TRUE(m_Tint->IsSupported());
    }
    void TearDown() override
    {
        SetActiveColorSpace(m_SavedColorSpace);
        ShaderAssetTest::TearDown();
    }
    Material* NewMaterial(Shader* shader) { return Keep(Material::CreateMaterial(shader, 0)); }

    Shader* m_Tint = nullptr;
    int m_SavedColorSpace = 0;
};

// Takes a tolerance because a colour that went from gamma to linear and back need not return bit
// for bit.
void ExpectColorNear(const ColorRGBAf& expected, const ColorRGBAf& actual, float tolerance)
{
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
    EXPECT_NEAR(expected.a, actual.a, tolerance);
}

// Follows one material from creation through writes to a rebuild. A property the shader declares
// is written to both stores; an undeclared one reaches the live sheet only and is lost with it.
TEST_F(MaterialTest, NewMaterialSavesTheShaderDefaultsAndLiveOnlyValuesGoWithTheSheet)
{
    Material* m = NewMaterial(m_Tint);
    EXPECT_STREQ("Test/Tint", m->GetName());
    EXPECT_EQ(2000, m->GetRenderQueue());
    EXPECT_EQ(ShaderKeywordSet(), m->GetShaderKeywordSet());

    // Held by reference, so the later checks on it see what the setters of the material write.
    VireoPropertySheet& saved = m->GetSavedProperties();
    const FastPropertyName color("_Color"), mainTex("_MainTex"), amount("_Amount"), other("_Other");
    ASSERT_NE(nullptr, saved.FindColor(color));
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), *saved.FindColor(color));
    ASSERT_NE(nullptr, saved.FindFloat(amount));
    EXPECT_FLOAT_EQ(0.5f, *saved.FindFloat(amount));
    // The shader names a default texture; the saved slot has none, and an identity transform.
    ASSERT_NE(nullptr, saved.FindTexEnv(mainTex));
    EXPECT_EQ(0, saved.FindTexEnv(mainTex)->m_Texture.instanceID);
    EXPECT_EQ(Vector2f(1, 1), saved.FindTexEnv(mainTex)->m_Scale);
    EXPECT_EQ(Vector2f(0, 0), saved.FindTexEnv(mainTex)->m_Offset);
    // The companions of the texture slot are not saved as colours.
    EXPECT_EQ(1u, saved.m_Colors.size());

    // Unknown names: the documented defaults.
    EXPECT_FLOAT_EQ(0.0f, m->GetFloat(other));
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), m->GetColor(other));
    EXPECT_EQ(Vector2f(1, 1), m->GetTextureScale(other));
    EXPECT_EQ(Vector2f(0, 0), m->GetTextureOffset(other));
    float matrix[16];
    m->GetMatrix(other, matrix);
    // Elements 0 and 15 lie on the diagonal and 1 beside it: an unknown matrix reads as the
    // identity.
    EXPECT_EQ(1.0f, matrix[0]);
    EXPECT_EQ(0.0f, matrix[1]);
    EXPECT_EQ(1.0f, matrix[15]);
    // The "white" default named by the shader is not reported as a texture of the material.
    EXPECT_EQ(nullptr, m->GetTexture(mainTex));

    // The shader does not declare _Other, so this value can be read back but gets no saved entry.
    // _Amount is declared, so its 0.25 is saved too.
    m->SetFloat(other, 1.5f);
    m->SetFloat(amount, 0.25f);
    EXPECT_FLOAT_EQ(1.5f, m->GetFloat(other));
    EXPECT_FALSE(saved.FindFloat(other) != nullptr);
    // Component 3 is the y of the offset alone: (0, 0) becomes (0, 0.75) in the saved slot and in
    // the live sheet.
    m->SetTextureScaleOffsetComponent(mainTex, 3, 0.75f);
    EXPECT_EQ(Vector2f(0, 0.75f), saved.FindTexEnv(mainTex)->m_Offset);
    EXPECT_EQ(Vector2f(0, 0.75f), m->GetTextureOffset(mainTex));

    // Rebuilding the sheet keeps what is saved and loses what lived only in the sheet.
    m->SetShader(m_Tint);
    EXPECT_FLOAT_EQ(0.0f, m->GetFloat(other));
    // The saved 0.25 wins over the shader's default of 0.5 when the sheet is filled again.
    EXPECT_FLOAT_EQ(0.25f, m->GetFloat(amount));
    EXPECT_EQ(Vector2f(0, 0.75f), m->GetTextureOffset(mainTex));
}

// The stored queue carries a flag in its top bit. Without the flag the queue follows the shader;
// with it the number stays through shader changes, even a change to no shader.
TEST_F(MaterialTest, CustomQueueSurvivesAShaderChangeAndTheShaderQueueFollowsOtherwise)
{
    Shader* later = NewShader(kLater);
    Material* plain = NewMaterial(m_Tint);
    plain->SetShader(later);
    EXPECT_EQ(2450, plain->GetRenderQueue());
    // A saved value stays when the new shader declares the same property.
    EXPECT_FLOAT_EQ(0.5f, plain->GetFloat(FastPropertyName("_Amount")));

    Material* custom = NewMaterial(m_Tint);
    custom->SetCustomRenderQueue(3000);
    // 3000 is 0xBB8, so the stored value is 0x80000BB8, negative as an int. GetRenderQueue returns
    // the number without the flag.
    EXPECT_EQ(int(3000u | 0x80000000u), custom->GetStoredRenderQueue());
    custom->SetShader(later);
    EXPECT_EQ(3000, custom->GetRenderQueue());
    // A null shader is replaced by the default shader, so GetShader still returns one afterwards.
    custom->SetShader(nullptr);
    EXPECT_EQ(3000, custom->GetRenderQueue());
    EXPECT_EQ(Shader::GetDefaultShader(), custom->GetShader());

    // A new maximum LOD stores the shader's queue in its users, flagged as custom.
    EXPECT_EQ(2450, plain->GetStoredRenderQueue());
    // The first call changes the limit and the second raises it to the largest int, so the low
    // limit does not stay behind for other tests.
    Shader::SetGlobalMaximumLOD(100);
    Shader::SetGlobalMaximumLOD(0x7FFFFFFF);
    // The number is the same 2450 as before, but it now has the flag that SetCustomRenderQueue
    // sets.
    EXPECT_EQ(int(2450u | 0x80000000u), plain->GetStoredRenderQueue());
}

// The second argument names the owner. A material that already belongs to that owner is returned
// as it is; otherwise a copy is made, with the suffix added to its name.
TEST_F(MaterialTest, InstancesForRenderersAreNamedAndReused)
{
    Material* shared = NewMaterial(m_Tint);
    shared->SetCustomRenderQueue(2100);
    shared->SetShaderKeywords({"VIREO_TINT"});
    shared->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));

    Material* instance = Keep(Material::InstantiateForRenderer(shared, 77));
    ASSERT_NE(shared, instance);
    EXPECT_STREQ("Test/Tint (Instance)", instance->GetName());
    EXPECT_EQ(77, instance->GetInstanceOwner());
    // Comparing stored queues rather than plain ones shows that the custom flag is copied along
    // with 2100.
    EXPECT_EQ(shared->GetStoredRenderQueue(), instance->GetStoredRenderQueue());
    EXPECT_EQ(shared->GetShaderKeywordSet(), instance->GetShaderKeywordSet());
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), instance->GetColor(FastPropertyName("_Color")));
    EXPECT_EQ(m_Tint, instance->GetShaderReference());

    // The instance is already owned by 77, so no copy is made. Owner 78 gets a copy of the copy,
    // which is why the suffix then appears twice.
    EXPECT_EQ(instance, Material::InstantiateForRenderer(instance, 77));
    Material* again = Keep(Material::InstantiateForRenderer(instance, 78));
    EXPECT_STREQ("Test/Tint (Instance) (Instance)", again->GetName());

    // The copy's sheet is its own.
    instance->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), shared->GetColor(FastPropertyName("_Color")));
}

// The saved colour stays as the caller gave it, while the live value is converted for the active
// space. GetColor undoes the conversion, so callers see gamma values in either space.
TEST_F(MaterialTest, ColoursAreSavedInGammaAndLiveInLinearSpaceWhenItIsActive)
{
    SetActiveColorSpace(1);
    Material* m = NewMaterial(m_Tint);
    const FastPropertyName color("_Color");
    m->SetColor(color, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), *m->GetSavedProperties().FindColor(color));
    const float* live = m->GetProperties()->FindVector(color);
    ASSERT_NE(nullptr, live);
    // The sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214.
    EXPECT_NEAR(0.214f, live[0], 0.001f);
    EXPECT_FLOAT_EQ(1.0f, live[3]);
    ExpectColorNear(ColorRGBAf(0.5f, 0.5f, 0.5f, 1), m->GetColor(color), 1e-4f);

    // Alpha is never converted; channels of 1 and above follow the plain power.
    m->SetColorComponent(color, 3, 0.5f);
    m->SetColorComponent(color, 0, 2.0f);
    EXPECT_FLOAT_EQ(0.5f, m->GetProperties()->FindVector(color)[3]);
    // 2 ^ 2.4 is about 5.278. The sRGB formula with its 0.055 offset would give about 4.95 here,
    // so this value tells the two branches apart.
    EXPECT_NEAR(5.278f, m->GetProperties()->FindVector(color)[0], 0.001f);

    // A rebuilt sheet converts the saved colour the same way.
    m->SetShader(m_Tint);
    EXPECT_NEAR(5.278f, m->GetProperties()->FindVector(color)[0], 0.001f);
    // Green was not touched by the component writes, so it still converts from 0.5.
    EXPECT_NEAR(0.214f, m->GetProperties()->FindVector(color)[1], 0.001f);

    // Back in gamma space, the rebuild puts the saved 0.5 into the sheet unconverted.
    SetActiveColorSpace(0);
    m->SetShader(m_Tint);
    EXPECT_FLOAT_EQ(0.5f, m->GetProperties()->FindVector(color)[1]);
}

TEST_F(MaterialTest, SetColorThenSetPassDrawsAQuadAndLeavesTheKeywordsAsTheyWere)
{
    Material* m = NewMaterial(m_Tint);
    // This keyword is not in the global set, so if SetPass left it enabled the comparison below
    // would fail.
    m->SetShaderKeywords({"VIREO_MATERIAL_ONLY"});
    m->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), m->GetColor(FastPropertyName("_Color")));

    g_ShaderKeywords.Reset();
    // One keyword is on beforehand, so a SetPass that cleared the set instead of restoring it
    // would be noticed as well.
    g_ShaderKeywords.Enable(3);
    const ShaderKeywordSet before = g_ShaderKeywords;
    Clear(0, 0, 1);
    const VertexChannelMap* channels = m->SetPass(0);
    EXPECT_EQ(before, g_ShaderKeywords);
    ASSERT_NE(nullptr, channels);
    // The quad spans -1 to 0 on both axes, a quarter of the view: (16, 16) shows the red of the
    // material and (48, 48) keeps the blue of the clear.
    DrawQuad(*channels, -1, -1, 0, 0);
    ExpectPixelNear(255, 0, 0, ReadPixel(16, 16), "inside the quad");
    ExpectPixelNear(0, 0, 255, ReadPixel(48, 48), "outside the quad");

    // Without a shader the material draws through the default one: magenta.
    Material* none = Keep(Material::CreateMaterial(static_cast<Shader*>(nullptr), 0));
    // Cleared to black first, so neither the red nor the blue of the first draw can add to the
    // magenta.
    Clear(0, 0, 0);
    channels = none->SetPass(0);
    ASSERT_NE(nullptr, channels);
    DrawScreen(channels);
    ExpectPixelNear(255, 0, 255, ReadPixel(32, 32), "default shader");
    EXPECT_EQ(before, g_ShaderKeywords);
}

// Pins the serialized layout first, then writes a material, reads it into a bare object and
// compares. All values differ from the defaults, so a field that was skipped would show.
TEST_F(MaterialTest, TypeTreeAndBinaryRoundTrip)
{
    Material* m = NewMaterial(m_Tint);
    m->SetShaderKeywords({"VIREO_A"});
    m->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    m->SetTextureScale(FastPropertyName("_MainTex"), Vector2f(2, 3));
    // Saved only: the shader does not declare it, so it never reaches the sheet.
    m->GetSavedProperties().GetOrInsertFloat(FastPropertyName("_Unused")) = 7;

    // Each line is a field name and its type, indented two spaces per level, in the order of
    // writing. Adding, moving or retyping a serialized field changes this list and the layout of
    // stored materials.
    const std::vector<std::string> expected = {
        "Base Material",
        "  m_Name string", "    Array Array", "      size SInt32", "      data char",
        "  m_Shader PPtr<Shader>", "    m_FileID SInt32", "    m_PathID SInt32",
        "  m_ShaderKeywords vector", "    Array Array", "      size SInt32", "      data string",
        "        Array Array", "          size SInt32", "          data char",
        "  m_SavedProperties VireoPropertySheet",
        "    m_TexEnvs map", "      Array Array", "        size SInt32", "        data pair",
        "          first FastPropertyName", "            name string", "              Array Array",
        "                size SInt32", "                data char",
        "          second VireoTexEnv", "            m_Texture PPtr<Texture>", "              m_FileID SInt32",
        "              m_PathID SInt32", "            m_Scale Vector2f", "              x float", "              y float",
        "            m_Offset Vector2f", "              x float", "              y float",
        "    m_Floats map", "      Array Array", "        size SInt32", "        data pair",
        "          first FastPropertyName", "            name string", "              Array Array",
        "                size SInt32", "                data char", "          second float",
        "    m_Colors map", "      Array Array", "        size SInt32", "        data pair",
        "          first FastPropertyName", "            name string", "              Array Array",
        "                size SInt32", "                data char",
        "          second ColorRGBA", "            r float", "            g float", "            b float",
        "            a float",
    };
    EXPECT_EQ(expected, TypeTreeLines(*m, int(sizeof(Material))));

    const std::vector<UInt8> bytes = WriteObjectBytes(*m);
    // Made without CreateMaterial and without a shader, so whatever the checks below find must
    // have come from the bytes.
    Material* copy = Keep(static_cast<Material*>(
        Object::AssignNewInstanceID(Material::Produce(kMemBaseObject, kCreateObjectDefault))));
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    // The tree holds keyword names and saved properties, but neither the keyword set nor the live
    // sheet. Those have to be derived after the read, before the getters are used.
    copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(m_Tint, copy->GetShaderReference());
    EXPECT_EQ(std::vector<std::string>{"VIREO_A"}, copy->GetShaderKeywords());
    EXPECT_EQ(m->GetShaderKeywordSet(), copy->GetShaderKeywordSet());
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), copy->GetColor(FastPropertyName("_Color")));
    EXPECT_EQ(Vector2f(2, 3), copy->GetTextureScale(FastPropertyName("_MainTex")));
    // A value the shader does not declare survives the round trip, yet HasProperty does not report
    // it.
    ASSERT_NE(nullptr, copy->GetSavedProperties().FindFloat(FastPropertyName("_Unused")));
    EXPECT_FALSE(copy->HasProperty(FastPropertyName("_Unused")));
    // Writing the copy again must give identical bytes, which also requires the map entries to
    // keep a stable order.
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));
}
}  // namespace
