using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // The value slider's companions on real frames under the UI camera: a slider at (100, 200)
    // whose box collider spans x 100..200, set by touch or its setter.
    [TestFixture]
    public class WidgetSliderCompanionTests : UICameraFixture
    {
        [SetUp]
        public void RegisterCompanions()
        {
            foreach (Type t in new Type[] { typeof(UIValueSlider), typeof(UIEventRelay), typeof(UIVolumeSlider), typeof(UISliderColorRamp) })
                Native.RegisterScript(t);
        }

        GameObject NewSlider()
        {
            GameObject go = Make("Slider", null);
            go.transform.position = new Vector3(100f, 200f, 0f);
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.size = new Vector3(100f, 20f, 1f);
            box.center = new Vector3(50f, 0f, 0f);
            go.AddComponent<UIValueSlider>();
            return go;
        }

        [Test]
        public void TheRampTintsByValueAndKeepsTheWidgetsAlpha()
        {
            GameObject go = NewSlider();
            GameObject swatchPanel = Make("Swatch Panel", null);
            swatchPanel.AddComponent<UIWidgetPanel>();
            UISpriteWidget swatch = Make("Swatch", swatchPanel).AddComponent<UISpriteWidget>();
            swatch.Color = new Color(0.5f, 0.5f, 0.5f, 0.5f);
            UISliderColorRamp ramp = go.AddComponent<UISliderColorRamp>();
            ramp.tintedWidget = swatch;
            UIValueSlider slider = go.GetComponent<UIValueSlider>();
            slider.Value = 0.25f;
            Frames(1);
            Assert.AreSame(slider, ramp.rampSlider);
            var cases = new[] {
                new { value = 0f, colour = new Color(1f, 0f, 0f, 0.5f) },
                new { value = 0.25f, colour = new Color(1f, 117.5f / 255f, 2f / 255f, 0.5f) },
                new { value = 0.5f, colour = new Color(1f, 235f / 255f, 4f / 255f, 0.5f) },
                new { value = 1f, colour = new Color(0f, 1f, 0f, 0.5f) },
            };
            foreach (var c in cases)
            {
                slider.Value = c.value;
                Frames(1);
                Assert.AreEqual(c.colour.r, swatch.Color.r, 1e-5f, "red at " + c.value);
                Assert.AreEqual(c.colour.g, swatch.Color.g, 1e-5f, "green at " + c.value);
                Assert.AreEqual(c.colour.b, swatch.Color.b, 1e-5f, "blue at " + c.value);
                Assert.AreEqual(0.5f, swatch.Color.a, "alpha at " + c.value);
            }
            ramp.rampColors = new Color[] { Color.blue };
            foreach (float v in new float[] { 0f, 0.6f, 1f })
            {
                slider.Value = v;
                Frames(1);
                Assert.AreEqual(new Color(0f, 0f, 1f, 0.5f), swatch.Color, "one colour at " + v);
            }
            ramp.rampColors = new Color[0];
            slider.Value = 0f;
            Frames(1);
            Assert.AreEqual(new Color(0f, 0f, 1f, 0.5f), swatch.Color, "no colours change nothing");
        }

        [Test]
        public void TheVolumeSliderShowsTheStoredVolumeAndStoresATouchAtOnce()
        {
            float volume = UIKitTools.InterfaceVolume;
            try
            {
                UIKitTools.InterfaceVolume = 0.25f;
                GameObject go = NewSlider();
                UIVolumeSlider volumeSlider = go.AddComponent<UIVolumeSlider>();
                Frames(1);
                UIValueSlider slider = go.GetComponent<UIValueSlider>();
                Assert.AreSame(slider, volumeSlider.volumeSlider);
                Assert.AreEqual(0.25f, slider.Value, "opened on the stored volume");
                Assert.AreSame(go, slider.valueTarget);
                TouchFrame(1, Began, 175f, 200f);
                Assert.AreEqual(0.75f, UIKitTools.InterfaceVolume, 1e-4f);
                Assert.AreEqual(0.75f, PlayerPrefs.GetFloat("UIVol", 1f), 1e-4f, "stored at once");
                TouchFrame(1, Ended, 175f, 200f);
            }
            finally
            {
                UIKitTools.InterfaceVolume = volume;
            }
        }
    }
}
