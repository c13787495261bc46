using VireoEngine;

// A block that keeps its prefab's shared mesh and the model's coordinates.
public class SharedMeshBlockB : ProceduralMesh
{
    public const string Kind = "Prefabs/Blocks/SharedMeshBlockB";

    public override string KindName() { return Kind; }

    public override void MakeUniqueMesh() { }
}
