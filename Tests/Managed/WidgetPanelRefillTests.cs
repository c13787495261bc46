using System;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    // A texture widget that counts its fills.
    public class CountedQuad : UITextureWidget
    {
        public int Fills;

        public override void FillGeometry(UIFastList<Vector3> vertices, UIFastList<Vector2> uvs, UIFastList<Color32> colours)
        {
            ++Fills;
            base.FillGeometry(vertices, uvs, colours);
        }
    }

    // A panel refills and re-merges only what changed; whatever it draws must still come out as
    // from a panel that refills every widget and merges every batch whole each frame.
    [TestFixture]
    public class WidgetPanelRefillTests : TypefaceFixture
    {
        // One copy of the interface: loose sprites of three depths, a scaled group of sprites, a
        // nine-slice sprite, a label, and a sprite pinned to the top right of another.
        class Scene
        {
            public UIWidgetPanel panel;
            public UISpriteWidget[] loose = new UISpriteWidget[3];
            public GameObject group;
            public UISpriteWidget[] grouped = new UISpriteWidget[3];
            public UINineSliceSprite frame;
            public UITextLabel label;
            public UISpriteWidget target, otherTarget, pinned;
            public UIEdgeAnchor anchor;
        }

        UISpriteAtlas atlas, otherAtlas;
        UITypeface face;

        [SetUp]
        public void MakeAssets()
        {
            Native.RegisterScript(typeof(UIEdgeAnchor));
            Native.RegisterScript(typeof(CountedQuad));
            atlas = NewAtlas("Atlas", 256);
            otherAtlas = NewAtlas("Other Atlas", 128);
            face = NewTypeface("Face", TenPixelTable());
        }

        UISpriteAtlas NewAtlas(string name, int size)
        {
            UISpriteAtlas a = Make(name, null).AddComponent<UISpriteAtlas>();
            a.AtlasMaterial = NewMaterial(name, NewTexture(size, size));
            UISpriteAtlas.SpriteEntry white = new UISpriteAtlas.SpriteEntry();
            white.EntryName = "White";
            white.OuterRect = new Rect(0f, 0f, 32f, 32f);
            white.InnerRect = new Rect(0f, 0f, 32f, 32f);
            a.Sprites.Add(white);
            UISpriteAtlas.SpriteEntry frame = new UISpriteAtlas.SpriteEntry();
            frame.EntryName = "Frame";
            frame.OuterRect = new Rect(32f, 0f, 64f, 64f);
            frame.InnerRect = new Rect(48f, 16f, 32f, 32f);
            a.Sprites.Add(frame);
            return a;
        }

        T Sprite<T>(GameObject parent, string sprite, Vector3 position, Vector3 scale) where T : UISpriteWidget
        {
            GameObject go = Make(sprite, parent);
            go.transform.localPosition = position;
            go.transform.localScale = scale;
            T w = go.AddComponent<T>();
            w.SourceAtlas = atlas;
            w.SpriteName = sprite;
            return w;
        }

        Scene Build()
        {
            Scene s = new Scene();
            s.panel = NewPanel();
            GameObject p = s.panel.gameObject;
            for (int i = 0; i < 3; ++i)
            {
                s.loose[i] = Sprite<UISpriteWidget>(p, "White", new Vector3(i * 40f, 0f, 0f), new Vector3(32f, 32f, 1f));
                s.loose[i].Depth = i;
            }
            s.group = Make("Group", p);
            s.group.transform.localPosition = new Vector3(0f, 100f, 0f);
            for (int i = 0; i < 3; ++i)
                s.grouped[i] = Sprite<UISpriteWidget>(s.group, "White", new Vector3(i * 20f, 0f, 0f), new Vector3(16f, 16f, 1f));
            s.frame = Sprite<UINineSliceSprite>(p, "Frame", new Vector3(-100f, -100f, 0f), new Vector3(120f, 80f, 1f));
            GameObject text = Make("Label", p);
            text.transform.localPosition = new Vector3(0f, -60f, 0f);
            text.transform.localScale = new Vector3(20f, 20f, 1f);
            s.label = text.AddComponent<UITextLabel>();
            s.label.Font = face;
            s.label.Text = "Score 10";
            s.target = Sprite<UISpriteWidget>(p, "White", new Vector3(200f, 0f, 0f), new Vector3(50f, 50f, 1f));
            s.otherTarget = Sprite<UISpriteWidget>(p, "White", new Vector3(-200f, 50f, 0f), new Vector3(30f, 60f, 1f));
            s.pinned = Sprite<UISpriteWidget>(p, "White", Vector3.zero, new Vector3(10f, 10f, 1f));
            s.anchor = s.pinned.gameObject.AddComponent<UIEdgeAnchor>();
            s.anchor.anchorWidget = s.target;
            s.anchor.side = UIEdgeSide.UpperRight;
            return s;
        }

        // The reference refills every widget and merges every batch whole before each frame.
        void FramesRefillingAll(Scene reference, Scene subject, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                foreach (UIWidget w in reference.panel.GetComponentsInChildren<UIWidget>())
                {
                    w.FlagChanged();
                    reference.panel.QueueMaterialRebuild(w.Material, false);
                }
                Frames(1);
            }
        }

        static Mesh DrawnMesh(UIBatchRenderer b) { return b.GetComponent<MeshFilter>().sharedMesh; }

        static void SameBatches(Scene reference, Scene subject, string change)
        {
            UIFastList<UIBatchRenderer> expected = reference.panel.Batches, actual = subject.panel.Batches;
            Assert.AreEqual(expected.Count, actual.Count, change + ": batch count");
            for (int i = 0; i < expected.Count; ++i)
            {
                UIBatchRenderer e = expected.Items[i], a = null;
                for (int k = 0; k < actual.Count; ++k)
                    if (actual.Items[k].BaseMaterial == e.BaseMaterial)
                        a = actual.Items[k];
                string what = change + ", batch of " + e.BaseMaterial.name;
                Assert.IsNotNull(a, what + " is missing");
                Mesh em = DrawnMesh(e), am = DrawnMesh(a);
                CollectionAssert.AreEqual(em.vertices, am.vertices, what + ": positions");
                CollectionAssert.AreEqual(em.uv, am.uv, what + ": uvs");
                CollectionAssert.AreEqual(em.colors32, am.colors32, what + ": colours");
                CollectionAssert.AreEqual(em.triangles, am.triangles, what + ": triangles");
                Assert.AreEqual(em.bounds.center, am.bounds.center, what + ": bounds centre");
                Assert.AreEqual(em.bounds.size, am.bounds.size, what + ": bounds size");
            }
        }

        // Each change in turn, made alike to both copies.
        Tuple<string, Action<Scene>>[] Changes()
        {
            return new Tuple<string, Action<Scene>>[] {
                Tuple.Create<string, Action<Scene>>("a sprite's colour", s => s.loose[1].Color = new Color(1f, 0.25f, 0.5f, 1f)),
                Tuple.Create<string, Action<Scene>>("a sprite's alpha", s => s.loose[2].Alpha = 0.5f),
                Tuple.Create<string, Action<Scene>>("a sprite's alpha to nothing", s => s.loose[0].Alpha = 0f),
                Tuple.Create<string, Action<Scene>>("a sprite's alpha back", s => s.loose[0].Alpha = 1f),
                Tuple.Create<string, Action<Scene>>("a sprite's depth", s => s.loose[0].Depth = 5),
                Tuple.Create<string, Action<Scene>>("a sprite's size", s => s.loose[1].CachedTransform.localScale = new Vector3(48f, 20f, 1f)),
                Tuple.Create<string, Action<Scene>>("a nine-slice sprite's size", s => s.frame.CachedTransform.localScale = new Vector3(200f, 90f, 1f)),
                Tuple.Create<string, Action<Scene>>("a sprite's position", s => s.grouped[2].CachedTransform.localPosition = new Vector3(70f, 5f, 0f)),
                Tuple.Create<string, Action<Scene>>("a parent's scale", s => s.group.transform.localScale = new Vector3(2f, 1.5f, 1f)),
                Tuple.Create<string, Action<Scene>>("a sprite's atlas", s => s.grouped[0].SourceAtlas = otherAtlas),
                Tuple.Create<string, Action<Scene>>("a sprite's entry", s => s.loose[2].SpriteName = "Frame"),
                Tuple.Create<string, Action<Scene>>("an anchor's target moving", s => s.target.CachedTransform.localPosition = new Vector3(150f, -30f, 0f)),
                Tuple.Create<string, Action<Scene>>("an anchor's target", s => s.anchor.anchorWidget = s.otherTarget),
                Tuple.Create<string, Action<Scene>>("a label's text of the same length", s => s.label.Text = "Score 99"),
                Tuple.Create<string, Action<Scene>>("a label's text of another length", s => s.label.Text = "Score 1000"),
                Tuple.Create<string, Action<Scene>>("a label's colour", s => s.label.Color = Color.yellow),
                Tuple.Create<string, Action<Scene>>("the panel's opacity", s => s.panel.Opacity = 0.5f),
                Tuple.Create<string, Action<Scene>>("a sprite disabled", s => s.loose[1].enabled = false),
                Tuple.Create<string, Action<Scene>>("a sprite enabled again", s => s.loose[1].enabled = true),
            };
        }

        [Test]
        public void EveryChangeComesOutAsFromAPanelThatRefillsEverything()
        {
            Scene reference = Build(), subject = Build();
            FramesRefillingAll(reference, subject, 3);
            SameBatches(reference, subject, "at the start");
            foreach (Tuple<string, Action<Scene>> change in Changes())
            {
                change.Item2(reference);
                change.Item2(subject);
                FramesRefillingAll(reference, subject, 2);
                SameBatches(reference, subject, change.Item1);
                // A later frame with nothing changed keeps the same picture too.
                FramesRefillingAll(reference, subject, 1);
                SameBatches(reference, subject, change.Item1 + ", a frame later");
            }
        }

        [Test]
        public void OnlyTheRecolouredWidgetIsRefilledAndAnUnchangedFrameRefillsNone()
        {
            UIWidgetPanel panel = NewPanel();
            Material m = NewMaterial("Quads", NewTexture(8, 8));
            CountedQuad[] quads = new CountedQuad[3];
            for (int i = 0; i < 3; ++i)
            {
                GameObject go = Make("Quad", panel.gameObject);
                go.transform.localPosition = new Vector3(i * 20f, 0f, 0f);
                go.transform.localScale = new Vector3(10f, 10f, 1f);
                quads[i] = go.AddComponent<CountedQuad>();
                quads[i].Material = m;
            }
            Frames(3);
            int[] before = { quads[0].Fills, quads[1].Fills, quads[2].Fills };
            Frames(2);
            for (int i = 0; i < 3; ++i)
                Assert.AreEqual(before[i], quads[i].Fills, "unchanged frames refill nothing");
            quads[1].Color = Color.red;
            Frames(1);
            Assert.AreEqual(before[0], quads[0].Fills);
            Assert.AreEqual(before[1] + 1, quads[1].Fills, "the recoloured widget refills once");
            Assert.AreEqual(before[2], quads[2].Fills);
            Color32[] colours = panel.Batches.Items[0].GetComponent<MeshFilter>().sharedMesh.colors32;
            Assert.AreEqual(12, colours.Length);
            for (int v = 0; v < 12; ++v)
                Assert.AreEqual(v / 4 == 1 ? new Color32(255, 0, 0, 255) : new Color32(255, 255, 255, 255), colours[v], "vertex " + v);
        }
    }
}
