using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Notes every kit event and signal its object receives, with the submit event and the
    // signals' sender: "object:event[:argument]".
    public class UIReceivedLog : MonoBehaviour
    {
        public static readonly List<string> Lines = new List<string>();

        void Note(string e, object arg) { Lines.Add(name + ":" + e + (arg != null ? ":" + arg : "")); }
        void OnUIHover(bool on) { Note("Hover", on); }
        void OnUIPress(bool on) { Note("Press", on); }
        void OnUIClick() { Note("Click", null); }
        void OnUIDoubleClick() { Note("DoubleClick", null); }
        void OnUISelect(bool on) { Note("Select", on); }
        void OnUIDrag(Vector2 d) { Note("Drag", d.x + "," + d.y); }
        void OnUIDrop(GameObject go) { Note("Drop", go.name); }
        void OnUIInput(string text) { Note("Input", text); }
        void OnUISubmit() { Note("Submit", null); }
        void OnUIScroll(float v) { Note("Scroll", v); }
        void Signal(GameObject sender) { Note("Signal", sender.name); }
    }

    // The reaction scripts fed the kit's events by name, as the UI camera sends them; hover
    // goes through the camera's highlight, which is what its hover queries read.
    public class WidgetReactionFixture : WidgetButtonFixture
    {
        // The events of the trigger tables, in order.
        protected static readonly string[] Events = { "hover+", "hover-", "press+", "press-", "click", "double", "select+", "select-", "activate+", "activate-" };

        [SetUp]
        public void RegisterReactions()
        {
            foreach (Type t in new Type[] { typeof(UIButtonNudge), typeof(UIClickActivator), typeof(UIButtonSignal), typeof(UIButtonAnimator),
                                            typeof(UIButtonTweenPlayer), typeof(UIButtonChime), typeof(UIEventForwarder), typeof(UIButtonTwist),
                                            typeof(UIButtonSwell), typeof(UIButtonSpriteSwap), typeof(UIKeyToClick), typeof(UISelectionLinks),
                                            typeof(UIPositionTween), typeof(UIRotationTween), typeof(UIScaleTween), typeof(SoundPlayer),
                                            typeof(UIReceivedLog), typeof(UISpriteWidget) })
                Native.RegisterScript(t);
            UIReceivedLog.Lines.Clear();
        }

        protected static void Send(GameObject go, string e)
        {
            switch (e)
            {
                case "hover+": go.SendMessage("OnUIHover", true, SendMessageOptions.DontRequireReceiver); break;
                case "hover-": go.SendMessage("OnUIHover", false, SendMessageOptions.DontRequireReceiver); break;
                case "press+": go.SendMessage("OnUIPress", true, SendMessageOptions.DontRequireReceiver); break;
                case "press-": go.SendMessage("OnUIPress", false, SendMessageOptions.DontRequireReceiver); break;
                case "click": go.SendMessage("OnUIClick", SendMessageOptions.DontRequireReceiver); break;
                case "double": go.SendMessage("OnUIDoubleClick", SendMessageOptions.DontRequireReceiver); break;
                case "select+": go.SendMessage("OnUISelect", true, SendMessageOptions.DontRequireReceiver); break;
                case "select-": go.SendMessage("OnUISelect", false, SendMessageOptions.DontRequireReceiver); break;
                case "activate+": go.SendMessage("OnUIActivate", true, SendMessageOptions.DontRequireReceiver); break;
                case "activate-": go.SendMessage("OnUIActivate", false, SendMessageOptions.DontRequireReceiver); break;
            }
        }

        protected static string Received()
        {
            string s = string.Join(" ", UIReceivedLog.Lines.ToArray());
            UIReceivedLog.Lines.Clear();
            return s;
        }

        // Which trigger plays on which event, forwards (F) or backwards (B), in the order of
        // Events.
        protected static readonly string[] TriggerTable = {
            "- - - - F - - - - -", // click
            "F B - - - - - - - -", // hover
            "- - F B - - - - - -", // press
            "F - - - - - - - - -", // hover on
            "- B - - - - - - - -", // hover off
            "- - F - - - - - - -", // press on
            "- - - B - - - - - -", // press off
            "- - - - - - - - F B", // activate
            "- - - - - - - - F -", // activate on
            "- - - - - - - - - B", // activate off
            "- - - - - F - - - -", // double click
            "- - - - - - F F - -", // select: always forwards
            "- - - - - - F - - -", // select on
            "- - - - - - - F - -", // select off: forwards
        };
    }

    [TestFixture]
    public class WidgetReactionTests : WidgetReactionFixture
    {
        [Test]
        public void ANudgeTweensToItsPressedAndHoveredPlacesAndSnapsBackWhenDisabled()
        {
            GameObject b = Button("B", 100f, 100f);
            UIButtonNudge nudge = b.AddComponent<UIButtonNudge>();
            Frames(1);
            Vector3 rest = b.transform.localPosition;
            UICamera.SetHighlight(b, true);
            UIPositionTween tween = b.GetComponent<UIPositionTween>();
            Assert.IsNotNull(tween, "a zero hover offset still tweens");
            Assert.AreEqual(rest, tween.endValue);
            Assert.AreEqual(UITweenEasing.SlowStartEnd, tween.easing);
            Send(b, "press+");
            Assert.AreEqual(rest + new Vector3(2f, -2f, 0f), tween.endValue);
            nudge.hoverOffset = new Vector3(0f, 5f, 0f);
            Send(b, "press-");
            Assert.AreEqual(rest + new Vector3(0f, 5f, 0f), tween.endValue, "released over it");
            Send(b, "press+");
            UICamera.SetHighlight(b, false);
            Send(b, "press-");
            Assert.AreEqual(rest, tween.endValue, "released elsewhere");
            Send(b, "press+");
            Frames(3);
            nudge.enabled = false;
            Assert.AreEqual(rest, b.transform.localPosition);
            Assert.IsFalse(tween.enabled);
            Send(b, "press+");
            Assert.IsFalse(tween.enabled, "a disabled nudge ignores events");
        }

        [Test]
        public void AClickActivatorSwitchesItsTarget()
        {
            GameObject b = Button("B", 100f, 100f);
            GameObject target = Make("Target", null);
            UIClickActivator activator = b.AddComponent<UIClickActivator>();
            activator.target = target;
            activator.state = false;
            Send(b, "click");
            Assert.IsFalse(target.activeSelf);
            activator.state = true;
            Send(b, "click");
            Assert.IsTrue(target.activeSelf);
        }

        [Test]
        public void ASignalSendsAtItsMomentToItsTargetOrToAllUnderIt()
        {
            string[] events = { "hover+", "hover-", "press+", "press-", "click", "double" };
            string[] expected = { "click", "hover+", "hover-", "press+", "press-", "double" };
            GameObject b = Button("B", 100f, 100f);
            GameObject receiver = Make("R", null);
            receiver.AddComponent<UIReceivedLog>();
            UIButtonSignal signal = b.AddComponent<UIButtonSignal>();
            signal.target = receiver;
            signal.messageName = "Signal";
            Frames(1);
            for (int moment = 0; moment <= 5; ++moment)
            {
                signal.moment = (UISignalMoment)moment;
                List<string> sent = new List<string>();
                foreach (string e in events)
                {
                    Send(b, e);
                    if (Received() == "R:Signal:B")
                        sent.Add(e);
                }
                Assert.AreEqual(expected[moment], string.Join(" ", sent.ToArray()), "moment " + moment);
            }
            Make("R1", receiver).AddComponent<UIReceivedLog>();
            GameObject r2 = Make("R2", receiver);
            r2.AddComponent<UIReceivedLog>();
            Make("R3", r2).AddComponent<UIReceivedLog>();
            signal.includeChildren = true;
            signal.moment = UISignalMoment.Click;
            Send(b, "click");
            Assert.AreEqual("R:Signal:B R1:Signal:B R2:Signal:B R3:Signal:B", Received());
            signal.target = null;
            b.AddComponent<UIReceivedLog>();
            signal.includeChildren = false;
            Send(b, "click");
            StringAssert.Contains("B:Signal:B", Received(), "no target: its own object");
        }

        [Test]
        public void AnAnimatorPlaysByItsTriggerTable()
        {
            GameObject b = Button("B", 100f, 100f);
            Animation animation = b.AddComponent<Animation>();
            AnimationClip clip = Keep(new AnimationClip());
            clip.SetCurve("", typeof(Transform), "localPosition.z", AnimationCurve.LineBetween(0, 0, 2, 4));
            clip.name = "wobble";
            animation.AddClip(clip, "wobble");
            UIButtonAnimator animator = b.AddComponent<UIButtonAnimator>();
            animator.clipName = "wobble";
            Frames(1);
            for (int trigger = 0; trigger < TriggerTable.Length; ++trigger)
            {
                animator.trigger = (UIReactTrigger)trigger;
                List<string> played = new List<string>();
                foreach (string e in Events)
                {
                    ActiveAnimation player = b.GetComponent<ActiveAnimation>();
                    if (player != null)
                        player.lastDirection = (ActiveAnimation.PlayDirection)99;
                    Send(b, e);
                    player = b.GetComponent<ActiveAnimation>();
                    ActiveAnimation.PlayDirection d = player != null ? player.lastDirection : (ActiveAnimation.PlayDirection)99;
                    played.Add(d == ActiveAnimation.PlayDirection.Forwards ? "F" : d == ActiveAnimation.PlayDirection.Backwards ? "B" : "-");
                }
                Assert.AreEqual(TriggerTable[trigger], string.Join(" ", played.ToArray()), "trigger " + (UIReactTrigger)trigger);
            }
        }

        [Test]
        public void AnAnimatorClearsTheSelectionAndHandsOnItsFinishNotifications()
        {
            GameObject b = Button("B", 100f, 100f);
            Animation animation = b.AddComponent<Animation>();
            AnimationClip clip = Keep(new AnimationClip());
            clip.SetCurve("", typeof(Transform), "localPosition.z", AnimationCurve.LineBetween(0, 0, 2, 4));
            animation.AddClip(clip, "wobble");
            GameObject receiver = Make("R", null);
            UIButtonAnimator animator = b.AddComponent<UIButtonAnimator>();
            animator.clipName = "wobble";
            animator.trigger = UIReactTrigger.PressOn;
            animator.clearSelection = true;
            animator.eventReceiver = receiver;
            animator.finishedMessage = "OnClipDone";
            Frames(1);
            UICamera.selection = b;
            Send(b, "press+");
            Assert.IsNull(UICamera.selection);
            ActiveAnimation player = b.GetComponent<ActiveAnimation>();
            Assert.AreSame(receiver, player.finishedMessageTarget);
            Assert.AreEqual("OnClipDone", player.finishedMessage);
            animator.finishedMessage = "";
            Send(b, "press+");
            Assert.IsNull(player.finishedMessageTarget, "no message without its name");
        }

        [Test]
        public void ATweenPlayerPlaysItsGroupByTheTriggerTable()
        {
            GameObject b = Button("B", 100f, 100f);
            UIPositionTween tween = b.AddComponent<UIPositionTween>();
            UIPositionTween other = b.AddComponent<UIPositionTween>();
            other.groupId = 1;
            UIButtonTweenPlayer player = b.AddComponent<UIButtonTweenPlayer>();
            Frames(1);
            for (int trigger = 0; trigger < TriggerTable.Length; ++trigger)
            {
                player.condition = (UIReactTrigger)trigger;
                List<string> played = new List<string>();
                foreach (string e in Events)
                {
                    tween.enabled = other.enabled = false;
                    Send(b, e);
                    played.Add(!tween.enabled ? "-" : tween.playDirection > 0 ? "F" : "B");
                    Assert.IsFalse(other.enabled, "another group");
                }
                Assert.AreEqual(TriggerTable[trigger], string.Join(" ", played.ToArray()), "trigger " + (UIReactTrigger)trigger);
            }
            player.condition = UIReactTrigger.Press;
            player.directionMode = ActiveAnimation.PlayDirection.Backwards;
            Send(b, "press+");
            Assert.AreEqual(-1, tween.playDirection, "reversed: pressing plays backwards");
            Send(b, "press-");
            Assert.AreEqual(1, tween.playDirection);
        }

        [Test]
        public void ATweenPlayerLeavesAnInactiveTargetAndKeepsItActiveAfterABackwardsFinish()
        {
            GameObject b = Button("B", 100f, 100f);
            GameObject panel = Make("Panel", null);
            UIPositionTween tween = panel.AddComponent<UIPositionTween>();
            tween.length = 0.1f;
            tween.enabled = false;
            UIButtonTweenPlayer player = b.AddComponent<UIButtonTweenPlayer>();
            player.playTarget = panel;
            player.condition = UIReactTrigger.Press;
            player.deactivateWhenFinished = ActiveAnimation.FinishRule.DeactivateAfterForwards;
            Frames(1);
            panel.SetActive(false);
            Send(b, "press+");
            Assert.IsFalse(panel.activeSelf, "whenInactive 0 leaves it");
            Assert.IsNull(player.playedTweens);
            panel.SetActive(true);
            Send(b, "press-");
            Assert.AreEqual(-1, tween.playDirection);
            Frames(12, 0.05);
            Assert.IsFalse(tween.enabled);
            Assert.IsTrue(panel.activeSelf, "finished backwards: it stays");
            Assert.IsNull(player.playedTweens, "the watch ended");
            Send(b, "press+");
            Frames(12, 0.05);
            Assert.IsFalse(panel.activeSelf, "finished forwards: switched off");
        }

        [Test]
        public void AChimePlaysThroughTheKitsSoundAtItsMomentOnly()
        {
            string[] events = { "hover+", "hover-", "press+", "press-", "click" };
            string[] expected = { "click", "hover+", "hover-", "press+", "press-" };
            GameObject b = Button("B", 100f, 100f);
            UIButtonChime chime = b.AddComponent<UIButtonChime>();
            chime.clip = AudioClip.MakeClip("Chime", 4410, 1, 44100, false, false);
            Frames(1);
            for (int moment = 0; moment <= 4; ++moment)
            {
                chime.moment = (UIChimeMoment)moment;
                List<string> played = new List<string>();
                foreach (string e in events)
                {
                    DropSoundPlayer();
                    Send(b, e);
                    // The kit's sound player is made by the first sound it plays.
                    if (Object.FindObjectOfType(typeof(SoundPlayer)) != null)
                        played.Add(e);
                }
                Assert.AreEqual(expected[moment], string.Join(" ", played.ToArray()), "moment " + moment);
            }
            // The chime's volume goes through the kit's sound, scaled by the interface volume:
            // above 0.01 it plays.
            chime.moment = UIChimeMoment.Click;
            var volumes = new[] {
                new { interfaceVolume = 1f, clipVolume = 0.02f, plays = true },
                new { interfaceVolume = 1f, clipVolume = 0.01f, plays = false },
                new { interfaceVolume = 0.5f, clipVolume = 0.03f, plays = true },
                new { interfaceVolume = 0.5f, clipVolume = 0.019f, plays = false },
                new { interfaceVolume = 0f, clipVolume = 1f, plays = false },
            };
            float kept = UIKitTools.InterfaceVolume;
            try
            {
                foreach (var v in volumes)
                {
                    DropSoundPlayer();
                    UIKitTools.InterfaceVolume = v.interfaceVolume;
                    chime.clipVolume = v.clipVolume;
                    Send(b, "click");
                    Assert.AreEqual(v.plays, Object.FindObjectOfType(typeof(SoundPlayer)) != null,
                                    "volume " + v.clipVolume + " at interface volume " + v.interfaceVolume);
                }
            }
            finally
            {
                UIKitTools.InterfaceVolume = kept;
            }
            DropSoundPlayer();
            chime.clipVolume = 1f;
            chime.enabled = false;
            Send(b, "click");
            Assert.IsNull(Object.FindObjectOfType(typeof(SoundPlayer)), "disabled");
        }

        static void DropSoundPlayer()
        {
            foreach (Object o in Object.FindObjectsOfType(typeof(SoundPlayer)))
                Object.DestroyImmediate(((SoundPlayer)o).gameObject);
        }

        [Test]
        public void AForwarderResendsItsChosenEventsWithTheirArguments()
        {
            GameObject b = Button("B", 100f, 100f);
            GameObject target = Make("T", null);
            target.AddComponent<UIReceivedLog>();
            UIEventForwarder forwarder = b.AddComponent<UIEventForwarder>();
            forwarder.forwardTarget = target;
            forwarder.forwardDrag = forwarder.forwardScroll = forwarder.forwardSubmit = forwarder.forwardHover = true;
            b.SendMessage("OnUIHover", true);
            b.SendMessage("OnUIPress", true);
            b.SendMessage("OnUIClick");
            b.SendMessage("OnUIDoubleClick");
            b.SendMessage("OnUISelect", true);
            b.SendMessage("OnUIDrag", new Vector2(3f, -4f));
            b.SendMessage("OnUIDrop", target);
            b.SendMessage("OnUIInput", "x");
            b.SendMessage("OnUISubmit", "typed");
            b.SendMessage("OnUIScroll", 0.25f);
            Assert.AreEqual("T:Hover:True T:Drag:3,-4 T:Submit T:Scroll:0.25", Received());
            forwarder.forwardPress = forwarder.forwardClick = forwarder.forwardDoubleClick = forwarder.forwardSelect = true;
            forwarder.forwardDrop = forwarder.forwardInput = true;
            forwarder.forwardDrag = forwarder.forwardScroll = forwarder.forwardSubmit = forwarder.forwardHover = false;
            b.SendMessage("OnUIPress", false);
            b.SendMessage("OnUIClick");
            b.SendMessage("OnUIDoubleClick");
            b.SendMessage("OnUISelect", false);
            b.SendMessage("OnUIDrop", b);
            b.SendMessage("OnUIInput", "y");
            b.SendMessage("OnUIScroll", 1f);
            Assert.AreEqual("T:Press:False T:Click T:DoubleClick T:Select:False T:Drop:B T:Input:y", Received());
            forwarder.forwardTarget = null;
            b.SendMessage("OnUIClick");
            Assert.AreEqual("", Received());
        }

        [Test]
        public void ASwellShrinksFromHoverToPressAndReturnsByWhereTheReleaseIs()
        {
            GameObject b = Button("B", 100f, 100f);
            b.transform.localScale = new Vector3(2f, 2f, 2f);
            b.AddComponent<UIButtonSwell>();
            Frames(1);
            UICamera.SetHighlight(b, true);
            UIScaleTween tween = b.GetComponent<UIScaleTween>();
            Assert.AreEqual(new Vector3(2.2f, 2.2f, 2.2f), tween.endValue);
            Send(b, "press+");
            Assert.AreEqual(new Vector3(2.1f, 2.1f, 2.1f), tween.endValue);
            Assert.AreEqual(UITweenEasing.SlowStartEnd, tween.easing);
            Send(b, "press-");
            Assert.AreEqual(new Vector3(2.2f, 2.2f, 2.2f), tween.endValue, "released while hovered");
            Send(b, "press+");
            UICamera.SetHighlight(b, false);
            Send(b, "press-");
            Assert.AreEqual(new Vector3(2f, 2f, 2f), tween.endValue, "released elsewhere");
        }

        [Test]
        public void DisablingATwistMidTweenSnapsBackAndReenablingUnderThePointerReplaysTheHover()
        {
            GameObject b = Button("B", 100f, 100f);
            UIButtonTwist twist = b.AddComponent<UIButtonTwist>();
            twist.hoverAngles = new Vector3(0f, 0f, 30f);
            Frames(1);
            UICamera.SetHighlight(b, true);
            Frames(3, 0.05);
            Assert.Greater(b.transform.localEulerAngles.z, 1f);
            twist.enabled = false;
            Assert.AreEqual(0f, b.transform.localEulerAngles.z, 1e-3f, "snapped back");
            Assert.IsFalse(b.GetComponent<UIRotationTween>().enabled);
            twist.enabled = true;
            Assert.IsTrue(b.GetComponent<UIRotationTween>().enabled, "hover played again");
            Frames(6, 0.05);
            Assert.AreEqual(30f, b.transform.localEulerAngles.z, 1e-3f);
        }

        [Test]
        public void ASpriteSwapShowsItsStateAndItsColliderIsItsEnabledState()
        {
            GameObject b = Button("B", 100f, 100f);
            UISpriteWidget sprite = Make("Face", b).AddComponent<UISpriteWidget>();
            UIButtonSpriteSwap swap = b.AddComponent<UIButtonSpriteSwap>();
            swap.idleSpriteName = "idle";
            swap.hoverSpriteName = "hover";
            swap.pressSpriteName = "press";
            swap.offSpriteName = "off";
            swap.snapSize = false;
            Assert.AreSame(sprite, swap.targetSprite, "found at Awake");
            Send(b, "hover+");
            Assert.AreEqual("hover", sprite.SpriteName);
            Send(b, "press+");
            Assert.AreEqual("press", sprite.SpriteName);
            Send(b, "press-");
            Assert.AreEqual("idle", sprite.SpriteName, "not hovered by the camera");
            swap.ButtonEnabled = false;
            Assert.IsFalse(b.GetComponent<Collider>().enabled);
            Assert.AreEqual("off", sprite.SpriteName);
            Send(b, "hover+");
            Assert.AreEqual("off", sprite.SpriteName, "a disabled button ignores hovers");
            Object.DestroyImmediate(b.GetComponent<Collider>());
            Assert.IsFalse(swap.ButtonEnabled, "without a collider it counts as disabled");
            swap.ButtonEnabled = true;
            Assert.IsFalse(swap.ButtonEnabled);
        }

        [Test]
        public void AKeyPressesAndClicksItsObjectUnlessATextHasTheFocus()
        {
            GameObject b = Button("B", 100f, 100f);
            b.AddComponent<UIKeyToClick>().key = KeyCode.Space;
            Frames(1);
            Log();
            Native.SetKey((int)KeyCode.Space, true);
            Frames(1);
            Assert.AreEqual("B:Press:True", Log());
            Native.SetKey((int)KeyCode.Space, false);
            Frames(1);
            Assert.AreEqual("B:Press:False B:Click", Log());
            // The camera works the focus out of its selection every frame; it stands still here.
            ui.enabled = false;
            UICamera.textFocus = true;
            Native.SetKey((int)KeyCode.Space, true);
            Frames(1);
            Native.SetKey((int)KeyCode.Space, false);
            Frames(1);
            Assert.AreEqual("", Log(), "typing does not press buttons");
        }

        [Test]
        public void SelectionLinksMoveTheSelectionByArrowsAndTab()
        {
            GameObject a = Button("A", 100f, 100f);
            GameObject up = Button("Up", 100f, 200f), right = Button("Right", 200f, 100f), left = Button("Left", 0f, 100f);
            UISelectionLinks links = a.AddComponent<UISelectionLinks>();
            links.startsSelected = true;
            Frames(1);
            Assert.AreSame(a, UICamera.selection, "starts selected");
            links.selectOnUp = up.transform;
            links.selectOnRight = right.transform;
            links.selectOnLeft = left.transform;
            var cases = new[] {
                new { key = KeyCode.UpArrow, shift = false, selects = up },
                new { key = KeyCode.RightArrow, shift = false, selects = right },
                new { key = KeyCode.LeftArrow, shift = false, selects = left },
                new { key = KeyCode.DownArrow, shift = false, selects = a },
                new { key = KeyCode.Tab, shift = false, selects = right },
                new { key = KeyCode.Tab, shift = true, selects = left },
                new { key = KeyCode.Space, shift = false, selects = a },
            };
            foreach (var c in cases)
            {
                UICamera.selection = a;
                Native.SetKey(304, c.shift);
                Frames(1);
                a.SendMessage("OnUIKey", c.key);
                Assert.AreSame(c.selects, UICamera.selection, c.key + (c.shift ? " with shift" : ""));
            }
            Native.SetKey(304, true);
            Frames(1);
            links.selectOnLeft = links.selectOnUp = null;
            UICamera.selection = a;
            a.SendMessage("OnUIKey", KeyCode.Tab);
            Assert.AreSame(right, UICamera.selection, "shift+tab falls back to the right link");
            Native.SetKey(304, false);
            links.selectOnRight = null;
            UICamera.selection = a;
            a.SendMessage("OnUIKey", KeyCode.Tab);
            Assert.AreSame(a, UICamera.selection, "no links: every key is ignored");
        }

        [Test]
        public void OfTwoStartingSelectionsTheSecondTakesOverOnlyFromAnInactiveFirst()
        {
            GameObject a = Button("A", 100f, 100f), b = Button("B", 200f, 100f);
            a.AddComponent<UISelectionLinks>().startsSelected = true;
            Frames(1);
            b.AddComponent<UISelectionLinks>().startsSelected = true;
            Frames(1);
            Assert.AreSame(a, UICamera.selection);
            a.SetActive(false);
            GameObject c = Button("C", 300f, 100f);
            c.AddComponent<UISelectionLinks>().startsSelected = true;
            Frames(1);
            Assert.AreSame(c, UICamera.selection);
        }
    }
}
