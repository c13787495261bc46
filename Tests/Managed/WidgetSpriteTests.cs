using System;
using System.Collections.Generic;
using System.Globalization;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetSpriteTests : WidgetFixture
    {
        static UISpriteAtlas.SpriteEntry Entry(string name, Rect outer, Rect inner)
        {
            UISpriteAtlas.SpriteEntry e = new UISpriteAtlas.SpriteEntry();
            e.EntryName = name;
            e.OuterRect = outer;
            e.InnerRect = inner;
            return e;
        }

        UISpriteAtlas NewAtlas(int size)
        {
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.AtlasMaterial = NewMaterial("AtlasMaterial", NewTexture(size, size));
            atlas.Sprites.Add(Entry("Frame", new Rect(0f, 0f, 64f, 64f), new Rect(16f, 16f, 32f, 32f)));
            atlas.Sprites.Add(Entry("Wide", new Rect(64f, 0f, 64f, 32f), new Rect(64f, 0f, 64f, 32f)));
            atlas.Sprites.Add(Entry("Tile", new Rect(128f, 0f, 32f, 32f), new Rect(128f, 0f, 32f, 32f)));
            atlas.Sprites.Add(Entry("Odd", new Rect(0f, 64f, 63f, 32f), new Rect(0f, 64f, 63f, 32f)));
            return atlas;
        }

        T NewSprite<T>(UIWidgetPanel panel, UISpriteAtlas atlas, string sprite, Vector3 scale) where T : UISpriteWidget
        {
            GameObject go = Make("Sprite", panel.gameObject);
            go.transform.localScale = scale;
            T w = go.AddComponent<T>();
            w.SourceAtlas = atlas;
            if (sprite != null)
                w.SpriteName = sprite;
            return w;
        }

        static UIWidgetMesh Fill(UIWidget w)
        {
            UIWidgetMesh mesh = new UIWidgetMesh();
            w.FillGeometry(mesh.vertices, mesh.uvs, mesh.colours);
            return mesh;
        }

        static void AreClose(Vector2 expected, Vector2 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, 1e-4f, what);
            Assert.AreEqual(expected.y, actual.y, 1e-4f, what);
        }

        [Test]
        public void ANewSpriteHasTheDocumentedDefaultsAndTheFixedKindsHold()
        {
            UISpriteWidget w = Make("S", null).AddComponent<UISpriteWidget>();
            Assert.AreEqual(UISpriteKind.Whole, w.Kind);
            Assert.IsTrue(w.DrawCentre);
            Assert.AreEqual(UIFillSweep.Full360, w.Sweep);
            Assert.AreEqual(1f, w.FillRatio);
            Assert.IsFalse(w.ReverseFill);
            w.FillRatio = 1.7f;
            Assert.AreEqual(1f, w.FillRatio);
            w.FillRatio = -2f;
            Assert.AreEqual(0f, w.FillRatio);

            UIPartialSprite partial = Make("P", null).AddComponent<UIPartialSprite>();
            partial.Kind = UISpriteKind.Whole;
            Assert.AreEqual(UISpriteKind.Partial, partial.Kind);
            UIRepeatedSprite repeated = Make("R", null).AddComponent<UIRepeatedSprite>();
            repeated.Kind = UISpriteKind.Whole;
            Assert.AreEqual(UISpriteKind.Repeated, repeated.Kind);
            Assert.AreEqual(UISpriteKind.NineSlice, Make("N", null).AddComponent<UINineSliceSprite>().Kind);
        }

        [Test]
        public void NamesResolveInTheAtlasAndAnEmptyNameTakesTheFirstSprite()
        {
            UIWidgetPanel panel = NewPanel();
            UISpriteAtlas atlas = NewAtlas(256);
            UISpriteWidget first = NewSprite<UISpriteWidget>(panel, atlas, null, Vector3.one);
            Assert.AreEqual("Frame", first.SpriteName, "adopted from the atlas");
            Assert.AreSame(atlas.AtlasMaterial, first.Material);
            first.SpriteName = "Missing";
            Assert.AreEqual("Missing", first.SpriteName);
            Assert.IsFalse(first.HasSprite, "no fallback for an unknown name");
            first.SpriteName = "Wide";
            Assert.IsTrue(first.HasSprite);
            Assert.AreEqual(new Rect(0.25f, 0.875f, 0.25f, 0.125f), first.OuterTexRect);
        }

        [Test]
        public void NineSliceKeepsItsBordersAtTheirPixelSize()
        {
            UIWidgetPanel panel = NewPanel();
            UISpriteAtlas atlas = NewAtlas(256);
            UISpriteWidget w = NewSprite<UISpriteWidget>(panel, atlas, "Frame", new Vector3(128f, 64f, 1f));
            w.Kind = UISpriteKind.NineSlice;
            w.Pivot = UIWidgetPivot.TopLeft;
            Assert.AreEqual(new Rect(0f, 0.75f, 0.25f, 0.25f), w.OuterTexRect);
            Assert.AreEqual(new Rect(0.0625f, 0.8125f, 0.125f, 0.125f), w.InnerTexRect);
            Assert.AreEqual(new Vector4(16f, 16f, 16f, 16f), w.Border);
            UIWidgetMesh mesh = Fill(w);
            Assert.AreEqual(36, mesh.vertices.Count);
            float[] xs = { 0f, 0.125f, 0.875f, 1f }, ys = { 0f, -0.25f, -0.75f, -1f };
            // Quad (column 1, row 1), the centre: vertices 16..19.
            Assert.AreEqual(new Vector3(xs[2], ys[1], 0f), mesh.vertices[16]);
            Assert.AreEqual(new Vector3(xs[1], ys[2], 0f), mesh.vertices[18]);
            AreClose(new Vector2(0.1875f, 0.9375f), mesh.uvs[16], "inner top-right");
            AreClose(new Vector2(0.0625f, 0.8125f), mesh.uvs[18], "inner bottom-left");
            AreClose(new Vector2(0f, 1f), mesh.uvs[3], "outer top-left");
            w.DrawCentre = false;
            Assert.AreEqual(32, Fill(w).vertices.Count);

            w.CachedTransform.localScale = new Vector3(16f, 16f, 1f);
            w.DrawCentre = true;
            mesh = Fill(w);
            Assert.AreEqual(new Vector3(2f, -2f, 0f), mesh.vertices[33], "pivot 0: the grid grows right and down");
            w.Pivot = UIWidgetPivot.BottomRight;
            mesh = Fill(w);
            Assert.AreEqual(new Vector3(-1f, 1f, 0f), mesh.vertices[3], "pivot 8: left and up");
            Assert.AreEqual(new Vector3(1f, -1f, 0f), mesh.vertices[33]);

            foreach (Vector3 bad in new Vector3[] { new Vector3(0f, 16f, 1f), new Vector3(-16f, 16f, 1f), new Vector3(16f, float.NaN, 1f) })
            {
                w.CachedTransform.localScale = bad;
                Assert.AreEqual(0, Fill(w).vertices.Count, "a scale of " + bad + " draws nothing");
            }

            w.SpriteName = "Wide";
            w.CachedTransform.localScale = new Vector3(16f, 16f, 1f);
            Assert.AreEqual(4, Fill(w).vertices.Count, "no border: drawn whole");
        }

        [Test]
        public void SnapToPixelsGivesWholeUnits()
        {
            UIWidgetPanel panel = NewPanel();
            UISpriteAtlas atlas = NewAtlas(256);
            UISpriteWidget slice = NewSprite<UISpriteWidget>(panel, atlas, "Frame", new Vector3(101.3f, 50.6f, 7f));
            slice.Kind = UISpriteKind.NineSlice;
            slice.CachedTransform.localPosition = new Vector3(10.5f, 3.5f, 0.5f);
            slice.SnapToPixels();
            Assert.AreEqual(new Vector3(10f, 4f, 0f), slice.CachedTransform.localPosition);
            Assert.AreEqual(new Vector3(102f, 50f, 1f), slice.CachedTransform.localScale);

            UISpriteWidget whole = NewSprite<UISpriteWidget>(panel, atlas, "Wide", new Vector3(-10f, 5f, 3f));
            whole.Pivot = UIWidgetPivot.TopLeft;
            whole.CachedTransform.localPosition = new Vector3(10.3f, 0f, 0f);
            whole.SnapToPixels();
            Assert.AreEqual(new Vector3(-64f, 32f, 1f), whole.CachedTransform.localScale);
            Assert.AreEqual(10f, whole.CachedTransform.localPosition.x);
            whole.CachedTransform.localPosition = new Vector3(-10.3f, 0f, 0f);
            whole.SnapToPixels();
            Assert.AreEqual(-11f, whole.CachedTransform.localPosition.x);

            UISpriteWidget odd = NewSprite<UISpriteWidget>(panel, atlas, "Odd", Vector3.one);
            odd.CachedTransform.localPosition = new Vector3(10.3f, 0f, 0f);
            odd.SnapToPixels();
            Assert.AreEqual(10.5f, odd.CachedTransform.localPosition.x, "63 wide with a centre pivot");

        }

        [Test]
        public void TheBaseSnapKeepsOddSizesOnHalfUnitsAndThePivotSetterKeepsTheRectangle()
        {
            UIWidget w = Make("W", null).AddComponent<UIWidget>();
            Transform t = w.CachedTransform;
            t.localScale = new Vector3(101.4f, 99.6f, 1f);
            t.localPosition = new Vector3(10.3f, 20.7f, 0.4f);
            w.SnapToPixels();
            Assert.AreEqual(new Vector3(101f, 100f, 1f), t.localScale);
            Assert.AreEqual(new Vector3(10.5f, 21f, 0f), t.localPosition);
            t.localScale = new Vector3(101f, 101f, 1f);
            t.localPosition = new Vector3(10.3f, 20.7f, 0.4f);
            w.SnapToPixels();
            Assert.AreEqual(20.5f, t.localPosition.y);

            t.localScale = new Vector3(100f, 50f, 1f);
            t.localPosition = Vector3.zero;
            w.Pivot = UIWidgetPivot.TopLeft;
            Assert.AreEqual(new Vector3(-50f, 25f, 0f), t.localPosition);
        }

        [Test]
        public void RepeatedTilesCoverTheWidgetAndCutTheLastRowAndColumn()
        {
            UIWidgetPanel panel = NewPanel();
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.AtlasMaterial = NewMaterial("Tiles", NewTexture(128, 128));
            atlas.Sprites.Add(Entry("Tile", new Rect(0f, 0f, 32f, 32f), new Rect(0f, 0f, 32f, 32f)));
            UIRepeatedSprite w = NewSprite<UIRepeatedSprite>(panel, atlas, "Tile", new Vector3(80f, 48f, 1f));
            UIWidgetMesh mesh = Fill(w);
            Assert.AreEqual(24, mesh.vertices.Count, "three columns, two rows");
            Assert.AreEqual(1f, mesh.vertices[8].x, "the last column ends at the edge");
            Assert.AreEqual(0.125f, mesh.uvs[8].x, 1e-5f, "halfway across the tile");
            Assert.AreEqual(-1f, mesh.vertices[13].y, 1e-5f);
            Assert.AreEqual(1f - 0.125f, mesh.uvs[13].y, 1e-5f, "the upper half of the tile");
        }

        static string Corners(UIWidgetMesh mesh)
        {
            List<string> parts = new List<string>();
            for (int i = 0; i < mesh.vertices.Count; ++i)
            {
                Vector3 v = mesh.vertices[i];
                parts.Add(string.Format(CultureInfo.InvariantCulture, "({0:0.####}, {1:0.####})", v.x + 0f, v.y + 0f));
            }
            return string.Join(" ", parts.ToArray());
        }

        [Test]
        public void FillSweepsCutTheQuad()
        {
            UIWidgetPanel panel = NewPanel();
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.AtlasMaterial = NewMaterial("Whole", NewTexture(8, 8));
            atlas.RectUnits = UISpriteAtlas.CoordinateSpace.TextureUnits;
            atlas.Sprites.Add(Entry("All", new Rect(0f, 0f, 1f, 1f), new Rect(0f, 0f, 1f, 1f)));
            UIPartialSprite w = NewSprite<UIPartialSprite>(panel, atlas, "All", Vector3.one);
            var cases = new[] {
                new { sweep = UIFillSweep.AlongX, ratio = 0.25f, reverse = false, corners = "(0.25, 0) (0.25, -1) (0, -1) (0, 0)" },
                new { sweep = UIFillSweep.AlongX, ratio = 0.25f, reverse = true, corners = "(1, 0) (1, -1) (0.75, -1) (0.75, 0)" },
                new { sweep = UIFillSweep.AlongY, ratio = 0.25f, reverse = false, corners = "(1, -0.75) (1, -1) (0, -1) (0, -0.75)" },
                new { sweep = UIFillSweep.AlongY, ratio = 0.25f, reverse = true, corners = "(1, 0) (1, -0.25) (0, -0.25) (0, 0)" },
                new { sweep = UIFillSweep.Corner90, ratio = 1f, reverse = false, corners = "(1, 0) (1, -1) (0, -1) (0, 0)" },
                new { sweep = UIFillSweep.Corner90, ratio = 1f, reverse = true, corners = "(1, 0) (1, -1) (0, -1) (0, 0)" },
                new { sweep = UIFillSweep.Corner90, ratio = 0.0005f, reverse = false, corners = "" },
                new { sweep = UIFillSweep.Corner90, ratio = 0.0005f, reverse = true, corners = "" },
                new { sweep = UIFillSweep.Corner90, ratio = 0.25f, reverse = false, corners = "(1, -0.5858) (1, -1) (0, -1) (1, -0.5858)" },
                new { sweep = UIFillSweep.Corner90, ratio = 0.75f, reverse = false, corners = "(1, 0) (1, -1) (0, -1) (0.4142, 0)" },
                new { sweep = UIFillSweep.Corner90, ratio = 0.25f, reverse = true, corners = "(0.4142, 0) (0.4142, 0) (0, -1) (0, 0)" },
                new { sweep = UIFillSweep.Corner90, ratio = 0.75f, reverse = true, corners = "(1, 0) (1, -0.5858) (0, -1) (0, 0)" },
                new { sweep = UIFillSweep.Half180, ratio = 0.25f, reverse = false, corners = "(0, -1) (0, -0.5) (1, -1) (1, -1)" },
                new { sweep = UIFillSweep.Half180, ratio = 0.75f, reverse = false, corners = "(0, -1) (0, -0.5) (1, -0.5) (1, -1) (1, 0) (1, -0.5) (0, -0.5) (1, 0)" },
                new { sweep = UIFillSweep.Half180, ratio = 1f, reverse = false, corners = "(0, -1) (0, -0.5) (1, -0.5) (1, -1) (1, 0) (1, -0.5) (0, -0.5) (0, 0)" },
                new { sweep = UIFillSweep.Half180, ratio = 0.25f, reverse = true, corners = "(1, 0) (1, 0) (0, -0.5) (0, 0)" },
                new { sweep = UIFillSweep.Half180, ratio = 0.75f, reverse = true, corners = "(1, 0) (1, -0.5) (0, -0.5) (0, 0) (1, -1) (0, -0.5) (1, -0.5) (1, -1)" },
                new { sweep = UIFillSweep.Full360, ratio = 0f, reverse = false, corners = "" },
            };
            foreach (var row in cases)
            {
                w.Sweep = row.sweep;
                w.FillRatio = row.ratio;
                w.ReverseFill = row.reverse;
                UIWidgetMesh mesh = Fill(w);
                string what = row.sweep + " " + row.ratio + (row.reverse ? " reversed" : "");
                Assert.AreEqual(row.corners, Corners(mesh), what);
                for (int i = 0; i < mesh.vertices.Count; ++i)
                    AreClose(new Vector2(mesh.vertices[i].x, 1f + mesh.vertices[i].y), mesh.uvs[i], what + " uv " + i);
            }
            w.Sweep = UIFillSweep.Full360;
            w.FillRatio = 1f;
            UIWidgetMesh full = Fill(w);
            Assert.AreEqual(16, full.vertices.Count, "four whole quarters");

            Vector2[] square = { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) };
            UISpriteWidget.ShiftCorners(square, 1);
            CollectionAssert.AreEqual(new Vector2[] { new Vector2(0f, 1f), new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(1f, 1f) }, square);
            UISpriteWidget.ShiftCorners(square, -1);
            UISpriteWidget.ShiftCorners(square, 0);
            Assert.AreEqual(new Vector2(0f, 1f), square[0], "no steps, no change");
        }

        [Test]
        public void AFillRatioSetInUpdateShowsInThatFramesBatch()
        {
            UIWidgetPanel panel = NewPanel();
            UISpriteAtlas atlas = NewAtlas(256);
            UIPartialSprite w = NewSprite<UIPartialSprite>(panel, atlas, "Wide", new Vector3(64f, 32f, 1f));
            w.Sweep = UIFillSweep.AlongX;
            Frames(2);
            w.FillRatio = 0.5f;
            Frames(1);
            Vector3[] v = panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.vertices;
            Assert.AreEqual(0f, v[0].x, 1e-4f, "the bar's right edge at the middle");
        }

        [Test]
        public void AtlasSettingsAndSubstitutes()
        {
            UISpriteAtlas a = NewAtlas(256);
            a.PixelScale = 0.1f;
            Assert.AreEqual(0.25f, a.PixelScale);
            a.Substitute = a;
            Assert.IsNull(a.Substitute, "an atlas cannot stand in for itself");

            UISpriteAtlas b = NewAtlas(128), c = NewAtlas(64);
            a.Substitute = b;
            Assert.AreEqual(128, a.AtlasTexture.width, "the substitute answers");
            b.Substitute = a;
            Assert.IsNull(a.Substitute, "a substitute pointing back loses its link");
            Assert.AreSame(a, b.Substitute);
            a.Substitute = c;
            Native.BeginLogCapture();
            c.Substitute = b;
            StringAssert.Contains(UISpriteAtlas.SubstituteLoopMessage, TakeLog());
            Assert.IsNull(c.Substitute, "a loop of three is refused");
            Assert.AreEqual(64, b.AtlasTexture.width, "b -> a -> c answers");
            Assert.IsTrue(UISpriteAtlas.AreLinked(c, b));

            UISpriteAtlas units = NewAtlas(256);
            units.AtlasMaterial.mainTexture = NewTexture(256, 128);
            units.Sprites[0].OuterRect = new Rect(0f, 0f, 64f, 32f);
            units.RectUnits = UISpriteAtlas.CoordinateSpace.TextureUnits;
            Assert.AreEqual(new Rect(0f, 0.75f, 0.25f, 0.25f), units.Sprites[0].OuterRect);
            units.RectUnits = UISpriteAtlas.CoordinateSpace.PixelUnits;
            Assert.AreEqual(new Rect(0f, 0f, 64f, 32f), units.Sprites[0].OuterRect);

            UISpriteAtlas bare = Make("Bare", null).AddComponent<UISpriteAtlas>();
            Native.BeginLogCapture();
            bare.RectUnits = UISpriteAtlas.CoordinateSpace.TextureUnits;
            StringAssert.Contains(UISpriteAtlas.AtlasNoTextureMessage, TakeLog());
            Assert.AreEqual(UISpriteAtlas.CoordinateSpace.PixelUnits, bare.RectUnits);
        }

        [Test]
        public void SpriteNamesFilterByWordsOrByOneExactName()
        {
            UISpriteAtlas a = Make("Names", null).AddComponent<UISpriteAtlas>();
            foreach (string n in new string[] { "Button_Red", "button red big", "Red Button", "Blue", "" })
                a.Sprites.Add(Entry(n, new Rect(), new Rect()));
            CollectionAssert.AreEqual(new string[] { "Button_Red", "button red big", "Red Button" }, a.ListSpriteNames("button red"));
            CollectionAssert.AreEqual(new string[] { "button red big" }, a.ListSpriteNames("BIG red"));
            CollectionAssert.AreEqual(new string[] { "Button_Red" }, a.ListSpriteNames("button_red"));
            CollectionAssert.AreEqual(new string[] { "Button_Red", "button red big", "Red Button", "Blue" }, a.ListSpriteNames("  "));
            Assert.IsNull(a.FindSprite(""));
            Assert.IsNull(a.FindSprite("blue"), "case-sensitive");
        }
    }

    [TestFixture]
    public class WidgetTextureAndRootTests : WidgetFixture
    {
        [Test]
        public void TheTextureWidgetDrawsItsRectangleWithItsOwnMaterial()
        {
            UIWidgetPanel panel = NewPanel();
            GameObject go = Make("Texture", panel.gameObject);
            UITextureWidget w = go.AddComponent<UITextureWidget>();
            Assert.AreEqual(new Rect(0f, 0f, 1f, 1f), w.UvRect);
            Assert.IsFalse(w.OwnsMaterial);
            Assert.AreEqual(-1, w.PremultipliedState);
            Assert.IsNull(w.Material, "no texture, no material");

            w.MainTexture = NewTexture(256, 128);
            Assert.IsTrue(w.OwnsMaterial);
            Assert.AreSame(textureShader, w.Material.shader);
            w.UvRect = new Rect(0f, 0f, 0.5f, 0.5f);
            w.SnapToPixels();
            Assert.AreEqual(new Vector3(128f, 64f, 1f), w.CachedTransform.localScale);

            w.UvRect = new Rect(0.25f, 0.5f, 0.5f, 0.25f);
            UIWidgetMesh mesh = new UIWidgetMesh();
            w.FillGeometry(mesh.vertices, mesh.uvs, mesh.colours);
            CollectionAssert.AreEqual(new Vector2[] { new Vector2(0.75f, 0.75f), new Vector2(0.75f, 0.5f), new Vector2(0.25f, 0.5f), new Vector2(0.25f, 0.75f) },
                                      mesh.uvs.ToTrimmedArray());

            Material own = w.Material;
            w.Material = own;
            Assert.IsTrue(own != null, "setting its own material again keeps it");
            w.Color = new Color(1f, 0.5f, 0f, 0.5f);
            panel.Opacity = 0.5f;
            w.Shader = premultiplied;
            Assert.AreEqual(-1, w.PremultipliedState);
            Assert.IsTrue(w.IsPremultiplied);
            mesh = new UIWidgetMesh();
            w.FillGeometry(mesh.vertices, mesh.uvs, mesh.colours);
            Assert.AreEqual(new Color32(63, 31, 0, 63), mesh.colours[0]);

            w.Material = NewMaterial("Other", NewTexture(4, 4));
            Frames(1);
            Assert.IsTrue(own == null, "another material destroys the own one");
        }

        [Test]
        public void TheRootScalesItsEffectiveHeightToTwoUnits()
        {
            Native.SetScreenSize(320, 480);
            try
            {
                UIScreenRoot root = Make("UI Root", null).AddComponent<UIScreenRoot>();
                Frames(1);
                Assert.AreEqual(720, root.EffectiveHeight);
                Assert.AreEqual(1.5f, root.PixelAdjustment());
                Assert.AreEqual(2f / 720f, root.transform.localScale.x, 1e-9f);
                root.Mode = UIScreenScaling.MatchScreen;
                Frames(1);
                Assert.AreEqual(480, root.EffectiveHeight);
                Assert.AreEqual(2f / 480f, root.transform.localScale.y, 1e-9f, "the mode change shows at the next update");
                var cases = new[] { new { h = 1024, adjust = 1f }, new { h = 200, adjust = 1.6f }, new { h = 2048, adjust = 0.75f }, new { h = 1, adjust = 160f } };
                foreach (var row in cases)
                    Assert.AreEqual(row.adjust, root.PixelAdjustment(row.h), 1e-5f, "height " + row.h);
                Assert.AreEqual(1f, UIScreenRoot.PixelAdjustmentFor(Make("Outside", null)));
                Assert.IsTrue(UIScreenRoot.AllRoots.Holds(root));
                Native.BeginLogCapture();
                UIScreenRoot.BroadcastToAll("OnLanguage", null);
                StringAssert.Contains(UIScreenRoot.NoArgumentMessage, TakeLog());
                Object.DestroyImmediate(root.gameObject);
                Assert.IsFalse(UIScreenRoot.AllRoots.Holds(root));
            }
            finally
            {
                Native.SetScreenSize(0, 0);
            }
        }
    }
}
