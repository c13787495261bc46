/*
 * Draws a box centred on the camera and holds the component that can supply its material.
 * DrawSkybox puts the box's world matrix and the projection from GetSkyboxProjection on the
 * device, then chooses by the shader's pass count between one quad per pass and the whole box per
 * pass. Both ways read the same 24-vertex table, so its face order is also the pass order of a
 * six-pass shader.
 */
#include "Runtime/Camera/Skybox.h"

#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

using Vireo::Material;

namespace
{
    // DrawFacesPerPass copies these as raw bytes into a chunk reserved for position and texture
    // coordinate 0, so the fields must stay in this order without padding.
    struct SkyboxVertex
    {
        float x, y, z, u, v;
    };
    static_assert(sizeof(SkyboxVertex) == 20, "20 bytes per vertex");

    // Four vertices per face, faces +Z, -Z, +X, -X, +Y, -Y.
    const SkyboxVertex kSkyboxVertices[24] = {
        {-1, 1, 1, 0, 1},   {1, 1, 1, 1, 1},    {1, -1, 1, 1, 0},   {-1, -1, 1, 0, 0},
        {1, 1, -1, 0, 1},   {-1, 1, -1, 1, 1},  {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0},
        {1, 1, 1, 0, 1},    {1, 1, -1, 1, 1},   {1, -1, -1, 1, 0},  {1, -1, 1, 0, 0},
        {-1, 1, -1, 0, 1},  {-1, 1, 1, 1, 1},   {-1, -1, 1, 1, 0},  {-1, -1, -1, 0, 0},
        {-1, 1, -1, 0, 1},  {1, 1, -1, 1, 1},   {1, 1, 1, 1, 0},    {-1, 1, 1, 0, 0},
        {-1, -1, 1, 0, 1},  {1, -1, 1, 1, 1},   {1, -1, -1, 1, 0},  {-1, -1, -1, 0, 0},
    };

    void DrawFacesPerPass(Material& material, Shader* shader, int subShader)
    {
        GfxDevice& device = GetGfxDevice();
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            // A face whose chunk cannot be reserved is skipped alone; the others still draw.
            if (!vbo.ReserveChunk(kChannelVertexBit | kChannelTexCoord0Bit, 4, 0, kDrawQuads, &vertices, nullptr))
                continue;
            std::memcpy(vertices, &kSkyboxVertices[face * 4], 4 * sizeof(SkyboxVertex));
            vbo.CommitChunk(4, 0);
            if (const VertexChannelMap* channels = material.SetPassWithShader(face, shader, subShader))
                vbo.RenderChunk(*channels);
        }
    }

    void DrawBoxPerPass(Material& material, Shader* shader, int subShader, int passCount)
    {
        GfxDevice& device = GetGfxDevice();
        for (int pass = 0; pass < passCount; ++pass)
        {
            material.SetPassWithShader(pass, shader, subShader);
            device.ImmediateBegin(kPrimitiveQuads);
            for (const SkyboxVertex& v : kSkyboxVertices)
            {
                device.ImmediateTexCoordAll(v.x, v.y, v.z);
                device.ImmediateVertex(v.x, v.y, v.z);
            }
            device.ImmediateEnd();
        }
    }
}

IMPLEMENT_CLASS(Skybox)
IMPLEMENT_OBJECT_SERIALIZE(Skybox)

Skybox::Skybox(MemLabelId label) : Behaviour(label) {}

Skybox::~Skybox() {}

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 2048);
}

Material* Skybox::GetMaterial() const
{
    return m_Material.Get();
}

void Skybox::SetMaterial(Material* material)
{
    m_Material = PPtr<Material>(material);
}

void GetSkyboxProjection(const Camera& camera, float out[16])
{
    const float zNear = camera.GetNear() * 0.01f;
    Matrix4x4f m;
    if (camera.GetOrthographic())
        m.SetIdentity();
    else
        camera.GetImplicitProjectionMatrixNear(zNear, m);
    // For a perspective camera the depth at distance d becomes 0.999999 - 1.999999 * zNear / d: -1
    // at d = zNear and just under 1 however far away. A camera near plane of 0.3 gives zNear =
    // 0.003, and a point at d = 6 gets about 0.998999.
    m.Get(2, 2) = -0.999999f;
    m.Get(3, 2) = -1.0f;
    m.Get(2, 3) = -1.999999f * zNear;
    std::memcpy(out, m.GetPtr(), sizeof(float) * 16);
}

void DrawSkybox(Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr)
        return;
    DeviceMatrixState saved;
    GfxDevice& device = GetGfxDevice();

    float projection[16];
    GetSkyboxProjection(camera, projection);
    // The table's corners lie at ±1, so this is half the box's edge: a far plane of 1000 puts the
    // faces 10000 away.
    const float scale = camera.GetFar() * 10.0f;
    const Vector3f position = camera.GetPosition();
    const float world[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, position.x, position.y, position.z, 1};
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);

    const int subShader = shader->GetActiveSubShaderIndex();
    const int passCount = shader->GetPassCount();
    if (passCount == 6)
        DrawFacesPerPass(*material, shader, subShader);
    else if (passCount > 0)
        DrawBoxPerPass(*material, shader, subShader, passCount);
}
