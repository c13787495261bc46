/*
 * Tests property sheets and texture slots on a null graphics device. Setting a texture also
 * maintains two vectors named after the property, _ST for scale and offset and _TexelSize for the
 * size, and enters the slot in the texture's list of users. Lookups try the sheet, then the global
 * sheet, then a default, while built-in names are read from the device. The global sheet and the
 * device are shared state, so the fixture creates both for each test and takes them down in
 * reverse order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/ReportCapture.h"

using Glazework::PropertySheet;
using Glazework::TexEnv;

namespace
{
// Records the slots that use it, so tests can count registrations. A slot must hand back the
// position it was given, and must accept a new one when another slot leaves.
class FakeTexture : public TexEnvTexture
{
public:
    FakeTexture(int id, TextureDimension dim, int w, int h) : m_ID(id), m_Dim(dim), m_W(w), m_H(h) {}
    int GetTextureID() const override { return m_ID; }
    TextureDimension GetDimension() const override { return m_Dim; }
    // The division is done in float: a width of 64 gives 0.015625.
    float GetTexelSizeX() const override { return 1.0f / m_W; }
    float GetTexelSizeY() const override { return 1.0f / m_H; }
    int GetGPUWidth() const override { return m_W; }
    int GetGPUHeight() const override { return m_H; }
    int AddTexEnvUser(TexEnv* env) override
    {
        users.push_back(env);
        return int(users.size()) - 1;
    }
    // As a texture does: the last entry fills the hole and learns its new position.
    void RemoveTexEnvUser(TexEnv* env, int position) override
    {
        // Both checks come before the list is changed, so a wrong position ends the call with the
        // list intact.
        ASSERT_LT(size_t(position), users.size());
        ASSERT_EQ(env, users[size_t(position)]);
        // With users a, b, c and position 0, c moves to the front, learns position 0, and the list
        // becomes c, b. When the last entry itself leaves, it is copied onto itself and then
        // dropped.
        users[size_t(position)] = users.back();
        users[size_t(position)]->SetListPosition(position);
        users.pop_back();
    }
    std::vector<TexEnv*> users;

private:
    int m_ID;
    TextureDimension m_Dim;
    int m_W, m_H;
};

class PropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device.reset(CreateNullGfxDevice());
        // Set before the sheets are initialized and cleared only after their clean-up, so the
        // device is there for the whole life of the global sheet.
        SetGfxDevice(m_Device.get());
        Glazework::InitializePropertySheets();
    }
    void TearDown() override
    {
        Glazework::CleanupPropertySheets();
        // The fixture's unique_ptr destroys the device after this, so the global pointer has to be
        // cleared first.
        SetGfxDevice(nullptr);
    }
    std::unique_ptr<GfxDevice> m_Device;
};

void ExpectVector(const float* v, float x, float y, float z, float w)
{
    // Ends only this helper when v is null, which keeps the reads below valid; the calling test
    // goes on.
    ASSERT_NE(nullptr, v);
    EXPECT_FLOAT_EQ(x, v[0]);
    EXPECT_FLOAT_EQ(y, v[1]);
    EXPECT_FLOAT_EQ(z, v[2]);
    EXPECT_FLOAT_EQ(w, v[3]);
}

TEST_F(PropertySheetTest, TexturePropertyGetsItsCompanions)
{
    FakeTexture tex(42, kTexDim2D, 64, 32);
    PropertySheet sheet;
    sheet.SetTexture(FastPropertyName("_MainTex"), &tex);
    ExpectVector(sheet.FindVector(FastPropertyName("_MainTex_ST")), 1, 1, 0, 0);
    // The layout is 1/width, 1/height, width, height.
    ExpectVector(sheet.FindVector(FastPropertyName("_MainTex_TexelSize")), 1.0f / 64, 1.0f / 32, 64, 32);
    EXPECT_EQ(1u, tex.users.size());
    sheet.SetTextureScale(FastPropertyName("_MainTex"), 2, 3);
    sheet.SetTextureOffset(FastPropertyName("_MainTex"), 0.5f, 0.25f);
    ExpectVector(sheet.FindVector(FastPropertyName("_MainTex_ST")), 2, 3, 0.5f, 0.25f);
    sheet.SetTexture(FastPropertyName("_MainTex"), nullptr);
    // Clearing the texture takes the slot off its user list, and the texel size falls back to all
    // ones.
    EXPECT_EQ(0u, tex.users.size());
    ExpectVector(sheet.FindVector(FastPropertyName("_MainTex_TexelSize")), 1, 1, 1, 1);
}

TEST_F(PropertySheetTest, BuiltinCompanionWritesTheDevicesVector)
{
    // "white" + "_TexelSize" is a built-in vector name: the companion is the device's vector.
    FakeTexture tex(7, kTexDim2D, 16, 8);
    PropertySheet sheet;
    sheet.SetTexture(FastPropertyName("white"), &tex);
    // 85 is 0x55, the index part of the id 0x40000055 that "white_TexelSize" has.
    const float* builtin = GetGfxDevice().GetBuiltinParamValues().vectors[85];
    ExpectVector(builtin, 1.0f / 16, 1.0f / 8, 16, 8);
    // The sheet keeps no entry of its own under a built-in name.
    EXPECT_EQ(nullptr, sheet.FindVector(FastPropertyName("white_TexelSize")));
}

TEST_F(PropertySheetTest, DimensionMismatchReportsBothMessagesAndStillBinds)
{
    FakeTexture tex(9, kTexDim2D, 4, 4);
    PropertySheet sheet;
    const FastPropertyName cube("_Cube");
    PropertySheet::TexEnvEntry entry;
    // Handed over to the sheet by AddTexEnv; the test does not delete it.
    entry.texEnv = new TexEnv(kTexDimCUBE, FastPropertyName(), kTexGenDisabled, FastPropertyName());
    sheet.AddTexEnv(cube, entry, nullptr);
    ReportCapture capture;
    sheet.SetTexture(cube, &tex);
    ASSERT_EQ(2u, capture.Reports().size());
    EXPECT_EQ("Error assigning 2D texture to cubemap texture property: Dimensions must match",
              capture.Reports()[0].message);
    EXPECT_EQ("Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match",
              capture.Reports()[1].message);
    // The mismatch is only reported: the 2D texture is bound all the same.
    EXPECT_EQ(9, sheet.FindTexEnv(cube)->GetEffectiveTexture());

    ReportCapture quiet;
    // A slot created by SetTexture has no declared dimension to disagree with, so nothing is
    // reported.
    sheet.SetTexture(FastPropertyName("_AnyTex"), &tex);
    EXPECT_TRUE(quiet.Reports().empty());
}

TEST_F(PropertySheetTest, FloatArrayOverwritesInPlaceOrMovesToTheEnd)
{
    PropertySheet sheet;
    const FastPropertyName m("_SomeMatrix");
    float sixteen[16], four[4] = {9, 8, 7, 6};
    for (int i = 0; i < 16; ++i)
        sixteen[i] = float(i);
    sheet.SetFloatArray(m, 16, sixteen);
    sheet.SetFloatArray(m, 4, four);
    // The four floats reuse the start of the old sixteen, and the pool does not grow.
    EXPECT_EQ(16u, sheet.GetFloatPoolSize());
    int count = 0;
    const float* v = sheet.GetFloatArray(m, &count);
    EXPECT_EQ(4, count);
    EXPECT_FLOAT_EQ(9, v[0]);
    sheet.SetFloatArray(m, 16, sixteen);
    // The entry now counts four floats, so sixteen no longer fit in place and are appended: 16 +
    // 16 = 32. The old stretch stays in the pool.
    EXPECT_EQ(32u, sheet.GetFloatPoolSize());
    v = sheet.GetFloatArray(m, &count);
    EXPECT_EQ(16, count);
    EXPECT_FLOAT_EQ(15, v[15]);
}

TEST_F(PropertySheetTest, FloatArrayLookupFallsBackWhenTooShort)
{
    PropertySheet sheet;
    const FastPropertyName m("_ShortMatrix");
    const float four[4] = {1, 2, 3, 4};
    sheet.SetFloatArray(m, 4, four);
    int count = 0, from = -1;
    const float* v = Glazework::LookupFloatArray(&sheet, m, 16, &count, &from);
    // An entry with fewer floats than requested is passed over, so a caller asking for 16 never
    // reads past the 4 stored.
    EXPECT_EQ(Glazework::kFromDefault, from);
    EXPECT_EQ(16, count);
    EXPECT_FLOAT_EQ(0, v[0]);
    float global[16] = {5};
    Glazework::GetGlobalProperties().SetFloatArray(m, 16, global);
    v = Glazework::LookupFloatArray(&sheet, m, 16, &count, &from);
    EXPECT_EQ(Glazework::kFromGlobalSheet, from);
    EXPECT_FLOAT_EQ(5, v[0]);
    // The same short entry does serve a request for four, ahead of the global one.
    v = Glazework::LookupFloatArray(&sheet, m, 4, &count, &from);
    EXPECT_EQ(Glazework::kFromSheet, from);
    EXPECT_EQ(4, count);
}

TEST_F(PropertySheetTest, VectorAndFloatLookupOrder)
{
    PropertySheet sheet;
    const FastPropertyName c("_LookColor");
    int from = -1;
    Glazework::LookupVector(&sheet, c, &from);
    EXPECT_EQ(Glazework::kFromDefault, from);
    Glazework::GetGlobalProperties().SetVector(c, 1, 2, 3, 4);
    ExpectVector(Glazework::LookupVector(&sheet, c, &from), 1, 2, 3, 4);
    EXPECT_EQ(Glazework::kFromGlobalSheet, from);
    // The result tells whether the name was new to the sheet: true on the first call, false when a
    // value is overwritten.
    EXPECT_TRUE(sheet.SetVector(c, 5, 6, 7, 8));
    EXPECT_FALSE(sheet.SetVector(c, 5, 6, 7, 9));
    ExpectVector(Glazework::LookupVector(&sheet, c, &from), 5, 6, 7, 9);
    EXPECT_EQ(Glazework::kFromSheet, from);
    // 63 is the index of _Time. A float lookup of a vector name gives its x, here 0.5.
    GetGfxDevice().GetBuiltinParamValues().SetVector(63, 0.5f, 1, 2, 3);
    EXPECT_FLOAT_EQ(0.5f, Glazework::LookupFloat(&sheet, FastPropertyName("_Time"), &from));
    EXPECT_EQ(Glazework::kFromBuiltin, from);
    Glazework::LookupFloat(&sheet, FastPropertyName(), &from);
    EXPECT_EQ(Glazework::kFromInvalidName, from);
    // Setting a component of a missing vector creates it with zeros elsewhere.
    sheet.SetVectorComponent(FastPropertyName("_NewVec"), 2, 4.0f);
    ExpectVector(sheet.FindVector(FastPropertyName("_NewVec")), 0, 0, 4, 0);
}

TEST_F(PropertySheetTest, NoTextureBindsTheGlobalTextureOfTheDefaultName)
{
    FakeTexture globalTex(77, kTexDim2D, 2, 2);
    Glazework::GetGlobalProperties().SetTexture(FastPropertyName("_GlobalDefault"), &globalTex);
    PropertySheet sheet;
    PropertySheet::TexEnvEntry entry;
    entry.texEnv =
        new TexEnv(kTexDim2D, FastPropertyName("_GlobalDefault"), kTexGenDisabled, FastPropertyName());
    sheet.AddTexEnv(FastPropertyName("_Detail"), entry, nullptr);
    sheet.SetTexture(FastPropertyName("_Detail"), nullptr);
    // The slot has no texture of its own, so it takes the global texture stored under its default
    // name.
    EXPECT_EQ(77, sheet.FindTexEnv(FastPropertyName("_Detail"))->GetEffectiveTexture());
    int from = -1;
    TexEnv* found = Glazework::LookupTexEnv(&sheet, FastPropertyName("_Detail"), kTexDim2D, &from);
    // The sheet does have the slot, but without a texture the lookup goes on to the global sheet.
    EXPECT_EQ(Glazework::kFromGlobalSheet, from);
    EXPECT_EQ(77, found->GetEffectiveTexture());
    // The global sheet lives until TearDown while globalTex ends with this body, so its slot must
    // let go of the texture here.
    Glazework::GetGlobalProperties().SetTexture(FastPropertyName("_GlobalDefault"), nullptr);
}

TEST_F(PropertySheetTest, ScaleNearOneKeepsIdentityButARealScaleEndsItForGood)
{
    TexEnv env;
    // A difference of 0.0000005 from 1 counts as no scale at all.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_TRUE(env.IsIdentity());
    env.SetScale(2.0f, 1.0f);
    EXPECT_FALSE(env.IsIdentity());
    EXPECT_FLOAT_EQ(2.0f, env.GetMatrix()[0]);
    env.SetScale(1.0f, 1.0f);
    // Once a real scale was set, the flag stays off even though the values are those of an
    // identity again; ResetTransform brings it back.
    EXPECT_FALSE(env.IsIdentity());
    EXPECT_FLOAT_EQ(1.0f, env.GetMatrix()[0]);
    env.ResetTransform();
    EXPECT_TRUE(env.IsIdentity());
}

TEST_F(PropertySheetTest, PreparedRecordOfAnEmptySlotUsesTheDefaultTexture)
{
    SetBuiltinDefaultTextureID(kTexDimAny, 31);
    TexEnv env;
    TexEnvData data;
    env.PrepareTexEnvData(nullptr, 0x1234, data);
    EXPECT_EQ(31, data.textureID);
    EXPECT_EQ(0x1234u, data.userValue);
    // The default was registered for any dimension, and the record reports it as 2D.
    EXPECT_EQ(kTexDim2D, data.GetDimension());
    EXPECT_TRUE(data.IsIdentity());
    // The default ID is global, so it is put back to 0 for the tests that follow.
    SetBuiltinDefaultTextureID(kTexDimAny, 0);

    TexEnv scaled;
    scaled.SetTexture(5, kTexDim2D, nullptr, nullptr);
    scaled.SetTexGenMode(kTexGenSphereMap);
    scaled.SetUVScale(0.5f, 0.25f);
    scaled.PrepareTexEnvData(nullptr, 0, data);
    EXPECT_EQ(0x012u, data.packed);  // 2D, sphere map, not identity
    // Elements 0 and 5 are the x and y scale on the diagonal of the 4x4 matrix.
    EXPECT_FLOAT_EQ(0.5f, data.matrix[0]);
    EXPECT_FLOAT_EQ(0.25f, data.matrix[5]);
}

TEST_F(PropertySheetTest, CopyDuplicatesSlotsAndCompanionValues)
{
    FakeTexture tex(3, kTexDim2D, 4, 4);
    PropertySheet sheet;
    sheet.SetTextureWithScaleOffset(FastPropertyName("_CopyTex"), &tex, 2, 2, 0.5f, 0);
    sheet.SetFloat(FastPropertyName("_Shininess"), 0.7f);
    sheet.MarkColor(FastPropertyName("_Shininess"));
    // Created with new because Release below gives it up; copy must not be used after that call.
    PropertySheet* copy = new PropertySheet(sheet);
    // The copy has a slot of its own, registered as a second user of the same texture. Releasing
    // the copy removes that user only.
    EXPECT_EQ(2u, tex.users.size());
    EXPECT_TRUE(copy->IsColor(FastPropertyName("_Shininess")));
    ExpectVector(copy->FindVector(FastPropertyName("_CopyTex_ST")), 2, 2, 0.5f, 0);
    EXPECT_NE(sheet.FindTexEnv(FastPropertyName("_CopyTex")), copy->FindTexEnv(FastPropertyName("_CopyTex")));
    EXPECT_EQ(172u + 8 * 2 + 20 * 2 + 16, copy->GetMemorySize());
    copy->Release();
    EXPECT_EQ(1u, tex.users.size());
    EXPECT_TRUE(sheet.HasProperty(FastPropertyName("_CopyTex")));
    EXPECT_FALSE(sheet.HasProperty(FastPropertyName("_NotThere")));
}
}  // namespace
