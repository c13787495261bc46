using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // The one sound player on real frames, without a game prefab: the bare object the kit's
    // sounds make, a second copy, and the settings link's flags followed frame by frame.
    [TestFixture]
    public class SoundPlayerTests
    {
        const double Step = 1.0 / 60.0;
        double clock;

        [SetUp]
        public void StartFrames()
        {
            Native.RegisterScript(typeof(SoundPlayer));
            Native.RegisterScript(typeof(AudioSource));
            DropPlayers();
            clock = 900.0;
            Native.ResetFrames(clock);
        }

        [TearDown]
        public void DropPlayers()
        {
            foreach (Object o in Object.FindObjectsOfType(typeof(SoundPlayer)))
                Object.DestroyImmediate(((SoundPlayer)o).gameObject);
        }

        void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += Step;
                Native.PlayFrame(clock);
            }
        }

        static AudioClip Clip() { return AudioClip.MakeClip("Beep", 441, 1, 44100, false, false); }

        [Test]
        public void WithoutTheGamesPrefabTheFirstSoundMakesABareObjectWithOneSource()
        {
            Assert.IsNull(SoundPlayer.Instance, "nothing is made before a sound");
            SoundPlayer.PlayOneShot(Clip(), 1f);
            SoundPlayer player = SoundPlayer.Instance;
            Assert.IsNotNull(player);
            Assert.AreEqual("SoundPlayer", player.gameObject.name);
            Assert.AreEqual(1, player.GetComponents<AudioSource>().Length);
            Assert.AreSame(player.GetComponent<AudioSource>(), player.OneShotSource);
            Assert.IsNull(player.MusicSource);
            // Music, the clips of the prefab and their names are skipped without a music source.
            SoundPlayer.PlayMusic(Clip(), 0f);
            SoundPlayer.PlayDefaultMusic(1f);
            SoundPlayer.PlayMenuMusic(0f);
            SoundPlayer.PauseMusic();
            SoundPlayer.ResumeMusic();
            SoundPlayer.StopMusic();
            SoundPlayer.PlayWaveStart();
            SoundPlayer.PlayConfirmSound();
            Assert.AreEqual(1, Object.FindObjectsOfType(typeof(SoundPlayer)).Length, "later sounds reuse it");
            Frames(2);
            Assert.IsFalse(player.OneShotMuted, "no settings link: never muted");
        }

        [Test]
        public void ASecondCopyDestroysItselfOnWake()
        {
            SoundPlayer.PlayOneShot(Clip(), 1f);
            SoundPlayer first = SoundPlayer.Instance;
            GameObject second = new GameObject("Another");
            second.AddComponent<SoundPlayer>();
            Frames(1);
            Assert.IsTrue(second == null, "the copy is gone the next frame");
            Assert.AreSame(first, SoundPlayer.Instance);
        }

        [Test]
        public void TheLinkedFlagsApplyAtOnceAndThenWithinAFrameEachSourceOnItsOwn()
        {
            GameObject go = new GameObject("Linked");
            SoundPlayer player = go.AddComponent<SoundPlayer>();
            player.oneShotSource = go.AddComponent<AudioSource>();
            GameObject music = new GameObject("Music");
            music.transform.parent = go.transform;
            player.musicSource = music.AddComponent<AudioSource>();
            bool sound = false, musicOn = true;
            player.LinkSettings(() => sound, () => musicOn);
            Assert.IsTrue(player.OneShotMuted, "a sound played in the frame the player is made obeys the setting");
            Assert.IsFalse(player.MusicMuted);
            var steps = new[] {
                new { sound = true, music = true, oneShotMuted = false, musicMuted = false },
                new { sound = true, music = false, oneShotMuted = false, musicMuted = true },
                new { sound = false, music = false, oneShotMuted = true, musicMuted = true },
                new { sound = false, music = true, oneShotMuted = true, musicMuted = false },
            };
            foreach (var s in steps)
            {
                sound = s.sound;
                musicOn = s.music;
                Frames(1);
                Assert.AreEqual(s.oneShotMuted, player.OneShotMuted, "one-shots with sound " + s.sound + ", music " + s.music);
                Assert.AreEqual(s.musicMuted, player.MusicMuted, "music with sound " + s.sound + ", music " + s.music);
            }
        }
    }
}
