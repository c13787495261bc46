// The one set of grid settings for the whole game, and the running block level editor.
public static class BlockGridSettings
{
    public static float CellSize = 1.0f;
    public static int GridWidth = 20;
    public static int GridDepth = 13;
    public static float MaxHeight = 5.0f;
    public static float MinHeight = -5.0f;
    public static float HeightStep = 0.1f;
    public static float SnapStep = 0.1f;
    public static int ToolRotation;
    public static BlockLevelEditor Editor;
}
