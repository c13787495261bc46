using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetDragAndDropTests : UICameraFixture
    {
        GameObject home, bin, item;
        Transform layer;

        [SetUp]
        public void MakeItems()
        {
            foreach (Type t in new Type[] { typeof(UIDraggableItem), typeof(UIDragLayer), typeof(UIDropBin), typeof(UIDropSpawner), typeof(UITableLayout) })
                Native.RegisterScript(t);
            layer = Make("Drag Layer", null).AddComponent<UIDragLayer>().transform;
            // The home table lays its one item out at its own origin.
            home = Make("Home", null);
            home.transform.position = new Vector3(50f, 50f, 0f);
            home.AddComponent<UITableLayout>();
            item = Make("Item", home);
            item.transform.position = new Vector3(50f, 50f, 5f);
            item.AddComponent<BoxCollider>().size = new Vector3(40f, 40f, 1f);
            item.AddComponent<UIDraggableItem>();
            bin = Make("Bin", null);
            bin.transform.position = new Vector3(250f, 50f, 0f);
            bin.AddComponent<BoxCollider>().size = new Vector3(60f, 60f, 1f);
            bin.AddComponent<UIDropBin>();
            Frames(1);
        }

        void DragTo(float x, float y)
        {
            TouchFrame(1, Began, 50f, 50f);
            TouchFrame(1, Moved, 100f, 50f);
            TouchFrame(1, Moved, 120f, 50f);
            Assert.AreSame(layer, item.transform.parent, "lifted into the drag layer");
            Assert.IsFalse(item.GetComponent<Collider>().enabled, "the held item lets the pointer through");
            TouchFrame(1, Moved, x, y);
            TouchFrame(1, Ended, x, y);
        }

        [Test]
        public void ReleasedOverABinTheItemJoinsItAtDepthZero()
        {
            DragTo(250f, 50f);
            Assert.AreSame(bin.transform, item.transform.parent);
            Assert.AreEqual(0f, item.transform.localPosition.z);
            Assert.IsTrue(item.GetComponent<Collider>().enabled);
            Assert.IsTrue(ui.keepPressOnTarget, "the camera's own setting is left alone");
        }

        [Test]
        public void ReleasedOverNothingTheItemGoesHomeAndItsTableRelaysOut()
        {
            ui.keepPressOnTarget = false;
            TouchFrame(1, Began, 50f, 50f);
            Assert.IsTrue(ui.keepPressOnTarget, "kept on the item while it is held");
            TouchFrame(1, Ended, 50f, 50f);
            Assert.IsFalse(ui.keepPressOnTarget);
            Assert.AreSame(home.transform, item.transform.parent, "a tap without a drag leaves the item where it is");
            DragTo(150f, 300f);
            Assert.AreSame(home.transform, item.transform.parent);
            Frames(1);
            Assert.IsFalse(home.GetComponent<UITableLayout>().layoutPending);
            Assert.AreEqual(Vector2.zero, (Vector2)item.transform.localPosition, "the table laid its item out again");
        }

        [Test]
        public void ASpawnerTurnsTheDroppedItemIntoItsPrefab()
        {
            GameObject prefab = Make("Crate", null);
            prefab.transform.rotation = Quaternion.Euler(0f, 45f, 0f);
            item.GetComponent<UIDraggableItem>().prefab = prefab;
            GameObject floor = Make("Floor", null);
            UIDropSpawner spawner = floor.AddComponent<UIDropSpawner>();
            floor.SendMessage("OnUIDrop", bin, SendMessageOptions.RequireReceiver);
            Assert.IsTrue(bin != null, "an object without an item is left alone");
            floor.SendMessage("OnUIDrop", item, SendMessageOptions.RequireReceiver);
            Frames(1);
            Assert.IsTrue(item == null, "the item is used up");
            Assert.AreEqual(1, floor.transform.childCount);
            Keep(floor.transform.GetChild(0).gameObject);
            Assert.IsFalse(spawner.rotatePlacedObject);
        }
    }

    [TestFixture]
    public class WidgetSmallExampleTests : EntryFixture
    {
        [SetUp]
        public void RegisterExamples()
        {
            foreach (Type t in new Type[] { typeof(UITypeOut), typeof(UIShaderDetail), typeof(UIChatEntry), typeof(UIScrollingTextLog),
                                            typeof(UINamedColorSetter), typeof(UILevelLink), typeof(UIIdleVariety), typeof(UIWebTexture),
                                            typeof(UILanguagePicker) })
                Native.RegisterScript(t);
        }

        [Test]
        public void TypingOutWaitsFourTimesAsLongAfterASentenceEnds()
        {
            GameObject go = Make("Story", panel.gameObject);
            UITextLabel label = Label(go, "Hi. Yo");
            go.AddComponent<UITypeOut>();
            List<float> shownAt = new List<float>();
            int shown = 0;
            for (int i = 0; i < 100 && go.GetComponent<UITypeOut>() != null; ++i)
            {
                clock += 0.005;
                Native.PlayFrame(clock);
                if (label.Text.Length != shown)
                {
                    shown = label.Text.Length;
                    shownAt.Add(Time.time);
                }
            }
            Assert.AreEqual("Hi. Yo", label.Text);
            Assert.AreEqual(6, shownAt.Count);
            float[] gaps = { 0.025f, 0.025f, 0.1f, 0.025f, 0.025f };
            for (int i = 0; i < gaps.Length; ++i)
                Assert.AreEqual(gaps[i], shownAt[i + 1] - shownAt[i], 0.0055f, "gap before character " + (i + 1));
            Frames(1);
            Assert.IsNull(go.GetComponent<UITypeOut>(), "done, it removes itself");
        }

        [Test]
        public void TheShaderDetailFollowsTheQualityLevel()
        {
            int level = QualitySettings.GetQualityLevel();
            try
            {
                QualitySettings.SetQualityLevel(0, false);
                UIShaderDetail detail = Make("Detail", null).AddComponent<UIShaderDetail>();
                Assert.AreEqual(600, detail.currentLod);
                Frames(1);
                Assert.AreEqual(100, detail.currentLod);
                if (QualitySettings.names.Length > 1)
                {
                    QualitySettings.SetQualityLevel(1, false);
                    Frames(1);
                    Assert.AreEqual(200, detail.currentLod);
                }
            }
            finally
            {
                QualitySettings.SetQualityLevel(level, false);
                Shader.globalMaximumLOD = 600;
            }
        }

        [Test]
        public void TheChatFillsThirtyLinesAndAnEmptySubmitAddsNothing()
        {
            UITextInput.platformOverride = 7;
            GameObject logObject = Make("Log", panel.gameObject);
            UIScrollingTextLog log = logObject.AddComponent<UIScrollingTextLog>();
            GameObject go = Make("Chat", panel.gameObject);
            Label(go, "Say something").MaxLines = 1;
            go.AddComponent<UITextInput>();
            UIChatEntry chat = go.AddComponent<UIChatEntry>();
            chat.textLog = log;
            chat.fillWithSampleLines = true;
            Frames(1);
            Assert.AreEqual(UIChatEntry.SampleLineCount, log.Entries.Count);
            Assert.AreEqual(30, UIChatEntry.SampleLineCount);
            UICamera.selection = go;
            TypeFrame("[FF0000]hello[-]\r");
            Assert.AreEqual(31, log.Entries.Count);
            Assert.AreEqual("hello", log.Entries[30].text, "markup stripped");
            Assert.AreEqual("", chat.textInput.Text, "emptied for the next line");
            UICamera.selection = go;
            TypeFrame("\r");
            Assert.AreEqual(31, log.Entries.Count, "nothing to add");
        }

        [Test]
        public void ANamedColourRecoloursTheWidgetAndOtherNamesDoNothing()
        {
            GameObject go = Make("Swatch", panel.gameObject);
            UITextLabel label = Label(go, "x");
            go.AddComponent<UINamedColorSetter>();
            object[][] cases =
            {
                new object[] { "Cyan", new Color(0f, 1f, 1f, 1f) }, new object[] { "Magenta", new Color(1f, 0f, 1f, 1f) },
                new object[] { "Beige", new Color(1f, 0f, 1f, 1f) }, new object[] { "Red", Color.red },
            };
            foreach (object[] c in cases)
            {
                go.SendMessage("OnUIChoiceChanged", (string)c[0], SendMessageOptions.RequireReceiver);
                Assert.AreEqual((Color)c[1], label.Color, (string)c[0]);
            }
        }

        // Clips of the given names and lengths (seconds) on a new animation.
        Animation Animated(string name, params object[] clips)
        {
            Animation animation = Make(name, null).AddComponent<Animation>();
            for (int i = 0; i < clips.Length; i += 2)
            {
                AnimationClip clip = Keep(new AnimationClip());
                clip.name = (string)clips[i];
                clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0f, 0f, (float)clips[i + 1], 1f));
                animation.AddClip(clip, clip.name);
            }
            return animation;
        }

        // The break clip just cross-faded to, told by the wait it set: its length plus the pause.
        static string CurrentBreak(UIIdleVariety idle, Animation animation, float minimum, float maximum)
        {
            float wait = idle.NextBreakTime - Time.time;
            string found = null;
            foreach (AnimationClip clip in idle.BreakClips)
                if (wait >= clip.length + minimum - 1e-3f && wait <= clip.length + maximum + 1e-3f)
                {
                    Assert.IsNull(found, "the test's clip lengths tell the breaks apart");
                    found = clip.name;
                    Assert.IsTrue(animation[clip.name].enabled, clip.name + " plays");
                }
            return found;
        }

        // Quarter-second frames until the next break is taken.
        string NextBreak(UIIdleVariety idle, Animation animation, float minimum, float maximum)
        {
            float seen = idle.NextBreakTime;
            for (int frame = 0; frame < 800 && idle.NextBreakTime == seen; ++frame)
            {
                clock += 0.25;
                Native.PlayFrame(clock);
            }
            return CurrentBreak(idle, animation, minimum, maximum);
        }

        [Test]
        public void IdleBreaksAlternateWithTheirPausesAndALoneBreakWaitsLonger()
        {
            Animation animation = Animated("Guard", "idle", 2f, "idleStretch", 1f, "idleYawn", 10f, "walk", 1f);
            UIIdleVariety idle = animation.gameObject.AddComponent<UIIdleVariety>();
            Frames(1);
            Assert.AreEqual(UIIdleVariety.IdleName, idle.IdleClip.name);
            Assert.IsTrue(animation.IsPlaying("idle"));
            Assert.AreEqual(new string[] { "idleStretch", "idleYawn" }, idle.BreakClips.ConvertAll(c => c.name).ToArray(), "walk is no break");
            // The first pick, index 0, repeats the last index (0) and moves on to 1; pauses of
            // 2 to 8 seconds follow each break clip's length.
            Assert.AreEqual("idleYawn", CurrentBreak(idle, animation, 2f, 8f), "the first break");
            foreach (string e in new string[] { "idleStretch", "idleYawn", "idleStretch" })
                Assert.AreEqual(e, NextBreak(idle, animation, 2f, 8f));

            Animation lone = Animated("Sentry", "idle", 2f, "idleShrug", 1f);
            UIIdleVariety single = lone.gameObject.AddComponent<UIIdleVariety>();
            Frames(1);
            Assert.AreEqual("idleShrug", CurrentBreak(single, lone, 5f, 15f), "a lone break waits 5 to 15 seconds");
            for (int i = 0; i < 2; ++i)
                Assert.AreEqual("idleShrug", NextBreak(single, lone, 5f, 15f));

            Animation none = Animated("Statue", "idle", 1f);
            none.gameObject.AddComponent<UIIdleVariety>();
            Frames(1);
            Assert.IsNull(none.GetComponent<UIIdleVariety>(), "without a break clip it removes itself");
        }

        [Test]
        public void ExamplesWithNothingToDoStayQuiet()
        {
            Native.BeginLogCapture();
            GameObject link = Make("Link", null);
            link.AddComponent<UILevelLink>();
            link.SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
            GameObject web = Make("Web", panel.gameObject);
            web.AddComponent<UITextureWidget>();
            UIWebTexture texture = web.AddComponent<UIWebTexture>();
            Assert.AreEqual("", texture.address, "no default address");
            GameObject idle = Make("Statue", null);
            idle.AddComponent<UIIdleVariety>();
            Frames(3);
            string log = Native.TakeLog();
            Assert.IsNull(texture.Downloaded);
            StringAssert.Contains("Statue\"" + UIIdleVariety.NoAnimationWarning, log);
            Assert.IsNull(idle.GetComponent<UIIdleVariety>(), "without an animation it removes itself");
        }
    }
}
