using VireoEngine;

// A block that keeps its prefab's shared mesh and the model's coordinates.
public class SharedMeshBlockA : ProceduralMesh
{
    public const string Kind = "Prefabs/Blocks/SharedMeshBlockA";

    public override string KindName() { return Kind; }

    public override void MakeUniqueMesh() { }
}
