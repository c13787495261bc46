/*
 * Checks that a TextMesh component turns the generator's layout into the vertices and bounds of
 * its own mesh, and that a refresh restores that mesh. The fixture builds a font first and then a
 * game object whose text uses it. The tests ask TextMeshGenerator for the same text separately and
 * use that layout as the reference, so Generator must pass the settings the component uses.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/TextMesh.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
const UInt8 kWhite[4] = {255, 255, 255, 255};

// A text mesh on its game object (with the MeshRenderer it requires) over a dynamic font of
// size 16 and pixel scale 0.1.
class TextMeshTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Class registration must run once per process, while the dynamic font set-up below runs
        // whenever the suite is set up.
        static bool done = false;
        if (!done)
        {
            done = true;
            ExecuteRuntimeInitializations();
            RegisterAllClasses();
            Object::RunClassRegistration();
        }
        InitializeDynamicFonts();
    }
    void SetUp() override
    {
        m_Font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        m_Font->Reset();
        std::vector<UInt8> bytes;
        if (FILE* f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb"))
        {
            int c;
            while ((c = std::fgetc(f)) != EOF)
                bytes.push_back(UInt8(c));
            std::fclose(f);
        }
        m_Font->SetDynamicFontData(bytes, 16);
        m_Font->SetLineSpacing(20.0f);
        m_Font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // The component names end with nullptr; MeshRenderer is not among them, yet the first test
        // finds one on the object.
        m_Object = CreateGameObject("Text", "Transform", "TextMesh", nullptr);
        m_Text = m_Object->QueryComponent<TextMesh>();
        ASSERT_NE(nullptr, m_Text);
        m_Text->SetFont(m_Font);
    }
    void TearDown() override
    {
        // The text uses the font and the cached layouts were made with it, so both go before the
        // font is destroyed.
        DestroyObjectHighLevel(m_Object, true);
        TextMeshGenerator::Flush();
        Object::DestroyObject(m_Font);
    }
    TextMeshGenerator& Generator(const char* text, int alignment)
    {
        // No wrapping, a tab size of 4 and rich text on.
        return TextMeshGenerator::Get(UTF16String(text), m_Font, 0, alignment, 0, 4, 1, true, false, kWhite);
    }
    Vector3f MeshVertex(int i)
    {
        std::vector<Vector3f> v(m_Text->GetMesh()->GetVertexCount());
        m_Text->GetMesh()->GetVertices(v.data());
        return v[size_t(i)];
    }

    Font* m_Font = nullptr;
    GameObject* m_Object = nullptr;
    TextMesh* m_Text = nullptr;
};

TEST_F(TextMeshTest, ApplyToMeshPlacesTheLayoutByCharacterSizePixelScaleAndAlignment)
{
    m_Text->SetCharacterSize(2.0f);
    m_Text->SetOffsetZ(0.5f);
    // With character size 2 and pixel scale 0.1, one layout unit becomes 0.2 mesh units.
    const float s = 2.0f * m_Font->GetPixelScale();
    struct Case
    {
        int alignment;
        float shift;  // in layout units, times the width
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.0f}};
    for (const Case& c : cases)
    {
        m_Text->SetText("Hi");
        m_Text->SetAlignment(c.alignment);
        TextMeshGenerator& g = Generator("Hi", c.alignment);
        const float w = g.GetRect().width;
        ASSERT_EQ(g.GetVertices().size(), m_Text->GetMesh()->GetVertexCount());
        const Vector3f layout = g.GetVertices()[0].position;
        // For alignment 1 the layout has already moved the line left by half its width, and for 2
        // by all of it; the shift term adds that back.
        const Vector3f placed = MeshVertex(0);
        // Anchor 0: the offset is (0, 0) before the alignment term.
        EXPECT_FLOAT_EQ(s * (c.shift * w + layout.x), placed.x) << c.alignment;
        // Layout y grows downwards and mesh y upwards, hence the sign.
        EXPECT_FLOAT_EQ(-s * layout.y, placed.y) << c.alignment;
        EXPECT_FLOAT_EQ(0.5f + s * layout.z, placed.z) << c.alignment;
        // Bounds: the generator's rectangle under the same matrix.
        const AABB& bounds = m_Text->GetMesh()->GetBounds();
        // An extent is half a size, so the full width s * w is halved.
        EXPECT_NEAR(s * w / 2, bounds.GetExtent().x, 1e-4f) << c.alignment;
    }
    // The renderer draws the component's own mesh.
    MeshRenderer* renderer = m_Object->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(m_Text->GetMesh(), renderer->GetSharedMesh().Get());
    EXPECT_EQ(kHideAndDontSave, int(m_Text->GetMesh()->GetHideFlags()));
}

TEST_F(TextMeshTest, AFontTextureRebuildLaysEveryTextMeshOutAgain)
{
    m_Text->SetText("Hi");
    const Vector3f before = MeshVertex(0);
    // Something else overwrote the mesh; the refresh after a rebuild puts the layout back.
    const std::vector<Vector3f> zeros(m_Text->GetMesh()->GetVertexCount(), Vector3f(0, 0, 0));
    m_Text->GetMesh()->SetVertices(zeros.data(), zeros.size());
    // Emptying the cache makes the refresh build the layout anew instead of finding the old one.
    TextMeshGenerator::Flush();
    RefreshTextMeshes();
    EXPECT_EQ(before, MeshVertex(0));
}
}  // namespace
