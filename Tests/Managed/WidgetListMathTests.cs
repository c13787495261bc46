using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VireoEngine;

namespace VireoEngineTests
{
    [TestFixture]
    public class WidgetListTests
    {
        static UIFastList<string> Of(params string[] items)
        {
            UIFastList<string> list = new UIFastList<string>();
            foreach (string s in items)
                list.Append(s);
            return list;
        }

        static string Join(UIFastList<string> list)
        {
            List<string> parts = new List<string>();
            foreach (string s in list)
                parts.Add(s);
            return string.Join(",", parts.ToArray());
        }

        [Test]
        public void StorageGrowsFrom32ByDoublingAndTrimsToTheCountOnlyWhenAsked()
        {
            UIFastList<int> list = new UIFastList<int>();
            Assert.IsNull(list.Items);
            list.Append(1);
            Assert.AreEqual(32, list.Items.Length);
            for (int i = 2; i <= 33; ++i)
                list.Append(i);
            Assert.AreEqual(64, list.Items.Length);
            Assert.AreEqual(32, list.Items[31], "the first 32 were copied");

            list.Reset();
            Assert.AreEqual(64, list.Items.Length, "emptying keeps the storage");
            list.Append(7);
            Assert.AreEqual(7, list.Items[0]);

            UIFastList<int> five = new UIFastList<int>();
            for (int i = 0; i < 5; ++i)
                five.Append(i);
            int[] trimmed = five.ToTrimmedArray();
            Assert.AreEqual(5, trimmed.Length);
            Assert.AreSame(trimmed, five.Items, "the trimmed array is the list's own storage");
            five.Append(5);
            Assert.AreEqual(32, five.Items.Length, "max(2 x 5, 32)");
            Assert.AreEqual(5, trimmed.Length, "growing leaves the handed-out array alone");

            UIFastList<int> full = new UIFastList<int>();
            for (int i = 0; i < 64; ++i)
                full.Append(i);
            int[] storage = full.Items;
            Assert.AreSame(storage, full.ToTrimmedArray(), "a full list is handed out without a copy");
            full.Append(64);
            Assert.AreEqual(128, full.Items.Length);

            UIFastList<int> empty = new UIFastList<int>();
            empty.Append(1);
            empty.Reset();
            Assert.IsNull(empty.ToTrimmedArray());
            Assert.IsNull(empty.Items);
            empty.ReleaseBuffer();
            empty.Append(1);
            Assert.AreEqual(32, empty.Items.Length);
        }

        [Test]
        public void InsertRemoveAndPopKeepTheOrderOfTheOthers()
        {
            UIFastList<string> list = Of("a", "b");
            list.InsertAt(0, "x");
            Assert.AreEqual("x,a,b", Join(list));
            list.InsertAt(list.Count, "y");
            Assert.AreEqual("x,a,b,y", Join(list), "inserting at the count appends");

            list.RemoveIndex(list.Count);
            Assert.AreEqual(4, list.Count, "an index at the count removes nothing");
            list.RemoveIndex(1);
            Assert.AreEqual("x,b,y", Join(list));

            UIFastList<string> twice = Of("a", "b", "a");
            Assert.IsTrue(twice.RemoveValue("a"));
            Assert.AreEqual("b,a", Join(twice), "only the first equal item goes");
            Assert.AreEqual("a", twice.Items[2], "the slot past the end keeps a copy of the last item");
            Assert.IsFalse(twice.RemoveValue("z"));
            Assert.IsFalse(new UIFastList<string>().RemoveValue("a"));

            UIFastList<Vector3> none = new UIFastList<Vector3>();
            Assert.AreEqual(Vector3.zero, none.PopLast());
            Assert.IsNull(none.Items);
            Assert.AreEqual("b", Of("a", "b").PopLast());
        }

        [Test]
        public void HoldsComparesVectorsExactlyNotWithinTheApproximateEquality()
        {
            UIFastList<Vector3> list = new UIFastList<Vector3>();
            Assert.IsFalse(list.Holds(Vector3.zero), "no storage");
            list.Append(new Vector3(1f, 2f, 3.000005f));
            Assert.IsTrue(new Vector3(1f, 2f, 3f) == new Vector3(1f, 2f, 3.000005f), "the operator calls them equal");
            Assert.IsFalse(list.Holds(new Vector3(1f, 2f, 3f)));
            Assert.IsTrue(list.Holds(new Vector3(1f, 2f, 3.000005f)));

            UIFastList<Color32> colours = new UIFastList<Color32>();
            colours.Append(new Color32(1, 2, 3, 4));
            Assert.IsTrue(colours.Holds(new Color32(1, 2, 3, 4)));
            Assert.IsFalse(colours.Holds(new Color32(1, 2, 3, 5)));
        }

        [Test]
        public void StableSortKeepsEqualItemsInTheirOrder()
        {
            UIFastList<string> list = Of("b1", "a", "b2");
            list.StableSort(delegate(string x, string y) { return x[0].CompareTo(y[0]); });
            Assert.AreEqual("a,b1,b2", Join(list));
            list.StableSort(delegate(string x, string y) { return 0; });
            Assert.AreEqual("a,b1,b2", Join(list));
        }

        [Test]
        public void TheIteratorWalksTheLiveItemsAndStopsForGood()
        {
            UIFastList<string> list = Of("a", "b");
            UIFastListIterator<string> it = list.GetEnumerator();
            Assert.IsTrue(it.MoveNext());
            Assert.AreEqual("a", it.Current);
            list.Append("c");
            Assert.IsTrue(it.MoveNext());
            Assert.IsTrue(it.MoveNext());
            Assert.AreEqual("c", it.Current, "items appended meanwhile are visited");
            Assert.IsFalse(it.MoveNext());
            Assert.IsFalse(it.MoveNext(), "finished stays finished");
            Assert.Throws<NotSupportedException>(it.Reset);

            UIFastListIterator<string> disposed = list.GetEnumerator();
            disposed.Dispose();
            Assert.IsFalse(disposed.MoveNext());
            Assert.IsFalse(new UIFastList<string>().GetEnumerator().MoveNext());
        }

        [Test]
        public void StreamElementsHaveTheSizesTheMeshReads()
        {
            Assert.AreEqual(12, Marshal.SizeOf(typeof(Vector3)));
            Assert.AreEqual(8, Marshal.SizeOf(typeof(Vector2)));
            Assert.AreEqual(4, Marshal.SizeOf(typeof(Color32)));
            Assert.AreEqual(16, Marshal.SizeOf(typeof(Vector4)));
        }
    }

    [TestFixture]
    public class WidgetMathTests
    {
        [Test]
        public void IndexAngleAndHexHelpers()
        {
            Assert.AreEqual(4, UIKitMath.WrapIndex(-1, 5));
            Assert.AreEqual(2, UIKitMath.WrapIndex(7, 5));
            Assert.AreEqual(0, UIKitMath.WrapIndex(3, 0));
            Assert.AreEqual(4, UIKitMath.LimitIndex(9, 5));
            Assert.AreEqual(0, UIKitMath.LimitIndex(-3, 5));
            Assert.AreEqual(180f, UIKitMath.NormalizeAngle(540f));
            Assert.AreEqual(170f, UIKitMath.NormalizeAngle(-190f));
            Assert.AreEqual(15, UIKitMath.HexDigitValue('g'));
            Assert.AreEqual(10, UIKitMath.HexDigitValue('a'));
            Assert.AreEqual('C', UIKitMath.HexDigitChar(12));
            Assert.AreEqual('F', UIKitMath.HexDigitChar(16));
            Assert.AreEqual("ABCDEF", UIKitMath.ToHex6(0x12ABCDEF));
            Assert.AreEqual(unchecked((int)0xFF8000FF), UIKitMath.ColorToRGBA(new Color(1f, 0.5f, 0f, 1f)), "127.5 rounds to 128");
            Assert.AreEqual(0, UIKitMath.ColorToRGBA(new Color(float.NaN, 0f, 0f, 0f)), "not a number counts as 0");
            Color back = UIKitMath.ColorFromInt(unchecked((int)0xFF8000FF));
            Assert.AreEqual(new Color(1f, 128f / 255f, 0f, 1f), back);
            Assert.AreEqual("0101", UIKitMath.ToBinaryString(5, 4));
            Assert.AreEqual("1 00000000", UIKitMath.ToBinaryString(256, 9));
        }

        [Test]
        public void TextureRectanglesConvertBothWays()
        {
            Rect tex = UIKitMath.ToTextureCoords(new Rect(64f, 32f, 64f, 32f), 256, 128);
            Assert.AreEqual(new Rect(0.25f, 0.5f, 0.25f, 0.25f), tex);
            Assert.AreEqual(new Rect(64f, 32f, 64f, 32f), UIKitMath.ToPixelCoords(tex, 256, 128, true));
            Rect r = new Rect(1f, 2f, 3f, 4f);
            Assert.AreEqual(r, UIKitMath.ToTextureCoords(r, 0, 128), "a zero size leaves the rectangle");
        }

        [Test]
        public void FitRectOffsetMovesTheRectangleIntoTheWidenedArea()
        {
            Vector2 inside = UIKitMath.FitRectOffset(new Vector2(0f, 0f), new Vector2(10f, 10f), new Vector2(-5f, -5f), new Vector2(20f, 20f));
            Assert.AreEqual(new Vector2(0f, 0f), inside);
            Vector2 left = UIKitMath.FitRectOffset(new Vector2(-8f, 0f), new Vector2(2f, 10f), new Vector2(-5f, -5f), new Vector2(20f, 20f));
            Assert.AreEqual(new Vector2(3f, 0f), left);
            Vector2 narrow = UIKitMath.FitRectOffset(new Vector2(0f, 0f), new Vector2(10f, 10f), new Vector2(0f, 0f), new Vector2(6f, 10f));
            Assert.AreEqual(new Vector2(0f, 0f), narrow);
        }

        [Test]
        public void SpringFactorIsTheMillisecondCompound()
        {
            Assert.AreEqual(0f, UIKitMath.SpringFactor(8f, 0f));
            Assert.AreEqual(1f, UIKitMath.SpringFactor(1000f, 0.001f));
            Assert.AreEqual(1f, UIKitMath.SpringFactor(5000f, 0.5f));
            foreach (float strength in new float[] { 1f, 8f, 13f, 100f })
                foreach (float delta in new float[] { 0.001f, 0.016f, 0.1f, 1f })
                {
                    int ms = (int)Math.Round(delta * 1000.0);
                    double expected = 1.0 - Math.Pow(1.0 - 0.001 * strength, ms);
                    Assert.AreEqual(expected, UIKitMath.SpringFactor(strength, delta), 1e-4, strength + " " + delta);
                }
            Assert.AreEqual(UIKitMath.SpringFactor(8f, 1f), UIKitMath.SpringFactor(8f, 2.5f), "capped at one second");

            Vector3 momentum = new Vector3(1f, 0f, 0f);
            Vector3 moved = UIKitMath.DampMomentum(ref momentum, 0f, 0.01f);
            Assert.AreEqual(1f, momentum.x, "strength 0 never decays");
            Assert.AreEqual(0.6f, moved.x, 1e-5f);
        }

        [Test]
        public void AnglesSegmentsAndQuads()
        {
            Assert.AreEqual(175f, UIKitMath.RotateTowardsAngle(170f, -170f, 5f));
            Assert.AreEqual(5f, UIKitMath.DistanceToSegment(new Vector2(3f, 4f), Vector2.zero, Vector2.zero));
            Vector2[] quad = { new Vector2(0f, 10f), new Vector2(0f, 0f), new Vector2(10f, 0f), new Vector2(10f, 10f) };
            Assert.AreEqual(0f, UIKitMath.DistanceToQuad(quad, new Vector2(5f, 5f)));
            Assert.AreEqual(3f, UIKitMath.DistanceToQuad(quad, new Vector2(-3f, 5f)));
        }
    }
}
