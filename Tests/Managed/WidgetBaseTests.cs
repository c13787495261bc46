using System;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetBaseTests : WidgetFixture
    {
        static int Count(string text, string part)
        {
            int n = 0;
            for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0; at = text.IndexOf(part, at + part.Length, StringComparison.Ordinal))
                ++n;
            return n;
        }

        // Copies of one pooled prefab on another layer than their panel's: each moves to the
        // panel's layer, and the warning is said once per panel and layer, not once per widget.
        [Test]
        public void WidgetsOnAnotherLayerThanTheirPanelMoveToItWithOneWarningPerPanelAndLayer()
        {
            const string warning = "The widget's layer differs from its panel's and is changed to it";
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UIWidgetPanel first = NewPanel(), second = NewPanel();
            first.gameObject.layer = 9;
            second.gameObject.layer = 9;
            Frames(1);
            Native.BeginLogCapture();
            var quads = new System.Collections.Generic.List<UITextureWidget>();
            foreach (UIWidgetPanel panel in new[] { first, first, first, second })
                quads.Add(NewQuad(panel, m, Vector3.zero, Vector3.one));
            Frames(2);
            GameObject other = Make("Quad", first.gameObject);
            other.layer = 5;
            other.AddComponent<UITextureWidget>().Material = m;
            Frames(2);
            Assert.AreEqual(9, other.layer);
            string log = TakeLog();
            foreach (UITextureWidget w in quads)
                Assert.AreEqual(9, w.gameObject.layer);
            Assert.AreEqual(3, Count(log, warning), "layer 0 on the first panel, on the second, and layer 5 on the first: " + log);
            Native.BeginLogCapture();
            NewQuad(second, m, Vector3.zero, Vector3.one);
            Frames(2);
            Assert.AreEqual(0, Count(TakeLog(), warning), "the second panel was told about layer 0 already");
        }

        [Test]
        public void TheGeometryStoreProjectsIntoPanelSpaceWithOneNormalAndTangent()
        {
            UIWidgetMesh mesh = new UIWidgetMesh();
            mesh.ToPanelSpace(Matrix4x4.identity);
            Assert.IsFalse(mesh.HasPanelVertices);
            UIFastList<Vector3> v = new UIFastList<Vector3>(), normals = new UIFastList<Vector3>();
            UIFastList<Vector2> uv = new UIFastList<Vector2>();
            UIFastList<Color32> c = new UIFastList<Color32>();
            UIFastList<Vector4> tangents = new UIFastList<Vector4>();
            mesh.AppendTo(v, uv, c, normals, tangents);
            Assert.AreEqual(0, v.Count, "nothing projected, nothing appended");

            for (int i = 0; i < 4; ++i)
            {
                mesh.vertices.Append(new Vector3(i, 0f, 0f));
                mesh.uvs.Append(new Vector2(i, 1f));
                mesh.colours.Append(new Color32(1, 2, 3, 4));
            }
            Matrix4x4 mirrored = Matrix4x4.TRS(new Vector3(10f, 0f, 0f), Quaternion.identity, new Vector3(-2f, 1f, 1f));
            mesh.ToPanelSpace(mirrored);
            Assert.IsTrue(mesh.HasPanelVertices);
            Assert.AreEqual(new Vector3(4f, 0f, 0f), mesh.panelVertices[3]);
            Assert.AreEqual(new Vector4(-1f, 0f, 0f, -1f), mesh.panelTangent, "mirrored x flips the tangent, w stays -1");
            Assert.AreEqual(new Vector3(0f, 0f, -1f), mesh.panelNormal);

            mesh.AppendTo(v, uv, c, null, tangents);
            Assert.AreEqual(4, v.Count);
            Assert.AreEqual(0, tangents.Count, "no normal list, no tangents");
            mesh.AppendTo(v, uv, c, normals, tangents);
            Assert.AreEqual(8, v.Count);
            Assert.AreEqual(4, normals.Count);
            Assert.AreEqual(new Vector4(-1f, 0f, 0f, -1f), tangents[3]);
            Assert.AreEqual(new Vector2(3f, 1f), uv[7]);

            mesh.Clear();
            Assert.IsFalse(mesh.HasPanelVertices);
            Assert.IsFalse(mesh.HasVertices);
        }

        [Test]
        public void OnlyRealChangesRefillAWidget()
        {
            UIWidgetPanel panel = NewPanel();
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UITextureWidget w = NewQuad(panel, m, Vector3.zero, new Vector3(10f, 10f, 1f));
            Frames(2);
            Assert.IsFalse(w.IsChanged);
            w.Color = Color.white;
            w.Alpha = 1f;
            w.Depth = 0;
            w.Pivot = UIWidgetPivot.Center;
            Assert.IsFalse(w.IsChanged, "the same values again change nothing");
            w.Alpha = 0.5f;
            Assert.IsTrue(w.IsChanged);
            Frames(1);

            // Moves of at most 0.001 units do not refill.
            w.CachedTransform.localPosition = new Vector3(0.0005f, 0f, 0f);
            Assert.IsFalse(w.RebuildGeometry(panel, true));
            w.CachedTransform.localPosition = new Vector3(0.5f, 0f, 0f);
            Assert.IsTrue(w.RebuildGeometry(panel, true));

            // Transparent: emptied once, then nothing until something changes.
            w.Alpha = 0.001f;
            Assert.IsTrue(w.RebuildGeometry(panel, true));
            Assert.IsFalse(w.Geometry.HasVertices);
            Assert.IsFalse(w.RebuildGeometry(panel, true));
            w.Alpha = 1f;
            Assert.IsTrue(w.RebuildGeometry(panel, true));
            Assert.IsTrue(w.Geometry.HasVertices);
        }

        [Test]
        public void DisablingKeepsOrDropsTheMaterialAsTheWidgetSays()
        {
            UIWidgetPanel panel = NewPanel();
            Material m = NewMaterial("Atlas", NewTexture(4, 4));
            UITextureWidget keeps = NewQuad(panel, m, Vector3.zero, Vector3.one);
            UISpriteAtlas atlas = Make("Atlas", null).AddComponent<UISpriteAtlas>();
            atlas.AtlasMaterial = NewMaterial("Sheet", NewTexture(64, 64));
            UISpriteWidget drops = Make("Sprite", panel.gameObject).AddComponent<UISpriteWidget>();
            drops.SourceAtlas = atlas;
            Frames(2);
            Assert.AreEqual(2, panel.WidgetList.Count);
            keeps.enabled = false;
            drops.enabled = false;
            Assert.AreEqual(0, panel.WidgetList.Count);
            Assert.AreSame(m, keeps.Material, "kept");
            Assert.IsNull(typeof(UIWidget).GetField("material", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic).GetValue(drops), "dropped");
            drops.enabled = true;
            keeps.enabled = true;
            Frames(2);
            Assert.AreSame(atlas.AtlasMaterial, drops.Material, "taken again from the atlas");
            Assert.AreEqual(2, panel.WidgetList.Count);
        }

        [Test]
        public void WidgetsOfADestroyedPanelFindANewOne()
        {
            UIWidgetPanel panel = NewPanel();
            GameObject root = panel.transform.parent.gameObject;
            UITextureWidget w = NewQuad(panel, NewMaterial("Atlas", NewTexture(4, 4)), Vector3.zero, Vector3.one);
            Frames(2);
            Assert.AreSame(panel, w.Panel);
            Object.DestroyImmediate(panel);
            Frames(2);
            UIWidgetPanel made = root.GetComponent<UIWidgetPanel>();
            Assert.IsNotNull(made, "made on the topmost ancestor");
            Assert.AreSame(made, w.Panel);
            Assert.AreEqual(1, made.Batches.Count);
        }

        [Test]
        public void BoundsAndPicksWithoutWidgetsOrCameras()
        {
            GameObject plain = Make("Plain", null);
            plain.transform.position = new Vector3(3f, 4f, 5f);
            Bounds b = UIKitMath.WidgetBoundsInWorld(plain.transform);
            Assert.AreEqual(new Vector3(3f, 4f, 5f), b.center);
            Assert.AreEqual(Vector3.zero, b.size);
            Assert.AreEqual(0, UIWidget.PickAt(plain, Vector2.zero).Count, "no interface camera renders the layer");

            UIWidgetPanel panel = NewPanel();
            UITextureWidget w = NewQuad(panel, NewMaterial("Atlas", NewTexture(4, 4)), new Vector3(10f, 0f, 0f), new Vector3(20f, 10f, 1f));
            Bounds box = UIKitMath.WidgetBoundsRelativeTo(panel.transform, w.transform);
            Assert.AreEqual(new Vector3(10f, 0f, 0f), box.center);
            Assert.AreEqual(new Vector3(20f, 10f, 0f), box.size);
        }

        [Test]
        public void ThePixelCameraKeepsOneUnitAPixel()
        {
            Native.SetScreenSize(320, 640);
            try
            {
                GameObject go = Make("Pixel Camera", null);
                Camera camera = go.AddComponent<Camera>();
                camera.rect = new Rect(0f, 0.25f, 1f, 0.5f);
                go.AddComponent<UIPixelCamera>();
                Frames(2);
                Assert.IsTrue(camera.orthographic);
                Assert.AreEqual(160f, camera.orthographicSize);
            }
            finally
            {
                Native.SetScreenSize(0, 0);
            }
        }
    }
}
