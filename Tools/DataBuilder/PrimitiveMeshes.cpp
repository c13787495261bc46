/*
 * Generates simple solids and flat shapes as triangle lists and stores them as named meshes under
 * fixed local IDs. A shape is first collected in a Builder, either corner by corner or by turning
 * a profile around the y axis, and copied into the mesh in one go at the end. Vertices are
 * repeated wherever two faces need different normals or texture coordinates at the same position.
 * All triangles share one winding: the cross product of the first two edges points along the
 * normal.
 */
#include "Tools/DataBuilder/PrimitiveMeshes.h"

#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
    const float kPi = 3.14159265358979f;

    // Add grows the three vertex arrays together, so one index is valid in all of them.
    struct Builder
    {
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv;
        std::vector<UInt32> indices;

        UInt32 Add(const Vector3f& p, const Vector3f& n, const Vector2f& t)
        {
            positions.push_back(p);
            normals.push_back(n);
            uv.push_back(t);
            // Successive calls give successive indices; callers keep the first one and count on
            // from it.
            return UInt32(positions.size() - 1);
        }
        // Counter-clockwise seen from the side the normal points to.
        void Quad(UInt32 a, UInt32 b, UInt32 c, UInt32 d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }

        // Rings of a surface of revolution around y: profile points (radius, y) with their
        // profile normals (nr, ny), joined ring to ring.
        void Revolve(const std::vector<Vector2f>& profile, const std::vector<Vector2f>& profileNormals, int segments)
        {
            // Indices are relative to the vertices already present, so several parts can share one
            // builder.
            const UInt32 first = UInt32(positions.size());
            // The profile has to run from high y to low y, or the triangles face inward, and needs
            // at least two points because v is divided by their count minus one. Each ring repeats
            // its first position at the end with u = 1; otherwise the last segment would run the
            // texture backwards to u = 0.
            for (size_t r = 0; r < profile.size(); ++r)
                for (int s = 0; s <= segments; ++s)
                {
                    const float a = 2.0f * kPi * float(s) / float(segments);
                    const float c = std::cos(a), si = std::sin(a);
                    Add(Vector3f(profile[r].x * c, profile[r].y, profile[r].x * si),
                        Vector3f(profileNormals[r].x * c, profileNormals[r].y, profileNormals[r].x * si),
                        Vector2f(float(s) / float(segments), float(r) / float(profile.size() - 1)));
                }
            // 24 segments make a row of 25 vertices.
            const UInt32 row = UInt32(segments + 1);
            for (UInt32 r = 0; r + 1 < profile.size(); ++r)
                for (UInt32 s = 0; s < UInt32(segments); ++s)
                {
                    // Where the radius is zero, at a pole, a whole ring falls on one point and one
                    // triangle of each quad has no area.
                    const UInt32 a = first + r * row + s;
                    Quad(a, a + 1, a + row + 1, a + row);
                }
        }

        void Cap(float y, float radius, int segments, bool up)
        {
            // The cap has its own rim vertices instead of sharing those of the wall, whose normals
            // point sideways. The texture coordinates map the disc into the unit square around
            // (0.5, 0.5).
            const Vector3f n(0, up ? 1.0f : -1.0f, 0);
            const UInt32 centre = Add(Vector3f(0, y, 0), n, Vector2f(0.5f, 0.5f));
            for (int s = 0; s <= segments; ++s)
            {
                const float a = 2.0f * kPi * float(s) / float(segments);
                Add(Vector3f(radius * std::cos(a), y, radius * std::sin(a)), n,
                    Vector2f(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
            }
            for (int s = 0; s < segments; ++s)
            {
                // The rim starts right after the centre. Both caps place it in the same direction,
                // so the lower one swaps two corners to face down.
                const UInt32 a = centre + 1 + UInt32(s), b = a + 1;
                if (up)
                    indices.insert(indices.end(), {centre, b, a});
                else
                    indices.insert(indices.end(), {centre, a, b});
            }
        }

        void Fill(Mesh& mesh) const
        {
            // Called once, after all parts have been added. The bounds are computed last, when the
            // positions and triangles are in place.
            mesh.SetVertices(positions.data(), positions.size());
            mesh.SetNormals(normals.data(), normals.size());
            mesh.SetUv(0, uv.data(), uv.size());
            mesh.SetIndices(indices.data(), UInt32(indices.size()), 0, kTopologyTriangles);
            mesh.RecalculateBounds();
        }
    };

    // A hemisphere's profile from its pole to its equator at height offset.
    void Hemisphere(std::vector<Vector2f>& profile, std::vector<Vector2f>& normals, float radius, float offset, bool top, int rings)
    {
        // Both ends are included, so 8 rings give 9 points.
        for (int r = 0; r <= rings; ++r)
        {
            const float t = float(r) / float(rings) * 0.5f * kPi;  // 0 at the pole
            // Sine and cosine of one angle give a normal of length 1. Halfway, at 45 degrees, a
            // radius of 0.5 gives a point about 0.354 out and 0.354 above or below the offset.
            const float sy = top ? std::cos(t) : -std::cos(t);
            profile.push_back(Vector2f(radius * std::sin(t), offset + radius * sy));
            normals.push_back(Vector2f(std::sin(t), sy));
        }
    }
}

void BuildPrimitiveMesh(Mesh& mesh, PrimitiveShape shape)
{
    Builder b;
    const int segments = 24;
    switch (shape)
    {
    case kPrimitiveCube:
    {
        const Vector3f axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        // Four vertices per face, 24 in all, since the three faces that meet in a corner need
        // different normals there.
        for (const Vector3f& n : axes)
        {
            // Two axes across the face, so that u × v points along the normal.
            const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(n.y, 0, 0) : Vector3f(-n.z, 0, n.x);
            // For n = (1, 0, 0), u is (0, 0, 1) and v is (0, -1, 0). Top and bottom need another
            // u, as the formula for the sides gives zero there.
            const Vector3f v = Cross(n, u);
            const Vector3f c = n * 0.5f;
            const UInt32 first = b.Add(c - u * 0.5f - v * 0.5f, n, Vector2f(0, 0));
            b.Add(c + u * 0.5f - v * 0.5f, n, Vector2f(1, 0));
            b.Add(c + u * 0.5f + v * 0.5f, n, Vector2f(1, 1));
            b.Add(c - u * 0.5f + v * 0.5f, n, Vector2f(0, 1));
            b.Quad(first, first + 1, first + 2, first + 3);
        }
        break;
    }
    case kPrimitiveQuad:
    {
        const Vector3f n(0, 0, -1);
        const UInt32 a = b.Add(Vector3f(-0.5f, -0.5f, 0), n, Vector2f(0, 0));
        b.Add(Vector3f(-0.5f, 0.5f, 0), n, Vector2f(0, 1));
        b.Add(Vector3f(0.5f, 0.5f, 0), n, Vector2f(1, 1));
        b.Add(Vector3f(0.5f, -0.5f, 0), n, Vector2f(1, 0));
        b.Quad(a, a + 1, a + 2, a + 3);
        break;
    }
    case kPrimitivePlane:
    {
        // 11 × 11 vertices for 10 × 10 quads of one unit, centred on the origin.
        for (int z = 0; z <= 10; ++z)
            for (int x = 0; x <= 10; ++x)
                b.Add(Vector3f(float(x) - 5.0f, 0, float(z) - 5.0f), Vector3f(0, 1, 0), Vector2f(float(x) / 10.0f, float(z) / 10.0f));
        for (UInt32 z = 0; z < 10; ++z)
            for (UInt32 x = 0; x < 10; ++x)
            {
                // A row holds 11 vertices, so a + 11 is the neighbour at z + 1. This corner order
                // makes the quads face up.
                const UInt32 a = z * 11 + x;
                b.Quad(a, a + 11, a + 12, a + 1);
            }
        break;
    }
    case kPrimitiveSphere:
    {
        std::vector<Vector2f> profile, normals;
        // 17 rings from the top pole to the bottom one. On a sphere around the origin the normal
        // is the position divided by the radius.
        for (int r = 0; r <= 16; ++r)
        {
            const float t = float(r) / 16.0f * kPi;
            profile.push_back(Vector2f(0.5f * std::sin(t), 0.5f * std::cos(t)));
            normals.push_back(Vector2f(std::sin(t), std::cos(t)));
        }
        b.Revolve(profile, normals, segments);
        break;
    }
    case kPrimitiveCapsule:
    {
        std::vector<Vector2f> profile, normals, lower, lowerNormals;
        // Half spheres around y = 0.5 and y = -0.5 make up the total height of 2.
        Hemisphere(profile, normals, 0.5f, 0.5f, true, 8);
        Hemisphere(lower, lowerNormals, 0.5f, -0.5f, false, 8);
        // The lower half was built from its pole upwards and is reversed to continue the profile
        // downwards; its normals must be reversed with it. Both equators stay in the profile, and
        // the band between them forms the straight wall.
        profile.insert(profile.end(), lower.rbegin(), lower.rend());
        normals.insert(normals.end(), lowerNormals.rbegin(), lowerNormals.rend());
        b.Revolve(profile, normals, segments);
        break;
    }
    case kPrimitiveCylinder:
    {
        // Two rings with purely radial normals are enough for the straight wall; the caps close
        // both ends.
        b.Revolve({Vector2f(0.5f, 1.0f), Vector2f(0.5f, -1.0f)}, {Vector2f(1, 0), Vector2f(1, 0)}, segments);
        b.Cap(1.0f, 0.5f, segments, true);
        b.Cap(-1.0f, 0.5f, segments, false);
        break;
    }
    }
    b.Fill(mesh);
}

bool AddPrimitiveMeshes(DataFolderBuilder& builder)
{
    struct Entry { SInt32 localID; const char* name; PrimitiveShape shape; };
    const Entry entries[] = {
        {10202, "Cube", kPrimitiveCube}, {10206, "New-Cylinder", kPrimitiveCylinder}, {10207, "New-Sphere", kPrimitiveSphere},
        {10208, "New-Capsule", kPrimitiveCapsule}, {10209, "New-Plane", kPrimitivePlane}, {10210, "Quad", kPrimitiveQuad},
    };
    SerializedFileWriter& file = builder.GetFile("vireo default resources");
    for (const Entry& e : entries)
    {
        // The cast relies on the class ID passed in the same call. The local ID is given
        // explicitly so that references to these meshes by number find them.
        Mesh* mesh = static_cast<Mesh*>(builder.CreateObject(file, ClassID_Mesh, e.localID));
        // Meshes made before the failure stay in the file.
        if (mesh == nullptr)
            return false;
        mesh->SetName(e.name);
        BuildPrimitiveMesh(*mesh, e.shape);
    }
    return true;
}
