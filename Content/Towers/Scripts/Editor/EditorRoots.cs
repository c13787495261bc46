using VireoEngine;

// The roots of the running editor: blocks, temporary previews and placed objects.
public static class EditorRoots
{
    public static Transform BlocksRoot;
    public static Transform WorkRoot;
    public static Transform ObjectsRoot;
}
