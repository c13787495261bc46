/*
 * Keeps the mesh of a text component in step with its settings. Loading and the setters end in
 * ApplyToMesh, which has a TextMeshGenerator lay out the text, maps the result from layout units
 * to the mesh's space and hands the mesh to a MeshRenderer on the same game object. The component
 * creates that mesh on first need and destroys it with itself. RefreshTextMeshes repeats the build
 * for existing components.
 */
#include "Runtime/IMGUI/TextMesh.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(TextMesh)
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

TextMesh::TextMesh(MemLabelId label)
    : Component(label),
      m_OffsetZ(0.0f),
      m_CharacterSize(1.0f),
      m_LineSpacing(1.0f),
      m_Anchor(0),
      m_Alignment(0),
      m_TabSize(4.0f),
      m_FontSize(0),
      m_FontStyle(0),
      m_RichText(true),
      m_Color(255, 255, 255, 255)
{
}

TextMesh::~TextMesh()
{
    if (Mesh* mesh = m_Mesh.Get())
        Object::DestroyObject(mesh);
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_TabSize = 4.0f;
}

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    // Pads the stream after the flag, so the font reference behind it starts aligned. Moving a
    // field across this point changes the layout of the stored data.
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

void TextMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() != nullptr)
        ApplyToMesh();
}

Mesh* TextMesh::GetMesh()
{
    if (Mesh* mesh = m_Mesh.Get())
        return mesh;
    Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The mesh can be rebuilt from the component's fields at any time, so it stays hidden and is
    // not saved.
    mesh->SetHideFlags(kHideAndDontSave);
    m_Mesh = mesh;
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Get())
        return font;
    // The fallback is not written to m_Font, so the stored reference stays as it was.
    return GetBuiltinFont();
}

// Like the other setters, it rebuilds the whole mesh at once: changing five settings one by one
// costs five builds.
void TextMesh::SetText(const std::string& text)
{
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFont(Font* font)
{
    m_Font = font;
    ApplyToMesh();
}

void TextMesh::SetAlignment(int alignment)
{
    m_Alignment = SInt16(alignment);
    ApplyToMesh();
}

void TextMesh::SetAnchor(int anchor)
{
    m_Anchor = SInt16(anchor);
    ApplyToMesh();
}

void TextMesh::SetCharacterSize(float size)
{
    m_CharacterSize = size;
    ApplyToMesh();
}

void TextMesh::SetOffsetZ(float offset)
{
    m_OffsetZ = offset;
    ApplyToMesh();
}

void TextMesh::SetColor(const ColorRGBA32& color)
{
    m_Color = color;
    ApplyToMesh();
}

void TextMesh::ApplyToMesh()
{
    Font* font = GetFont();
    Mesh* mesh = GetMesh();
    if (font == nullptr || mesh == nullptr)
        return;
    const UInt8 color[4] = {m_Color.r, m_Color.g, m_Color.b, m_Color.a};
    TextMeshGenerator& g = TextMeshGenerator::Get(UTF16String(m_Text.c_str()), font, m_Anchor, m_Alignment, 0.0f, m_TabSize,
                                                  m_LineSpacing, m_RichText, false, color, m_FontSize, m_FontStyle);
    const Rectf& rect = g.GetRect();
    Vector2f o = g.GetTextOffset(Rectf(0, 0, -rect.width, 2 * rect.height));
    // Alignment 1 adds half the text's width and 2 the whole of it, still in layout units: for a
    // width of 80 that is 40 or 80. Other values keep the offset as it is.
    if (m_Alignment == 1)
        o.x += rect.width / 2;
    else if (m_Alignment == 2)
        o.x += rect.width;
    const float s = m_CharacterSize * font->GetPixelScale();
    Matrix4x4f m;
    // The x and y offsets take the factor s here, while m_OffsetZ goes in unscaled. With s = 0.1
    // an x offset of 40 moves the text by 4.
    m.SetTranslate(Vector3f(s * o.x, s * o.y, m_OffsetZ));
    m.Scale(Vector3f(s, -s, s));

    const std::vector<TextMeshGenerator::Vertex>& vertices = g.GetVertices();
    std::vector<Vector3f> positions(vertices.size());
    std::vector<Vector2f> uvs(vertices.size());
    std::vector<ColorRGBA32> colors(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        positions[i] = m.MultiplyPoint3(vertices[i].position);
        uvs[i] = vertices[i].uv;
        colors[i] = ColorRGBA32(vertices[i].color[0], vertices[i].color[1], vertices[i].color[2], vertices[i].color[3]);
    }
    // The vertices go in before the indices that refer to them. The final submesh count is set in
    // between, because SetIndices addresses submeshes by number.
    mesh->SetSubMeshCount(1);
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetUv(0, uvs.data(), uvs.size());
    mesh->SetColors32(colors.data(), colors.size());
    const std::vector<std::vector<UInt16> >& subMeshes = g.GetSubMeshes();
    mesh->SetSubMeshCount(UInt32(std::max<size_t>(subMeshes.size(), 1)));
    for (size_t i = 0; i < subMeshes.size(); ++i)
        mesh->SetIndices(subMeshes[i].data(), UInt32(subMeshes[i].size()), UInt32(i), kTopologyTriangles);
    const Vector3f a = m.MultiplyPoint3(Vector3f(rect.x, rect.y, 0));
    const Vector3f b = m.MultiplyPoint3(Vector3f(rect.x + rect.width, rect.y + rect.height, 0));
    // The negative y scale swaps the corners, so each axis is sorted before the centre and half
    // size are taken. With s = 0.1 and no offset, layout y from 0 to 20 becomes 0 to -2, giving
    // centre -1 and half size 1.
    const Vector3f lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    mesh->SetBounds(AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f));

    if (GameObject* go = GetGameObjectPtr())
        if (MeshRenderer* renderer = static_cast<MeshRenderer*>(go->FindComponentByExactClassID(ClassID_MeshRenderer)))
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

// Changes no setting: each component found is laid out anew with the fields and font it has now.
void RefreshTextMeshes()
{
    std::vector<Object*> meshes;
    Object::FindObjectsOfType(ClassID_TextMesh, &meshes, false);
    for (Object* o : meshes)
        static_cast<TextMesh*>(o)->ApplyToMesh();
}

void RegisterTextMeshClass()
{
    // The callback table outlives every registration pass: the entry goes in once per process.
    static bool registered = false;
    // The flag stays false when the registration answers null, so a later call tries again.
    if (!registered)
        registered = RegisterClassCallbacks(ClassID_TextMesh, &TextMesh::RegisterClass, nullptr, nullptr, nullptr) != nullptr;
}
