using System;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class MaterialTests
    {
        const string kTint =
            "Shader \"Managed/Tint\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) " +
            "_MainTex (\"Base\", 2D) = \"white\" {} _Amount (\"Amount\", Float) = 0.5 } " +
            "SubShader { Pass { SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }";
        const string kOther =
            "Shader \"Managed/Other\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Color (1,1,1,1) } } }";

        static Shader tint;
        static Shader other;

        [SetUp]
        public void MakeShaders()
        {
            if (tint == null)
                tint = Native.AddShader(kTint);
            if (other == null)
                other = Native.AddShader(kOther);
        }

        [TearDown]
        public void GammaSpace()
        {
            Native.SetColorSpace(0);
        }

        static void AssertColor(Color expected, Color actual, float tolerance)
        {
            Assert.AreEqual(expected.r, actual.r, tolerance);
            Assert.AreEqual(expected.g, actual.g, tolerance);
            Assert.AreEqual(expected.b, actual.b, tolerance);
            Assert.AreEqual(expected.a, actual.a, tolerance);
        }

        [Test]
        public void ColoursReadBackAsSetInBothColourSpaces()
        {
            Color grey = new Color(0.5f, 0.25f, 0.75f, 0.5f);
            for (int space = 0; space < 2; ++space)
            {
                Native.SetColorSpace(space);
                Material m = new Material(Shader.Find("Managed/Tint"));
                Assert.AreEqual("Managed/Tint", m.name);
                m.color = grey;
                AssertColor(grey, m.color, 1e-4f);
                m.SetVector("_Color", new Vector4(1, 0, 0.5f, 1));
                Assert.AreEqual(0.5f, m.GetVector("_Color").z, 1e-4f);
            }
        }

        [Test]
        public void UndeclaredNamesLiveInTheSheetAndMissingOnesAnswerTheirDefaults()
        {
            Native.SetColorSpace(1);
            Material m = new Material(tint);
            Assert.IsFalse(m.HasProperty("_Glow"));
            m.SetColor("_Glow", new Color(0.5f, 0.5f, 0.5f, 1));
            Assert.IsTrue(m.HasProperty("_Glow"));
            AssertColor(new Color(0.5f, 0.5f, 0.5f, 1), m.GetColor("_Glow"), 0);

            Texture2D texture = new Texture2D(2, 2);
            m.SetTexture("_Detail", texture);
            Assert.IsNull(m.GetTexture("_Detail"));
            m.mainTexture = texture;
            Assert.AreEqual(texture, m.mainTexture);

            Assert.AreEqual(new Vector2(1, 1), m.GetTextureScale("_Nothing"));
            Assert.AreEqual(new Vector2(0, 0), m.GetTextureOffset("_Nothing"));
            Assert.IsTrue(Matrix4x4.identity == m.GetMatrix("_Nothing"));
            Assert.AreEqual(0.0f, m.GetFloat("_Nothing"));
            AssertColor(new Color(0, 0, 0, 0), m.GetColor("_Nothing"), 0);
            Assert.AreEqual(0.5f, m.GetFloat("_Amount"));

            m.mainTextureOffset = new Vector2(0.25f, 0.5f);
            m.mainTextureScale = new Vector2(2, 3);
            Assert.AreEqual(new Vector2(0.25f, 0.5f), m.GetTextureOffset("_MainTex"));
            Assert.AreEqual(new Vector2(2, 3), m.GetTextureScale("_MainTex"));
            Matrix4x4 warp = Matrix4x4.identity;
            warp.m00 = 2;
            warp.m13 = 5;
            m.SetMatrix("_Warp", warp);
            Matrix4x4 back = m.GetMatrix("_Warp");
            Assert.AreEqual(2.0f, back.m00);
            Assert.AreEqual(5.0f, back.m13);
            Assert.AreEqual(1.0f, back.m33);
        }

        [Test]
        public void ScriptQueueSurvivesAShaderChangeAndANullShaderReadsAsTheDefault()
        {
            Material m = new Material(tint);
            Assert.AreEqual(2000, m.renderQueue);
            m.shader = other;
            Assert.AreEqual(3000, m.renderQueue);
            m.renderQueue = 2500;
            m.shader = tint;
            Assert.AreEqual(2500, m.renderQueue);
            Assert.AreEqual(tint, m.shader);

            m.shader = null;
            Assert.IsNotNull(m.shader);
            Assert.AreEqual("Default", m.shader.name);
        }

        [Test]
        public void CopiesAndCopiedProperties()
        {
            Material source = new Material(tint);
            source.SetFloat("_Amount", 0.75f);
            Material copy = new Material(source);
            Assert.AreEqual("Managed/Tint", copy.name);
            Assert.AreEqual(0.75f, copy.GetFloat("_Amount"));

            Material target = new Material(tint);
            target.CopyPropertiesFromMaterial(source);
            Assert.AreEqual(0.75f, target.GetFloat("_Amount"));

            Native.BeginLogCapture();
            target.CopyPropertiesFromMaterial(null);
            StringAssert.EndsWith(":Trying to copy properties from null material.\n", Native.TakeLog());
            Assert.Throws<NullReferenceException>(delegate { new Material((Shader)null); });
            Assert.Throws<NullReferenceException>(delegate { new Material((Material)null); });
        }

        [Test]
        public void FindFollowsOldNamesAndAnswersNullForUnknownOnes()
        {
            Shader diffuse = Shader.Find("Diffuse");
            if (diffuse == null)
                diffuse = Native.AddShader("Shader \"Diffuse\" { SubShader { Pass { Color (1,1,1,1) } } }");
            Assert.AreEqual(diffuse, Shader.Find(" Diffuse"));
            Assert.IsNull(Shader.Find("Managed/Missing"));
            Shader.globalMaximumLOD = 100;
            Shader.globalMaximumLOD = int.MaxValue;
        }
    }
}
