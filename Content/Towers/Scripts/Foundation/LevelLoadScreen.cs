using VireoEngine;

// The level-loading screen; its current level is the number the event steps filter by.
public class LevelLoadScreen : MonoBehaviour
{
    // -1: not yet determined.
    static int currentLevel = -1;

    // Determined from the loaded scene on first need.
    public static int CurrentLevel
    {
        get
        {
            if (currentLevel == -1)
                currentLevel = LevelCatalog.LevelNumber(Application.loadedLevelName);
            return currentLevel;
        }
    }
}
