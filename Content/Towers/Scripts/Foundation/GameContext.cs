// The two objects that exist once per level scene; battle scripts reach them here instead of
// searching the scene. Both are empty until their component wakes.
public static class GameContext
{
    public static LevelMap LevelMap;
    public static LevelController LevelController;
}
