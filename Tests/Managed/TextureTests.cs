using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class TextureTests
    {
        [Test]
        public void PixelsWrittenByScriptReadBackAndSurviveAPNGRoundTrip()
        {
            Texture2D texture = new Texture2D(4, 2, TextureFormat.ARGB32, false);
            Assert.AreEqual(4, texture.width);
            Assert.AreEqual(2, texture.height);
            Assert.AreEqual(TextureFormat.ARGB32, texture.format);
            Assert.AreEqual(1, texture.mipmapCount);
            texture.SetPixel(1, 0, new Color(1, 0, 0, 1));
            texture.SetPixel(-1, 1, new Color(0, 0, 1, 1)); // repeat wraps to x = 3
            texture.Apply();
            Assert.AreEqual(1.0f, texture.GetPixelBilinear(0.25f, 0.0f).r);
            Color[] top = texture.GetPixels(3, 1, 1, 1);
            Assert.AreEqual(1.0f, top[0].b);

            byte[] png = texture.EncodeToPNG();
            Assert.IsNotNull(png);
            Texture2D loaded = new Texture2D(1, 1);
            Assert.IsTrue(loaded.LoadImage(png));
            Assert.AreEqual(4, loaded.width);
            Assert.AreEqual(texture.GetPixels(), loaded.GetPixels());
        }

        [Test]
        public void SettingsAndTexelSize()
        {
            Texture2D texture = new Texture2D(8, 4);
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.anisoLevel = 3;
            Assert.AreEqual(FilterMode.Point, texture.filterMode);
            Assert.AreEqual(TextureWrapMode.Clamp, texture.wrapMode);
            Assert.AreEqual(3, texture.anisoLevel);
            Assert.AreEqual(4, texture.mipmapCount);
            Assert.AreEqual(1.0f / 8.0f, texture.texelSize.x);
            Assert.AreEqual(1.0f / 4.0f, texture.texelSize.y);
        }

        [Test]
        public void PackTexturesAnswersOneRectPerInput()
        {
            Texture2D a = new Texture2D(16, 16, TextureFormat.ARGB32, false);
            Texture2D b = new Texture2D(16, 16, TextureFormat.ARGB32, false);
            Texture2D atlas = new Texture2D(1, 1);
            Rect[] rects = atlas.PackTextures(new Texture2D[] { a, b, null, a }, 0);
            Assert.AreEqual(4, rects.Length);
            Assert.AreEqual(32, atlas.width);
            Assert.AreEqual(16, atlas.height);
            Assert.AreEqual(0.5f, rects[1].x);
            Assert.AreEqual(0.0f, rects[2].width);
            Assert.AreEqual(rects[0], rects[3]);
        }
    }
}
