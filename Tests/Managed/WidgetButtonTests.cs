using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Notes every tick-box change message and finished-animation message its object receives.
    public class UIActivateLog : MonoBehaviour
    {
        public static readonly List<string> Lines = new List<string>();

        void OnUIActivate(bool state) { Lines.Add(name + ":" + state + (UITickBox.activeBox != null ? ":" + UITickBox.activeBox.name : "")); }
        void OnClipDone(ActiveAnimation anim) { Lines.Add(name + ":done:" + anim.lastDirection); }
    }

    // The kit's buttons on real frames under a real UI camera, with the clock stepped by the
    // tests and touches handed over as the shell does.
    public class WidgetButtonFixture : UICameraFixture
    {
        [SetUp]
        public void RegisterButtons()
        {
            foreach (Type t in new Type[] { typeof(ActiveAnimation), typeof(UITickBox), typeof(UITickBoxComponentSwitch), typeof(UITickBoxObjectSwitch),
                                            typeof(UIButtonTint), typeof(UIStateButton), typeof(UIColorTween), typeof(UIAlphaTween), typeof(UIActivateLog) })
                Native.RegisterScript(t);
            UIActivateLog.Lines.Clear();
            UITickBox.activeBox = null;
        }

        protected void Frames(int count, double step)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += step;
                Native.PlayFrame(clock);
            }
        }

        protected static string Activations()
        {
            string s = string.Join(" ", UIActivateLog.Lines.ToArray());
            UIActivateLog.Lines.Clear();
            return s;
        }

        protected static void AreClose(Color expected, Color actual, string what)
        {
            Assert.AreEqual(expected.r, actual.r, 1e-4f, what + " r");
            Assert.AreEqual(expected.g, actual.g, 1e-4f, what + " g");
            Assert.AreEqual(expected.b, actual.b, 1e-4f, what + " b");
            Assert.AreEqual(expected.a, actual.a, 1e-4f, what + " a");
        }
    }

    [TestFixture]
    public class WidgetActiveAnimationTests : WidgetButtonFixture
    {
        // A 2 s clip moving x from 0 to 4, the default clip of its animation.
        Animation NewSlide(string name, string clipName)
        {
            GameObject go = Make(name, null);
            Animation animation = go.AddComponent<Animation>();
            AnimationClip clip = Keep(new AnimationClip());
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 2, 4));
            clip.name = clipName;
            animation.AddClip(clip, clipName);
            animation.clip = clip;
            return animation;
        }

        [Test]
        public void AForwardPlayRunsOnRealTimeAtTimeScaleZeroAndReportsOnceAtTheEnd()
        {
            Time.timeScale = 0f;
            Animation animation = NewSlide("Slide", "slide");
            ActiveAnimation player = ActiveAnimation.Play(animation, ActiveAnimation.PlayDirection.Forwards);
            Assert.IsNotNull(player);
            int handled = 0;
            player.finishedHandler = delegate(ActiveAnimation a) { Assert.AreSame(player, a); ++handled; };
            player.finishedMessageTarget = animation.gameObject;
            player.finishedMessage = "OnClipDone";
            animation.gameObject.AddComponent<UIActivateLog>();
            Assert.IsFalse(animation.enabled, "the engine does not advance a driven clip");
            Assert.IsTrue(player.enabled);
            Assert.IsTrue(player.IsPlaying);

            Frames(3, 0.5);
            Assert.AreEqual(3f, animation.transform.localPosition.x, 1e-4f, "1.5 s of real time into the clip");
            Assert.AreEqual(0, handled);
            Frames(1, 0.5);
            Assert.AreEqual(4f, animation.transform.localPosition.x, 1e-4f);
            Assert.AreEqual(2f, animation["slide"].time, 1e-6f, "clamped to the length");
            Assert.IsFalse(player.enabled);
            Assert.IsFalse(player.IsPlaying);
            Assert.AreEqual(1, handled);
            Assert.AreEqual("Slide:done:Forwards", Activations());
            Frames(3, 0.5);
            Assert.AreEqual(1, handled, "the notifications run once");
            Assert.IsTrue(animation.gameObject.activeSelf, "finishing rule 0 keeps the object");

            // Two frames in the same instant leave the states untouched.
            ActiveAnimation.Play(animation, ActiveAnimation.PlayDirection.Backwards);
            Frames(1, 0.5);
            float time = animation["slide"].time;
            Frames(2, 0.0);
            Assert.AreEqual(time, animation["slide"].time);
            Assert.IsTrue(player.enabled);
        }

        [Test]
        public void TogglingPlaysForwardsThenBackwardsAndAClipAtAnEndRestartsFromTheOther()
        {
            Animation animation = NewSlide("Slide", "slide");
            ActiveAnimation player = ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Toggle);
            Assert.AreEqual(ActiveAnimation.PlayDirection.Forwards, player.lastDirection, "a fresh toggle goes forwards");
            Assert.AreEqual(1f, animation["slide"].speed);
            Frames(1, 0.5);
            Frames(5, 0.5);
            Assert.AreEqual(2f, animation["slide"].time);

            ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Toggle);
            Assert.AreEqual(ActiveAnimation.PlayDirection.Backwards, player.lastDirection);
            Assert.AreEqual(-1f, animation["slide"].speed);
            Assert.AreEqual(2f, animation["slide"].time, "backwards from the end it sits at");
            Frames(5, 0.5);
            Assert.AreEqual(0f, animation["slide"].time);
            Assert.AreEqual(0f, animation.transform.localPosition.x, 1e-4f);

            // Backwards from 0 jumps to the end; forwards from the end jumps to 0.
            ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Backwards);
            Assert.AreEqual(2f, animation["slide"].time);
            Assert.AreEqual(4f, animation.transform.localPosition.x, 1e-4f, "sampled at once");
            ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Forwards);
            Assert.AreEqual(0f, animation["slide"].time);

            // Turned half way it runs back from where it is.
            Frames(3, 0.5);
            ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Backwards);
            Assert.AreEqual(1.5f, animation["slide"].time, 1e-4f);
            player.Reset();
            Assert.AreEqual(2f, animation["slide"].time, "a backwards reset goes to the length");
            player.lastDirection = ActiveAnimation.PlayDirection.Toggle;
            animation["slide"].time = 0.5f;
            player.Reset();
            Assert.AreEqual(0.5f, animation["slide"].time, "a toggle direction resets nothing");
        }

        [Test]
        public void InactiveAndFinishRulesDecideActivationAndDeactivation()
        {
            Animation animation = NewSlide("Slide", "slide");
            animation.gameObject.SetActive(false);
            Assert.IsNull(ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Forwards));
            Assert.IsFalse(animation.gameObject.activeSelf, "left inactive");
            Assert.IsNull(animation.GetComponent<ActiveAnimation>());

            UIWidgetPanel panel = Make("Panel", animation.gameObject).AddComponent<UIWidgetPanel>();
            UITextureWidget quad = Make("Quad", panel.gameObject).AddComponent<UITextureWidget>();
            quad.Material = NewMaterial("Quad", NewTexture(4, 4));
            ActiveAnimation player = ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Forwards,
                                                          ActiveAnimation.InactiveRule.ActivateFirst, ActiveAnimation.FinishRule.DeactivateAfterForwards);
            Assert.IsNotNull(player);
            Assert.IsTrue(animation.gameObject.activeInHierarchy);
            Assert.AreEqual(1, panel.Batches.Count, "the panel was rebuilt before the clip's first frame");
            Frames(1, 0.5);
            Frames(4, 0.5);
            Assert.IsFalse(animation.gameObject.activeSelf, "deactivated after a forwards play");

            animation.gameObject.SetActive(true);
            player = ActiveAnimation.Play(animation, "slide", ActiveAnimation.PlayDirection.Backwards, ActiveAnimation.InactiveRule.LeaveInactive,
                                          ActiveAnimation.FinishRule.DeactivateAfterForwards);
            Frames(1, 0.5);
            Frames(4, 0.5);
            Assert.IsFalse(player.enabled);
            Assert.IsTrue(animation.gameObject.activeSelf, "a backwards end keeps it");
        }

        [Test]
        public void AClipNameMatchingNoStateFinishesAtTheFirstStepAndAnEmptyMessageSendsNothing()
        {
            Animation animation = NewSlide("Slide", "slide");
            animation.gameObject.AddComponent<UIActivateLog>();
            ActiveAnimation player = ActiveAnimation.Play(animation, "missing", ActiveAnimation.PlayDirection.Forwards);
            int handled = 0;
            player.finishedHandler = delegate { ++handled; };
            player.finishedMessageTarget = animation.gameObject;
            player.finishedMessage = "";
            Frames(1, 0.0);
            Assert.IsTrue(player.enabled, "a zero step waits");
            Frames(2, 0.1);
            Assert.IsFalse(player.enabled);
            Assert.AreEqual(1, handled, "the handler runs without a message");
            Assert.AreEqual("", Activations());

            ActiveAnimation bare = Make("Bare", null).AddComponent<ActiveAnimation>();
            Assert.IsFalse(bare.IsPlaying);
            bare.PlayClip("slide", ActiveAnimation.PlayDirection.Forwards);
            bare.Reset();
            Frames(2, 0.1);
            Assert.IsFalse(bare.enabled, "without an animation the step switches it off");
            Assert.IsNull(ActiveAnimation.Play(null, ActiveAnimation.PlayDirection.Forwards));
        }
    }

    [TestFixture]
    public class WidgetTickBoxTests : WidgetButtonFixture
    {
        UITickBox NewBox(string name, GameObject parent, bool ticked)
        {
            GameObject go = parent != null ? Make(name, parent) : Button(name, 150f, 50f);
            go.AddComponent<UIActivateLog>();
            UITickBox box = go.AddComponent<UITickBox>();
            box.startsTicked = ticked;
            return box;
        }

        [Test]
        public void StartReportsTheFirstStateAndATapTogglesThroughTheDelegateTheMessageAndActiveBox()
        {
            UITickBox box = NewBox("Box", null, false);
            UIWidgetPanel panel = NewPanel();
            UITextureWidget mark = Make("Mark", panel.gameObject).AddComponent<UITextureWidget>();
            box.checkMark = mark;
            var seen = new List<string>();
            box.stateChanged = delegate(bool on) { seen.Add(on + ":" + (UITickBox.activeBox == box)); };
            Frames(1);
            Assert.IsFalse(box.IsTicked);
            Assert.AreEqual("Box:False:Box", Activations(), "Start reports its state as the first change");
            seen.Clear();

            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            Assert.IsTrue(box.IsTicked, "the tap's click ticks it");
            Assert.AreEqual("Box:True:Box", Activations());
            CollectionAssert.AreEqual(new[] { "True:True" }, seen);
            Assert.IsNull(UITickBox.activeBox, "none outside the report");
            Frames(12, 0.05);
            Assert.AreEqual(1f, mark.Color.a, 1e-5f, "the mark faded in");

            box.instantMark = true;
            box.changeMessage = "";
            box.IsTicked = false;
            Assert.AreEqual(0f, mark.Color.a, "set at once");
            Assert.AreEqual("", Activations(), "an empty message sends nothing");
            CollectionAssert.AreEqual(new[] { "True:True", "False:True" }, seen, "the delegate still runs");
        }

        [Test]
        public void BeforeStartAChangeIsSilentAndBecomesTheStartState()
        {
            UITickBox box = NewBox("Box", Make("Holder", null), true);
            box.IsTicked = false;
            Assert.IsFalse(box.startsTicked);
            Assert.AreEqual("", Activations());
            box.IsTicked = true;
            Frames(1);
            Assert.IsTrue(box.started);
            Assert.AreEqual("Box:True:Box", Activations(), "Start reports the start state as a change");
            Assert.AreSame(box.gameObject, box.receiver);
        }

        [Test]
        public void RadioButtonsUntickEachOtherAndCannotUntickThemselvesUnlessAllowed()
        {
            GameObject root = Make("Group", null);
            UITickBox a = NewBox("A", root, true), b = NewBox("B", root, false), c = NewBox("C", root, false);
            foreach (UITickBox box in new[] { a, b, c })
                box.groupRoot = root.transform;
            UITickBox outsider = NewBox("Outsider", root, true);
            Frames(1);
            Activations();

            b.IsTicked = true;
            Assert.AreEqual(new[] { false, true, false }, new[] { a.IsTicked, b.IsTicked, c.IsTicked });
            Assert.IsTrue(outsider.IsTicked, "a box without the same root is not in the group");
            Assert.AreEqual("A:False:A B:True:B", Activations());

            b.SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
            Assert.IsTrue(b.IsTicked, "a ticked radio button stays ticked");
            Assert.AreEqual("", Activations());

            b.allowNoneInGroup = true;
            b.SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
            Assert.AreEqual(new[] { false, false, false }, new[] { a.IsTicked, b.IsTicked, c.IsTicked });
            Assert.AreEqual("B:False:B", Activations());

            b.enabled = false;
            b.SendMessage("OnUIClick", SendMessageOptions.RequireReceiver);
            Assert.IsFalse(b.IsTicked, "a disabled box ignores clicks");

            GameObject lateObject = Make("Late", root);
            lateObject.SetActive(false);
            UITickBox late = lateObject.AddComponent<UITickBox>();
            late.legacyGroupFlag = true;
            lateObject.SetActive(true);
            Assert.AreSame(root.transform, late.groupRoot, "the older set-up's parent becomes the group root");
            Assert.IsFalse(late.legacyGroupFlag);
        }

        [Test]
        public void SwitchesFollowTheBoxOncePerChange()
        {
            UITickBox box = NewBox("Box", Make("Holder", null), true);
            GameObject shown = Make("Shown", null);
            UIEventLog target = shown.AddComponent<UIEventLog>();
            int changes = 0;
            UITickBoxComponentSwitch beside = box.gameObject.AddComponent<UITickBoxComponentSwitch>();
            beside.switchTarget = target;
            beside.invert = true;
            box.stateChanged += delegate { ++changes; };
            UITickBoxObjectSwitch objects = box.gameObject.AddComponent<UITickBoxObjectSwitch>();
            objects.switchTarget = shown;
            Frames(1);
            Assert.IsTrue(shown.activeSelf);
            Assert.IsFalse(target.enabled, "ticked, inverted");

            // The switch beside the box answers the delegate; a second call through the message would
            // flip the target back.
            target.enabled = true;
            box.IsTicked = false;
            Assert.IsTrue(target.enabled);
            Assert.IsFalse(shown.activeSelf);
            box.IsTicked = true;
            Assert.IsFalse(target.enabled);
            Assert.IsTrue(shown.activeSelf);

            // Away from the box a switch reacts to the message.
            GameObject far = Make("Far", null);
            UITickBoxComponentSwitch byMessage = far.AddComponent<UITickBoxComponentSwitch>();
            byMessage.switchTarget = target;
            Frames(1);
            box.receiver = far;
            box.IsTicked = false;
            Assert.IsFalse(target.enabled, "by message, not inverted");
            Assert.IsTrue(changes >= 3);
        }

        [Test]
        public void AnObjectSwitchRebuildsThePanelOfTheObjectItActivates()
        {
            UITickBox box = NewBox("Box", Make("Holder", null), true);
            UIWidgetPanel panel = NewPanel();
            GameObject shown = Make("Shown", panel.gameObject);
            shown.AddComponent<UITextureWidget>().Material = NewMaterial("Shown", NewTexture(4, 4));
            shown.SetActive(false);
            GameObject far = Make("Far", null);
            UITickBoxObjectSwitch objects = far.AddComponent<UITickBoxObjectSwitch>();
            objects.switchTarget = shown;
            objects.invert = true;
            box.receiver = far;
            Frames(2);
            Assert.IsFalse(shown.activeSelf, "ticked, inverted");
            Assert.AreEqual(0, panel.Batches.Count);
            box.IsTicked = false;
            Assert.IsTrue(shown.activeSelf);
            Assert.AreEqual(1, panel.Batches.Count, "built at once, before the panel's next frame");
        }

        [Test]
        public void TheTickAnimationPlaysForwardsWhenTickedAndBackwardsWhenNot()
        {
            UITickBox box = NewBox("Box", Make("Holder", null), false);
            Animation animation = box.gameObject.AddComponent<Animation>();
            AnimationClip clip = Keep(new AnimationClip());
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.LineBetween(0, 0, 1, 4));
            clip.name = "tick";
            animation.AddClip(clip, "tick");
            animation.clip = clip;
            box.tickAnimation = animation;
            Frames(1);
            box.IsTicked = true;
            ActiveAnimation player = box.GetComponent<ActiveAnimation>();
            Assert.AreEqual(ActiveAnimation.PlayDirection.Forwards, player.lastDirection);
            Frames(12, 0.1);
            Assert.AreEqual(4f, box.transform.localPosition.x, 1e-4f);
            box.IsTicked = false;
            Assert.AreEqual(ActiveAnimation.PlayDirection.Backwards, player.lastDirection);
            Frames(12, 0.1);
            Assert.AreEqual(0f, box.transform.localPosition.x, 1e-4f);
        }
    }

    [TestFixture]
    public class WidgetButtonTintTests : WidgetButtonFixture
    {
        static readonly Color Hover = new Color(0.6f, 1f, 0.2f, 1f);
        static readonly Color Grey = new Color(0.5f, 0.5f, 0.5f, 1f);
        static readonly Color Base = new Color(0.2f, 0.4f, 0.8f, 1f);

        // A button at (150, 50) whose widget is tinted.
        T NewTinted<T>(string name) where T : UIButtonTint
        {
            GameObject b = Button(name, 150f, 50f);
            UITextureWidget face = b.AddComponent<UITextureWidget>();
            face.Color = Base;
            return b.AddComponent<T>();
        }

        Color Shown(UIButtonTint tint) { return tint.GetComponent<UIWidget>().Color; }

        [Test]
        public void TheDefaultsAndAReleaseEndOnHoverWhileOverAndOnTheDefaultAfterLeaving()
        {
            ui.mouseInput = true;
            ui.touchInput = false;
            UIButtonTint tint = NewTinted<UIButtonTint>("B");
            AreClose(Hover, tint.hover, "hover default");
            AreClose(Grey, tint.pressed, "pressed default");
            Assert.AreEqual(0.2f, tint.fadeTime);
            Frames(1);

            TouchFrame(1, Began, 150f, 50f);
            Frames(6, 0.05);
            AreClose(Grey, Shown(tint), "pressed");
            TouchFrame(1, Ended, 150f, 50f);
            Frames(6, 0.05);
            Assert.IsTrue(UICamera.IsHovered(tint.gameObject));
            AreClose(Hover, Shown(tint), "released while over");

            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Moved, 300f, 400f);
            TouchFrame(1, Ended, 300f, 400f);
            Frames(6, 0.05);
            Assert.IsFalse(UICamera.IsHovered(tint.gameObject));
            AreClose(Base, Shown(tint), "released after leaving");
        }

        [Test]
        public void TheTintFadesOnRealTimeAndDisablingMidwaySnapsToTheDefault()
        {
            Time.timeScale = 0f;
            UIButtonTint tint = NewTinted<UIButtonTint>("B");
            Frames(1);
            tint.SendMessage("OnUIHover", true, SendMessageOptions.RequireReceiver);
            Frames(2, 0.05);
            Color mid = Shown(tint);
            Assert.AreEqual(0.4f + 0.6f * 0.5f, mid.g, 1e-3f, "half of the 0.2 s fade at time scale 0");
            tint.enabled = false;
            AreClose(Base, Shown(tint), "snapped back");
            Assert.IsFalse(tint.GetComponent<UIColorTween>().enabled);
            tint.SendMessage("OnUIPress", true, SendMessageOptions.RequireReceiver);
            Frames(6, 0.05);
            AreClose(Base, Shown(tint), "a disabled tint ignores events");
        }

        [Test]
        public void ReEnablingRestoresTheHoverOnlyWhileTheCameraStillReportsIt()
        {
            ui.mouseInput = true;
            ui.touchInput = false;
            UIButtonTint tint = NewTinted<UIButtonTint>("B");
            Frames(1);
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            Frames(6, 0.05);
            AreClose(Hover, Shown(tint), "hovered");
            tint.enabled = false;
            AreClose(Base, Shown(tint), "disabled");
            tint.enabled = true;
            Frames(6, 0.05);
            AreClose(Hover, Shown(tint), "still hovered");

            tint.enabled = false;
            TouchFrame(1, Began, 300f, 400f);
            TouchFrame(1, Ended, 300f, 400f);
            Assert.IsFalse(UICamera.IsHovered(tint.gameObject));
            tint.enabled = true;
            Frames(6, 0.05);
            AreClose(Base, Shown(tint), "the pointer left meanwhile");
        }

        [Test]
        public void TheDefaultColourIsCapturedAtStartUpAndWrittenOnlyAfterIt()
        {
            UIButtonTint tint = NewTinted<UIButtonTint>("B");
            tint.DefaultColor = Color.red;
            AreClose(Base, tint.DefaultColor, "a read before start-up captures the target's colour again");
            Frames(1);
            tint.DefaultColor = Color.red;
            tint.GetComponent<UIWidget>().Color = Color.green;
            AreClose(Color.red, tint.DefaultColor, "kept after start-up");
            AreClose(Color.green, Shown(tint), "not shown until the next tween");

            // A light is a source as well; nothing to tint disables the component with a warning.
            GameObject lamp = Make("Lamp", null);
            lamp.AddComponent<Light>().color = Color.blue;
            UIButtonTint lit = lamp.AddComponent<UIButtonTint>();
            GameObject bare = Make("Bare", Make("Holder", null));
            UIButtonTint nothing = bare.AddComponent<UIButtonTint>();
            Native.BeginLogCapture();
            Frames(1);
            AreClose(Color.blue, lit.DefaultColor, "the light's colour");
            Assert.IsFalse(nothing.enabled);
            StringAssert.Contains("Holder", TakeLog(), "the warning names the object's path");
            Assert.AreSame(bare, nothing.tweenTarget, "its own object is the target");
        }

        [Test]
        public void AStateButtonFollowsItsColliderAndShowsTheDisabledColour()
        {
            UIStateButton button = NewTinted<UIStateButton>("B");
            AreClose(Grey, button.disabledColor, "disabled default");
            button.GetComponent<Collider>().enabled = false;
            Frames(1);
            Assert.IsFalse(button.IsEnabled);
            AreClose(Grey, Shown(button), "disabled at once when it starts with its collider off");
            button.SendMessage("OnUIHover", true, SendMessageOptions.RequireReceiver);
            button.SendMessage("OnUIPress", true, SendMessageOptions.RequireReceiver);
            Frames(6, 0.05);
            AreClose(Grey, Shown(button), "hover and press ignored");

            button.IsEnabled = true;
            Assert.IsTrue(button.GetComponent<Collider>().enabled);
            Frames(1, 0.075);
            Assert.AreEqual(0.5f + (0.4f - 0.5f) * 0.5f, Shown(button).g, 1e-3f, "half of the fixed 0.15 s fade");
            Frames(3, 0.05);
            AreClose(Base, Shown(button), "enabled again");

            UIColorTween tween = button.GetComponent<UIColorTween>();
            tween.enabled = false;
            button.GetComponent<UIWidget>().Color = Color.black;
            button.IsEnabled = true;
            Assert.IsFalse(tween.enabled, "its current value: no tween");
            button.DefaultColor = Color.white;
            button.UpdateColor(false, true);
            AreClose(Grey, Shown(button), "immediate");
            Assert.IsFalse(tween.enabled);
            button.UpdateColor(true, false);
            Frames(6, 0.05);
            AreClose(Color.white, Shown(button), "animated to the new default");

            UIStateButton loose = Make("Loose", null).AddComponent<UIStateButton>();
            loose.enabled = false;
            loose.UpdateColor(false, true);
            Assert.IsNull(loose.GetComponent<UIColorTween>(), "no target before start-up: nothing");
            Assert.IsFalse(loose.IsEnabled, "no collider");
        }

        [Test]
        public void ATapOnAStateButtonTintsItAndItsRelayClicksAlsoAtTimeScaleZero()
        {
            Native.RegisterScript(typeof(UIEventRelay));
            UIStateButton button = NewTinted<UIStateButton>("B");
            int clicks = 0;
            UIEventRelay.Get(button.gameObject).Clicked = delegate { ++clicks; };
            Frames(1);
            Time.timeScale = 0f;
            TouchFrame(1, Began, 150f, 50f);
            Frames(6, 0.05);
            AreClose(Grey, Shown(button), "pressed");
            TouchFrame(1, Ended, 150f, 50f);
            Frames(6, 0.05);
            Assert.AreEqual(1, clicks);
            AreClose(Base, Shown(button), "a touch leaves no hover");

            button.IsEnabled = false;
            TouchFrame(1, Began, 150f, 50f);
            TouchFrame(1, Ended, 150f, 50f);
            Frames(6, 0.05);
            Assert.AreEqual(1, clicks, "a disabled collider takes no taps");
            AreClose(Grey, Shown(button), "disabled");
        }
    }
}
