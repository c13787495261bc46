#pragma once

#include <gtest/gtest.h>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// Registers the classes once per process; every test's meshes are destroyed after it.
class MeshTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool done = false;
        if (!done)
        {
            done = true;
            ExecuteRuntimeInitializations();
            RegisterAllClasses();
            Object::RunClassRegistration();
        }
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            Object::DestroyObject(mesh);
        m_Meshes.clear();
    }
    Mesh* NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        return mesh;
    }
    // Adopts a mesh made elsewhere so the fixture destroys it.
    Mesh* Keep(Mesh* mesh)
    {
        if (mesh != nullptr && std::find(m_Meshes.begin(), m_Meshes.end(), mesh) == m_Meshes.end())
            m_Meshes.push_back(mesh);
        return mesh;
    }
    // A quad of four vertices on z = 0, two triangles.
    Mesh* Quad()
    {
        Mesh* mesh = NewMesh();
        const Vector3f v[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(v, 4);
        const UInt32 t[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetIndices(t, 6, 0, kTopologyTriangles);
        return mesh;
    }
    std::vector<Mesh*> m_Meshes;
};

inline std::vector<UInt32> ToVector(const dynamic_array<UInt32>& a) { return std::vector<UInt32>(a.begin(), a.end()); }
