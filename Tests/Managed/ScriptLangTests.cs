using System;
using System.Collections;
using NUnit.Framework;
using VireoScript.Lang;

namespace VireoEngineTests
{
    // The second script language's runtime library, driven as its compiled for-in loops drive
    // it: GetEnumerator, MoveNext and Current, and Update for an assigned loop variable.
    [TestFixture]
    public class ScriptLangTests
    {
        static int Loop(object value, Func<object, object> assign)
        {
            int runs = 0;
            IEnumerator e = ScriptRuntimeServices.GetEnumerator(value);
            while (e.MoveNext())
            {
                ++runs;
                if (assign != null)
                    ScriptRuntimeServices.Update(e, assign(e.Current));
            }
            return runs;
        }

        [Test]
        public void AForInLoopOverNullRunsZeroTimes()
        {
            Assert.AreEqual(0, Loop(null, null));
            Assert.AreEqual(0, Loop(null, null));
        }

        [Test]
        public void AssigningTheLoopVariableOfAValueArrayWritesTheElement()
        {
            int[] values = { 1, 2, 3 };
            Assert.AreEqual(3, Loop(values, v => (int)v * 10));
            CollectionAssert.AreEqual(new[] { 10, 20, 30 }, values);

            // References are not copies: their arrays walk plainly and keep their elements.
            string[] names = { "a", "b" };
            Assert.AreEqual(2, Loop(names, v => "x"));
            CollectionAssert.AreEqual(new[] { "a", "b" }, names);
        }

        [Test]
        public void EnumeratorsEnumerablesAndReadersAreWalkedOthersRefused()
        {
            Assert.AreEqual(2, Loop(new ArrayList { 1, 2 }.GetEnumerator(), null));
            Assert.AreEqual(3, Loop("abc", null));
            Assert.AreEqual(2, Loop(new System.IO.StringReader("one\ntwo"), null));
            Assert.Throws<ArgumentException>(() => Loop(42, null));
            Assert.Throws<ArgumentNullException>(() => ScriptRuntimeServices.Update(null, 1));
        }

        [Test]
        public void TheListUpdateEnumeratorDetectsIndexOverflow()
        {
            ListUpdateEnumerator e = new ListUpdateEnumerator(new ArrayList { 1 });
            typeof(ListUpdateEnumerator).GetField("m_Current", System.Reflection.BindingFlags.NonPublic |
                System.Reflection.BindingFlags.Instance).SetValue(e, int.MaxValue);
            Assert.Throws<OverflowException>(() => e.MoveNext());
            e.Reset();
            Assert.IsTrue(e.MoveNext());
            Assert.IsFalse(e.MoveNext());
        }

        [Test]
        public void ScriptListConvertsJoinsAndPrints()
        {
            Assert.AreEqual("", new ScriptList().ToString());
            ScriptList list = new ScriptList(new object[] { 1, 2, 3 });
            Assert.AreEqual("1-2-3", list.Join("-"));
            Assert.AreEqual("1, 2, 3", list.ToString());
            int[] typed = (int[])list.ToBuiltin(typeof(int[]));
            CollectionAssert.AreEqual(new[] { 1, 2, 3 }, typed);
            Assert.AreSame(list, list.ToBuiltin(typeof(IList)));
        }
    }
}
