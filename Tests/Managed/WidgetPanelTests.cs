using System;
using System.Collections.Generic;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    // Widgets on real frames of the player loop: the panels rebuild their batches in the late
    // update pass, as in the player.
    public class WidgetFixture
    {
        protected const double Step = 1.0 / 60.0;
        protected double clock;
        readonly List<Object> made = new List<Object>();
        protected static Shader textureShader, hardClip, softClip, premultiplied;

        static string ShaderText(string name)
        {
            return "Shader \"" + name + "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} _ClipSharpness (\"Sharpness\", Vector) = (1000,1000,0,0) } " +
                   "SubShader { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off Pass { SetTexture [_MainTex] { combine texture * primary } } } }";
        }

        [SetUp]
        public void StartFrames()
        {
            if (textureShader == null)
            {
                textureShader = Native.AddShader(ShaderText(UITextureWidget.DefaultTextureShaderName));
                hardClip = Native.AddShader(ShaderText(UITextureWidget.DefaultTextureShaderName + UIBatchRenderer.HardClipSuffix));
                softClip = Native.AddShader(ShaderText(UITextureWidget.DefaultTextureShaderName + UIBatchRenderer.SoftClipSuffix));
                premultiplied = Native.AddShader(ShaderText("Widgets/Texture " + UITextureWidget.PremultipliedShaderMarker));
            }
            foreach (Type t in new Type[] { typeof(UIWidgetPanel), typeof(UIBatchRenderer), typeof(UISpriteWidget), typeof(UINineSliceSprite),
                                            typeof(UIRepeatedSprite), typeof(UIPartialSprite), typeof(UITextureWidget), typeof(UISpriteAtlas),
                                            typeof(UIScreenRoot), typeof(UIPixelCamera), typeof(UIWidget) })
                Native.RegisterScript(t);
            clock = 700.0;
            Native.ResetFrames(clock);
            Frames(2);
        }

        [TearDown]
        public void DestroyMade()
        {
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            made.Clear();
            Frames(1);
        }

        protected void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                clock += Step;
                Native.PlayFrame(clock);
            }
        }

        protected T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        protected GameObject Make(string name, GameObject parent)
        {
            GameObject go = Keep(new GameObject(name));
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        protected Texture2D NewTexture(int w, int h) { return Keep(new Texture2D(w, h)); }

        protected Material NewMaterial(string name, Texture texture)
        {
            Material m = Keep(new Material(textureShader));
            m.name = name;
            m.mainTexture = texture;
            return m;
        }

        // A root with a panel child: widgets go under the panel.
        protected UIWidgetPanel NewPanel()
        {
            GameObject root = Make("Root", null);
            return Make("Panel", root).AddComponent<UIWidgetPanel>();
        }

        protected UITextureWidget NewQuad(UIWidgetPanel panel, Material m, Vector3 position, Vector3 scale)
        {
            GameObject go = Make("Quad", panel.gameObject);
            go.transform.localPosition = position;
            go.transform.localScale = scale;
            UITextureWidget w = go.AddComponent<UITextureWidget>();
            w.Material = m;
            return w;
        }

        protected static string TakeLog() { return Native.TakeLog(); }
    }

    [TestFixture]
    public class WidgetBatchTests : WidgetFixture
    {
        UIBatchRenderer NewBatch(Material m)
        {
            UIBatchRenderer batch = Make("Batch", null).AddComponent<UIBatchRenderer>();
            batch.BaseMaterial = m;
            return batch;
        }

        static void Quads(int vertices, out UIFastList<Vector3> v, out UIFastList<Vector2> uv, out UIFastList<Color32> c)
        {
            v = new UIFastList<Vector3>();
            uv = new UIFastList<Vector2>();
            c = new UIFastList<Color32>();
            for (int i = 0; i < vertices; ++i)
            {
                v.Append(new Vector3(i & 1, (i >> 1) & 1, 0f));
                uv.Append(Vector2.zero);
                c.Append(new Color32(255, 255, 255, 255));
            }
        }

        [Test]
        public void EightVerticesMakeTwoQuadsOfIndicesAndTheMeshesAlternate()
        {
            UIBatchRenderer batch = NewBatch(NewMaterial("Atlas", NewTexture(4, 4)));
            UIFastList<Vector3> v;
            UIFastList<Vector2> uv;
            UIFastList<Color32> c;
            Quads(8, out v, out uv, out c);
            batch.Fill(v, null, null, uv, c);
            MeshFilter filter = batch.GetComponent<MeshFilter>();
            Mesh first = filter.sharedMesh;
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4 }, first.triangles);
            Assert.AreEqual(4, batch.TriangleCount);
            Assert.IsNotNull(batch.GetComponent<MeshRenderer>());
            Assert.AreSame(batch.BaseMaterial, batch.GetComponent<MeshRenderer>().sharedMaterial);

            Quads(8, out v, out uv, out c);
            batch.Fill(v, null, null, uv, c);
            Assert.AreNotSame(first, filter.sharedMesh, "the next fill writes the other mesh");
            Quads(8, out v, out uv, out c);
            batch.Fill(v, null, null, uv, c);
            Assert.AreSame(first, filter.sharedMesh);
            CollectionAssert.AreEqual(new int[] { 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4 }, first.triangles, "kept from the first fill");
        }

        [Test]
        public void BatchesThatAreNotWholeQuadsOrTooLargeAreRefusedWithTheirCount()
        {
            UIBatchRenderer batch = NewBatch(NewMaterial("Atlas", NewTexture(4, 4)));
            UIFastList<Vector3> v;
            UIFastList<Vector2> uv;
            UIFastList<Color32> c;
            Quads(64996, out v, out uv, out c);
            Native.BeginLogCapture();
            batch.Fill(v, null, null, uv, c);
            Assert.AreEqual("", TakeLog());
            Assert.AreEqual(64996, batch.GetComponent<MeshFilter>().sharedMesh.vertexCount);

            var cases = new[] {
                new { vertices = 6, colours = 6, message = UIBatchRenderer.InvalidBatchMessage + 6 },
                new { vertices = 8, colours = 7, message = UIBatchRenderer.InvalidBatchMessage + 8 },
                new { vertices = 0, colours = 0, message = UIBatchRenderer.InvalidBatchMessage + 0 },
                new { vertices = 65000, colours = 65000, message = UIBatchRenderer.TooManyVerticesMessage + 65000 },
            };
            Assert.AreEqual(63, UIBatchRenderer.InvalidBatchMessage.Length);
            Assert.AreEqual(32, UIBatchRenderer.TooManyVerticesMessage.Length);
            foreach (var row in cases)
            {
                Quads(64996, out v, out uv, out c);
                batch.Fill(v, null, null, uv, c);
                Quads(row.vertices, out v, out uv, out c);
                c.Count = row.colours;
                Native.BeginLogCapture();
                batch.Fill(v, null, null, uv, c);
                StringAssert.Contains(row.message, TakeLog(), row.message);
                Assert.AreEqual(0, batch.GetComponent<MeshFilter>().sharedMesh.vertexCount, "the mesh is emptied: " + row.message);
            }
        }

        [Test]
        public void ClipInputsPutTheRectangleEdgesAtPlusMinusOne()
        {
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UIBatchRenderer batch = NewBatch(m);
            UIFastList<Vector3> v;
            UIFastList<Vector2> uv;
            UIFastList<Color32> c;
            Quads(4, out v, out uv, out c);
            batch.Fill(v, null, null, uv, c);
            batch.ClipMode = UIClipMode.Feather;
            Assert.IsFalse(batch.IsClipped, "a new clip mode takes effect at the next render, not at once");
            batch.ClipRect = new Vector4(10f, 20f, 200f, 100f);
            batch.ClipFeather = new Vector2(4f, 0f);
            batch.ApplyClipInputs();
            Assert.IsTrue(batch.IsClipped);
            Material clipped = batch.DrawnMaterial;
            Assert.AreSame(softClip, clipped.shader);
            Assert.AreSame(clipped, batch.GetComponent<MeshRenderer>().sharedMaterial);
            Assert.AreEqual(new Vector2(-0.05f, -0.2f), clipped.GetTextureOffset("_MainTex"));
            Assert.AreEqual(new Vector2(0.005f, 0.01f), clipped.GetTextureScale("_MainTex"));
            Assert.AreEqual(new Vector4(50f, 1000f, 0f, 0f), clipped.GetVector(UIBatchRenderer.SharpnessProperty));

            // A zero half size keeps the last inputs rather than dividing by zero.
            batch.ClipRect = new Vector4(0f, 0f, 0f, 100f);
            batch.ApplyClipInputs();
            Assert.AreEqual(new Vector2(0.005f, 0.01f), clipped.GetTextureScale("_MainTex"));

            batch.ClipMode = UIClipMode.Cut;
            batch.ApplyClipInputs();
            Assert.AreSame(hardClip, batch.DrawnMaterial.shader, "Cut takes the hard-edged variant");
            batch.ClipMode = UIClipMode.Off;
            batch.ApplyClipInputs();
            Assert.IsFalse(batch.IsClipped);
            Assert.AreSame(m, batch.GetComponent<MeshRenderer>().sharedMaterial);
        }

        [Test]
        public void AMissingClipVariantDrawsUnclipped()
        {
            Material m = Keep(new Material(premultiplied));
            UIBatchRenderer batch = NewBatch(m);
            UIFastList<Vector3> v;
            UIFastList<Vector2> uv;
            UIFastList<Color32> c;
            Quads(4, out v, out uv, out c);
            batch.Fill(v, null, null, uv, c);
            batch.ClipMode = UIClipMode.Mask;
            batch.ApplyClipInputs();
            Assert.AreEqual(UIClipMode.Off, batch.ClipMode);
            Assert.IsFalse(batch.IsClipped);
            Assert.AreSame(m, batch.GetComponent<MeshRenderer>().sharedMaterial);
        }
    }

    [TestFixture]
    public class WidgetPanelTests : WidgetFixture
    {
        [Test]
        public void QuadsOfOneMaterialShareOneBatchUpToTheVertexLimit()
        {
            UIWidgetPanel panel = NewPanel();
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            for (int i = 0; i < 16249; ++i)
                NewQuad(panel, m, Vector3.zero, new Vector3(2f, 2f, 1f));
            Frames(2);
            Assert.AreEqual(1, panel.Batches.Count);
            Assert.AreEqual(64996, panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.vertexCount);

            NewQuad(panel, m, Vector3.zero, new Vector3(2f, 2f, 1f));
            Native.BeginLogCapture();
            Frames(1);
            StringAssert.Contains(UIBatchRenderer.TooManyVerticesMessage + 65000, TakeLog());
            Assert.AreEqual(0, panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.vertexCount);
        }

        [Test]
        public void TwoMaterialsMakeTwoBatchesAndTheLastWidgetsRemovalDestroysItsBatch()
        {
            UIWidgetPanel panel = NewPanel();
            Material a = NewMaterial("A", NewTexture(4, 4)), b = NewMaterial("B", NewTexture(4, 4));
            UITextureWidget first = NewQuad(panel, a, Vector3.zero, Vector3.one);
            UITextureWidget second = NewQuad(panel, b, Vector3.zero, Vector3.one);
            UITextureWidget third = NewQuad(panel, b, Vector3.zero, Vector3.one);
            Frames(2);
            Assert.AreEqual(2, panel.Batches.Count);
            Assert.AreSame(a, panel.FindBatch(a, false).BaseMaterial);
            Assert.AreEqual(8, panel.FindBatch(b, false).GetComponent<MeshFilter>().sharedMesh.vertexCount);

            GameObject batchA = panel.FindBatch(a, false).gameObject;
            Object.DestroyImmediate(first.gameObject);
            Frames(2);
            Assert.IsTrue(batchA == null, "the batch object is destroyed");
            Assert.AreEqual(1, panel.Batches.Count);
            Assert.IsNull(panel.FindBatch(a, false));
            Assert.AreEqual(2, panel.WidgetList.Count);
            Assert.AreSame(second, panel.WidgetList[0], "registration order");
            Assert.AreSame(third, panel.WidgetList[1]);
        }

        [Test]
        public void ASecondRefreshInTheSameFrameRebuildsNothing()
        {
            UIWidgetPanel panel = NewPanel();
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UITextureWidget w = NewQuad(panel, m, Vector3.zero, new Vector3(10f, 10f, 1f));
            Frames(2);
            int rebuilds = 0;
            panel.BatchesChanged = delegate { ++rebuilds; };
            panel.RefreshWidgetsIn();
            panel.RefreshWidgetsIn();
            Assert.AreEqual(0, rebuilds);
            w.Color = new Color(1f, 0f, 0f, 1f);
            panel.RefreshWidgetsIn();
            Assert.AreEqual(1, rebuilds);
            panel.RefreshWidgetsIn();
            Assert.AreEqual(1, rebuilds);
            Frames(3);
            Assert.AreEqual(1, rebuilds, "unchanged frames rebuild nothing");
            Color32[] colours = panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.colors32;
            Assert.AreEqual(new Color32(255, 0, 0, 255), colours[0]);
        }

        static void AssertSpan(UIFastList<Vector3> v, int count, Vector2 min, Vector2 max, string what)
        {
            float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
            for (int i = 0; i < count; ++i)
            {
                x0 = Mathf.Min(x0, v.Items[i].x);
                y0 = Mathf.Min(y0, v.Items[i].y);
                x1 = Mathf.Max(x1, v.Items[i].x);
                y1 = Mathf.Max(y1, v.Items[i].y);
            }
            Assert.AreEqual(min.x, x0, 1e-3f, what);
            Assert.AreEqual(min.y, y0, 1e-3f, what);
            Assert.AreEqual(max.x, x1, 1e-3f, what);
            Assert.AreEqual(max.y, y1, 1e-3f, what);
        }

        // The panel's first pass runs at its start, before the root's update fits the root to the
        // screen in the same frame (the clock reads the same): the next pass bakes with the new
        // transforms on both sides, and so does a test of a point made after a move in that frame.
        [Test]
        public void ARootRescaledAfterTheFirstPassOfAFrameLeavesPanelSpaceUnchanged()
        {
            UIWidgetPanel panel = NewPanel();
            Transform root = panel.transform.parent;
            root.localScale = new Vector3(2f / 640f, 2f / 640f, 2f / 640f);
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UITextureWidget w = NewQuad(panel, m, new Vector3(10f, 20f, 0f), new Vector3(100f, 50f, 1f));
            panel.RefreshWidgetsIn();
            AssertSpan(w.Geometry.panelVertices, 4, new Vector2(-40f, -5f), new Vector2(60f, 45f), "the first pass");
            root.localScale = new Vector3(2f / 768f, 2f / 768f, 2f / 768f);
            panel.RefreshWidgetsIn();
            AssertSpan(w.Geometry.panelVertices, 4, new Vector2(-40f, -5f), new Vector2(60f, 45f), "after the root's new scale");
            Frames(2);
            Mesh mesh = panel.Batches[0].GetComponent<MeshFilter>().sharedMesh;
            UIFastList<Vector3> merged = new UIFastList<Vector3>();
            foreach (Vector3 v in mesh.vertices)
                merged.Append(v);
            AssertSpan(merged, 4, new Vector2(-40f, -5f), new Vector2(60f, 45f), "the batch");
            Assert.AreEqual(2f / 768f, panel.Batches[0].transform.localScale.x, 1e-7f, "the batch takes the panel's scale");

            panel.ClipMode = UIClipMode.Cut;
            panel.ClipRect = new Vector4(0f, 0f, 100f, 100f);
            Frames(1);
            Vector3 inside = root.TransformPoint(new Vector3(49f, 0f, 0f));
            Assert.IsTrue(panel.IsPointInView(inside));
            root.localScale = new Vector3(1f / 768f, 1f / 768f, 1f / 768f);
            Assert.IsFalse(panel.IsPointInView(inside), "98 panel units from the middle after the root's halving, in the same frame");
            Assert.IsTrue(panel.IsPointInView(root.TransformPoint(new Vector3(49f, 0f, 0f))));
        }

        [Test]
        public void OpacityOfAThousandthIsStillShownAndLessIsNot()
        {
            UIWidgetPanel panel = NewPanel();
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UITextureWidget w = NewQuad(panel, m, Vector3.zero, Vector3.one);
            Frames(2);
            panel.Opacity = 0.001f;
            Assert.IsTrue(panel.IsWidgetInView(w));
            Assert.IsTrue(panel.IsPointInView(Vector3.zero));
            panel.Opacity = 0.000999f;
            Assert.IsFalse(panel.IsWidgetInView(w));
            Assert.IsFalse(panel.IsPointInView(Vector3.zero));
            Frames(2);
            Assert.IsNull(panel.FindBatch(m, false), "nothing shown, so no batch");
            panel.Opacity = 2f;
            Assert.AreEqual(1f, panel.Opacity, "clamped");
            Frames(1);
            Assert.IsNotNull(panel.FindBatch(m, false));
        }

        [Test]
        public void DepthOrdersWidgetsInTheBatchAndPositionsArePanelSpace()
        {
            UIWidgetPanel panel = NewPanel();
            panel.transform.position = new Vector3(100f, 0f, 0f);
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UITextureWidget top = NewQuad(panel, m, new Vector3(10f, 0f, 0f), new Vector3(2f, 2f, 1f));
            UITextureWidget bottom = NewQuad(panel, m, new Vector3(-10f, 0f, 0f), new Vector3(2f, 2f, 1f));
            top.Depth = 2;
            bottom.Depth = 1;
            Frames(2);
            Vector3[] v = panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.vertices;
            Assert.AreEqual(new Vector3(-9f, 1f, 0f), v[0], "depth 1 first: its top-right corner, centre pivot");
            Assert.AreEqual(new Vector3(11f, 1f, 0f), v[4]);
            Assert.AreEqual(new Vector3(100f, 0f, 0f), panel.Batches[0].transform.position, "the batch follows the panel");
        }

        [Test]
        public void ClippingCullsWidgetsOutsideTheRectangle()
        {
            UIWidgetPanel panel = NewPanel();
            panel.AlwaysCull = true;
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            NewQuad(panel, m, Vector3.zero, new Vector3(10f, 10f, 1f));
            UITextureWidget outside = NewQuad(panel, m, new Vector3(500f, 0f, 0f), new Vector3(10f, 10f, 1f));
            panel.ClipMode = UIClipMode.Cut;
            panel.ClipRect = new Vector4(0f, 0f, 100f, 100f);
            Frames(2);
            Assert.IsFalse(panel.IsWidgetInView(outside));
            Assert.IsFalse(panel.IsPointInView(new Vector3(51f, 0f, 0f)));
            Assert.IsTrue(panel.IsPointInView(new Vector3(50f, 0f, 0f)), "inclusive");
            Assert.AreEqual(4, panel.Batches[0].GetComponent<MeshFilter>().sharedMesh.vertexCount);
            Assert.AreEqual(new Vector4(0f, 0f, 50f, 50f), panel.Batches[0].ClipRect, "half sizes go to the batch");
            Assert.AreEqual(UIClipMode.Cut, panel.Batches[0].ClipMode);
        }

        [Test]
        public void LocateForCreatesOnTheTopmostAncestorOnlyAndSpreadLayerStopsAtNestedPanels()
        {
            GameObject root = Make("Root", null);
            Assert.IsNull(UIWidgetPanel.LocateFor(root.transform, true), "a root has no ancestor to hold one");
            GameObject child = Make("Child", root);
            UIWidgetPanel made = UIWidgetPanel.LocateFor(child.transform);
            Assert.AreSame(root.GetComponent<UIWidgetPanel>(), made);

            GameObject plain = Make("Plain", root);
            GameObject widget = Make("Widget", plain);
            widget.AddComponent<UITextureWidget>();
            GameObject nested = Make("Nested", root);
            nested.AddComponent<UIWidgetPanel>();
            GameObject below = Make("Below", nested);
            below.AddComponent<UITextureWidget>();
            UIWidgetPanel.SpreadLayer(root.transform, 5);
            Assert.AreEqual(5, widget.layer, "children of objects without widgets are visited");
            Assert.AreEqual(0, plain.layer);
            Assert.AreEqual(0, below.layer, "below a nested panel nothing changes");
        }

        [Test]
        public void FitTargetInsideMovesContentOnlyWhenItLiesOutside()
        {
            UIWidgetPanel panel = NewPanel();
            panel.ClipRect = new Vector4(0f, 0f, 100f, 100f);
            Transform target = Make("Target", panel.gameObject).transform;
            Bounds inside = new Bounds(Vector3.zero, new Vector3(20f, 20f, 0f));
            Assert.IsFalse(panel.FitTargetInside(target, ref inside, true));
            Bounds outside = new Bounds(new Vector3(45f, 0f, 0f), new Vector3(20f, 20f, 0f));
            Assert.IsTrue(panel.FitTargetInside(target, ref outside, true));
            Assert.AreEqual(new Vector3(-5f, 0f, 0f), target.localPosition);
            panel.ClipMode = UIClipMode.Feather;
            panel.ClipFeather = new Vector2(10f, 10f);
            Assert.AreEqual(new Vector3(-10f, 0f, 0f), panel.ComputeFitOffset(new Vector2(25f, -5f), new Vector2(50f, 5f)), "feather shrinks the area");
        }
    }
}
