using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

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

        [Test]
        public void CreationChecksAndTheMipChainOfTheTwoArgumentTexture()
        {
            Texture2D texture = new Texture2D(100, 50);
            Assert.AreEqual(TextureFormat.ARGB32, texture.format);
            Assert.AreEqual(7, texture.mipmapCount);
            Assert.AreEqual(1250, texture.GetPixels(1).Length, "the second level is 50 by 25");
            Object.DestroyImmediate(texture);

            Texture2D widest = new Texture2D(10000, 1, TextureFormat.Alpha8, false);
            Assert.AreEqual(10000, widest.width);
            Object.DestroyImmediate(widest);

            Native.BeginLogCapture();
            VireoException e = Assert.Throws<VireoException>(() => new Texture2D(10001, 4));
            Assert.AreEqual("Failed to create texture because of invalid parameters.", e.Message);
            Assert.Throws<VireoException>(() => new Texture2D(-1, 4));
            Assert.Throws<VireoException>(() => new Texture2D(4, 4, (TextureFormat)99, false));
            string log = Native.TakeLog();
            StringAssert.Contains("Texture has out of range widht / height", log);
            StringAssert.Contains("TextureFormat is invalid!", log);
        }

        [Test]
        public void PixelMembersOfATextureNoLongerReadableRaise()
        {
            Texture2D texture = new Texture2D(4, 4);
            texture.name = "Sealed %s %d";
            texture.Apply(false, true);
            const string message = "Texture 'Sealed %s %d' is not readable, the texture memory can not be accessed from scripts. " +
                                   "You can make the texture readable in the Texture Import Settings.";
            VireoException e = Assert.Throws<VireoException>(() => texture.GetPixels());
            Assert.AreEqual(message, e.Message, "the name is an argument, not a format");
            Assert.Throws<VireoException>(() => texture.SetPixel(0, 0, Color.red));
            Assert.Throws<VireoException>(() => texture.GetPixelBilinear(0, 0));
            Assert.Throws<VireoException>(() => texture.SetPixels(new Color[16]));
            Assert.Throws<VireoException>(() => texture.SetPixels32(new Color32[16]));
            Assert.Throws<VireoException>(() => texture.EncodeToPNG());
            Assert.Throws<VireoException>(() => texture.Apply());
            Assert.AreEqual(4, texture.width, "size and settings stay reachable");
            Object.DestroyImmediate(texture);
            Assert.Throws<NullReferenceException>(() => texture.GetPixels());
        }

        [Test]
        public void HugeBlocksNaNCoordinatesAndFarWrapsAreSafe()
        {
            Texture2D texture = new Texture2D(3, 2, TextureFormat.RGBA32, false);
            Native.BeginLogCapture();
            Color[] none = texture.GetPixels(0, 0, 46341, 46341, 0);
            Assert.AreEqual(0, none.Length, "refused before the colours are allocated");
            Color[] past = texture.GetPixels(1, 0, 3, 1, 0);
            Assert.AreEqual(3, past.Length, "a block past the edge gives zeros of its size");
            Assert.AreEqual(new Color(0, 0, 0, 0), past[0]);
            StringAssert.Contains("Texture rectangle is out of bounds (", Native.TakeLog());

            texture.SetPixel(0, 0, Color.red);
            Assert.AreEqual(Color.red, texture.GetPixelBilinear(float.NaN, float.NaN), "NaN reads as 0");
            Color far = texture.GetPixelBilinear(float.PositiveInfinity, float.NegativeInfinity);
            Assert.IsFalse(float.IsNaN(far.r) || float.IsNaN(far.a));

            // Repeat: int.MinValue is 1 modulo 3.
            texture.SetPixel(int.MinValue, 1, Color.blue);
            Assert.AreEqual(Color.blue, texture.GetPixels(1, 1, 1, 1, 0)[0]);
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void WrapsRoundingAndAShortListOfColours()
        {
            Texture2D texture = new Texture2D(4, 1, TextureFormat.RGBA32, false);
            texture.SetPixel(-1, 0, Color.red);
            Assert.AreEqual(Color.red, texture.GetPixels(3, 0, 1, 1)[0], "repeat writes the last column");
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.SetPixel(-1, 0, Color.blue);
            Assert.AreEqual(Color.blue, texture.GetPixels(0, 0, 1, 1)[0], "clamp writes the first column");

            texture.SetPixel(1, 0, new Color(1.5f, -0.2f, 0.5f, 1f));
            Color stored = texture.GetPixels(1, 0, 1, 1)[0];
            Assert.AreEqual(new Color(1f, 0f, 128f / 255f, 1f), stored, "stored as 255, 0 and 128");

            Color[] before = texture.GetPixels();
            Native.BeginLogCapture();
            texture.SetPixels32(new Color32[3]);
            Assert.AreEqual("", Native.TakeLog(), "one colour too few is ignored quietly");
            CollectionAssert.AreEqual(before, texture.GetPixels());
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void RandomBytesAndACompressedEncoding()
        {
            Texture2D texture = new Texture2D(2, 2);
            Assert.IsTrue(texture.LoadImage(new byte[] { 7, 99, 201 }));
            Assert.AreEqual(8, texture.width);
            Assert.AreEqual(8, texture.height);
            Assert.AreEqual(TextureFormat.RGB24, texture.format);

            Texture2D compressed = new Texture2D(8, 8, TextureFormat.DXT1, false);
            Native.BeginLogCapture();
            Assert.IsNull(compressed.EncodeToPNG());
            StringAssert.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", Native.TakeLog());
            Object.DestroyImmediate(compressed);
            Object.DestroyImmediate(texture);
        }

        [Test]
        public void ALargeBlockReadsBackWhole()
        {
            // 17.6 MB of colours: a fresh mapping of its own, prepared before it is filled.
            Texture2D texture = new Texture2D(1100, 1000, TextureFormat.RGBA32, false);
            Color[] written = new Color[1100 * 1000];
            for (int i = 0; i < written.Length; i++)
                written[i] = new Color((i % 251) / 255f, (i % 13) / 255f, 1f, (i / 1100 % 256) / 255f);
            texture.SetPixels(written);
            Color[] read = texture.GetPixels();
            Assert.AreEqual(written.Length, read.Length);
            for (int i = 0; i < read.Length; i++)
                if (read[i] != written[i])
                    Assert.Fail("colour " + i + " reads " + read[i] + ", not " + written[i]);
            Object.DestroyImmediate(texture);
        }

        static byte[] PngHeader(uint width, uint height)
        {
            byte[] ihdr = new byte[] { 0x49, 0x48, 0x44, 0x52,
                                       (byte)(width >> 24), (byte)(width >> 16), (byte)(width >> 8), (byte)width,
                                       (byte)(height >> 24), (byte)(height >> 16), (byte)(height >> 8), (byte)height,
                                       8, 6, 0, 0, 0 };
            uint crc = 0xFFFFFFFFu;
            foreach (byte b in ihdr)
            {
                crc ^= b;
                for (int k = 0; k < 8; ++k)
                    crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
            }
            crc ^= 0xFFFFFFFFu;
            // An empty data chunk follows, so the reader stops at the image data with the header read.
            byte[] png = new byte[8 + 4 + ihdr.Length + 4 + 12];
            new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13 }.CopyTo(png, 0);
            ihdr.CopyTo(png, 12);
            png[29] = (byte)(crc >> 24);
            png[30] = (byte)(crc >> 16);
            png[31] = (byte)(crc >> 8);
            png[32] = (byte)crc;
            new byte[] { 0, 0, 0, 0, 0x49, 0x44, 0x41, 0x54, 0x35, 0xAF, 0x06, 0x1E }.CopyTo(png, 33);
            return png;
        }

        [Test]
        public void AnImageHeaderAboveTheSideLimitIsRefusedBeforeDecoding()
        {
            Texture2D texture = new Texture2D(2, 2);
            Native.BeginLogCapture();
            Assert.IsTrue(texture.LoadImage(PngHeader(100000, 100000)));
            StringAssert.Contains("Texture has out of range widht / height", Native.TakeLog());
            Assert.AreEqual(8, texture.width, "the placeholder image");
            Assert.AreEqual(TextureFormat.RGB24, texture.format);
            Assert.AreEqual(new Color(1, 0, 0, 1), texture.GetPixels(3, 0, 1, 1, 0)[0]);
            Object.DestroyImmediate(texture);
        }
    }
}
