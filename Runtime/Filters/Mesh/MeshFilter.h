#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class Mesh;

// Holds which mesh its game object shows and hands it to the game object's MeshRenderer.
class MeshFilter : public Component
{
    REGISTER_DERIVED_CLASS(MeshFilter, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshFilter(MemLabelId label);
    ~MeshFilter() override;

    // The renames older data needs, and the renderer hand-over when a component is added.
    static void InitializeClass();
    static void CleanupClass() {}
    // Older data stored the mesh as "m_LodMesh" of type "PPtr<LodMesh>".
    static void RegisterNameConversions();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMeshFromObject(Mesh* mesh);
    // A mesh private to this filter (a copy of the shared one, made once), which becomes the
    // shared mesh.
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};
