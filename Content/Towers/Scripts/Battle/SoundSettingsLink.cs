using VireoEngine;

// On the sound player's prefab: hands the player the settings' two flags on wake, so that the
// player (which lives in the widget library and cannot see the game) mutes its sources by them.
public class SoundSettingsLink : MonoBehaviour
{
    void Awake()
    {
        SoundPlayer player = GetComponent<SoundPlayer>();
        if (player != null)
            player.LinkSettings(() => GameSettings.SoundEnabled, () => GameSettings.MusicEnabled);
    }
}
