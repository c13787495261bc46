using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using NUnit.Framework;
using Serialization;

namespace VireoEngineTests
{
    public class Called
    {
        public int calls;
        public int value;
        public int Count() { return ++calls; }
        public string Join(string a, int b, char c) { return a + b + c; }
        public void Set(int v) { value = v; }
        public int? Maybe(int? v) { return v; }
        public virtual string Who() { return "base"; }
        public int NoState() { return 9; }
        int Secret() { return 42; }
    }

    public class CalledChild : Called
    {
        public override string Who() { return "child"; }
    }

    public interface IGreeter { string Greet(string name); }
    public class Greeter : IGreeter { public string Greet(string name) { return "hi " + name; } }
    public class Holder<T> { public T held; public T Get() { return held; } }

    // Forty methods of one signature, more than the invoker table's first size holds.
    public class Numbered
    {
        public int M00() { return 0; } public int M01() { return 1; } public int M02() { return 2; } public int M03() { return 3; } public int M04() { return 4; }
        public int M05() { return 5; } public int M06() { return 6; } public int M07() { return 7; } public int M08() { return 8; } public int M09() { return 9; }
        public int M10() { return 10; } public int M11() { return 11; } public int M12() { return 12; } public int M13() { return 13; } public int M14() { return 14; }
        public int M15() { return 15; } public int M16() { return 16; } public int M17() { return 17; } public int M18() { return 18; } public int M19() { return 19; }
        public int M20() { return 20; } public int M21() { return 21; } public int M22() { return 22; } public int M23() { return 23; } public int M24() { return 24; }
        public int M25() { return 25; } public int M26() { return 26; } public int M27() { return 27; } public int M28() { return 28; } public int M29() { return 29; }
        public int M30() { return 30; } public int M31() { return 31; } public int M32() { return 32; } public int M33() { return 33; } public int M34() { return 34; }
        public int M35() { return 35; } public int M36() { return 36; } public int M37() { return 37; } public int M38() { return 38; } public int M39() { return 39; }
    }

    public class SerializerInvokerTests
    {
        class Hidden { int Get() { return 5; } }

        static MethodInfo Method(Type type, string name)
        {
            return type.GetMethod(name, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic);
        }

        [Test]
        public void RegisteredMethodsAreCalledAsTheirDelegatesCallThem()
        {
            FastInvoker.RegisterFunc<Called, int>();
            FastInvoker.RegisterFunc<Called, string>();
            FastInvoker.RegisterFunc<Called, string, int, char, string>();
            FastInvoker.RegisterAction<Called, int>();
            FastInvoker.RegisterFunc<Called, int?, int?>();
            FastInvoker.RegisterFunc<IGreeter, string, string>();
            FastInvoker.RegisterFunc<Holder<int>, int>();
            FastInvoker.RegisterFunc<Hidden, int>();
            Called called = new Called();
            CalledChild child = new CalledChild();
            var cases = new[]
            {
                new { method = Method(typeof(Called), "Count"), target = (object)called, args = (object[])null, result = (object)1 },
                new { method = Method(typeof(Called), "Count"), target = (object)called, args = new object[0], result = (object)2 },
                new { method = Method(typeof(Called), "Join"), target = (object)called, args = new object[] { "a", 1, 'z', "ignored" }, result = (object)"a1z" },
                new { method = Method(typeof(Called), "Set"), target = (object)called, args = new object[] { 7 }, result = (object)null },
                new { method = Method(typeof(Called), "Maybe"), target = (object)called, args = new object[] { null }, result = (object)null },
                new { method = Method(typeof(Called), "Maybe"), target = (object)called, args = new object[] { 3 }, result = (object)3 },
                new { method = Method(typeof(Called), "Who"), target = (object)child, args = (object[])null, result = (object)"child" },
                new { method = Method(typeof(Called), "Secret"), target = (object)called, args = (object[])null, result = (object)42 },
                new { method = Method(typeof(Called), "NoState"), target = (object)null, args = (object[])null, result = (object)9 },
                new { method = Method(typeof(IGreeter), "Greet"), target = (object)new Greeter(), args = new object[] { "you" }, result = (object)"hi you" },
                new { method = Method(typeof(Holder<int>), "Get"), target = (object)new Holder<int> { held = 6 }, args = (object[])null, result = (object)6 },
                new { method = Method(typeof(Hidden), "Get"), target = (object)new Hidden(), args = (object[])null, result = (object)5 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.result, FastInvoker.Invoke(c.method, c.target, c.args), c.method.Name);
            Assert.AreEqual(7, called.value);

            MethodInfo join = Method(typeof(Called), "Join");
            MethodInfo set = Method(typeof(Called), "Set");
            Assert.Throws<InvalidCastException>(() => FastInvoker.Invoke(join, called, new object[] { "a", "1", 'z' }));
            Assert.Throws<InvalidCastException>(() => FastInvoker.Invoke(set, called, new object[] { 7L }));
            Assert.Throws<InvalidCastException>(() => FastInvoker.Invoke(set, "not a Called", new object[] { 7 }));
            Assert.Throws<IndexOutOfRangeException>(() => FastInvoker.Invoke(join, called, new object[] { "a" }));
            Assert.Throws<NullReferenceException>(() => FastInvoker.Invoke(join, called, null));
            Assert.Throws<NullReferenceException>(() => FastInvoker.Invoke(set, called, new object[] { null }));
            Assert.Throws<NullReferenceException>(() => FastInvoker.Invoke(Method(typeof(Called), "Who"), null, null), "a virtual method needs its target");
            Assert.AreEqual(7, called.value);
        }

        [Test]
        public void ManyMethodsOnSeveralThreadsFindTheirOwnInvokers()
        {
            FastInvoker.RegisterFunc<Numbered, int>();
            List<MethodInfo> methods = new List<MethodInfo>();
            for (int i = 0; i < 40; ++i)
                methods.Add(typeof(Numbered).GetMethod("M" + i.ToString("00")));
            Numbered target = new Numbered();
            int wrong = 0;
            List<Thread> threads = new List<Thread>();
            for (int t = 0; t < 4; ++t)
            {
                int start = t * 10;
                Thread thread = new Thread(() =>
                {
                    try
                    {
                        for (int round = 0; round < 50; ++round)
                            for (int i = 0; i < methods.Count; ++i)
                            {
                                int n = (start + i) % methods.Count;
                                if ((int)FastInvoker.Invoke(methods[n], target, null) != n)
                                    Interlocked.Increment(ref wrong);
                            }
                    }
                    catch (Exception)
                    {
                        Interlocked.Increment(ref wrong);
                    }
                });
                threads.Add(thread);
                thread.Start();
            }
            foreach (Thread thread in threads)
                thread.Join();
            Assert.AreEqual(0, wrong);
        }
    }
}
