using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    [DoNotStore]
    public class Unstorable { public int x; }
    public class DerivedUnstorable : Unstorable { }

    public interface IKeepsPrivateState { }

    public class Selected
    {
        public const int Constant = 1;
        public static int shared = 3;
        public int plain;
        public IntPtr pointer;
        public DerivedUnstorable derived;
        [DoNotStore] public int skipped;
        [NotInChecksum] public int notChecked;
        [StoreMember] int marked = 2;
        int hidden = 4;
        public int GetterOnly { get { return 1; } }
        public int PrivateSetter { get; private set; }
        public int this[int i] { get { return i; } set { } }
        public int Both { get; set; }
        public static int StaticBoth { get; set; }
        [Obsolete] public int Old { get; set; }
        public DerivedUnstorable DerivedProperty { get; set; }
        [NotInChecksum] public int UncheckedProperty { get; set; }
        public int Marked { get { return marked + hidden; } }
    }

    [OptInMembers]
    public class OptedIn
    {
        public int a;
        [StoreMember] public int b;
        [StoreMember] int c = 0;
        public int C { get { return c; } }
        [StoreMember] public int P { get; set; }
        public int Q { get; set; }
    }

    [StorePrivateFields]
    public class KeepsPrivate { int secret = 0; public int Secret { get { return secret; } } }
    public class UnderKeepsPrivate : KeepsPrivate { int own = 0; public int Own { get { return own; } } }

    public class MarkedBase { int basic = 0; public int Basic { get { return basic; } } }
    public class MarkedByInterface : MarkedBase, IKeepsPrivateState { int mine = 0; public int Mine { get { return mine; } } }

    public class NamedBehaviour : MonoBehaviour
    {
        public new string tag;
        public int score;
    }

    public class ProvidedOnly { public int A { get; set; } public string B { get; set; } public string C { get; set; } public float D { get; set; } }
    public class ProvidedValues { public int A { get; set; } public string B { get; set; } public string C { get; set; } public float D { get; set; } }
    public class ProvidedCase { public int A { get; set; } public string B { get; set; } }

    public class Registered { int one = 0; int two = 0; public int Sum { get { return one + two; } } }

    public class Prioritised
    {
        [SerializationPriority(100)] public int explicitHundred;
        public int none;
        [SerializationPriority(5)] public int early;
    }

    public class Empty { }

    public class WithStatics
    {
        public static int Shared { get; set; }
        public int Own { get; set; }
        public int hideFlags;
        public int HideFlags { get; set; }
    }

    public class Throwing
    {
        public int Boom { get { throw new InvalidOperationException("boom"); } set { } }
    }

    public class PrivateMade
    {
        public int value;
        PrivateMade() { value = 8; }
    }

    public class NoDefault
    {
        public int value;
        public NoDefault(int value) { this.value = value; }
    }

    public class SavedBehaviour : MonoBehaviour
    {
        public int level;
    }

    public class BehaviourPair
    {
        public SavedBehaviour first;
        public SavedBehaviour second;
    }

    [DeferredValue]
    public class LateValue { public int n; }

    public struct Spot { public LateValue late; public int plain; }

    public class DeferHolder
    {
        public List<object> list = new List<object>();
        public Dictionary<object, object> table = new Dictionary<object, object>();
        public LateValue member;
        public Spot spot;
    }

    public class Lazy { public int n; }
    public class LazyHolder { public Lazy lazy; public Lazy disabled; public int after; }

    // Reads a Lazy back as a late value; one flagged disabled as a disabled one.
    [Flattener(typeof(Lazy))]
    public class LazyFlattener : ValueFlattener<Lazy>
    {
        public override IEnumerable<object> Store(Lazy value) { return new object[] { value.n }; }

        public override object Restore(object[] data, object instance)
        {
            int n = (int)data[0];
            VireoSerializer.DeferredSetter late = new VireoSerializer.DeferredSetter(p => new Lazy { n = n });
            late.Enabled = n >= 0;
            return late;
        }
    }

    public class DefaultFlattener : ValueFlattener<string> { }

    public class CountingFlattener : ValueFlattener<string>
    {
        public int asked;
        public override bool CanFlattenInstance(Type type, object instance) { ++asked; return false; }
    }

    public class Invoked
    {
        public bool Fails() { throw new InvalidOperationException("fails"); }
        public static bool StaticFails() { throw new InvalidOperationException("fails"); }
        public void Take(int n) { }
    }

    public class InvokedChild : Invoked { }

    public class SerializerRulesTests
    {
        static List<string> Names(MemberInfo[] members)
        {
            List<string> names = new List<string>();
            foreach (MemberInfo member in members)
                names.Add(member.Name);
            return names;
        }

        [Test]
        public void TheMemberRulesSelectFieldsAndProperties()
        {
            CollectionAssert.AreEquivalent(new[] { "plain", "notChecked", "shared", "marked" }, Names(VireoSerializer.GetFields(typeof(Selected))));
            CollectionAssert.AreEquivalent(new[] { "Both", "StaticBoth", "UncheckedProperty" }, Names(VireoSerializer.GetProperties(typeof(Selected))));
            CollectionAssert.AreEquivalent(new[] { "b", "c" }, Names(VireoSerializer.GetFields(typeof(OptedIn))));
            CollectionAssert.AreEquivalent(new[] { "P" }, Names(VireoSerializer.GetProperties(typeof(OptedIn))));
            CollectionAssert.AreEquivalent(new[] { "mine", "basic" }, Names(VireoSerializer.GetFields(typeof(MarkedByInterface))));
            List<string> behaviour = Names(VireoSerializer.GetFields(typeof(NamedBehaviour)));
            CollectionAssert.Contains(behaviour, "score");
            CollectionAssert.DoesNotContain(behaviour, "tag");
            Assert.AreEqual(0, VireoSerializer.GetProperties(typeof(List<int>)).Length, "a list's capacity is not stored");

            bool saved = VireoSerializer.FingerprintMode;
            VireoSerializer.FingerprintMode = true;
            try
            {
                CollectionAssert.DoesNotContain(Names(VireoSerializer.GetFields(typeof(Selected))), "notChecked");
                CollectionAssert.DoesNotContain(Names(VireoSerializer.GetProperties(typeof(Selected))), "UncheckedProperty");
            }
            finally
            {
                VireoSerializer.FingerprintMode = saved;
            }
            CollectionAssert.Contains(Names(VireoSerializer.GetFields(typeof(Selected))), "notChecked");
        }

        [Test]
        public void PrivateFieldsOfAMarkedClassAndItsBasesAreStored()
        {
            List<string> under = Names(VireoSerializer.GetFields(typeof(UnderKeepsPrivate)));
            CollectionAssert.Contains(under, "secret", "the marked base's own private field");
            CollectionAssert.DoesNotContain(under, "own", "the unmarked derived class keeps its private field");
        }

        class Provider : IProvideAttributeList
        {
            readonly bool values;
            readonly string[] names;
            public Provider(bool values, params string[] names) { this.values = values; this.names = names; }
            public bool AllowsValueTypes(Type type) { return values; }
            public IEnumerable<string> GetAttributeList(Type type) { return names; }
        }

        [Test]
        public void ProvidersRestrictTheStoredMembers()
        {
            VireoSerializer.AttributeListProviders[typeof(ProvidedOnly)] = new Provider(false, "B", "D");
            VireoSerializer.AttributeListProviders[typeof(ProvidedValues)] = new Provider(true, "B");
            VireoSerializer.AttributeListProviders[typeof(ProvidedCase)] = new Provider(false, "b");
            try
            {
                CollectionAssert.AreEquivalent(new[] { "B", "D" }, Names(VireoSerializer.GetProperties(typeof(ProvidedOnly))));
                CollectionAssert.AreEquivalent(new[] { "A", "B", "D" }, Names(VireoSerializer.GetProperties(typeof(ProvidedValues))));
                CollectionAssert.IsEmpty(Names(VireoSerializer.GetProperties(typeof(ProvidedCase))));
            }
            finally
            {
                VireoSerializer.AttributeListProviders.Remove(typeof(ProvidedOnly));
                VireoSerializer.AttributeListProviders.Remove(typeof(ProvidedValues));
                VireoSerializer.AttributeListProviders.Remove(typeof(ProvidedCase));
            }
            // The empty list leaves the selection as it is; the transform stores its place only.
            Assert.IsInstanceOf<EmptyAttributeList>(VireoSerializer.AttributeListProviders[typeof(MonoBehaviour)]);
            CollectionAssert.AreEquivalent(new[] { "score" }, Names(VireoSerializer.GetFields(typeof(NamedBehaviour))).FindAll(n => n == "score"));
            CollectionAssert.AreEquivalent(new[] { "localPosition", "localRotation", "localScale" },
                                           new ShortAttributeList().GetAttributeList(typeof(Transform)));
            Assert.AreEqual(119, new List<string>(new FullAttributeList().GetAttributeList(null)).Count);
            Assert.AreEqual(118, new List<string>(new ReducedAttributeList().GetAttributeList(null)).Count);
        }

        [Test]
        public void RegisteredPrivateFieldsUseTheFullNameFirst()
        {
            new SerializePrivateFieldOfType("Registered", "one");
            new SerializePrivateFieldOfType("VireoEngineTests.Registered", "two");
            new SerializePrivateFieldOfType("VireoEngineTests.Registered", "missing");
            CollectionAssert.AreEquivalent(new[] { "two" }, Names(SerializePrivateFieldOfType.GetFields(typeof(Registered))));
            Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 4, 4));
            CollectionAssert.IsSubsetOf(new[] { "m_Center", "m_Extents" }, Names(VireoSerializer.GetFields(typeof(Bounds))));
            object copy = SerializerTests.RoundTrip(new object[] { box })[0];
            Assert.AreEqual(box, copy);
        }

        [Test]
        public void AccessorsComeInPriorityOrderAndModeSlots()
        {
            GetSet[][] empty = GetSetCache.GetAccessors(typeof(Empty));
            Assert.AreEqual(4, empty.Length);
            foreach (GetSet[] list in empty)
                Assert.AreEqual(0, list.Length);
            Assert.AreEqual(0, GetSetCache.GetPropertyValues(new Empty(), true).Length);

            GetSet[][] statics = GetSetCache.GetAccessors(typeof(WithStatics));
            CollectionAssert.AreEquivalent(new[] { "Own", "HideFlags" }, Array.ConvertAll(statics[0], a => a.name));
            CollectionAssert.AreEquivalent(new[] { "Shared", "Own", "HideFlags" }, Array.ConvertAll(statics[2], a => a.name));
            CollectionAssert.DoesNotContain(Array.ConvertAll(statics[3], a => a.name), "hideFlags");
            Entry[] all = GetSetCache.GetPropertyValues(new WithStatics(), false);
            Assert.IsTrue(Array.Find(all, e => e.Name == "Shared").IsStatic);
            Assert.AreEqual(2, GetSetCache.GetPropertyValues(new WithStatics(), true).Length);
            Assert.AreEqual(3, all.Length);

            CollectionAssert.AreEqual(new[] { "early", "explicitHundred", "none" },
                                      Array.ConvertAll(GetSetCache.GetAccessors(typeof(Prioritised))[1], a => a.name));

            bool saved = VireoSerializer.FingerprintMode;
            VireoSerializer.FingerprintMode = true;
            try
            {
                Assert.AreNotSame(statics, GetSetCache.GetAccessors(typeof(WithStatics)));
            }
            finally
            {
                VireoSerializer.FingerprintMode = saved;
            }
            Assert.AreSame(statics, GetSetCache.GetAccessors(typeof(WithStatics)));
            Assert.AreEqual(0, GetSetCache.GetAccessors(typeof(Prioritised))[1][0].defaultValue);
        }

        [Test]
        public void StaticMembersAreStoredWithTheFirstObjectOfTheirType()
        {
            WithStatics.Shared = 11;
            byte[] data = VireoSerializer.Serialize(new List<WithStatics> { new WithStatics { Own = 1 }, new WithStatics { Own = 2 } });
            WithStatics.Shared = 0;
            List<WithStatics> copy = VireoSerializer.Deserialize<List<WithStatics>>(data);
            Assert.AreEqual(11, WithStatics.Shared);
            Assert.AreEqual(2, copy[1].Own);
        }

        [Test]
        public void TheFingerprintFoldsTheStoredForm()
        {
            Assert.AreEqual("", VireoSerializer.GetFingerprint(null));
            string print = VireoSerializer.GetFingerprint(new OneInt { value = 3 });
            string[] parts = print.Split('|');
            Assert.AreEqual("OneInt", parts[0]);
            Assert.AreEqual(VireoSerializer.Serialize(new OneInt { value = 3 }).Length.ToString(), parts[1]);
            StringAssert.EndsWith("65-1", parts[2], "the seventeenth byte is zero: 'A' then the padding");
            Assert.AreEqual(print, VireoSerializer.GetFingerprint(new OneInt { value = 3 }));
            Assert.AreNotEqual(print, VireoSerializer.GetFingerprint(new OneInt { value = 4 }));
            Assert.Catch(() => VireoSerializer.GetFingerprint(new Throwing()));
            Assert.IsFalse(VireoSerializer.FingerprintMode);
        }

        [Test]
        public void ObjectsAreMadeThroughConstructorsHoldersAndTheEvent()
        {
            Assert.AreEqual(8, ((PrivateMade)VireoSerializer.CreateObject(typeof(PrivateMade))).value);
            SerializerException refused = Assert.Throws<SerializerException>(() => VireoSerializer.CreateObject(typeof(NoDefault)));
            StringAssert.EndsWith(typeof(NoDefault).AssemblyQualifiedName, refused.Message);
            EventHandler<VireoSerializer.ObjectMappingEventArgs> unrelated = (s, a) => a.Instance = "a text";
            VireoSerializer.CreateInstanceRequested += unrelated;
            try
            {
                Assert.Throws<SerializerException>(() => VireoSerializer.CreateObject(typeof(NoDefault)));
                EventHandler<VireoSerializer.ObjectMappingEventArgs> supply = (s, a) => a.Instance = new NoDefault(5);
                VireoSerializer.CreateInstanceRequested += supply;
                try
                {
                    NoDefault made = VireoSerializer.Deserialize<NoDefault>(VireoSerializer.Serialize(new NoDefault(3)));
                    Assert.AreEqual(3, made.value);
                }
                finally
                {
                    VireoSerializer.CreateInstanceRequested -= supply;
                }
            }
            finally
            {
                VireoSerializer.CreateInstanceRequested -= unrelated;
            }
            Assert.IsNull(VireoSerializer.CreateObject(typeof(Transform)));
            Assert.IsInstanceOf<Action>(VireoSerializer.CreateObjectThroughEvent(typeof(EventHandler)));
        }

        [Test]
        public void ComponentsAreMadeOnOneHiddenHolder()
        {
            Native.RegisterScript(typeof(SavedBehaviour));
            GameObject owner = new GameObject("owner");
            // Components are stored by value only where no reference flattener serves them.
            IValueFlattener references;
            VireoSerializer.AssignableFlatteners.TryGetValue(typeof(Component), out references);
            VireoSerializer.AssignableFlatteners.Remove(typeof(Component));
            ClearFlattenerCache();
            try
            {
                SavedBehaviour saved = owner.AddComponent<SavedBehaviour>();
                saved.level = 4;
                byte[] data = VireoSerializer.Serialize(new BehaviourPair { first = saved });
                BehaviourPair a = VireoSerializer.Deserialize<BehaviourPair>(data);
                BehaviourPair b = VireoSerializer.Deserialize<BehaviourPair>(data);
                Assert.AreEqual(4, a.first.level);
                Assert.AreSame(a.first, b.first);
                Assert.AreEqual(VireoSerializer.HiddenHolderName, a.first.gameObject.name);
                Assert.IsFalse(a.first.gameObject.activeSelf);
            }
            finally
            {
                if (references != null)
                    VireoSerializer.AssignableFlatteners[typeof(Component)] = references;
                ClearFlattenerCache();
                Object.DestroyImmediate(owner);
            }
        }

        static void ClearFlattenerCache()
        {
            FieldInfo cache = typeof(VireoSerializer).GetField("FlattenerCache", BindingFlags.NonPublic | BindingFlags.Static);
            ((System.Collections.IDictionary)cache.GetValue(null)).Clear();
        }

        [Test]
        public void LateValuesArriveInTheDeferredPass()
        {
            DeferHolder holder = new DeferHolder();
            holder.list.AddRange(new object[] { 1, 2, new LateValue { n = 3 }, 4, 5 });
            holder.table[new LateValue { n = 7 }] = "seven";
            holder.table["eight"] = new LateValue { n = 8 };
            holder.member = new LateValue { n = 9 };
            holder.spot = new Spot { late = new LateValue { n = 10 }, plain = 11 };
            DeferHolder copy = SerializerTests.RoundTrip(holder);
            Assert.AreEqual(5, copy.list.Count);
            Assert.AreEqual(3, ((LateValue)copy.list[4]).n, "a late list item comes last");
            Assert.AreEqual(4, copy.list[2]);
            Assert.AreEqual(2, copy.table.Count);
            Assert.AreEqual(8, ((LateValue)copy.table["eight"]).n);
            foreach (KeyValuePair<object, object> pair in copy.table)
                if (pair.Key is LateValue)
                    Assert.AreEqual("seven", pair.Value, "a late key gets its value after it is in place");
            Assert.AreEqual(9, copy.member.n);
            Assert.AreEqual(10, copy.spot.late.n, "a struct's member is set during the read");

            LazyHolder lazy = new LazyHolder { lazy = new Lazy { n = 2 }, disabled = new Lazy { n = -1 }, after = 6 };
            LazyHolder lazyCopy = SerializerTests.RoundTrip(lazy);
            Assert.AreEqual(2, lazyCopy.lazy.n);
            Assert.IsNull(lazyCopy.disabled, "a disabled setter is skipped");
            Assert.AreEqual(6, lazyCopy.after);
        }

        [Test]
        public void DeferredWorkRunsEachSetterAndActionOnce()
        {
            int applied = 0, asked = 0, actions = 0;
            using (new SessionScope())
            {
                VireoSerializer.DeferredSetter setter = new VireoSerializer.DeferredSetter(p => { ++asked; return null; });
                setter.Setter = () => ++applied;
                VireoSerializer.AddDeferredSetter(setter);
                VireoSerializer.DeferredSetter off = new VireoSerializer.DeferredSetter(p => { ++asked; return null; });
                off.Setter = () => ++applied;
                off.Enabled = false;
                VireoSerializer.AddDeferredSetter(off);
                VireoSerializer.QueueFinalAction(() => ++actions);
                VireoSerializer.DetachedDeferredState state = VireoSerializer.DetachDeferredState();
                VireoSerializer.RunDetachedDeferredWork(state, 2, false);
                VireoSerializer.RunDetachedDeferredWork(state, 1, true);
                Assert.AreEqual(1, applied);
                Assert.AreEqual(1, asked);
                Assert.AreEqual(1, actions);
                Assert.AreEqual(0, state.DeferredSetters.Count);

                int later = 0;
                VireoSerializer.QueueFinalAction(() => { throw new InvalidOperationException("final"); });
                VireoSerializer.QueueFinalAction(() => ++later);
                VireoSerializer.DetachedDeferredState failing = VireoSerializer.DetachDeferredState();
                Assert.Throws<InvalidOperationException>(() => VireoSerializer.RunDetachedDeferredWork(failing, 1, true));
                Assert.AreEqual(0, later);
                Assert.AreEqual(2, failing.FinalActions.Count);
            }
        }

        [Test]
        public void ScopesNestAndRestoreTheSession()
        {
            int ran = 0;
            using (new SessionScope())
            {
                VireoSerializer.ObjectCounter = 5;
                using (new SessionScope())
                {
                    VireoSerializer.DeferredSetter setter = new VireoSerializer.DeferredSetter(p => null);
                    setter.Setter = () => ++ran;
                    VireoSerializer.AddDeferredSetter(setter);
                }
                Assert.AreEqual(0, ran, "only the outermost scope runs the late work");
                Assert.AreEqual(5, VireoSerializer.ObjectCounter);
                using (new NestedSessionScope())
                {
                    Assert.AreEqual(0, VireoSerializer.ObjectCounter);
                    VireoSerializer.ObjectCounter = 9;
                    VireoSerializer.DeferredSetter nested = new VireoSerializer.DeferredSetter(p => null);
                    nested.Setter = () => ran += 10;
                    VireoSerializer.AddDeferredSetter(nested);
                }
                Assert.AreEqual(10, ran, "the nested session's work ran when it closed");
                Assert.AreEqual(5, VireoSerializer.ObjectCounter);
            }
            Assert.AreEqual(11, ran);
            Assert.IsFalse(SessionScope.IsActive);
            int depth = VireoSerializer.JSONModeDepth;
            using (new JSONModeScope())
                Assert.AreEqual(depth + 1, VireoSerializer.JSONModeDepth);
            Assert.AreEqual(depth, VireoSerializer.JSONModeDepth);
        }

        [Test]
        public void EntryPointsAnswerForNullsModesAndWrongRoots()
        {
            Assert.IsNull(VireoSerializer.Deserialize(VireoSerializer.Serialize(null)));
            Assert.IsNull(VireoSerializer.Deserialize<GraphNode>(VireoSerializer.Serialize(new Pair())));
            byte[] json;
            using (new JSONModeScope())
            {
                json = VireoSerializer.Serialize(new Pair { a = 4 });
                StringAssert.StartsWith("{\"$type\":\"VireoEngineTests.Pair\"", System.Text.Encoding.UTF8.GetString(json));
                Assert.AreEqual(4, VireoSerializer.Deserialize<Pair>(json).a);
            }
            Native.BeginLogCapture();
            Assert.IsNull(VireoSerializer.Deserialize(json));
            Assert.AreEqual(1, SerializerTests.ErrorLines(Native.TakeLog()));
        }

        [Test]
        public void FlattenerBasesDefaultToNothing()
        {
            DefaultFlattener plain = new DefaultFlattener();
            Assert.AreEqual(0, plain.Flatten("x").Length);
            Assert.IsNull(plain.Unflatten(new object[0], null));
            CountingFlattener counting = new CountingFlattener();
            Assert.IsTrue(counting.CanFlatten(typeof(string), null));
            Assert.AreEqual(0, counting.asked);
            Assert.IsFalse(counting.CanFlatten(typeof(string), "x"));
            Assert.Throws<InvalidCastException>(() => plain.Flatten(3));
            Assert.IsInstanceOf<BadgeFlattener>(VireoSerializer.ExactFlatteners[typeof(Badge)]);
            int before = VireoSerializer.ExactFlatteners.Count;
            VireoSerializer.RegisterAssembly(typeof(BadgeFlattener).Assembly);
            Assert.AreEqual(before, VireoSerializer.ExactFlatteners.Count);
        }

        [Test]
        public void TheFastInvokerTakesRegisteredSignatures()
        {
            MethodInfo fails = typeof(Invoked).GetMethod("Fails");
            Assert.Throws<TargetInvocationException>(() => FastInvoker.Invoke(fails, new Invoked(), null), "reflection before registering");
            FastInvoker.RegisterFunc<Invoked, bool>();
            Assert.Throws<InvalidOperationException>(() => FastInvoker.Invoke(fails, new Invoked(), null));
            Assert.Throws<InvalidOperationException>(() => FastInvoker.Invoke(fails, new Invoked(), null), "the cached invoker");
            Assert.Throws<InvalidOperationException>(() => FastInvoker.Invoke(fails, new InvokedChild(), null), "declared on the base");
            Assert.Throws<TargetInvocationException>(() => FastInvoker.Invoke(typeof(Invoked).GetMethod("StaticFails"), null, null));
            FastInvoker.RegisterAction<Invoked, int>();
            Assert.Throws<InvalidCastException>(() => FastInvoker.Invoke(typeof(Invoked).GetMethod("Take"), new Invoked(), new object[] { "text" }));
            Assert.AreEqual("", FastInvoker.GetTypeKey(new Type[0]));
            Assert.AreEqual("System.Int32System.Void", FastInvoker.GetMethodKey(typeof(Invoked).GetMethod("Take")));
        }
    }
}
