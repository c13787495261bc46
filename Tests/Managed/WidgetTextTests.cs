using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Typefaces over a fixture table: every printable ASCII glyph is 10 x 10 pixels with an
    // advance of 10, laid out in rows of ten in a 100 x 100 texture, at font size 10.
    public class TypefaceFixture : WidgetFixture
    {
        [SetUp]
        public void RegisterText()
        {
            Native.RegisterScript(typeof(UITypeface));
            Native.RegisterScript(typeof(UITextLabel));
        }

        protected static BMFontData TenPixelTable()
        {
            BMFontData t = new BMFontData();
            t.FontSize = 10;
            t.TextureWidth = 100;
            t.TextureHeight = 100;
            for (int c = 32; c < 127; ++c)
            {
                BMGlyph g = t.FindGlyph(c, true);
                int n = c - 32;
                g.TexX = (n % 10) * 10;
                g.TexY = (n / 10) * 10;
                g.PixelWidth = 10;
                g.PixelHeight = 10;
                g.PenAdvance = 10;
            }
            return t;
        }

        protected UITypeface NewTypeface(string name, BMFontData table)
        {
            UITypeface f = Make(name, null).AddComponent<UITypeface>();
            if (table != null)
                f.glyphTable = table;
            f.glyphMaterial = NewMaterial(name, NewTexture(100, 100));
            return f;
        }

        protected static UIFastList<Vector3> v;
        protected static UIFastList<Vector2> uv;
        protected static UIFastList<Color32> c;

        protected static void Lists()
        {
            v = new UIFastList<Vector3>();
            uv = new UIFastList<Vector2>();
            c = new UIFastList<Color32>();
        }
    }

    [TestFixture]
    public class WidgetFontDataTests : TypefaceFixture
    {
        [Test]
        public void GlyphsAreFoundOrCreatedOnceAndKerningKeepsOnePairPerCode()
        {
            BMFontData t = new BMFontData();
            Assert.IsNull(t.FindGlyph(65));
            BMGlyph a = t.FindGlyph(65, true);
            Assert.AreSame(a, t.FindGlyph(65, true));
            Assert.AreEqual(1, t.NumGlyphs);
            Assert.AreEqual(0, a.KerningAfter(86));
            a.StoreKerning(86, -1);
            a.StoreKerning(84, 2);
            a.StoreKerning(86, -3);
            CollectionAssert.AreEqual(new int[] { 86, -3, 84, 2 }, a.KerningPairs);
            Assert.AreEqual(-3, a.KerningAfter(86));
            t.ClearGlyphs();
            Assert.IsFalse(t.HasGlyphs);
            Assert.IsNull(t.FindGlyph(65), "the index goes with the glyphs");
        }

        [TestCase(4, 4, 8, 20, 4, 4, 2, 4, 9, 1)]
        [TestCase(20, 0, 30, 20, 20, 0, 18, 3, 10, 0)]
        public void TrimmingKeepsTheVisiblePartInPlaceAndNeverGoesNegative(int xMin, int yMin, int xMax, int yMax,
            int texX, int width, int offsetX, int texY, int height, int offsetY)
        {
            BMGlyph g = new BMGlyph();
            g.TexX = 2;
            g.TexY = 3;
            g.PixelWidth = 10;
            g.PixelHeight = 10;
            g.ClipTo(xMin, yMin, xMax, yMax);
            Assert.AreEqual(new int[] { texX, width, offsetX, texY, height, offsetY },
                            new int[] { g.TexX, g.PixelWidth, g.DrawOffsetX, g.TexY, g.PixelHeight, g.DrawOffsetY });
        }

        [Test]
        public void AnInlineSpriteTakesItsSizeFromTheAtlasSpriteAndItsCrop()
        {
            GameObject go = Make("Atlas", null);
            {
                UISpriteAtlas atlas = go.AddComponent<UISpriteAtlas>();
                BMInlineSprite s = new BMInlineSprite();
                s.CharSequence = ":)";
                s.AtlasSpriteName = "Smile";
                Assert.IsFalse(s.Resolve(null));
                Assert.IsFalse(s.Resolve(atlas), "no such sprite");
                atlas.atlasMaterial = NewMaterial("AtlasMat", NewTexture(100, 50));
                UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
                e.EntryName = "Smile";
                e.OuterRect = new Rect(10f, 10f, 20f, 10f);
                e.CropLeft = 0.1f;
                e.CropTop = 0.2f;
                atlas.sprites.Add(e);
                Assert.IsTrue(s.Resolve(atlas));
                Assert.AreEqual(2, s.SequenceLength);
                Assert.AreEqual(new int[] { 2, 4, 20, 10, 22 },
                                new int[] { s.DrawOffsetX, s.DrawOffsetY, s.PixelWidth, s.PixelHeight, s.PenAdvance });
                Assert.AreEqual(new Rect(0.1f, 0.6f, 0.2f, 0.2f).ToString(), s.SpriteUVArea.ToString());
                s.CharSequence = ":-)";
                Assert.AreEqual(3, s.SequenceLength);
            }
        }
    }

    [TestFixture]
    public class WidgetTypefaceTests : TypefaceFixture
    {
        [Test]
        public void SettersClampAndASubstituteAnswersInItsPlace()
        {
            UITypeface a = NewTypeface("A", TenPixelTable());
            a.EngineFontSize = 2;
            Assert.AreEqual(4, a.EngineFontSize);
            a.EngineFontSize = 200;
            Assert.AreEqual(128, a.EngineFontSize);
            a.PixelScale = 10f;
            Assert.AreEqual(4f, a.PixelScale);

            BMFontData big = TenPixelTable();
            big.FontSize = 20;
            UITypeface b = NewTypeface("B", big);
            b.Substitute = a;
            a.Substitute = b;
            Assert.IsNull(b.Substitute, "a two-way link is broken");
            Assert.AreSame(b, a.Substitute);
            Assert.AreEqual(20, a.FontSize);
            Assert.AreSame(b.GlyphMaterial, a.GlyphMaterial);
            Assert.IsFalse(a.UsesEngineFont);

            UITypeface c3 = NewTypeface("C", TenPixelTable());
            b.Substitute = c3;
            Native.BeginLogCapture();
            c3.Substitute = a;
            StringAssert.Contains(UITypeface.SubstituteLoopMessage + "C", TakeLog());
            Assert.IsNull(c3.Substitute, "a loop of three is refused");
            Assert.AreEqual(10, a.FontSize, "the chain ends at C");
            Assert.IsTrue(UITypeface.AreLinked(a, c3));
            Assert.IsFalse(UITypeface.AreLinked(c3, NewTypeface("D", TenPixelTable())));
        }

        [Test]
        public void AChangeReachesTheLabelsOfTheTypefaceAndAnUnchangedValueDoesNot()
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            UIWidgetPanel panel = NewPanel();
            UITextLabel label = Make("Label", panel.gameObject).AddComponent<UITextLabel>();
            label.Font = f;
            label.Text = "abc";
            Frames(2);
            label.LaidOutText.ToString();
            Assert.IsFalse(label.HasChanged);
            f.EngineFontSize = f.EngineFontSize;
            f.LetterSpacing = 0;
            Assert.IsFalse(label.HasChanged, "the same values notify nobody");
            f.LetterSpacing = 2;
            Assert.IsTrue(label.HasChanged, "the label was given its font again");
            Assert.AreEqual(new Vector2(3.6f, 1f).ToString(), label.UnitSize.ToString(), "three advances of 12 pixels");

            // A label of a typeface whose substitute changes is relaid out too.
            UITypeface big = NewTypeface("Big", TenPixelTable());
            label.LaidOutText.ToString();
            f.Substitute = big;
            Assert.IsTrue(label.HasChanged);
            Assert.AreEqual(new Vector2(3f, 1f).ToString(), label.UnitSize.ToString(), "the substitute's spacing");
        }

        [Test]
        public void WithAnAtlasThePixelScaleIsTheAtlassAndTheSubstitutesAreaAnswers()
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.atlasMaterial = NewMaterial("AtlasMat", NewTexture(200, 200));
            f.SourceAtlas = atlas;
            f.PixelScale = 2f;
            Assert.AreEqual(2f, atlas.PixelScale);
            Assert.AreEqual(2f, f.PixelScale);
            Assert.AreEqual(1f, f.pixelScale, "the typeface's own value stays");

            UITypeface g = NewTypeface("Other", TenPixelTable());
            g.GlyphUVArea = new Rect(0.5f, 0.5f, 0.25f, 0.25f);
            UITypeface h = NewTypeface("Front", TenPixelTable());
            h.Substitute = g;
            Assert.AreEqual(new Rect(0.5f, 0.5f, 0.25f, 0.25f), h.GlyphUVArea);
            Assert.IsTrue(h.IsUsable, "answers for itself");
        }

        [Test]
        public void EngineFontsWithoutNamesLinkOnlyThroughTheirChain()
        {
            UITypeface a = NewTypeface("A", null);
            UITypeface b = NewTypeface("B", null);
            a.EngineFont = Keep(new Font("one"));
            b.EngineFont = Keep(new Font("two"));
            Assert.AreEqual(0, a.EngineFont.fontNames.Length);
            Assert.IsFalse(UITypeface.AreLinked(a, b));
            Assert.IsTrue(UITypeface.AreLinked(a, a));
            a.Substitute = b;
            Assert.IsTrue(UITypeface.AreLinked(b, a));
        }

        [Test]
        public void ACroppedAtlasSpriteWidensTheGlyphAreaByItsCrop()
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.atlasMaterial = NewMaterial("AtlasMat", NewTexture(200, 200));
            UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
            e.EntryName = "Glyphs";
            e.OuterRect = new Rect(100f, 100f, 50f, 50f);
            e.CropLeft = e.CropRight = e.CropTop = e.CropBottom = 0.1f;
            atlas.sprites.Add(e);
            f.AtlasSpriteName = "Glyphs";
            f.SourceAtlas = atlas;
            Rect r = f.GlyphUVArea;
            Assert.AreEqual(0.475f, r.x, 1e-5f);
            Assert.AreEqual(0.225f, r.y, 1e-5f);
            Assert.AreEqual(0.3f, r.width, 1e-5f);
            Assert.AreEqual(0.3f, r.height, 1e-5f);
            Assert.AreSame(atlas.atlasMaterial, f.GlyphMaterial);

            // Removing the atlas keeps drawing from the same texture area.
            f.SourceAtlas = null;
            Assert.AreSame(atlas.atlasMaterial, f.GlyphMaterial);
            Assert.AreEqual(r.ToString(), f.GlyphUVArea.ToString());
        }

        [Test]
        public void EmptyTextsMeasureByKindAndAnInvalidTypefaceDrawsNothing()
        {
            UITypeface bitmap = NewTypeface("Bitmap", TenPixelTable());
            Assert.AreEqual(Vector2.zero, bitmap.MeasureText("", false, UITypeface.SymbolMode.Off));
            UITypeface engine = NewTypeface("Engine", null);
            engine.EngineFont = Keep(new Font("fixed"));
            engine.EngineFontSize = 16;
            engine.LineSpacing = 4;
            Assert.AreEqual(new Vector2(0f, 20f / 16f), engine.MeasureText("", false, UITypeface.SymbolMode.Off));

            UITypeface empty = NewTypeface("Empty", new BMFontData());
            Lists();
            Native.BeginLogCapture();
            empty.EmitText("abc", new Color32(255, 255, 255, 255), v, uv, c, false, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            StringAssert.Contains(UITypeface.InvalidTypefaceMessage, TakeLog());
            Assert.AreEqual(42, UITypeface.InvalidTypefaceMessage.Length);
            Assert.AreEqual(0, v.Count);
            Assert.AreEqual(Vector2.zero, empty.MeasureText("abc", false, UITypeface.SymbolMode.Off));
        }

        [Test]
        public void GlyphQuadsSitAtThePenWithTheirTextureRectangle()
        {
            BMFontData t = TenPixelTable();
            BMGlyph w = t.FindGlyph('W');
            w.DrawOffsetX = 1;
            w.DrawOffsetY = 2;
            w.PixelWidth = 8;
            w.PixelHeight = 6;
            w.StoreKerning('A', -3);
            UITypeface f = NewTypeface("Font", t);
            Lists();
            f.EmitText("AW\nA", new Color32(10, 20, 30, 255), v, uv, c, false, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(12, v.Count);
            // 'A' is glyph 33: column 3, row 3 of the texture; quads go right-top, right-bottom,
            // left-bottom, left-top.
            Assert.AreEqual(new Vector3(1f, 0f, 0f), v[0]);
            Assert.AreEqual(new Vector3(1f, -1f, 0f), v[1]);
            Assert.AreEqual(new Vector3(0f, -1f, 0f), v[2]);
            Assert.AreEqual(new Vector3(0f, 0f, 0f), v[3]);
            AssertNear(new Vector2(0.4f, 0.7f), uv[0]);
            AssertNear(new Vector2(0.4f, 0.6f), uv[1]);
            AssertNear(new Vector2(0.3f, 0.6f), uv[2]);
            AssertNear(new Vector2(0.3f, 0.7f), uv[3]);
            // 'W' kerned by -3 after A, offset (1, 2), 8 x 6.
            AssertNear(new Vector2(0.8f, -0.2f), v[7]);
            AssertNear(new Vector2(1.6f, -0.8f), v[5]);
            // The second line starts 1.0 lower at x = 0.
            AssertNear(new Vector2(0f, -1f), v[11]);
            Assert.AreEqual(new Color32(10, 20, 30, 255), c[5]);
            Assert.AreEqual(new Vector2(1.7f, 2f).ToString(), f.MeasureText("AW\nA", false, UITypeface.SymbolMode.Off).ToString());
        }

        static void AssertNear(Vector2 expected, Vector3 actual)
        {
            Assert.AreEqual(expected.x, actual.x, 1e-5f, "x of " + actual);
            Assert.AreEqual(expected.y, actual.y, 1e-5f, "y of " + actual);
        }

        [Test]
        public void ColourCodesTintTheGlyphsBetweenThemOnlyWithMarkup()
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            Color32 grey = new Color32(100, 100, 100, 255);
            Lists();
            f.EmitText("[ff0000]A[-]B", grey, v, uv, c, true, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(8, v.Count, "no quads for the codes");
            Assert.AreEqual(new Color32(255, 0, 0, 255), c[0]);
            Assert.AreEqual(grey, c[4]);
            Assert.AreEqual(1f, v[7].x - v[3].x, 1e-5f, "B follows A directly");
            Lists();
            f.EmitText("[-][-]A", grey, v, uv, c, true, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(grey, c[0], "a pop never removes the base colour");
            Lists();
            f.EmitText("[ff0000]A[-]B", grey, v, uv, c, false, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(13 * 4, v.Count);
        }

        [Test]
        public void APackedChannelGlyphMixesItsChannelIntoTheColour()
        {
            BMFontData t = TenPixelTable();
            t.FindGlyph('A').ChannelMask = 4;
            t.FindGlyph('B').ChannelMask = 8;
            UITypeface f = NewTypeface("Font", t);
            Lists();
            f.EmitText("AB", new Color32(255, 255, 255, 255), v, uv, c, false, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            // (1, 0.49, 0.49, 0.49) and (0.49, 0.49, 0.49, 1) in bytes.
            Assert.AreEqual(new Color32(255, 124, 124, 124), c[0]);
            Assert.AreEqual(new Color32(124, 124, 124, 255), c[4]);
        }

        [Test]
        public void ACentredLineMovesByHalfTheSpareWidthRoundedPlusHalfAPixelForOddWidths()
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            UIFastList<Vector3> p = new UIFastList<Vector3>();
            p.Append(Vector3.zero);
            f.ShiftLine(p, 0, UITypeface.LineAlignment.Centered, 50, 101);
            Assert.AreEqual((26f + 0.5f) / 10f, p[0].x, 1e-6f);
            f.ShiftLine(p, 0, UITypeface.LineAlignment.FlushRight, 50, 40);
            Assert.AreEqual(2.65f, p[0].x, 1e-6f, "never shifted left");

            // A line feed shifts the line before it; each line by its own width.
            Lists();
            f.EmitText("aaaa\nbb\n", new Color32(255, 255, 255, 255), v, uv, c, false, UITypeface.SymbolMode.Off,
                       UITypeface.LineAlignment.FlushRight, 60, false);
            Assert.AreEqual(2f, v[3].x, 1e-5f);
            Assert.AreEqual(4f, v[19].x, 1e-5f);
        }

        [TestCase("aaaa bbbb", 2, "aaaa\nbbbb")]
        [TestCase("aaaa bbbb", 1, "aaaa b")]
        [TestCase("aaaaaaaa", 0, "aaaaaa\naa")]
        [TestCase("ab\ncd", 1, "ab")]
        [TestCase("ab\ncd", 0, "ab\ncd")]
        [TestCase("a [ff0000]bbbb[-]", 0, "a [ff0000]bbbb[-]")]
        public void BreakingAtSixtyPixels(string text, int budget, string expected)
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            Assert.AreEqual(expected, f.BreakLines(text, 6f, budget, true));
        }

        // A number's sign stays with its digits where a line breaks: the break comes at the
        // space before the sign, never after it.
        [TestCase("cooldown -2s", 10f, "cooldown\n-2s")]
        [TestCase("Abklingzeit -1s", 12f, "Abklingzeit\n-1s")]
        [TestCase("cooldown -2s, burns", 10f, "cooldown\n-2s, burns")]
        public void ASignedNumberWrapsWithItsSign(string text, float width, string expected)
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            Assert.AreEqual(expected, f.BreakLines(text, width, 0, true));
        }

        // A glyph one texel thin, such as a minus, is drawn with half a texel of its clear margin
        // on each thin side, so that a face drawn below its size still covers a row of pixel
        // centres with it; its advance and the glyphs after it stay where they were.
        [Test]
        public void AThinGlyphTakesHalfATexelOfMarginOnItsThinSides()
        {
            BMFontData t = TenPixelTable();
            BMGlyph minus = t.FindGlyph('-');
            minus.DrawOffsetX = 1;
            minus.DrawOffsetY = 5;
            minus.PixelWidth = 8;
            minus.PixelHeight = 1;
            BMGlyph bar = t.FindGlyph('|');
            bar.PixelWidth = 1;
            UITypeface f = NewTypeface("Font", t);
            Lists();
            f.EmitText("-|A", new Color32(255, 255, 255, 255), v, uv, c, false, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(12, v.Count);
            // The minus: 8 wide as it is, 2 texels tall about its row (quads go right-top,
            // right-bottom, left-bottom, left-top).
            AssertNear(new Vector2(0.9f, -0.45f), v[0]);
            AssertNear(new Vector2(0.1f, -0.65f), v[2]);
            float texel = 1f / t.TextureHeight;
            Assert.AreEqual(1f - (minus.TexY - 0.5f) * texel, uv[0].y, 1e-6f);
            Assert.AreEqual(1f - (minus.TexY + 1.5f) * texel, uv[2].y, 1e-6f);
            Assert.AreEqual((float)minus.TexX / t.TextureWidth, uv[2].x, 1e-6f);
            // The bar: 2 texels wide about its column, as tall as it is.
            AssertNear(new Vector2(1.15f, 0f), v[4]);
            AssertNear(new Vector2(0.95f, -1f), v[6]);
            Assert.AreEqual((bar.TexX - 0.5f) / t.TextureWidth, uv[6].x, 1e-6f);
            // 'A' follows at the advances, its quad as it was.
            Assert.AreEqual(new Vector3(2f, 0f, 0f), v[11]);
            Assert.AreEqual(new Vector3(3f, -1f, 0f), v[9]);
        }

        [Test]
        public void TheTailThatFitsCountsFromTheEnd()
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            Assert.AreEqual("defgh", f.TailThatFits("abcdefgh", 5f, false, UITypeface.SymbolMode.Off));
            Assert.AreEqual("abc", f.TailThatFits("abc", 5f, false, UITypeface.SymbolMode.Off));
            Assert.AreEqual("abc", f.TailThatFits("abc", 0.01f, false, UITypeface.SymbolMode.Off), "a width under a pixel changes nothing");
            Assert.AreEqual("efgh", f.TailThatFits("abcdefgh", 4.5f, false, UITypeface.SymbolMode.Off));
        }

        [Test]
        public void TheFirstDefinedInlineSpriteWinsOverALongerOne()
        {
            UITypeface f = NewTypeface("Font", TenPixelTable());
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.atlasMaterial = NewMaterial("AtlasMat", NewTexture(200, 200));
            foreach (string n in new string[] { "Glyphs", "Short", "Long" })
            {
                UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
                e.EntryName = n;
                e.OuterRect = n == "Glyphs" ? new Rect(0f, 0f, 100f, 100f) : new Rect(100f, 0f, 20f, 10f);
                atlas.sprites.Add(e);
            }
            f.AtlasSpriteName = "Glyphs";
            f.SourceAtlas = atlas;
            f.DefineSymbol(":)", "Short");
            f.DefineSymbol(":)x", "Long");
            Lists();
            f.EmitText("a:)x", new Color32(255, 0, 0, 128), v, uv, c, true, UITypeface.SymbolMode.White, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(12, v.Count, "a, the short sprite, then x");
            Assert.AreEqual(new Color32(255, 255, 255, 128), c[4], "white keeps the alpha");
            AssertNear(new Vector2(3f, -1f), v[5]);
            Assert.AreEqual(3f, v[11].x, 1e-5f, "x follows at the sprite's advance");
            Assert.AreEqual(new Vector2(4f, 1f).ToString(), f.MeasureText("a:)x", true, UITypeface.SymbolMode.White).ToString());
            Lists();
            f.EmitText("a:)x", new Color32(255, 0, 0, 128), v, uv, c, true, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(16, v.Count, "symbols off: four glyphs");
        }

        [Test]
        public void AnEngineFontTypefaceWindsItsQuadsTheOtherWay()
        {
            Font font = Keep(new Font("fixed"));
            CharacterInfo a = new CharacterInfo();
            a.index = 'a';
            a.uv = new Rect(0.5f, 0.25f, 0.25f, 0.5f);
            a.vert = new Rect(1f, -2f, 6f, -8f);
            a.width = 7.6f;
            font.characterInfo = new CharacterInfo[] { a };
            UITypeface f = NewTypeface("Engine", null);
            f.EngineFont = font;
            f.EngineFontSize = 10;
            Lists();
            f.EmitText("aa", new Color32(255, 255, 255, 255), v, uv, c, false, UITypeface.SymbolMode.Off, UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(8, v.Count);
            float b = f.EngineBaseline;
            // right-top, left-top, left-bottom, right-bottom; top = -(0 - (-10) + baseline) / 10.
            AssertNear(new Vector2(0.7f, -(10f + b) / 10f), v[0]);
            AssertNear(new Vector2(0.1f, -(10f + b) / 10f), v[1]);
            AssertNear(new Vector2(0.1f, -(10f + b) / 10f + 0.8f), v[2]);
            AssertNear(new Vector2(0.75f, 0.25f), uv[0]);
            AssertNear(new Vector2(0.5f, 0.25f), uv[1]);
            AssertNear(new Vector2(0.5f, 0.75f), uv[2]);
            Assert.AreEqual(0.8f, v[5].x, 1e-5f, "advance truncated to 7");
        }
    }
}

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetTextLabelTests : TypefaceFixture
    {
        UITextLabel NewLabel(UITypeface font, string text)
        {
            UIWidgetPanel panel = NewPanel();
            GameObject go = Make("Label", panel.gameObject);
            UITextLabel label = go.AddComponent<UITextLabel>();
            label.Font = font;
            label.Text = text;
            return label;
        }

        [Test]
        public void ANewLabelStartsWithTheStoredDefaults()
        {
            UITextLabel label = NewLabel(null, null);
            Assert.IsTrue(label.settingsConverted);
            Assert.IsTrue(label.ParseColorCodes);
            Assert.AreEqual(1, label.SymbolMode);
            Assert.AreEqual(Color.black, label.EffectColour);
            Assert.AreEqual(Vector2.one, label.EffectOffset);
            Assert.AreEqual(UITextEffect.Plain, label.Effect);
            Assert.AreEqual("", label.Text);
            Assert.AreEqual(Vector2.one, label.UnitSize, "no font: (1, 1)");
            Assert.IsNull(label.Material);
        }

        [Test]
        public void SettersMarkChangesAndMaskingExcludesColourCodesAndManyLines()
        {
            UITextLabel label = NewLabel(NewTypeface("Font", TenPixelTable()), "abcd");
            Assert.AreSame(label.Font.GlyphMaterial, label.Material, "the font gives the material");
            Assert.AreEqual("abcd", label.LaidOutText);
            Assert.IsFalse(label.HasChanged);
            label.Text = "abcd";
            Assert.IsFalse(label.HasChanged, "the same text changes nothing");
            label.MaxLines = -3;
            Assert.AreEqual(0, label.MaxLines);
            Assert.IsTrue(label.IsMultiLine);

            label.Masked = true;
            Assert.AreEqual(1, label.MaxLines);
            Assert.IsFalse(label.IsMultiLine);
            Assert.IsFalse(label.ParseColorCodes);
            label.RevealLastChar = true;
            Assert.AreEqual("***d", label.LaidOutText);
            label.ParseColorCodes = true;
            Assert.IsFalse(label.Masked);
            label.ParseColorCodes = false;
            label.Masked = true;
            label.IsMultiLine = true;
            Assert.IsFalse(label.Masked);
            Assert.AreEqual(0, label.MaxLines);

            label.Text = "";
            label.LaidOutText.ToString();
            Assert.IsFalse(label.HasChanged);
            label.Text = "";
            Assert.IsTrue(label.HasChanged, "an empty text always marks");
            Assert.AreEqual(Vector2.one, label.UnitSize, "an empty text measures (1, 1)");

            label.EffectColour = Color.red;
            Assert.IsFalse(label.HasChanged, "no effect: the colour needs no layout");
            label.Effect = UITextEffect.Shadowed;
            label.LaidOutText.ToString();
            label.EffectColour = Color.blue;
            Assert.IsTrue(label.HasChanged);
        }

        [Test]
        public void TheLayoutLimitWidensThePrintedSizeAndWrapsAtTheScale()
        {
            UITextLabel label = NewLabel(NewTypeface("Font", TenPixelTable()), "aaaa bbbb");
            label.transform.localScale = new Vector3(10f, 10f, 1f);
            label.LayoutLimit = 200;
            Assert.AreEqual("aaaa bbbb", label.LaidOutText);
            Assert.AreEqual(20f, label.UnitSize.x, 1e-5f, "at least the limit over the scale");
            label.transform.localScale = new Vector3(20f, 20f, 1f);
            label.LayoutLimit = 120;
            Assert.AreEqual("aaaa\nbbbb", label.LaidOutText, "six font units at scale 20");
            Assert.AreEqual(new Vector2(6f, 2f).ToString(), label.UnitSize.ToString());
        }

        [Test]
        public void FittingByScaleStepsDownByOneAndStopsAtOne()
        {
            BMFontData t = TenPixelTable();
            t.FontSize = 20;
            UITextLabel label = NewLabel(NewTypeface("Font", t), "a");
            label.MaxLines = 1;
            label.FitByScale = true;
            label.Text = "a\nb";
            Assert.AreEqual(new Vector3(10f, 10f, 1f), label.transform.localScale, "20 px high, 2 lines: 20 steps down to 10");
            Assert.AreEqual(2f, label.UnitSize.y, 1e-5f);

            label.Text = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\nu\nv\nw\nx\ny\nz";
            label.transform.localScale = new Vector3(1.5f, 1.5f, 1f);
            label.LayOutText();
            Assert.AreEqual(new Vector3(1f, 1f, 1f), label.transform.localScale, "a scale of 1.5 stops at 1, not 0");
        }

        [Test]
        public void EffectCopiesGoFirstAndAnOutlineMakesFiveCopies()
        {
            UITextLabel label = NewLabel(NewTypeface("Font", TenPixelTable()), "abc");
            label.Pivot = UIWidgetPivot.TopLeft;
            label.Effect = UITextEffect.Outlined;
            label.EffectColour = new Color(0f, 0f, 1f, 1f);
            label.EffectOffset = new Vector2(2f, 1f);
            Lists();
            label.FillGeometry(v, uv, c);
            Assert.AreEqual(20 * 3, v.Count);
            Assert.AreEqual(new Color32(0, 0, 255, 255), c[0]);
            Assert.AreEqual(new Color32(255, 255, 255, 255), c[59], "the clear glyphs come last");
            // 'a' right-top at (1, 0): first copy by (0.2, -0.1), the clear one unmoved.
            Assert.AreEqual(1.2f, v[0].x, 1e-5f);
            Assert.AreEqual(-0.1f, v[0].y, 1e-5f);
            Assert.AreEqual(1f, v[48].x, 1e-5f);
            Assert.AreEqual(0f, v[48].y, 1e-5f);

            label.Effect = UITextEffect.Shadowed;
            Lists();
            label.FillGeometry(v, uv, c);
            Assert.AreEqual(8 * 3, v.Count);
        }
    }
}

namespace VireoEngineTests
{
    // The typeface over the glyph table the data builder renders from the built-in font with
    // FreeType: quads at FreeType's offsets and advances, kerned by its pairs, and texture
    // coordinates from the packed rectangles.
    [TestFixture]
    public class WidgetAuthoredFontTests : TypefaceFixture
    {
        static BMFontData Authored(int size)
        {
            int[] v = Native.AuthoredGlyphs(size);
            Assert.Greater(v.Length, 4, "the font renders");
            BMFontData t = new BMFontData();
            t.FontSize = v[0];
            t.TextureWidth = v[1];
            t.TextureHeight = v[2];
            int at = 4;
            for (int i = 0; i < v[3]; ++i)
            {
                BMGlyph g = t.FindGlyph(v[at], true);
                g.TexX = v[at + 1];
                g.TexY = v[at + 2];
                g.PixelWidth = v[at + 3];
                g.PixelHeight = v[at + 4];
                g.DrawOffsetX = v[at + 5];
                g.DrawOffsetY = v[at + 6];
                g.PenAdvance = v[at + 7];
                int pairs = v[at + 8];
                at += 9;
                for (int k = 0; k < pairs; ++k, at += 2)
                    g.StoreKerning(v[at], v[at + 1]);
            }
            return t;
        }

        [Test]
        public void KernedGlyphsSitAtTheFontsOffsetsWithTheirPackedTextureRectangles()
        {
            BMFontData table = Authored(32);
            Assert.AreEqual(98, table.NumGlyphs, "printable ASCII and three Latin-1 letters");
            Assert.IsNotNull(table.FindGlyph(0xE9));
            BMGlyph a = table.FindGlyph('A'), v = table.FindGlyph('V');
            int kern = v.KerningAfter('A');
            Assert.Less(kern, 0, "the font kerns A and V together");
            UITypeface f = NewTypeface("Kit", table);
            Lists();
            f.EmitText("AV", new Color32(255, 255, 255, 255), TypefaceFixture.v, uv, c, false, UITypeface.SymbolMode.Off,
                       UITypeface.LineAlignment.FlushLeft, 0, false);
            Assert.AreEqual(8, TypefaceFixture.v.Count);
            float s = 1f / 32f;
            // A's top-left corner at its offsets from the pen; V's after A's advance and the pair.
            Assert.AreEqual(s * a.DrawOffsetX, TypefaceFixture.v[3].x, 1e-5f);
            Assert.AreEqual(-s * a.DrawOffsetY, TypefaceFixture.v[3].y, 1e-5f);
            Assert.AreEqual(s * (a.PenAdvance + kern + v.DrawOffsetX), TypefaceFixture.v[7].x, 1e-5f);
            Assert.AreEqual(s * (a.PenAdvance + kern + v.DrawOffsetX + v.PixelWidth), TypefaceFixture.v[4].x, 1e-5f);
            Assert.AreEqual(-s * (v.DrawOffsetY + v.PixelHeight), TypefaceFixture.v[5].y, 1e-5f);
            // Texture coordinates of A: its rectangle, y up from the texture's bottom.
            Assert.AreEqual((float)a.TexX / table.TextureWidth, uv[3].x, 1e-6f);
            Assert.AreEqual(1f - (float)a.TexY / table.TextureHeight, uv[3].y, 1e-6f);
            Assert.AreEqual((float)(a.TexX + a.PixelWidth) / table.TextureWidth, uv[1].x, 1e-6f);
            Assert.AreEqual(1f - (float)(a.TexY + a.PixelHeight) / table.TextureHeight, uv[1].y, 1e-6f);
            Assert.AreEqual(s * (a.PenAdvance + v.PenAdvance + kern), f.MeasureText("AV", false, UITypeface.SymbolMode.Off).x, 1e-5f);
            Assert.AreEqual(1f, f.MeasureText("AV", false, UITypeface.SymbolMode.Off).y, 1e-6f);
        }

        [Test]
        public void TheAuthoredFontBreaksAndFitsByItsAdvances()
        {
            UITypeface f = NewTypeface("Kit", Authored(32));
            float hello = f.MeasureText("Hello", false, UITypeface.SymbolMode.Off).x;
            float world = f.MeasureText("Hello world", false, UITypeface.SymbolMode.Off).x;
            Assert.AreEqual("Hello\nworld", f.BreakLines("Hello world", (hello + world) * 0.5f, 0));
            Assert.AreEqual("Hello world", f.BreakLines("Hello world", world + 0.1f, 0));
            Assert.AreEqual(" world", f.TailThatFits("Hello world", world - hello, false, UITypeface.SymbolMode.Off), "the tail takes exactly the width the measure gives it");
        }
    }
}
