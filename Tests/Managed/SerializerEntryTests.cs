using System;
using System.Collections.Generic;
using System.IO;
using NUnit.Framework;
using Serialization;
using VireoEngine;
using Object = VireoEngine.Object;

namespace VireoEngineTests
{
    public class PackedBehaviour : MonoBehaviour
    {
        public int power;
        public string label;
    }

    public class PowerPacker : ComponentPacker<PackedBehaviour>
    {
        public override IEnumerable<object> Store(PackedBehaviour component) { return new object[] { component.power, component.label }; }

        public override void Restore(object[] data, PackedBehaviour component)
        {
            component.power = (int)data[0];
            component.label = (string)data[1];
        }
    }

    public class SerializerEntryTests
    {
        [Test]
        public void FilesGoUnderThePersistentFolderByPlainNamesOnly()
        {
            Pair pair = new Pair { a = 5, B = "file" };
            VireoSerializer.SerializeToFile(pair, "pair.dat");
            string path = Path.Combine(Application.persistentDataPath, "pair.dat");
            Assert.IsTrue(File.Exists(path));
            Assert.IsFalse(File.Exists(path + ".writing"));
            Assert.AreEqual(5, VireoSerializer.DeserializeFromFile<Pair>("pair.dat").a);
            VireoSerializer.SerializeToFile(new Pair { a = 6 }, "pair.dat");
            Assert.AreEqual(6, VireoSerializer.DeserializeFromFile<Pair>("pair.dat").a, "replaced in place");
            Assert.IsNull(VireoSerializer.DeserializeFromFile<Pair>("missing.dat"));
            Assert.IsNull(VireoSerializer.DeserializeFromFile<GraphNode>("pair.dat"));
            foreach (string name in new[] { "../pair.dat", "a/b", "..", "a\\b", "" })
                Assert.Throws<ArgumentException>(() => VireoSerializer.SerializeToFile(pair, name), name);
            VireoSerializer.WriteBytesToFile(new byte[] { 1, 2 }, null);
            CollectionAssert.AreEqual(new byte[] { 1, 2 }, File.ReadAllBytes(Path.Combine(Application.persistentDataPath, VireoSerializer.DefaultBytesFileName)));
            VireoSerializer.WriteTextToFile("Zoë €", null);
            CollectionAssert.AreEqual(System.Text.Encoding.UTF8.GetBytes("Zoë €"),
                                      File.ReadAllBytes(Path.Combine(Application.persistentDataPath, VireoSerializer.DefaultTextFileName)));
            File.Delete(path);
        }

        [Test]
        public void TextsReadIntoExistingInstances()
        {
            Pair target = new Pair();
            VireoSerializer.JSONRefillFrom(VireoSerializer.JSONSerializeForRefill(new Pair { a = 3, B = "into" }), target);
            Assert.AreEqual(3, target.a);
            Assert.AreEqual("into", target.B);
            Assert.AreEqual("x", SerializedText.FromText<Pair>(SerializedText.ToText(new Pair { B = "x" })).B);
            Assert.AreEqual(Convert.ToBase64String(VireoSerializer.Serialize(new Pair())), SerializedText.ToText(new Pair()));
        }

        [Test]
        public void AComponentPackerStoresAndRestoresItsComponent()
        {
            Native.RegisterScript(typeof(PackedBehaviour));
            GameObject a = new GameObject("packed");
            GameObject b = new GameObject("unpacked");
            try
            {
                PackedBehaviour source = a.AddComponent<PackedBehaviour>();
                source.power = 9;
                source.label = "nine";
                PowerPacker packer = new PowerPacker();
                byte[] packed = packer.Pack(source);
                PackedBehaviour target = b.AddComponent<PackedBehaviour>();
                packer.Unpack(packed, target);
                Assert.AreEqual(9, target.power);
                Assert.AreEqual("nine", target.label);
                Assert.Throws<InvalidCastException>(() => packer.Pack(a.transform));
            }
            finally
            {
                Object.DestroyImmediate(a);
                Object.DestroyImmediate(b);
            }
        }

        [Test]
        public void TheElapsedTimeLogWritesWhileLoggingIsOn()
        {
            bool saved = ScriptLog.Logging;
            try
            {
                ScriptLog.Logging = true;
                Native.BeginLogCapture();
                using (new ElapsedTimeLog("loading"))
                {
                }
                StringAssert.Contains("loading took ", Native.TakeLog());
                ScriptLog.Logging = false;
                Native.BeginLogCapture();
                using (new ElapsedTimeLog("quiet"))
                {
                }
                Assert.AreEqual("", Native.TakeLog());
            }
            finally
            {
                ScriptLog.Logging = saved;
            }
        }
    }
}

namespace VireoEngineTests
{
    public class Declinable { public int n; }
    public class DeclinableHolder { public Declinable first; public Declinable second; public int after; }

    // Serves Declinable values with a positive number; declines the others.
    public class DeclinableFlattener : ValueFlattener<Declinable>
    {
        public override IEnumerable<object> Store(Declinable value) { return new object[] { value.n }; }
        public override object Restore(object[] data, object instance) { return new Declinable { n = (int)data[0] }; }
        public override bool CanFlattenInstance(Type type, object instance) { return ((Declinable)instance).n > 0; }
    }

    public class LateDefaults : MonoBehaviour { public int n = 3; }

    public class SerializerTrapTests
    {
        [Test]
        public void AValueItsFlattenerDeclinesIsWrittenAsNull()
        {
            VireoSerializer.AssignableFlatteners[typeof(Declinable)] = new DeclinableFlattener();
            try
            {
                DeclinableHolder holder = new DeclinableHolder { first = new Declinable { n = 2 }, second = new Declinable { n = -1 }, after = 7 };
                DeclinableHolder copy = SerializerTests.RoundTrip(holder);
                Assert.AreEqual(2, copy.first.n);
                Assert.IsNull(copy.second);
                Assert.AreEqual(7, copy.after);
                DeclinableHolder json = VireoSerializer.JSONDeserialize<DeclinableHolder>(VireoSerializer.JSONSerialize(holder));
                Assert.IsNull(json.second);
                Assert.AreEqual(7, json.after);
            }
            finally
            {
                VireoSerializer.AssignableFlatteners.Remove(typeof(Declinable));
            }
        }

        [Test]
        public void ComponentDefaultsAreMadeOnTheMainThreadOnly()
        {
            Native.RegisterScript(typeof(LateDefaults));
            object made = "unset";
            System.Threading.Thread other = new System.Threading.Thread(() => made = GetSetCache.GetDefaultInstance(typeof(LateDefaults)));
            other.Start();
            other.Join();
            Assert.IsNull(made);
            LateDefaults instance = (LateDefaults)GetSetCache.GetDefaultInstance(typeof(LateDefaults));
            Assert.IsNotNull(instance);
            Assert.AreEqual(3, instance.n);
        }
    }
}
