using System;
using System.Collections.Generic;
using System.IO;
using NUnit.Framework;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetToolsTests
    {
        readonly List<Object> made = new List<Object>();

        [TearDown]
        public void DestroyMade()
        {
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            made.Clear();
        }

        GameObject Make(string name, GameObject parent, bool active)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            if (parent != null)
                go.transform.parent = parent.transform;
            go.SetActive(active);
            return go;
        }

        [Test]
        public void SetActiveWakesAWholeSleepingSubtreeButStopsAtAnActiveChild()
        {
            GameObject root = Make("Root", null, false);
            GameObject a = Make("A", root, false), b = Make("B", root, false), grandchild = Make("C", a, false);
            UIKitTools.SetActive(root, true);
            Assert.IsTrue(root.activeSelf && a.activeSelf && b.activeSelf && grandchild.activeSelf);

            UIKitTools.SetActive(root, false);
            Assert.IsFalse(root.activeSelf);
            Assert.IsTrue(a.activeSelf, "children keep their own flags");
            b.SetActive(false);
            UIKitTools.SetActive(root, true);
            Assert.IsFalse(b.activeSelf, "one active child stops the walk");

            Assert.IsTrue(UIKitTools.IsChildOf(root.transform, root.transform));
            Assert.IsTrue(UIKitTools.IsChildOf(root.transform, grandchild.transform));
            Assert.IsFalse(UIKitTools.IsChildOf(a.transform, b.transform));
            Assert.IsFalse(UIKitTools.IsChildOf(null, b.transform));
            Assert.AreEqual("\"Root/A/C\"", UIKitTools.GetHierarchyPath(grandchild));
            Assert.AreSame(root, UIKitTools.TopmostAncestor(grandchild));
        }

        [Test]
        public void ChildrenTakeTheParentsLayerAndAnIdentityTransform()
        {
            GameObject parent = Make("Parent", null, true);
            parent.layer = 9;
            parent.transform.localScale = new Vector3(3f, 3f, 3f);
            UIWidgetPanel panel = UIKitTools.CreateChild<UIWidgetPanel>(parent);
            made.Add(panel.gameObject);
            Assert.AreEqual("WidgetPanel", panel.name, "the kit's prefix is dropped");
            Assert.AreEqual(9, panel.gameObject.layer);
            Assert.AreEqual(Vector3.one, panel.transform.localScale);
            Assert.AreEqual("Camera", UIKitTools.TypeDisplayName<Camera>());
            Assert.AreEqual("System.String", UIKitTools.TypeDisplayName<string>(), "no prefix, unchanged");
            Assert.AreSame(panel, UIKitTools.FindInAncestors<UIWidgetPanel>(UIKitTools.CreateChild(panel.gameObject)));
        }

        [Test]
        public void MarkupPushesAndPopsColoursAndStripsAway()
        {
            List<Color> stack = new List<Color> { new Color(1f, 1f, 1f, 0.5f) };
            Assert.AreEqual(8, UIKitTools.ParseMarkup("[FF8000]", 0, stack, true));
            Color premultiplied = stack[1];
            Assert.AreEqual(0.5f, premultiplied.r, 1e-6f);
            Assert.AreEqual(0.2509804f, premultiplied.g, 1e-6f);
            Assert.AreEqual(0f, premultiplied.b);
            Assert.AreEqual(0.25f, premultiplied.a, 1e-6f);
            Assert.AreEqual(3, UIKitTools.ParseMarkup("[-]", 0, stack, false));
            Assert.AreEqual(8, UIKitTools.ParseMarkup("[ff8000]", 0, stack, false), "lower-case digits");
            Assert.AreEqual(new Color(1f, 0.5019608f, 0f, 0.5f).ToString(), stack[1].ToString());
            Assert.AreEqual(0, UIKitTools.ParseMarkup("[GG8000]", 0, stack, false));
            Assert.AreEqual(2, stack.Count);
            Assert.AreEqual(3, UIKitTools.ParseMarkup("[-]", 0, stack, false));
            Assert.AreEqual(1, stack.Count);
            Assert.AreEqual(3, UIKitTools.ParseMarkup("[-]", 0, stack, false), "the bottom colour stays");
            Assert.AreEqual(1, stack.Count);
            Assert.AreEqual(0, UIKitTools.ParseMarkup("[-", 0, stack, false));

            Assert.AreEqual("abc", UIKitTools.StripMarkup("a[FF0000]b[-]c"));
            Assert.AreEqual("a[b]c", UIKitTools.StripMarkup("a[b]c"));
            Assert.AreEqual("xy", UIKitTools.StripMarkup("x[GGGGGG]y"), "without a stack any six characters count");
            Assert.IsNull(UIKitTools.StripMarkup(null));
            Assert.AreEqual("FF8000", UIKitTools.ColorToHex(new Color(1f, 0.5f, 0f, 1f)));
        }

        [Test]
        public void FilesAreRefusedOutsideTheDataFolderAndWrittenWhole()
        {
            string[] refused = { "../escape", "a/b", "a\\b", "/etc/passwd", "..", "", null, "x\0y" };
            foreach (string name in refused)
            {
                Assert.IsFalse(UIKitTools.SaveFile(name, new byte[] { 1 }), "save " + name);
                Assert.IsNull(UIKitTools.LoadFile(name), "load " + name);
            }
            string name2 = "kit-tools-test.bin";
            Assert.IsTrue(UIKitTools.SaveFile(name2, new byte[] { 1, 2, 3 }));
            CollectionAssert.AreEqual(new byte[] { 1, 2, 3 }, UIKitTools.LoadFile(name2));
            Assert.IsTrue(UIKitTools.SaveFile(name2, new byte[] { 4 }));
            CollectionAssert.AreEqual(new byte[] { 4 }, UIKitTools.LoadFile(name2));
            Assert.IsFalse(File.Exists(Application.persistentDataPath + "/" + name2 + ".tmp"), "the temporary file is renamed");
            Assert.IsTrue(UIKitTools.SaveFile(name2, null));
            Assert.IsNull(UIKitTools.LoadFile(name2), "none deletes the file");
        }

        [Test]
        public void SmallChores()
        {
            Assert.AreEqual(3, UIKitTools.RandomRangeInclusive(3, 3));
            for (int i = 0; i < 20; ++i)
            {
                int r = UIKitTools.RandomRangeInclusive(1, 2);
                Assert.IsTrue(r == 1 || r == 2);
            }
            Assert.AreEqual(new Vector3(2f, -2f, 0f), UIKitTools.RoundVector(new Vector3(2.5f, -2.5f, 0.4f)), "halves to even");
            Assert.AreEqual(new Color(0.25f, 0.125f, 0f, 0.25f), UIKitTools.PremultiplyAlpha(new Color(1f, 0.5f, 0f, 0.25f)));
            float volume = UIKitTools.InterfaceVolume;
            try
            {
                UIKitTools.InterfaceVolume = 0f;
                Assert.IsNull(UIKitTools.PlaySound(null), "no clip");
                Assert.AreEqual(0f, PlayerPrefs.GetFloat("UIVol", 1f), "written to the preferences");
            }
            finally
            {
                UIKitTools.InterfaceVolume = volume;
            }
        }
    }
}
