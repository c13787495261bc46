using System;
using VireoEngine;

// The one sound player of the process: a source for one-shot sounds and one for music, kept
// across level loads and made on first use. A game ships its prefab at PrefabPath (sources,
// clips, and a component of its own that links the settings on wake); a project without it, such
// as the widget kit's samples, gets a bare object with a one-shot source only, never muted.
public class SoundPlayer : MonoBehaviour
{
    // Under Resources/, without the extension.
    public const string PrefabPath = "Prefabs/SoundPlayer";
    const string HostName = "SoundPlayer";

    public AudioSource oneShotSource;
    public AudioSource musicSource;
    public AudioClip waveStartClip;
    public AudioClip secondClip;
    public AudioClip defaultMusicClip;
    // The mute states last applied to the sources.
    bool oneShotMuted;
    bool musicMuted;
    public float waveStartVolume = 1f;
    public float secondClipVolume = 1f;

    static SoundPlayer instance;
    Func<bool> soundEnabled;
    Func<bool> musicEnabled;

    // None once the object was destroyed.
    public static SoundPlayer Instance { get { return instance != null ? instance : null; } }

    public AudioSource OneShotSource { get { return oneShotSource; } }
    public AudioSource MusicSource { get { return musicSource; } }
    public bool OneShotMuted { get { return oneShotMuted; } }
    public bool MusicMuted { get { return musicMuted; } }

    // The game's settings link calls this on wake. The states apply at once, so a sound played
    // in the frame the player is made already obeys them.
    public void LinkSettings(Func<bool> soundEnabled, Func<bool> musicEnabled)
    {
        this.soundEnabled = soundEnabled;
        this.musicEnabled = musicEnabled;
        ApplyMute(true);
    }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            Destroy(gameObject);
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject);
    }

    void Start()
    {
        if (instance == this)
            ApplyMute(true);
    }

    void Update()
    {
        ApplyMute(false);
    }

    // A source's mute flag is written only when its setting no longer matches what was applied.
    void ApplyMute(bool always)
    {
        bool soundOn = soundEnabled == null || soundEnabled();
        bool musicOn = musicEnabled == null || musicEnabled();
        if (always || oneShotMuted == soundOn)
        {
            oneShotMuted = !soundOn;
            if (oneShotSource != null)
                oneShotSource.mute = oneShotMuted;
        }
        if (always || musicMuted == musicOn)
        {
            musicMuted = !musicOn;
            if (musicSource != null)
                musicSource.mute = musicMuted;
        }
    }

    static bool EnsureInstance()
    {
        if (instance != null)
            return true;
        GameObject prefab = Resources.Load(PrefabPath) as GameObject;
        if (prefab != null)
        {
            // The copy's wake registers it.
            GameObject made = Instantiate(prefab) as GameObject;
            if (instance != null)
            {
                instance.gameObject.name = HostName;
                return true;
            }
            Debug.LogError("The sound player prefab '" + PrefabPath + "' holds no SoundPlayer; sounds are skipped");
            if (made != null)
                Destroy(made);
            return false;
        }
        GameObject bare = new GameObject(HostName);
        SoundPlayer player = bare.AddComponent<SoundPlayer>();
        player.oneShotSource = bare.AddComponent<AudioSource>();
        return instance != null;
    }

    public static void PlayOneShot(AudioClip clip, float volume)
    {
        if (!EnsureInstance() || clip == null || instance.oneShotSource == null)
            return;
        instance.oneShotSource.PlayOneShot(clip, volume);
    }

    public static void PlayMusic(AudioClip clip, float delay)
    {
        if (!EnsureInstance())
            return;
        AudioSource music = instance.musicSource;
        if (music == null)
            return;
        // Asked before the clip changes: taking another clip stops the source.
        bool playing = music.isPlaying;
        music.clip = clip;
        if (delay == 0f)
        {
            if (!playing)
                music.Play();
        }
        else
            music.PlayDelayed(delay);
    }

    public static void PauseMusic()
    {
        if (!EnsureInstance())
            return;
        AudioSource music = instance.musicSource;
        if (music != null && music.clip != null)
            music.Pause();
    }

    public static void ResumeMusic()
    {
        if (!EnsureInstance())
            return;
        AudioSource music = instance.musicSource;
        if (music != null && music.clip != null)
            music.Play();
    }

    public static void StopMusic()
    {
        if (!EnsureInstance())
            return;
        if (instance.musicSource != null)
            instance.musicSource.Stop();
    }

    public static void PlayWaveStart()
    {
        if (!EnsureInstance())
            return;
        if (instance.waveStartClip != null)
            PlayOneShot(instance.waveStartClip, instance.waveStartVolume);
    }

    // The second clip is the interface's confirm sound.
    public static void PlaySecondClip()
    {
        if (!EnsureInstance())
            return;
        if (instance.secondClip != null)
            PlayOneShot(instance.secondClip, instance.secondClipVolume);
    }

    public static void PlayConfirmSound() { PlaySecondClip(); }

    // The default music is the menu music.
    public static void PlayDefaultMusic(float delay)
    {
        if (!EnsureInstance())
            return;
        if (instance.defaultMusicClip != null)
            PlayMusic(instance.defaultMusicClip, delay);
    }

    public static void PlayMenuMusic(float delay) { PlayDefaultMusic(delay); }
}
