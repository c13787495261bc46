using VireoEngine;

// A tower build place (construction kind 0). It has no behaviour of its own: the build menu
// knows it by its kind, puts the new tower at its place under its parent and removes it.
public class BuildSite : SelectableBehaviour
{
    public const int Kind = 0;

    public override int SelectableKind()
    {
        return Kind;
    }
}
