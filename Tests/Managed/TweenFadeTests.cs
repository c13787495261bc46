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

        const string kTwoColours = "Shader \"Managed/Tinted\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) _SpecColor (\"Spec\", Color) = (1,1,1,1) } SubShader { Pass { Color [_Color] } } }";
        static Shader tinted;

        MeshRenderer RendererWith(string name, params Color[] colours)
        {
            if (tinted == null)
                tinted = Native.AddShader(kTwoColours);
            MeshRenderer renderer = Make(name).AddComponent<MeshRenderer>();
            Material[] materials = new Material[colours.Length];
            for (int i = 0; i < colours.Length; ++i)
            {
                materials[i] = new Material(tinted);
                materials[i].color = colours[i];
                materials[i].SetColor("_SpecColor", colours[i]);
            }
            renderer.sharedMaterials = materials;
            return renderer;
        }

        [Test]
        public void ColourTweensDriveEveryMaterialOfARendererThroughTheirProperty()
        {
            Color red = new Color(1, 0, 0, 1), green = new Color(0, 1, 0, 1), blue = new Color(0, 0, 1, 1);
            Color end = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            MeshRenderer renderer = RendererWith("Three materials", red, green, blue);
            // A renderer is the colour target before a light.
            Light light = renderer.gameObject.AddComponent<Light>();
            light.color = Color.white;
            TweenEngine.ColourTo(renderer.gameObject, TweenEngine.Hash("tint", end, "duration", 0.1, "easing", "SINEINOUT"));
            Frames(2);
            TweenEngine tween = TweenOf(renderer.gameObject);
            Assert.AreEqual(3, tween.colourRows.GetLength(0));
            Assert.AreEqual(red, tween.colourRows[0, 0]);
            Assert.AreEqual(green, tween.colourRows[1, 0]);
            Assert.AreEqual(blue, tween.colourRows[2, 0]);
            Frames(12);
            foreach (Material m in renderer.sharedMaterials)
                Assert.AreEqual(end, m.color, "each row ends exactly on the tint");
            Assert.AreEqual(Color.white, light.color);
            Assert.AreEqual(green, renderer.sharedMaterials[1].GetColor("_SpecColor"), "the main colour only by default");

            // Another property by name; the fade's opacity ends every row's alpha.
            TweenEngine.ColourTo(renderer.gameObject, TweenEngine.Hash("redChannel", 0.5, "opacity", 0.25, "colourProperty", "_SPECCOLOR", "duration", 0.1));
            Frames(14);
            Material[] after = renderer.sharedMaterials;
            Assert.AreEqual(new Color(0.5f, 0, 0, 0.25f), after[0].GetColor("_SpecColor"));
            Assert.AreEqual(new Color(0.5f, 1, 0, 0.25f), after[1].GetColor("_SpecColor"));
            Assert.AreEqual(new Color(0.5f, 0, 1, 0.25f), after[2].GetColor("_SpecColor"));
            Assert.AreEqual(end, after[2].color);

            // A from-tween shows its start on the first material's main colour only, at once.
            TweenEngine.ColourFrom(renderer.gameObject, TweenEngine.Hash("tint", Color.black, "duration", 0.1, "startDelay", 0.05));
            Assert.AreEqual(Color.black, renderer.sharedMaterials[0].color);
            Assert.AreEqual(end, renderer.sharedMaterials[1].color);
            Frames(2);
            Assert.AreEqual(Color.black, renderer.sharedMaterials[0].color, "kept through the delay");
            Frames(14);
            Assert.AreEqual(end, renderer.sharedMaterials[0].color, "back to the colour it had");
            Assert.AreEqual(end, renderer.sharedMaterials[1].color);
        }

        [Test]
        public void ARendererThatLosesMaterialsOrChildrenWithoutTheirOwnKeepTheTweenRunning()
        {
            MeshRenderer parent = RendererWith("Parent", Color.white, Color.white);
            MeshRenderer child = RendererWith("Child", Color.white);
            GameObject bare = Make("No target");
            child.transform.parent = parent.transform;
            bare.transform.parent = child.transform;
            TweenEngine.ColourTo(parent.gameObject, TweenEngine.Hash("tint", Color.red, "duration", 0.1));
            Assert.AreEqual(3, TweenEngine.CountEverywhere(), "each descendant its own tween");
            Frames(3);
            parent.sharedMaterials = new Material[] { parent.sharedMaterials[0] };
            Native.BeginLogCapture();
            Frames(12);
            Assert.AreEqual("", Native.TakeLog());
            Assert.AreEqual(0, TweenEngine.CountEverywhere());
            Assert.AreEqual(Color.red, parent.sharedMaterials[0].color);
            Assert.AreEqual(Color.red, child.sharedMaterials[0].color);

            TweenEngine.ColourTo(parent.gameObject, TweenEngine.Hash("tint", Color.blue, "duration", 0.1, "withChildren", false));
            Assert.AreEqual(1, TweenEngine.CountEverywhere());
            Frames(14);
            Assert.AreEqual(Color.blue, parent.sharedMaterials[0].color);
            Assert.AreEqual(Color.red, child.sharedMaterials[0].color);

            // Followers step the main colour of the first material.
            TweenEngine.ColourFollow(child.gameObject, TweenEngine.Hash("tint", Color.green, "withChildren", false));
            Color stepped = child.sharedMaterials[0].color;
            Assert.IsTrue(stepped.g > 0f && stepped.g < 1f && stepped.r < 1f, stepped.ToString());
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
