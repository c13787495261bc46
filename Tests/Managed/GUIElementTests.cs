using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class GUIElementTests : TweenFixture
    {
        const string kTextShader =
            "Shader \"Managed/GUIText\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } " +
            "SubShader { Pass { Color [_Color] } } }";
        static Shader textShader;

        // A GUI text whose font has its own default material.
        internal static GUIText AddText(GameObject go, out Material fontMaterial)
        {
            if (textShader == null)
                textShader = Native.AddShader(kTextShader);
            GUIText text = go.AddComponent<GUIText>();
            Font font = new Font("Test font");
            fontMaterial = new Material(textShader);
            fontMaterial.name = "Test font material";
            font.material = fontMaterial;
            Native.SetGUITextFont(text, font);
            return text;
        }

        [Test]
        public void GUITextureColourAndTextureReachTheElement()
        {
            GameObject go = Make("GUI texture");
            GUITexture element = go.AddComponent<GUITexture>();
            element.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), element.color);
            Texture2D texture = new Texture2D(4, 4);
            element.texture = texture;
            element.texture = null;
            Object.DestroyImmediate(texture);

            Object.DestroyImmediate(element);
            Assert.Throws<NullReferenceException>(() => { Color c = element.color; });
            Assert.Throws<NullReferenceException>(() => element.color = Color.red);
            Assert.Throws<NullReferenceException>(() => element.texture = null);
        }

        [Test]
        public void GUITextGivesItsOwnMaterialCopyOnce()
        {
            Material fontMaterial;
            GUIText text = AddText(Make("GUI text"), out fontMaterial);
            text.text = "Wave 3";
            Material first = text.material;
            Assert.IsNotNull(first, "a copy of the font's material");
            Assert.AreNotSame(fontMaterial, first);
            Assert.AreEqual("Test font material (Instance)", first.name);
            Assert.AreSame(first, text.material, "the copy stays the element's material");
            first.color = Color.red;
            Assert.AreEqual(Color.white, fontMaterial.color, "the font's own material is left alone");

            Object.DestroyImmediate(text);
            Assert.Throws<NullReferenceException>(() => text.text = "x");
            Assert.Throws<NullReferenceException>(() => { Material m = text.material; });
        }

        [Test]
        public void GUILayerWithoutACameraHitsNothing()
        {
            GameObject go = Make("Layer");
            GUILayer layer = go.AddComponent<GUILayer>();
            Assert.IsNull(layer.HitTest(new Vector3(1, 1, 0)));
            Object.DestroyImmediate(layer);
            Assert.Throws<NullReferenceException>(() => layer.HitTest(Vector3.zero));
        }
    }
}
