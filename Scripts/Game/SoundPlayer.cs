using VireoEngine;

// The game's sound player: one object kept across level loads, made on first use, with one
// audio source for one-shot interface sounds.
public class SoundPlayer : MonoBehaviour
{
    const string HostName = "SoundPlayer";
    static SoundPlayer instance;
    AudioSource oneShot;

    public static SoundPlayer Instance
    {
        get
        {
            if (instance == null)
            {
                GameObject go = new GameObject(HostName);
                DontDestroyOnLoad(go);
                instance = go.AddComponent<SoundPlayer>();
                instance.oneShot = go.AddComponent<AudioSource>();
            }
            return instance;
        }
    }

    public AudioSource OneShotSource { get { return oneShot; } }

    public void PlayOneShot(AudioClip clip, float volume)
    {
        if (oneShot != null && clip != null)
            oneShot.PlayOneShot(clip, volume);
    }
}
