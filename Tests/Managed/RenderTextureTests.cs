using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class RenderTextureTests
    {
        [Test]
        public void SettingsAreNativeFieldsUntilFirstUse()
        {
            RenderTexture texture = new RenderTexture(128, 64, 16, RenderTextureFormat.RGB565);
            Assert.AreEqual(128, texture.width);
            Assert.AreEqual(64, texture.height);
            Assert.AreEqual(16, texture.depth);
            Assert.AreEqual(RenderTextureFormat.RGB565, texture.format);
            Assert.AreEqual(1, texture.antiAliasing);
            Assert.IsFalse(texture.isCubemap);
            Assert.AreEqual(TextureWrapMode.Clamp, texture.wrapMode);

            texture.width = 32;
            texture.depth = 24;
            texture.isCubemap = true;
            Assert.AreEqual(32, texture.width);
            Assert.AreEqual(24, texture.depth);
            Assert.IsTrue(texture.isCubemap);

            RenderTexture plain = new RenderTexture(16, 16, 0);
            Assert.AreEqual(RenderTextureFormat.ARGB32, plain.format, "the default format is the device's");
            Assert.AreEqual(0, plain.depth);
        }

        [Test]
        public void AnInvalidSampleCountIsReportedAndKept()
        {
            RenderTexture texture = new RenderTexture(16, 16, 24);
            texture.antiAliasing = 4;
            Native.BeginLogCapture();
            texture.antiAliasing = 3;
            StringAssert.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)", Native.TakeLog());
            Assert.AreEqual(4, texture.antiAliasing);
        }

        [Test]
        public void WithoutADeviceNothingIsCreatedAndTheBackBufferStaysActive()
        {
            RenderTexture texture = new RenderTexture(16, 16, 24);
            Assert.IsFalse(texture.Create());
            Assert.IsFalse(texture.IsCreated());
            RenderTexture.active = texture;
            Assert.IsNull(RenderTexture.active);
            texture.Release();
            Assert.IsNull(RenderTexture.GetTemporary(16, 16), "no pool in this host");
            RenderTexture.ReleaseTemporary(null);
        }
        [Test]
        public void ADestroyedRenderTextureRaises()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            VireoEngine.Object.DestroyImmediate(texture);
            Assert.Throws<System.NullReferenceException>(() => { int w = texture.width; });
            Assert.Throws<System.NullReferenceException>(() => { int h = texture.height; });
        }
    }
}
