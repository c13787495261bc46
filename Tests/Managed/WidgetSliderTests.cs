using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Notes every value-change message its object receives, with the reporting slider.
    public class UIValueLog : MonoBehaviour
    {
        public static readonly List<string> Lines = new List<string>();

        void OnUIValueChanged(float v) { Lines.Add(v.ToString("R") + (UIValueSlider.Reporting != null ? ":" + UIValueSlider.Reporting.name : "")); }
    }

    // The slider on real frames under a real UI camera (one unit per screen pixel), set by
    // touches, keys and its setter.
    [TestFixture]
    public class WidgetSliderTests : UICameraFixture
    {
        UISpriteWidget fill;

        [SetUp]
        public void RegisterSlider()
        {
            foreach (Type t in new Type[] { typeof(UIValueSlider), typeof(UIEventRelay), typeof(UIValueLog) })
                Native.RegisterScript(t);
            UIValueLog.Lines.Clear();
            fill = null;
        }

        // A slider at (100, 200) whose box collider spans x 100..200; with a fill it is a
        // sprite of 100 x 20 at the slider's origin.
        UIValueSlider NewSlider(int steps, bool withFill)
        {
            GameObject go = Make("Slider", null);
            go.transform.position = new Vector3(100f, 200f, 0f);
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.size = new Vector3(100f, 20f, 1f);
            box.center = new Vector3(50f, 0f, 0f);
            go.AddComponent<UIValueLog>();
            UIValueSlider slider = go.AddComponent<UIValueSlider>();
            slider.valueTarget = go;
            slider.stepCount = steps;
            if (withFill)
            {
                UIWidgetPanel panel = go.AddComponent<UIWidgetPanel>();
                fill = UIKitTools.CreateChild<UISpriteWidget>(panel.gameObject);
                fill.CachedTransform.localScale = new Vector3(100f, 20f, 1f);
                slider.fillTransform = fill.CachedTransform;
            }
            Frames(1);
            return slider;
        }

        static string Reports()
        {
            string s = string.Join(" ", UIValueLog.Lines.ToArray());
            UIValueLog.Lines.Clear();
            return s;
        }

        [Test]
        public void FiveStepsShowTheNearestStepAndHalfwayGoesToTheEvenOne()
        {
            UIValueSlider slider = NewSlider(5, false);
            var cases = new[] {
                new { raw = 0.6f, shown = 0.5f }, new { raw = 0.63f, shown = 0.75f }, new { raw = 0.625f, shown = 0.5f },
                new { raw = 0.875f, shown = 1f }, new { raw = 0.125f, shown = 0f }, new { raw = 1.5f, shown = 1f },
                new { raw = 0.0005f, shown = 0f },
            };
            foreach (var c in cases)
            {
                slider.Value = c.raw;
                Assert.AreEqual(c.shown, slider.Value, "raw " + c.raw);
            }
            slider.stepCount = 1;
            slider.Value = 0.3f;
            Assert.AreEqual(0.3f, slider.Value, "one step is continuous");
            slider.Value = 0.0005f;
            Assert.AreEqual(0f, slider.rawValue, "below a thousandth is stored as 0");
        }

        [Test]
        public void OnlyAChangeOfTheSteppedValueIsReportedByMessageAndDelegate()
        {
            UIValueSlider slider = NewSlider(5, false);
            Assert.AreEqual("1:Slider", Reports(), "start reports the value it forces");
            List<float> handled = new List<float>();
            slider.valueHandler = v => handled.Add(v);
            slider.Value = 0.6f;
            slider.Value = 0.61f;
            slider.Value = 0.7f;
            Assert.AreEqual("0.5:Slider 0.75:Slider", Reports());
            CollectionAssert.AreEqual(new float[] { 0.5f, 0.75f }, handled);
            Assert.IsNull(UIValueSlider.Reporting, "cleared after the report");
            slider.valueMessage = "";
            slider.Value = 0.2f;
            Assert.AreEqual("", Reports(), "no message without a message name");
            CollectionAssert.AreEqual(new float[] { 0.5f, 0.75f, 0.25f }, handled);
        }

        [Test]
        public void ArrowKeysStepByAQuarterWithFiveStepsAndAnEighthWithout()
        {
            UIValueSlider slider = NewSlider(5, false);
            slider.Value = 0.5f;
            slider.HandleKey(KeyCode.RightArrow);
            Assert.AreEqual(0.75f, slider.Value);
            slider.HandleKey(KeyCode.LeftArrow);
            slider.HandleKey(KeyCode.LeftArrow);
            Assert.AreEqual(0.25f, slider.Value);
            slider.HandleKey(KeyCode.UpArrow);
            Assert.AreEqual(0.25f, slider.Value, "a horizontal slider ignores Up");
            slider.stepCount = 0;
            slider.Value = 0.5f;
            slider.HandleKey(KeyCode.RightArrow);
            Assert.AreEqual(0.625f, slider.Value);
            slider.axis = UIValueSlider.Axis.Vertical;
            slider.HandleKey(KeyCode.DownArrow);
            slider.HandleKey(KeyCode.DownArrow);
            Assert.AreEqual(0.375f, slider.Value);
            slider.HandleKey(KeyCode.RightArrow);
            Assert.AreEqual(0.375f, slider.Value, "a vertical slider ignores Right");
        }

        [Test]
        public void AScaledFillAndItsKnobFollowTheValueAndAnEmptyFillIsHidden()
        {
            UIValueSlider slider = NewSlider(0, true);
            GameObject knob = Make("Knob", slider.gameObject);
            knob.transform.localPosition = new Vector3(7f, 3f, 0f);
            slider.knobTransform = knob.transform;
            Assert.AreEqual(new Vector2(100f, 20f), slider.fullSize, "taken from the fill");
            Assert.AreEqual(new Vector2(50f, 10f), slider.centre);
            slider.Value = 0.25f;
            Assert.AreEqual(new Vector3(25f, 20f, 0f), fill.CachedTransform.localScale);
            Assert.AreEqual(new Vector3(25f, 3f, 0f), knob.transform.localPosition);
            Assert.IsTrue(fill.enabled);
            slider.Value = 0.0005f;
            Assert.AreEqual(0f, fill.CachedTransform.localScale.x);
            Assert.IsFalse(fill.enabled, "an empty fill is not drawn");
        }

        [Test]
        public void AFilledSpriteTakesTheFillAmountAndTheKnobFollowsItsDirectionAndInversion()
        {
            UIValueSlider slider = NewSlider(0, true);
            GameObject knob = Make("Knob", slider.gameObject);
            slider.knobTransform = knob.transform;
            fill.Kind = UISpriteKind.Partial;
            fill.Sweep = UIFillSweep.AlongX;
            fill.ReverseFill = true;
            slider.Value = 0.25f;
            Assert.AreEqual(0.25f, fill.FillRatio);
            Assert.AreEqual(new Vector3(100f, 20f, 0f), fill.CachedTransform.localScale, "a filled sprite keeps the full size of the start");
            Assert.AreEqual(75f, knob.transform.localPosition.x, "inverted: from the far end");
            // A vertical fill on a horizontal slider: the knob takes the unscaled height.
            fill.Sweep = UIFillSweep.AlongY;
            fill.ReverseFill = false;
            slider.Value = 0.5f;
            Assert.AreEqual(20f, knob.transform.localPosition.y);
            fill.Sweep = UIFillSweep.Full360;
            knob.transform.localPosition = new Vector3(1f, 2f, 0f);
            Native.BeginLogCapture();
            slider.Value = 0.75f;
            StringAssert.Contains("knob follows only", Native.TakeLog());
            Assert.AreEqual(new Vector3(1f, 2f, 0f), knob.transform.localPosition, "other fills leave the knob");
        }

        [Test]
        public void ATouchPressAndDragSetTheSteppedValueUnderTheFingerAndNeverClick()
        {
            UIValueSlider slider = NewSlider(5, false);
            slider.gameObject.AddComponent<UIEventLog>();
            Reports();
            TouchFrame(1, Began, 110f, 200f);
            Assert.AreEqual(0f, slider.Value, "a tenth of the way along");
            TouchFrame(1, Moved, 170f, 200f);
            Assert.AreEqual(0.75f, slider.Value, "0.7 of the way");
            TouchFrame(1, Moved, 400f, 200f);
            TouchFrame(1, Ended, 400f, 200f);
            Assert.AreEqual("0:Slider 0.75:Slider 1:Slider", Reports());
            StringAssert.DoesNotContain("Click", Log(), "the release does not click");
        }

        [Test]
        public void APressFromTheKeyboardDoesNotMoveTheSlider()
        {
            UIValueSlider slider = NewSlider(5, false);
            slider.Value = 0.25f;
            UICamera.activeTouchId = UICamera.KeyboardPointerId;
            slider.HandlePress(true);
            Assert.AreEqual(0.25f, slider.Value);
        }

        [Test]
        public void WithoutFillOrBoxColliderItWarnsAndStillTakesKeysAndValues()
        {
            GameObject go = Make("Bare", null);
            go.AddComponent<SphereCollider>();
            Native.BeginLogCapture();
            UIValueSlider slider = go.AddComponent<UIValueSlider>();
            Frames(1);
            StringAssert.Contains("neither a fill nor a box collider", Native.TakeLog());
            slider.stepCount = 5;
            slider.Value = 0.5f;
            slider.HandleKey(KeyCode.RightArrow);
            Assert.AreEqual(0.75f, slider.Value);
            slider.HandlePress(true);
            Assert.AreEqual(0.75f, slider.Value, "no pointer following without the box");
        }
    }
}
