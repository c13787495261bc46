using System.Collections.Generic;
using System;
using VireoEngine;

namespace VireoTests
{
    // Script classes whose serialized fields the field serialization tests walk.
    public class FieldGolden : MonoBehaviour
    {
        public int count = 10;
        public bool flag = true;
        public float scale = 2.5f;
        public Vector3 position;
    }

    public class FieldAccess : MonoBehaviour
    {
        public int visible = 1;
        private int hidden = 2;
        [SerializeField] private int marked = 3;
        public readonly int fixedValue = 4;
        public const int Constant = 5;
        public static int shared = 6;
        [NonSerialized] public int skipped = 7;

        public int Hidden() { return hidden; }
        public int Marked() { return marked; }
    }

    [SerializePrivateVariables]
    public class FieldAllPrivate : MonoBehaviour
    {
        public int visible = 1;
        private int hidden = 2;
        [SerializeField] private int marked = 3;

        public int Hidden() { return hidden; }
        public int Marked() { return marked; }
    }

    public class FieldBase : MonoBehaviour
    {
        public int baseValue = 1;
    }

    public class FieldDerived : FieldBase
    {
        public int derivedValue = 2;
    }

    public enum ShortEnum : short { A, B }
    public enum ByteEnum : byte { A, B, C }

    [Serializable]
    public class FieldNested
    {
        public int inner = 42;
        public string label = "inner";
    }

    public class NotSerializableClass
    {
        public int ignored = 9;
    }

    [Serializable]
    public class FieldChain
    {
        public int value = 1;
        public FieldChain self;
        public FieldChainLink next;
        public int after = 2;
    }

    [Serializable]
    public class FieldChainLink
    {
        public int value = 3;
        public FieldChain back;
        public int after = 4;
    }

    public class FieldArrays : MonoBehaviour
    {
        public bool[] flags = { true, false, true };
        public int[] none;
        public List<float> values = new List<float>(8) { 1, 2, 3 };
        public string[] names = { null, "ab" };
        public double[] skipped = { 1.0 };
        public List<int> nullList;
        public Vector3[] points = { new Vector3(1, 2, 3) };
    }

    [Serializable]
    public class Waypoint
    {
        public int index = 3;
        public float speed = 1.5f;
        public Waypoint() {}
        public Waypoint(int index) { this.index = index; }
    }

    [Serializable]
    public abstract class AbstractWaypoint
    {
        public int index;
    }

    public interface IWaypoint {}

    public class FieldNestedArrays : MonoBehaviour
    {
        public Waypoint[] route = { new Waypoint(), null };
        public List<Waypoint> stops = MakeList(4, 10, 11);
        public List<Waypoint> crowded = MakeList(3, 20, 21, 22);
        public AbstractWaypoint[] abstracts = new AbstractWaypoint[1];
        public IWaypoint[] interfaces = new IWaypoint[1];
        public int after = 9;

        static List<Waypoint> MakeList(int capacity, params int[] indices)
        {
            List<Waypoint> list = new List<Waypoint>(capacity);
            foreach (int index in indices)
                list.Add(new Waypoint(index));
            return list;
        }
    }

    public class FieldValueElementArrays : MonoBehaviour
    {
        public Color32[] tints = { new Color32(1, 2, 3, 4) };
        public List<LayerMask> masks = new List<LayerMask> { 5, 1 << 9 };
        public RectOffset[] margins = { new RectOffset(1, 2, 3, 4), null };
    }

    public class FieldNativeBacked : MonoBehaviour
    {
        public RectOffset padding = new RectOffset(1, 2, 3, 4);
        public Gradient fade;
        public AnimationCurve speed;
        public int after = 9;
    }

    public class FieldKinds : MonoBehaviour
    {
        public byte small = 7;
        public int number = 5;
        public bool flag = true;
        public double precise = 1.25;
        public ShortEnum unsupported = ShortEnum.B;
        public ByteEnum tiny = ByteEnum.C;
        public string text = "h\u00e9llo";
        public string missing;
        public FieldNested nested;
        public NotSerializableClass plain = new NotSerializableClass();
        public FieldKinds recursive;
        public Action callback;
        public int last = 99;
    }

    public class FieldCycle : MonoBehaviour
    {
        public FieldChain chain;
        public int tail = 77;
    }

    public class FieldReference : MonoBehaviour
    {
        public int before = 1;
        public ScriptProbe probe;
        public int after = 2;
    }
}
