using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class TweenFadeTests : TweenFixture
    {
        [Test]
        public void ColourTweensTintGUITexturesAndGUITextMaterials()
        {
            GameObject textured = Make("Tinted texture");
            GUITexture element = textured.AddComponent<GUITexture>();
            element.color = new Color(0.5f, 0.5f, 0.5f, 1f);
            Material fontMaterial;
            GUIText text = GUIElementTests.AddText(Make("Tinted text"), out fontMaterial);
            GameObject written = text.gameObject;
            // The GUI texture is the colour target before a light.
            Light light = textured.AddComponent<Light>();
            light.color = Color.white;
            TweenEngine.ColourTo(textured, TweenEngine.Hash("tint", new Color(1, 0, 0, 0.25f), "duration", 0.1));
            TweenEngine.ColourTo(written, TweenEngine.Hash("tint", new Color(0, 1, 0, 0.5f), "duration", 0.1));
            Frames(3);
            Color between = element.color;
            Assert.IsTrue(between.r > 0.5f && between.r < 1f && between.g < 0.5f, between.ToString());
            Frames(10);
            Assert.AreEqual(new Color(1, 0, 0, 0.25f), element.color);
            Assert.AreEqual(Color.white, light.color);
            Assert.AreEqual(new Color(0, 1, 0, 0.5f), text.material.color);

            TweenEngine.AlphaFrom(written, 0f, 0.1f);
            Assert.AreEqual(new Color(0, 1, 0, 0f), text.material.color, "the from-tween's start at once");
            Frames(13);
            Assert.AreEqual(new Color(0, 1, 0, 0.5f), text.material.color);
        }

        [Test]
        public void TheScreenFadeCoversTheScreenAndFadesIn()
        {
            Native.SetScreenSize(960, 640);
            try
            {
                Native.BeginLogCapture();
                TweenEngine.ScreenFadeTo(1f, 0.5f);
                StringAssert.Contains("no screen fade", Native.TakeLog());
                Assert.AreEqual(0, TweenEngine.CountEverywhere());
                Assert.IsNull(GameObject.Find("TweenScreenFade"));

                GameObject fade = TweenEngine.CreateScreenFade();
                Assert.IsNotNull(fade);
                Assert.AreEqual("TweenScreenFade", fade.name);
                Assert.AreSame(fade, TweenEngine.ScreenFadeObject);
                Assert.AreEqual(new Vector3(0.5f, 0.5f, 999999f), fade.transform.position);
                GUITexture element = (GUITexture)fade.GetComponent(typeof(GUITexture));
                Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0f), element.color);
                Assert.IsNull(TweenEngine.CreateScreenFade(new Texture2D(2, 2)), "one fade object at a time");

                Texture2D black = TweenEngine.MakeSolidTexture(Color.black);
                Assert.AreEqual(960, black.width);
                Assert.AreEqual(640, black.height);
                Assert.AreEqual(TextureFormat.ARGB32, black.format);
                Assert.AreEqual(Color.black, black.GetPixels(959, 639, 1, 1)[0]);

                TweenEngine.SetScreenFadeDepth(10);
                Assert.AreEqual(new Vector3(0.5f, 0.5f, 10f), fade.transform.position);

                TweenEngine.ScreenFadeTo(1f, 0.5f);
                Frames(15);
                float half = element.color.a;
                Assert.IsTrue(half > 0f && half < 1f, "fading in: " + half);
                Frames(20);
                Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 1f), element.color);

                TweenEngine.ScreenFadeFrom(TweenEngine.Hash("quantity", 0f, "duration", 0.1));
                Assert.AreEqual(0f, element.color.a, "shown transparent at once");
                Frames(10);
                Assert.AreEqual(1f, element.color.a, "back to its alpha");

                TweenEngine.RemoveScreenFade();
                Frames(1);
                Assert.IsFalse(TweenEngine.ScreenFadeObject, "destroyed, the reference kept");
                GameObject again = TweenEngine.CreateScreenFade();
                Assert.IsNotNull(again, "a new one after the removal");
                TweenEngine.RemoveScreenFade();
                Frames(1);
            }
            finally
            {
                if (TweenEngine.ScreenFadeObject)
                    VireoEngine.Object.DestroyImmediate(TweenEngine.ScreenFadeObject);
                Native.SetScreenSize(0, 0);
            }
        }
    }
}
