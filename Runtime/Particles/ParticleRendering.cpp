/*
 * Turns live particles into vertices and draws them, as quads or as transformed copies of meshes.
 * RenderBatchedParticleRenderers groups neighbouring renderers whose particles fit one vertex
 * chunk, DrawParticleBatch reserves that chunk, and RenderParticleSystem fills its share of it or,
 * given no output, draws in chunks of its own. For one system it gathers, sorts and colours the
 * particles, then sets up the context and writes vertices. Quad positions are in view space, so
 * the device's view matrix is identity while they are drawn and is put back afterwards; mesh
 * particles keep the usual view matrix.
 */
#include "Runtime/Particles/ParticleRendering.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/XorShiftRandom.h"

namespace
{
    // Passed with the particle's seed to ParticleRandomFloat, so the mesh choice depends on the
    // seed alone and repeats exactly for the same particle.
    const std::uint32_t kMeshRandomOffset = 0xBC524E5Fu;
    // Sort values become integers, so this sets their resolution: differences under 1/40000 can
    // tie. The price is range, as a distance or age beyond about 53687 saturates in
    // ParticleSortKey.
    const float kSortKeyScale = 40000.0f;

    Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v) { return m.MultiplyVector3(v); }

    Vector3f NormalizeOrZero(const Vector3f& v)
    {
        // A vector too short to have a usable direction gives zero instead of a division by almost
        // nothing; callers then get a zero axis, not infinities.
        const float length = Magnitude(v);
        return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
    }

    // The rotation part of m, without translation.
    Matrix4x4f RotationOf(const Matrix4x4f& m)
    {
        Matrix4x4f r = m;
        r.Get(0, 3) = r.Get(1, 3) = r.Get(2, 3) = 0.0f;
        return r;
    }

    // Texture coordinates of one corner and its next-frame tangent, sheet frames absent.
    const float kCornerUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

    struct SheetTile
    {
        float left, right, bottom, top;
    };

    // Frame 0 is the top left tile and frames run along the rows, while v grows upwards, hence the
    // count down from 1. On a 4 by 2 sheet frame 5 is column 1, row 1: left 0.25, right 0.5,
    // bottom 0, top 0.5. The column count must not be zero; SetupParticleRenderContext clamps it
    // to at least 1.
    SheetTile TileOf(const ParticleRenderContext& c, unsigned frame)
    {
        const unsigned tilesX = unsigned(c.tilesX);
        const unsigned column = frame % tilesX;
        const unsigned row = frame / tilesX;
        SheetTile t;
        t.left = float(column) * c.tileWidth;
        t.right = t.left + c.tileWidth;
        t.bottom = (1.0f - c.tileHeight) - float(row) * c.tileHeight;
        t.top = t.bottom + c.tileHeight;
        return t;
    }

    // The corners' texture coordinates of particle i; the frame after the last wraps to the
    // first, and a position past the sheet is its last frame. A position whose frame number
    // is no unsigned integer (negative, not a number, infinite or too large) is the first
    // frame with no blend.
    void CornerUVs(const ParticleRenderContext& c, const ParticleRenderValues& values, size_t i, ParticleQuadVertex* v)
    {
        // Both frames get the same coordinates and the blend is 0, so the quad shows the whole
        // texture.
        if (!c.hasSheetFrames)
        {
            for (int k = 0; k < 4; ++k)
            {
                v[k].u = v[k].nextU = kCornerUV[k][0];
                v[k].v = v[k].nextV = kCornerUV[k][1];
                v[k].blend = 0.0f;
                v[k].unused = 0.0f;
            }
            return;
        }
        // sheetFrame is a fraction of the whole sheet. With 8 tiles, 0.45 gives f = 3.6: frame 3,
        // next frame 4, blend 0.6. A value of 1 gives f = 8, which is past the sheet and stays on
        // frame 7 with no blend.
        const float f = values.sheetFrame[i] * c.tileCount;
        const unsigned tiles = unsigned(std::max(c.tilesX * c.tilesY, 1));
        // Every comparison with NaN is false, so NaN fails the first test.
        const bool numbered = f >= 0.0f && f < 4294967296.0f;
        // The range is tested before the conversion because casting a float that does not fit an
        // unsigned integer is undefined behaviour.
        const bool inSheet = numbered && f < float(tiles);
        const unsigned frame = inSheet ? std::min(unsigned(f), tiles - 1) : (numbered ? tiles - 1 : 0u);
        const float blend = inSheet ? f - float(frame) : 0.0f;
        const unsigned next = frame + 1 < tiles ? frame + 1 : 0;
        const SheetTile a = TileOf(c, frame);
        const SheetTile b = TileOf(c, next);
        const float us[4][4] = {{a.left, a.top, b.left, b.top},
                                {a.right, a.top, b.right, b.top},
                                {a.right, a.bottom, b.right, b.bottom},
                                {a.left, a.bottom, b.left, b.bottom}};
        for (int k = 0; k < 4; ++k)
        {
            v[k].u = us[k][0];
            v[k].v = us[k][1];
            v[k].nextU = us[k][2];
            v[k].nextV = us[k][3];
            v[k].blend = blend;
            v[k].unused = 0.0f;
        }
    }

    // The four corners of one particle from its centre-relative directions.
    void WriteCorners(const ParticleRenderContext& c, const Matrix4x4f& inverseViewRotation, const Vector3f corners[4],
                      const Vector3f directions[4], ColorRGBA32 color, const ParticleRenderValues& values, size_t i,
                      ParticleQuadVertex* v)
    {
        for (int k = 0; k < 4; ++k)
        {
            v[k].position = corners[k];
            // Positions are in view space but normals are in world space, so the corner direction
            // is turned back by the inverse view rotation. facingNormal has already been turned.
            v[k].normal = c.facingNormal + Rotate(inverseViewRotation, directions[k] * c.cornerWeight);
            v[k].color = color;
        }
        CornerUVs(c, values, i, v);
    }

    // Caps the size by a line in view depth. Depth is negative in front of the camera and so is
    // the perspective slope, which makes the cap grow with distance: with slope -0.05 and offset
    // 0, a particle at z = -10 is at most 0.5 wide.
    float LimitedSize(const ParticleRenderContext& c, float size, float z)
    {
        return std::min(size, z * c.maxSizeSlope + c.maxSizeOffset);
    }

    // Camera-facing squares: the corner directions lie in the view plane, so their normals
    // take only the first two columns of the inverse view's rotation, and opposite corners
    // mirror each other about the facing normal.
    template<bool kSheets>
    void WriteBillboardQuadsOf(const ParticleRenderContext& c, const Matrix4x4f& M, const Matrix4x4f& vinvRotation,
                               const ParticleArrays& particles, const ParticleRenderValues& values, ParticleQuadVertex* out,
                               size_t first, size_t end)
    {
        // Weighted once here, since the two columns are the same for all the particles of the
        // call.
        const Vector3f column0 = vinvRotation.GetAxisX() * c.cornerWeight;
        const Vector3f column1 = vinvRotation.GetAxisY() * c.cornerWeight;
        const Vector3f facing = c.facingNormal;
        for (size_t i = first; i < end; ++i, out += 4)
        {
            const Vector3f p = M.MultiplyPoint3(particles.position[i]);
            const float half = 0.5f * LimitedSize(c, values.size[i], p.z);
            const float r = particles.rotation[i];
            const float cs = std::cos(r);
            const float sn = std::sin(r);
            // At rotation 0 these are (-1, 1) and (1, 1), the top left and top right corners, in
            // the order of kCornerUV. They are the square root of 2 long, so half a size times
            // them gives a square whose side is the size. A positive rotation turns the quad
            // clockwise on screen.
            const Vector3f e0(sn - cs, sn + cs, 0.0f);
            const Vector3f e1(sn + cs, cs - sn, 0.0f);
            const Vector3f n0 = column0 * e0.x + column1 * e0.y;
            const Vector3f n1 = column0 * e1.x + column1 * e1.y;
            const Vector3f h0 = e0 * half;
            const Vector3f h1 = e1 * half;
            const ColorRGBA32 color = values.color[i];
            out[0].position = p + h0;
            out[1].position = p + h1;
            out[2].position = p - h0;
            out[3].position = p - h1;
            out[0].normal = facing + n0;
            out[1].normal = facing + n1;
            out[2].normal = facing - n0;
            out[3].normal = facing - n1;
            for (int k = 0; k < 4; ++k)
                out[k].color = color;
            // kSheets is a template constant, so the choice costs nothing per particle;
            // WriteBillboardQuads picks the instance once for the whole range.
            if (kSheets)
                CornerUVs(c, values, i, out);
            else
                for (int k = 0; k < 4; ++k)
                {
                    out[k].u = out[k].nextU = kCornerUV[k][0];
                    out[k].v = out[k].nextV = kCornerUV[k][1];
                    out[k].blend = 0.0f;
                    out[k].unused = 0.0f;
                }
        }
    }

    void WriteBillboardQuads(const ParticleRenderContext& c, const Matrix4x4f& M, const Matrix4x4f& vinvRotation,
                             const ParticleArrays& particles, const ParticleRenderValues& values, ParticleQuadVertex* out,
                             size_t first, size_t end)
    {
        if (c.hasSheetFrames)
            WriteBillboardQuadsOf<true>(c, M, vinvRotation, particles, values, out, first, end);
        else
            WriteBillboardQuadsOf<false>(c, M, vinvRotation, particles, values, out, first, end);
    }

    // Squares lying in the plane of the context's axisX and axisY, which are already in view
    // space. Unlike the billboards, the corner directions have unit length, so the corners sit
    // half a size from the centre and the size measures the diagonal.
    void WriteOrientedQuads(const ParticleRenderContext& c, const Matrix4x4f& M, const Matrix4x4f& vinvRotation,
                            const ParticleArrays& particles, const ParticleRenderValues& values, ParticleQuadVertex* out,
                            size_t first, size_t end)
    {
        for (size_t i = first; i < end; ++i, out += 4)
        {
            const Vector3f p = M.MultiplyPoint3(particles.position[i]);
            const float half = 0.5f * LimitedSize(c, values.size[i], p.z);
            // The added eighth of a turn moves the directions from the axes to the diagonals, so
            // at rotation 0 the square's sides run along axisX and axisY.
            const float phi = particles.rotation[i] + 0.78539819f;
            const float cs = std::cos(phi);
            const float sn = std::sin(phi);
            const Vector3f a = c.axisX * cs + c.axisY * sn;
            const Vector3f b = c.axisY * cs - c.axisX * sn;
            const Vector3f e[4] = {a, b, -a, -b};
            const Vector3f corners[4] = {p + e[0] * half, p + e[1] * half, p + e[2] * half, p + e[3] * half};
            WriteCorners(c, vinvRotation, corners, e, values.color[i], values, i, out);
        }
    }

    // Draws each particle as a streak from its position p back to a tail t, with the texture's
    // width running along the streak. The size cap applies to the streak's width; its length uses
    // the uncapped size.
    void WriteStretchedQuads(const ParticleRenderContext& c, const ParticleSystemRenderer& renderer, const Matrix4x4f& M,
                             const Matrix4x4f& vinvRotation, const ParticleArrays& particles,
                             const ParticleRenderValues& values, ParticleQuadVertex* out, size_t first, size_t end)
    {
        const float velocityScale = renderer.GetVelocityScale();
        const float lengthScale = renderer.GetLengthScale();
        const Vector3f cameraVelocity = c.cameraVelocity * renderer.GetCameraVelocityScale();
        for (size_t i = first; i < end; ++i, out += 4)
        {
            const Vector3f p = M.MultiplyPoint3(particles.position[i]);
            const float half = 0.5f * LimitedSize(c, values.size[i], p.z);
            // The velocity is turned into view space first, because c.cameraVelocity is there too.
            // Subtracting the camera's part makes streaks follow the motion relative to the
            // camera.
            const Vector3f v = M.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) - cameraVelocity;
            Vector3f t = p;
            Vector3f e(1.0f, 0.0f, 0.0f);
            const float speedSquared = SqrMagnitude(v);
            // A particle practically at rest has no direction to stretch along and would divide by
            // a speed near zero. It keeps t equal to p, so its four corners fall on one line and
            // cover no area.
            if (speedSquared > 0.00001f)
            {
                const float speed = std::sqrt(speedSquared);
                // Dividing by the speed makes the second term a fixed length, so the tail is speed
                // * velocityScale + size * lengthScale long. With speed 4, scales 0.1 and 2 and
                // size 0.5, the factor is 0.35 and the tail 1.4, which is 0.4 + 1.0.
                t = p - v * (velocityScale + lengthScale * values.size[i] / speed);
                // The x and y of the cross product of t and p. The eye is the origin of view
                // space, so this is at right angles to the streak as seen on screen, and the quad
                // widens across it.
                const float ex = p.z * t.y - p.y * t.z;
                const float ey = p.x * t.z - p.z * t.x;
                const float length = std::sqrt(ex * ex + ey * ey);
                // The length is zero when the streak points straight at the eye; the quad then has
                // no width instead of invalid coordinates.
                e = length > 0.0f ? Vector3f(ex / length, ey / length, 0.0f) : Vector3f(0, 0, 0);
            }
            const Vector3f directions[4] = {e, e, -e, -e};
            const Vector3f corners[4] = {p + e * half, t + e * half, t - e * half, p - e * half};
            WriteCorners(c, vinvRotation, corners, directions, values.color[i], values, i, out);
        }
    }

    // The current camera's limit line and velocity; without a camera no limit applies.
    void CameraTerms(const ParticleSystemRenderer& renderer, float& slope, float& offset, Vector3f& velocity)
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
        velocity = Vector3f(0, 0, 0);
        if (camera == nullptr)
        {
            slope = 0.0f;
            // An infinite offset with a zero slope makes LimitedSize return the particle's own
            // size.
            offset = std::numeric_limits<float>::infinity();
            return;
        }
        // Still in world space; SetupParticleRenderContext rotates it into view space.
        velocity = camera->GetVelocity();
        const float w = GetCameraViewportWidthAtFarPlane(*camera);
        if (camera->GetOrthographic())
        {
            // An orthographic view is equally wide at all depths, so the cap is a constant: a
            // width of 20 and a maximum of 0.5 allow a size of 10.
            slope = 0.0f;
            offset = w * renderer.GetMaxParticleSize();
        }
        else
        {
            // A perspective view narrows linearly towards the eye, so the width at the far plane
            // over the far distance gives the width per unit of depth. The minus sign cancels the
            // negative z of points in front of the camera.
            slope = -(w * renderer.GetMaxParticleSize()) / camera->GetFar();
            offset = 0.0f;
        }
    }

    // ---- sorting

    struct SortEntry
    {
        int index;
        int key;
    };

    // Keys are made for an ascending sort. View depth is more negative the farther a particle is,
    // so by distance the farthest comes first and nearer ones are drawn over it. Age sorts the
    // youngest first, and the negated age the oldest first.
    void FillParticleSortKeys(SortEntry* entries, const Vector3f& d, const ParticleArrays& particles, int sortMode)
    {
        const size_t n = particles.Size();
        for (size_t i = 0; i < n; ++i)
        {
            entries[i].index = int(i);
            float value = 0.0f;
            // The translation is left out because it adds the same amount to all the particles and
            // cannot change their order.
            if (sortMode == kParticleSortByDistance)
                value = Dot(d, particles.position[i]) * kSortKeyScale;
            else if (sortMode == kParticleSortYoungestFirst)
                value = (particles.startLifetime[i] - particles.lifetime[i]) * kSortKeyScale;
            else
                value = (particles.startLifetime[i] - particles.lifetime[i]) * -kSortKeyScale;
            entries[i].key = ParticleSortKey(value);
        }
    }

    // ---- mesh particles

    struct MeshEntry
    {
        UInt32 vertexCount;
        // These pointers refer to the mesh's own vertex data or to the shared fallbacks, and own
        // nothing. An entry is good only while its mesh and index list stay unchanged, which here
        // means within one draw.
        const UInt8* positions;
        int positionStride;
        const UInt8* normals;
        int normalStride;
        const UInt8* tangents;
        int tangentStride;
        const UInt8* colors;
        int colorStride;
        const UInt8* uvs;
        int uvStride;
        const UInt16* indices;
        UInt32 indexCount;
    };

    // Fallbacks for channels a mesh lacks. Sixteen bytes cover the largest read, a tangent, and
    // white leaves the particle's colour as it is when multiplied.
    const float kZero4[4] = {0, 0, 0, 0};
    const UInt8 kWhite[4] = {255, 255, 255, 255};

    void ChannelOf(const VertexData& data, int channel, const void* fallback, const UInt8*& pointer, int& stride)
    {
        pointer = data.GetChannelData(channel);
        // A stride of 0 makes each vertex read the same fallback value, so the vertex loop needs
        // no test for absent channels.
        stride = pointer != nullptr ? data.GetChannelStride(channel) : 0;
        if (pointer == nullptr)
            pointer = static_cast<const UInt8*>(fallback);
    }

    MeshEntry MakeMeshEntry(Mesh& mesh, const dynamic_array<UInt16>& indices)
    {
        const VertexData& data = mesh.GetVertexData();
        MeshEntry e;
        e.vertexCount = mesh.GetVertexCount();
        ChannelOf(data, kVertexChannelPosition, kZero4, e.positions, e.positionStride);
        ChannelOf(data, kVertexChannelNormal, kZero4, e.normals, e.normalStride);
        ChannelOf(data, kVertexChannelTangent, kZero4, e.tangents, e.tangentStride);
        ChannelOf(data, kVertexChannelColor, kWhite, e.colors, e.colorStride);
        ChannelOf(data, kVertexChannelTexCoord0, kZero4, e.uvs, e.uvStride);
        e.indices = indices.data();
        e.indexCount = UInt32(indices.size());
        return e;
    }

    // Copies bytes instead of casting the pointer, since a channel inside interleaved data need
    // not be aligned for T. The product is taken in size_t so that it cannot overflow 32 bits.
    template<class T> T Read(const UInt8* base, int stride, UInt32 k)
    {
        T value;
        std::memcpy(&value, base + size_t(stride) * k, sizeof(T));
        return value;
    }

    // Bakes each particle's mesh, turned, scaled and tinted on the CPU, into shared chunks.
    // Vertices are left in the space of the particle positions and W takes them to the world, so W
    // must be identity when the particles are already there.
    void DrawMeshParticles(ParticleSystemRenderer& renderer, const ParticleArrays& particles,
                           const ParticleRenderValues& values, const Matrix4x4f& W, const VertexChannelMap& channels)
    {
        Mesh* meshes[ParticleSystemRenderer::kMaxMeshes];
        const dynamic_array<UInt16>* indexLists[ParticleSystemRenderer::kMaxMeshes];
        const int meshCount = renderer.GetUsableMeshes(meshes, indexLists);
        if (meshCount == 0)
            return;
        MeshEntry entries[ParticleSystemRenderer::kMaxMeshes];
        for (int k = 0; k < meshCount; ++k)
            entries[k] = MakeMeshEntry(*meshes[k], *indexLists[k]);

        // Sets the layout written below: position, normal if asked for, colour, texture
        // coordinates, tangent if asked for. That is 24 bytes at the least and 52 with both
        // extras. The writes must match the mask, or all later vertices shift.
        const UInt32 mask = MeshParticleChannelMask(channels.sourceMask);
        const bool normals = (mask & kChannelNormalBit) != 0;
        const bool tangents = (mask & kChannelTangentBit) != 0;
        GfxDevice& device = GetGfxDevice();
        DynamicVBO& vbo = device.GetDynamicVBO();
        Matrix4x4f savedView;
        // Copied by value, because the device's matrix is set again for each batch further down.
        std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
        const size_t n = particles.Size();
        size_t next = 0;
        while (next < n)
        {
            // A batch ends before a particle whose mesh would take the vertex total past the
            // 16-bit index range, and once the index total reaches 32000.
            UInt32 vertexTotal = 0;
            UInt32 indexTotal = 0;
            size_t end = next;
            for (; end < n; ++end)
            {
                const MeshEntry& e = entries[ChooseParticleMesh(particles.randomSeed[end], meshCount)];
                // The first particle is accepted whatever its size, so each round makes progress.
                // With a mesh of 1000 vertices and 3000 indices, the index total reaches 33000
                // after 11 particles and the batch ends there.
                if (end != next && (vertexTotal + e.vertexCount > 65536u || indexTotal >= 32000u))
                    break;
                vertexTotal += e.vertexCount;
                indexTotal += e.indexCount;
            }
            void* vertexOut = nullptr;
            void* indexOut = nullptr;
            // Without room in the buffer the remaining particles are not drawn this time.
            if (!vbo.ReserveChunk(mask, vertexTotal, indexTotal, kDrawIndexedTriangles, &vertexOut, &indexOut))
                break;
            UInt8* v = static_cast<UInt8*>(vertexOut);
            UInt16* ix = static_cast<UInt16*>(indexOut);
            UInt32 base = 0;
            for (size_t i = next; i < end; ++i)
            {
                // Must choose the same mesh as the counting loop above, as the chunk was reserved
                // from those totals. It does, because the choice depends on just the seed and the
                // mesh count.
                const MeshEntry& e = entries[ChooseParticleMesh(particles.randomSeed[i], meshCount)];
                Vector3f axis = particles.usesAxisOfRotation ? particles.axisOfRotation[i] : Vector3f(0, 1, 0);
                const float length = Magnitude(axis);
                // A missing or zero axis becomes straight up, since the quaternion below is a
                // rotation only for an axis of unit length.
                axis = length > 0.00001f ? axis / length : Vector3f(0, 1, 0);
                // Quaternions take half the angle: a rotation of pi about the up axis gives (0, 1,
                // 0, 0), a half turn.
                const float angle = particles.rotation[i] * 0.5f;
                const float sn = std::sin(angle);
                const Quaternionf q(axis.x * sn, axis.y * sn, axis.z * sn, std::cos(angle));
                Matrix4x4f T;
                T.SetTranslationRotation(particles.position[i], q);
                // The size scales the upper 3 by 3 part alone, so the particle's position does not
                // move. T stays unscaled for normals and tangents, which keep their length.
                Matrix4x4f Ts = T;
                const float size = values.size[i];
                for (int row = 0; row < 3; ++row)
                    for (int column = 0; column < 3; ++column)
                        Ts.Get(row, column) *= size;
                const ColorRGBA32 tint = values.color[i];
                for (UInt32 k = 0; k < e.vertexCount; ++k)
                {
                    const Vector3f position = Ts.MultiplyPoint3(Read<Vector3f>(e.positions, e.positionStride, k));
                    std::memcpy(v, &position, 12);
                    v += 12;
                    if (normals)
                    {
                        const Vector3f normal = T.MultiplyVector3(Read<Vector3f>(e.normals, e.normalStride, k));
                        std::memcpy(v, &normal, 12);
                        v += 12;
                    }
                    const ColorRGBA32 color = MultiplyColor(tint, Read<ColorRGBA32>(e.colors, e.colorStride, k));
                    std::memcpy(v, &color, 4);
                    v += 4;
                    std::memcpy(v, e.uvs + size_t(e.uvStride) * k, 8);
                    v += 8;
                    if (tangents)
                    {
                        float t[4];
                        std::memcpy(t, e.tangents + size_t(e.tangentStride) * k, 16);
                        const Vector3f r = T.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                        // The fourth component is a sign for the bitangent, not a direction, so it
                        // is passed on unrotated.
                        const float out[4] = {r.x, r.y, r.z, t[3]};
                        std::memcpy(v, out, 16);
                        v += 16;
                    }
                }
                UInt32 j = 0;
                for (; j + 2 < e.indexCount; j += 3)
                {
                    // Indices are moved past the vertices of the particles already in the chunk:
                    // in the second copy of a 24-vertex mesh, index 5 becomes 29.
                    ix[j] = UInt16(e.indices[j] + base);
                    ix[j + 1] = UInt16(e.indices[j + 1] + base);
                    ix[j + 2] = UInt16(e.indices[j + 2] + base);
                }
                // A list that is no whole number of triangles ends in degenerate indices.
                for (; j < e.indexCount; ++j)
                    ix[j] = UInt16(base);
                ix += e.indexCount;
                base += e.vertexCount;
            }
            vbo.CommitChunk(vertexTotal, indexTotal);
            device.SetViewMatrix(savedView.GetPtr());
            device.SetWorldMatrix(W.GetPtr());
            vbo.RenderChunk(channels);
            next = end;
        }
    }

    // Copies the hierarchy's particles into one set, in world space, with their render values.
    void GatherRenderedParticles(size_t& offset, ParticleArrays& combined, ParticleRenderValues& values,
                                 ParticleSystem& root, bool meshMode)
    {
        struct Visit
        {
            size_t& offset;
            ParticleArrays& combined;
            ParticleRenderValues& values;
            bool meshMode;
            void operator()(ParticleSystem& s, bool)
            {
                ParticleArrays& source = s.GetParticles();
                const size_t n = source.Size();
                if (n == 0)
                    return;
                combined.CopyFrom(source, offset, meshMode, false);
                // Particles that move with their transform are stored in its space and have to be
                // brought to the world before they can share one set with other systems. Positions
                // take the translation; velocities and axes are just turned.
                if (s.GetSettings().moveWithTransform)
                {
                    const Matrix4x4f m = s.QueryComponent<Transform>() != nullptr
                                             ? s.QueryComponent<Transform>()->GetLocalToWorldMatrixNoScale()
                                             : Matrix4x4f().SetIdentity();
                    for (size_t i = offset; i < offset + n; ++i)
                    {
                        combined.position[i] = m.MultiplyPoint3(combined.position[i]);
                        combined.velocity[i] = m.MultiplyVector3(combined.velocity[i]);
                        combined.animatedVelocity[i] = m.MultiplyVector3(combined.animatedVelocity[i]);
                        if (meshMode && combined.usesAxisOfRotation)
                            combined.axisOfRotation[i] = m.MultiplyVector3(combined.axisOfRotation[i]);
                    }
                }
                // Done per system and not once at the end, because each system colours and sizes
                // its own particles. The range is the part just copied.
                s.ComputeRenderValues(combined, values, offset, offset + n);
                offset += n;
            }
        };
        Visit visit{offset, combined, values, meshMode};
        // The walk itself lives with the renderer; counting through it keeps one order.
        struct Walk
        {
            static void Run(ParticleSystem& system, bool root, Visit& v)
            {
                GameObject* go = system.GetGameObjectPtr();
                // A child with a renderer of its own is drawn by that renderer, so it is left out
                // here together with everything below it. The root is exempt, as it is the system
                // being drawn.
                if (!root && go != nullptr && go->FindComponentDerivedFrom(ClassID_ParticleSystemRenderer) != nullptr)
                    return;
                v(system, root);
                Transform* transform = system.QueryComponent<Transform>();
                if (transform == nullptr)
                    return;
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    GameObject* child = transform->GetChild(i).GetGameObjectPtr();
                    Component* s = child != nullptr ? child->FindComponentDerivedFrom(ClassID_ParticleSystem) : nullptr;
                    // The descent continues through children that have a particle system; a system
                    // below a plain child object is not reached.
                    if (s != nullptr)
                        Run(*static_cast<ParticleSystem*>(s), false, v);
                }
            }
        };
        Walk::Run(root, true, visit);
    }

    void DrawParticleBatch(ParticleSystemRenderer* const* renderers, int n, size_t total, const VertexChannelMap& channels)
    {
        GfxDevice& device = GetGfxDevice();
        DynamicVBO& vbo = device.GetDynamicVBO();
        Matrix4x4f savedView;
        std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
        ParticleQuadVertex* chunk = nullptr;
        // A total that fits gets one shared chunk. A larger one leaves chunk null, which tells
        // RenderParticleSystem to reserve and draw in pieces itself.
        if (total <= size_t(kParticlesPerChunk))
        {
            void* vertices = nullptr;
            if (!vbo.ReserveChunk(kParticleQuadChannels, UInt32(total * 4), 0, kDrawQuads, &vertices, nullptr))
                return;
            chunk = static_cast<ParticleQuadVertex*>(vertices);
        }
        size_t written = 0;
        for (int k = 0; k < n; ++k)
        {
            ParticleSystem* system = renderers[k]->GetParticleSystem();
            if (system == nullptr)
                continue;
            size_t count = 0;
            CountRenderedParticles(count, *system, true);
            if (count == 0)
                continue;
            // Each system writes right after the one before, four vertices to a particle: after
            // 100 particles the next begins at vertex 400. The total passed in has to equal the
            // sum of these counts, as it sized the chunk.
            RenderParticleSystem(*system, *renderers[k], channels, chunk != nullptr ? chunk + written * 4 : nullptr, count);
            written += count;
        }
        if (chunk == nullptr)
            return;
        vbo.CommitChunk(UInt32(total * 4), 0);
        Matrix4x4f identity;
        identity.SetIdentity();
        // The quads are already in view space, so the view must not be applied a second time.
        device.SetViewMatrix(identity.GetPtr());
        vbo.RenderChunk(channels);
        // Two triangles and four vertices for each quad, reported when more than one renderer
        // shared the draw.
        if (n > 1)
            device.GetFrameStats().AddBatchingStats(int(total * 2), int(total * 4), n);
        device.SetViewMatrix(savedView.GetPtr());
    }
}

// ---- render values

ParticleRenderValues::ParticleRenderValues()
    : color(kMemTempOverflow), size(kMemTempOverflow), sheetFrame(kMemTempOverflow), count(0)
{
}

void ParticleRenderValues::Allocate(size_t n)
{
    // Colours and sizes hold garbage until they are computed. sheetFrame is left empty, and Swap
    // skips it for as long as it is.
    color.resize_uninitialized(n);
    size.resize_uninitialized(n);
    sheetFrame.clear();
    count = UInt32(n);
}

void ParticleRenderValues::Swap(size_t i, size_t j)
{
    std::swap(color[i], color[j]);
    std::swap(size[i], size[j]);
    if (!sheetFrame.empty())
        std::swap(sheetFrame[i], sheetFrame[j]);
}

// ---- context and quads

void SetupParticleRenderContext(ParticleRenderContext& c, const ParticleSystemRenderer& renderer, ParticleSystem& system,
                                const Matrix4x4f& view, const Matrix4x4f& inverseView, bool hasSheetFrames)
{
    const Matrix4x4f R = RotationOf(view);
    const int mode = renderer.GetRenderMode();
    Vector3f cameraVelocity;
    CameraTerms(renderer, c.maxSizeSlope, c.maxSizeOffset, cameraVelocity);
    c.cameraVelocity = Rotate(R, cameraVelocity);
    for (int k = 0; k < 4; ++k)
    {
        c.meshIndices[k] = nullptr;
        c.meshIndexCounts[k] = 0;
    }
    system.GetNumTiles(c.tilesX, c.tilesY);
    // At least one tile each way, which keeps the divisions below and the modulo in TileOf away
    // from zero.
    c.tilesX = std::max(c.tilesX, 1);
    c.tilesY = std::max(c.tilesY, 1);
    c.tileCount = float(c.tilesX * c.tilesY);
    c.tileWidth = 1.0f / float(c.tilesX);
    c.tileHeight = 1.0f / float(c.tilesY);
    if (mode == kParticleRenderVerticalBillboard)
    {
        const Vector3f forward = Rotate(R, Vector3f(0, 0, 1));
        // A horizontal vector at right angles to forward's horizontal part, so that the quads
        // stand upright and turn about the world's up axis. If forward has neither x nor z, h is
        // zero and the quads have no width.
        const Vector3f h = NormalizeOrZero(Vector3f(forward.z, 0.0f, -forward.x));
        c.axisY = Rotate(R, Vector3f(0, 1, 0));
        c.axisX = Rotate(R, h);
    }
    else
    {
        // The world's ground plane seen in view space, so horizontal quads lie flat wherever the
        // camera looks.
        c.axisX = Rotate(R, Vector3f(-1, 0, 0));
        c.axisY = Rotate(R, Vector3f(0, 0, 1));
    }
    // Maps a normal direction of 0 to 1 onto 0 to 90 degrees. At 0 the normals point fully out to
    // the corners, at 1 they all equal the facing normal, and at 0.5 both parts weigh about 0.707.
    const float angle = (renderer.GetNormalDirection() * 90.0f) * 0.017453292f;
    // Billboard corner directions are longer than a unit by the square root of 2, which the extra
    // factor cancels; the other modes use unit directions.
    c.cornerWeight = std::cos(angle) * (mode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
    Vector3f d(0, 0, 1);
    if (mode == kParticleRenderHorizontalBillboard || mode == kParticleRenderVerticalBillboard)
        d = Rotate(R, NormalizeOrZero(Cross(c.axisX, c.axisY)));
    c.facingNormal = Rotate(RotationOf(inverseView), d * std::sin(angle));
    c.hasSheetFrames = hasSheetFrames;
}

// The output starts with particle first, not particle 0, and needs room for four vertices for each
// particle up to end. A mode that is not a quad mode writes nothing.
void GenerateParticleQuads(const ParticleRenderContext& context, const ParticleSystemRenderer& renderer,
                           const Matrix4x4f& M, const Matrix4x4f& inverseView, const ParticleArrays& particles,
                           const ParticleRenderValues& values, ParticleQuadVertex* output, size_t first, size_t end,
                           int renderMode)
{
    const Matrix4x4f vinvRotation = RotationOf(inverseView);
    switch (renderMode)
    {
    case kParticleRenderBillboard:
        WriteBillboardQuads(context, M, vinvRotation, particles, values, output, first, end);
        break;
    case kParticleRenderStretched:
        WriteStretchedQuads(context, renderer, M, vinvRotation, particles, values, output, first, end);
        break;
    case kParticleRenderHorizontalBillboard:
    case kParticleRenderVerticalBillboard:
        WriteOrientedQuads(context, M, vinvRotation, particles, values, output, first, end);
        break;
    default:
        break;
    }
}

// ---- sorting

int ParticleSortKey(float value)
{
    // NaN is the one value that differs from itself. It and values outside the int range are
    // handled before the cast, which would be undefined for them: 60000 * 40000 saturates at
    // INT_MAX.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

// Reorders the particle arrays in place, and values with them when given. Any mode outside the
// three sort modes leaves the order alone.
void SortParticles(const Matrix4x4f& m, ParticleArrays& particles, int sortMode, ParticleRenderValues* values)
{
    if (sortMode < kParticleSortByDistance || sortMode > kParticleSortOldestFirst)
        return;
    const size_t n = particles.Size();
    if (n < 2)
        return;
    // Up to 248 particles are sorted without a heap allocation.
    SortEntry local[248];
    dynamic_array<SortEntry> heap(kMemTempOverflow);
    SortEntry* entries = local;
    if (n > 248)
    {
        heap.resize_uninitialized(n);
        entries = heap.data();
    }
    // The third row of the matrix, which gives a point's depth in view space apart from the
    // translation.
    const Vector3f d(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    FillParticleSortKeys(entries, d, particles, sortMode);
    // Integer keys keep the comparison consistent even where a value was NaN, which std::sort
    // requires. Particles with equal keys may come out in either order.
    std::sort(entries, entries + n, [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
    // Each entry's key becomes the place its particle moves to.
    for (size_t k = 0; k < n; ++k)
        entries[entries[k].index].key = int(k);
    for (size_t i = 0; i < n; ++i)
    {
        // Follows the moves round: each swap puts one particle in its final place, so n particles
        // take fewer than n swaps. For A, B, C with keys 30, 10, 20 the places are 2, 0, 1;
        // swapping 0 with 2 gives C, B, A, then 0 with 1 gives B, C, A.
        while (size_t(entries[i].key) != i)
        {
            const size_t j = size_t(entries[i].key);
            std::swap(entries[i], entries[j]);
            entries[j].key = int(j);
            particles.Swap(i, j);
            if (values != nullptr)
                values->Swap(i, j);
        }
    }
}

// ---- drawing

UInt32 MeshParticleChannelMask(UInt32 passSourceChannels)
{
    UInt32 extra = passSourceChannels & (kChannelNormalBit | kChannelTangentBit);
    // Tangents bring the normals along even when the pass does not ask for them.
    if ((extra & kChannelTangentBit) != 0)
        extra |= kChannelNormalBit;
    return kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit | extra;
}

int ChooseParticleMesh(UInt32 randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float r = ParticleRandomFloat(randomSeed, kMeshRandomOffset, 1);
    const float q = 1.0f / float(meshCount);
    // Cuts 0 to 1 into equal slices and takes the first that holds r. With 4 meshes 0.6 picks mesh
    // 2, while 0.5 lies on a border and picks the lower one, mesh 1.
    for (int k = 0; k < meshCount; ++k)
        if (float(k) * q <= r && r <= float(k + 1) * q)
            return k;
    // Reached if rounding leaves r just above the end of the last slice.
    return meshCount - 1;
}

// total counts the system with the children it draws. With an output the quads are just written
// there and the caller commits and draws them; with null this function does both.
void RenderParticleSystem(ParticleSystem& system, ParticleSystemRenderer& renderer, const VertexChannelMap& channels,
                          ParticleQuadVertex* output, size_t total)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f V;
    std::memcpy(V.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    const int mode = renderer.GetRenderMode();
    if (mode < kParticleRenderBillboard || mode > kParticleRenderMesh)
        return;
    if (mode == kParticleRenderMesh)
        EnableAxisOfRotationInHierarchy(system, true);

    ParticleArrays* particles = &system.GetParticles();
    // Fewer particles of its own than the total means that child systems add some, so all are
    // copied into one set that can be sorted together.
    const bool combined = particles->Size() < total;
    ParticleArrays gathered;
    dynamic_array<UInt8> block(kMemTempOverflow);
    if (combined)
    {
        if (mode == kParticleRenderMesh)
            gathered.SetUsesAxisOfRotation();
        // Backing storage for gathered, sized for the most bytes a particle can take. The block
        // has to live until the drawing is done.
        block.resize_uninitialized(total * size_t(ParticleArrays::GetMaxBytesPerParticle()));
        gathered.AssignExternal(block.data(), total);
        particles = &gathered;
    }
    const size_t count = combined ? total : particles->Size();
    if (count == 0)
        return;

    Matrix4x4f W;
    W.SetIdentity();
    // Gathered particles are already in world space, so W stays identity for them; applying the
    // transform again would move them twice.
    if (!combined && system.GetSettings().moveWithTransform)
        if (Transform* t = system.QueryComponent<Transform>())
            W = t->GetLocalToWorldMatrixNoScale();

    ParticleRenderValues values;
    values.Allocate(count);
    if (combined)
    {
        size_t offset = 0;
        GatherRenderedParticles(offset, gathered, values, system, mode == kParticleRenderMesh);
        // The values already exist, computed system by system while gathering, so they have to be
        // swapped along with their particles.
        SortParticles(V, gathered, renderer.GetSortMode(), &values);
    }
    else
    {
        Matrix4x4f VW;
        MultiplyMatrices4x4(V, W, VW);
        // The positions may be local here, so depth needs the world matrix as well. The system's
        // own arrays are reordered, and the values are computed afterwards in the new order, hence
        // the null.
        SortParticles(VW, *particles, renderer.GetSortMode(), nullptr);
        system.ComputeRenderValues(*particles, values, 0, count);
    }

    Matrix4x4f M;
    MultiplyMatrices4x4(V, W, M);
    Matrix4x4f Vinv;
    Matrix4x4f::InvertAffine(V, Vinv);
    ParticleRenderContext context;
    SetupParticleRenderContext(context, renderer, system, V, Vinv, values.HasSheetFrames());

    if (mode == kParticleRenderMesh)
    {
        DrawMeshParticles(renderer, *particles, values, W, channels);
        return;
    }
    if (output != nullptr)
    {
        GenerateParticleQuads(context, renderer, M, Vinv, *particles, values, output, 0, count, mode);
        return;
    }
    DynamicVBO& vbo = device.GetDynamicVBO();
    Matrix4x4f identity;
    identity.SetIdentity();
    for (size_t first = 0; first < count;)
    {
        // Drawn in pieces of at most kParticlesPerChunk, in order, so the sort still holds across
        // pieces.
        const size_t n = std::min(count - first, size_t(kParticlesPerChunk));
        void* vertices = nullptr;
        if (!vbo.ReserveChunk(kParticleQuadChannels, UInt32(n * 4), 0, kDrawQuads, &vertices, nullptr))
            break;
        GenerateParticleQuads(context, renderer, M, Vinv, *particles, values, static_cast<ParticleQuadVertex*>(vertices),
                              first, first + n, mode);
        vbo.CommitChunk(UInt32(n * 4), 0);
        device.SetViewMatrix(identity.GetPtr());
        vbo.RenderChunk(channels);
        // Put back after each piece, so the device has the caller's view again however the loop
        // ends.
        device.SetViewMatrix(V.GetPtr());
        first += n;
    }
}

// Draws the renderers in the order given, joining neighbours while their particles fit one chunk.
// For a limit of 100 and counts 40, 50, 30 and 200, the first two are drawn together, then the 30,
// then the 200 on its own.
void RenderBatchedParticleRenderers(ParticleSystemRenderer* const* renderers, int count, const VertexChannelMap& channels)
{
    // Has to come before the counts are read, since simulation runs on job threads and could still
    // change them.
    ParticleSystem::SyncJobs();
    int groupFirst = 0;
    size_t sum = 0;
    for (int k = 0; k < count; ++k)
    {
        ParticleSystem* system = renderers[k]->GetParticleSystem();
        if (system == nullptr)
            continue;
        size_t n = 0;
        CountRenderedParticles(n, *system, true);
        if (sum + n <= size_t(kParticlesPerChunk))
        {
            // While nothing has been collected the start moves along, so renderers without
            // particles are not at the head of a group.
            if (sum == 0)
                groupFirst = k;
            sum += n;
            continue;
        }
        if (sum != 0)
        {
            DrawParticleBatch(renderers + groupFirst, k - groupFirst, sum, channels);
            groupFirst = k;
            sum = n;
            // The renderer that closed the last group may be too large for any chunk itself. It is
            // then drawn alone and the next group starts after it.
            if (sum > size_t(kParticlesPerChunk))
            {
                DrawParticleBatch(renderers + k, 1, sum, channels);
                groupFirst = k + 1;
                sum = 0;
            }
        }
        else
        {
            // Nothing was waiting, so this renderer alone exceeds the limit and is drawn in
            // pieces.
            DrawParticleBatch(renderers + k, 1, n, channels);
            groupFirst = k + 1;
            sum = 0;
        }
    }
    // The last group has no successor to push it out. Renderers without a system may lie inside
    // its range; DrawParticleBatch passes over them.
    if (sum != 0)
        DrawParticleBatch(renderers + groupFirst, count - groupFirst, sum, channels);
}
