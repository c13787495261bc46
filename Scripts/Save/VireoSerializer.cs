using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;
using VireoEngine;

namespace Serialization
{
    // Compares keys by identity: distinct objects that compare equal are distinct objects.
    sealed class ReferenceComparer : IEqualityComparer<object>
    {
        public static readonly ReferenceComparer Instance = new ReferenceComparer();
        public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
        public int GetHashCode(object o) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(o); }
    }

    // The serializer of object graphs: writes a graph of script objects into a storage (binary
    // or JSON) and reads it back into new or existing objects. Its session state is process-wide
    // and belongs to the thread that serializes.
    public static partial class VireoSerializer
    {
        public class ObjectMappingEventArgs : EventArgs
        {
            public Type RequestedType;
            public object Instance;
        }

        // The record of one late assignment: Getter makes the value from Parameters, Setter
        // puts it where it belongs.
        public class DeferredSetter
        {
            public Func<Dictionary<string, object>, object> Getter;
            public Dictionary<string, object> Parameters;
            public Action Setter;
            public bool Enabled;
            internal bool applied;

            public DeferredSetter(Func<Dictionary<string, object>, object> getter)
            {
                Getter = getter;
                Enabled = true;
                Parameters = new Dictionary<string, object>();
            }

            // A setter that hands its getter the parameters of another, or none it would use.
            internal DeferredSetter(Func<Dictionary<string, object>, object> getter, Dictionary<string, object> parameters)
            {
                Getter = getter;
                Enabled = true;
                Parameters = parameters;
            }

            // The parameters of getters that take none.
            internal static readonly Dictionary<string, object> NoParameters = new Dictionary<string, object>();
        }

        public class DetachedDeferredState
        {
            public List<Action> FinalActions;
            public List<DeferredSetter> DeferredSetters;
            public List<IAfterLoad> AfterLoad;
        }

        public const string RootName = "root";
        public const string FlattenedDataName = "__data";
        public const string FileSeparator = "/";
        public const string FingerprintSeparator = "|";
        public const string DefaultBytesFileName = "SavedData.bytes";
        public const string DefaultTextFileName = "SavedData.json";
        const string ReadFailedMessage = "Could not read the saved object graph: ";

        // Walks deeper than this are refused on both sides, before the stack runs out.
        public const int MaxNesting = 1000;

        // 1. Set once by the type initialiser.
        public static readonly Encoding DefaultEncoding = new UTF8Encoding(false);
        static string persistentDataPath;
        public static readonly List<Type> KnownTypes = new List<Type>();
        public static readonly Dictionary<Type, ushort> KnownTypeIds = new Dictionary<Type, ushort>();
        public static readonly Dictionary<string, ushort> KnownMemberNameIds = new Dictionary<string, ushort>();
        public static readonly Dictionary<Type, IValueFlattener> ExactFlatteners = new Dictionary<Type, IValueFlattener>();
        public static readonly Dictionary<Type, IValueFlattener> AssignableFlatteners = new Dictionary<Type, IValueFlattener>();
        public static readonly Dictionary<Type, IProvideAttributeList> AttributeListProviders = new Dictionary<Type, IProvideAttributeList>();
        public static readonly Dictionary<Type, IObjectFactory> ObjectFactories = new Dictionary<Type, IObjectFactory>();
        public static readonly Dictionary<Type, object> TypeHandlers = new Dictionary<Type, object>();
        public static readonly Dictionary<Type, IMemberConverter> MemberConverters = new Dictionary<Type, IMemberConverter>();
        static readonly Dictionary<Assembly, bool> scannedAssemblies = new Dictionary<Assembly, bool>();
        public static readonly Dictionary<Type, Action<BinaryWriter, object>> PrimitiveWriters = new Dictionary<Type, Action<BinaryWriter, object>>();
        public static readonly Dictionary<Type, Func<BinaryReader, object>> PrimitiveReaders = new Dictionary<Type, Func<BinaryReader, object>>();
        public static readonly Dictionary<string, bool> ComponentMemberNames = new Dictionary<string, bool>();

        // 2. Caches for the life of the process.
        static readonly Dictionary<Type, IValueFlattener> FlattenerCache = new Dictionary<Type, IValueFlattener>();

        // 3. Modes and counters.
        public static int JSONModeDepth;
        public static bool FingerprintMode;
        public static bool VerboseTypes;
        public static int DataVersion;

        // 4. Session state.
        public static int ObjectCounter;
        static Dictionary<object, int> SeenObjects;
        static Dictionary<int, object> ReadObjects;
        static Dictionary<Type, bool> TypeWrittenFlags;
        static List<DeferredSetter> deferredSetters = new List<DeferredSetter>();
        static List<Action> finalActions = new List<Action>();
        static List<IAfterLoad> afterLoad = new List<IAfterLoad>();

        // 5. Session tables with their save stacks.
        public static List<Type> SessionTypes;
        public static Dictionary<Type, ushort> SessionTypeIds;
        public static List<string> SessionMemberNames;
        public static Dictionary<string, ushort> SessionMemberNameIds;
        static Stack<KeyValuePair<List<Type>, Dictionary<Type, ushort>>> typeTableStack;
        static Stack<KeyValuePair<List<string>, Dictionary<string, ushort>>> memberNameTableStack;
        static Stack<Dictionary<Type, bool>> typeWrittenStack;
        static Stack<Dictionary<object, int>> seenObjectsStack;
        static Stack<Dictionary<int, object>> readObjectsStack;
        static Stack<int> objectCounterStack;

        // 6. Per walk.
        public static readonly Stack<Type> TypeStack = new Stack<Type>();
        public static object CurrentObject;
        public static object ReadingObject;
        static readonly Stack<object> currentObjectStack = new Stack<object>();
        static int nesting;

        // 7. Engine objects.
        static GameObject hiddenHolder;

        static readonly object eventLock = new object();
        static Func<Type, bool> canStoreType;
        static EventHandler<ObjectMappingEventArgs> createInstanceRequested;
        static EventHandler<TypeMappingEventArgs> missingTypeRequested;

        public static event Func<Type, bool> CanStoreType
        {
            add { lock (eventLock) canStoreType += value; }
            remove { lock (eventLock) canStoreType -= value; }
        }

        public static event EventHandler<ObjectMappingEventArgs> CreateInstanceRequested
        {
            add { lock (eventLock) createInstanceRequested += value; }
            remove { lock (eventLock) createInstanceRequested -= value; }
        }

        public static event EventHandler<TypeMappingEventArgs> MissingTypeRequested
        {
            add { lock (eventLock) missingTypeRequested += value; }
            remove { lock (eventLock) missingTypeRequested -= value; }
        }

        static VireoSerializer()
        {
            GetSetCache.mainThread = System.Threading.Thread.CurrentThread;
            foreach (MemberInfo member in typeof(Component).GetMembers(BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static | BindingFlags.FlattenHierarchy))
                if (member is FieldInfo || member is PropertyInfo)
                    ComponentMemberNames[member.Name] = true;
            BuildKnownTables();
            PrivateFieldRegistrations.Register();
            try
            {
                persistentDataPath = Application.persistentDataPath;
            }
            catch (Exception)
            {
                persistentDataPath = null;
            }
            RegisterAssembly(typeof(VireoSerializer).Assembly);
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
                RegisterAssembly(assembly);
            RegisterCodecs();
        }

        public static string PersistentDataPath
        {
            get { return persistentDataPath; }
        }

        // Used while a binary stream is written: with it every value's type id is stored.
        public static bool WriteFullTypes
        {
            get { return VerboseTypes; }
            set { VerboseTypes = value; }
        }

        public static void EnterJSONMode() { ++JSONModeDepth; }
        public static void LeaveJSONMode() { --JSONModeDepth; }

        static Entry RootEntry(object value)
        {
            Entry root = new Entry();
            root.Name = RootName;
            root.Value = value;
            return root;
        }

        // Writing.

        public static byte[] Serialize(object item)
        {
            if (JSONModeDepth > 0)
                return BytesFromText(JSONSerialize(item));
            using (MemoryStream stream = new MemoryStream())
            {
                Serialize(item, stream, false);
                return stream.ToArray();
            }
        }

        public static byte[] Serialize(object item, bool verbose)
        {
            bool saved = VerboseTypes;
            VerboseTypes = verbose;
            try
            {
                if (JSONModeDepth > 0)
                    return BytesFromText(JSONSerialize(item, verbose));
                return Serialize(item);
            }
            finally
            {
                VerboseTypes = saved;
            }
        }

        public static void Serialize(object item, Stream stream)
        {
            Serialize(item, stream, false);
        }

        public static void Serialize(object item, Stream stream, bool forRefill)
        {
            CreateSessionStacks();
            using (new SessionScope())
            {
                BinaryGraphStorage storage = new BinaryGraphStorage();
                storage.BeginSerializing();
                WriteValue(RootEntry(item), storage, forRefill);
                storage.EndSerializing();
                BinaryWriter writer = new BinaryWriter(stream);
                writer.Write(storage.Bytes);
                writer.Flush();
            }
        }

        public static byte[] SerializeForRefill(object item)
        {
            using (MemoryStream stream = new MemoryStream())
            {
                Serialize(item, stream, true);
                return stream.ToArray();
            }
        }

        public static string JSONSerialize(object item)
        {
            using (MemoryStream stream = new MemoryStream())
            {
                JSONSerialize(item, stream, false);
                return TextFromBytes(stream.ToArray());
            }
        }

        public static string JSONSerialize(object item, bool verbose)
        {
            bool saved = VerboseTypes;
            VerboseTypes = verbose;
            try
            {
                return JSONSerialize(item);
            }
            finally
            {
                VerboseTypes = saved;
            }
        }

        public static void JSONSerialize(object item, Stream stream)
        {
            JSONSerialize(item, stream, false);
        }

        public static void JSONSerialize(object item, Stream stream, bool forRefill)
        {
            CreateSessionStacks();
            using (new SessionScope())
            {
                JSONStorage storage = new JSONStorage();
                storage.BeginSerializing();
                WriteValue(RootEntry(item), storage, forRefill);
                StreamWriter writer = new StreamWriter(stream, DefaultEncoding);
                writer.Write(storage.Text);
                writer.Flush();
                stream.Flush();
            }
        }

        public static string JSONSerializeForRefill(object item)
        {
            using (MemoryStream stream = new MemoryStream())
            {
                JSONSerialize(item, stream, true);
                return TextFromBytes(stream.ToArray());
            }
        }

        public static void SerializeToStorage(object item, ISerializerStorage storage)
        {
            SerializeToStorage(item, storage, false);
        }

        public static void SerializeToStorage(object item, ISerializerStorage storage, bool forRefill)
        {
            bool saved = VerboseTypes;
            VerboseTypes = false;
            CreateSessionStacks();
            SessionScope scope = new SessionScope();
            try
            {
                storage.BeginSerializing();
                WriteValue(RootEntry(item), storage, forRefill);
                storage.EndSerializing();
            }
            finally
            {
                VerboseTypes = saved;
                scope.Dispose();
            }
        }

        // Reading.

        public static object Deserialize(byte[] data)
        {
            if (JSONModeDepth > 0)
                return JSONDeserialize(TextFromBytes(data));
            using (MemoryStream stream = new MemoryStream(data, false))
                return RefillFrom(stream, null);
        }

        public static object Deserialize(Stream stream)
        {
            return RefillFrom(stream, null);
        }

        public static T Deserialize<T>(byte[] data) where T : class
        {
            if (JSONModeDepth > 0)
                return JSONDeserialize<T>(TextFromBytes(data));
            return Deserialize(data) as T;
        }

        public static T Deserialize<T>(Stream stream) where T : class
        {
            return Deserialize(stream) as T;
        }

        static void LogReadFailure(Exception error)
        {
            ScriptLog.Error(ReadFailedMessage + error);
        }

        public static object RefillFrom(Stream stream, object instance)
        {
            object result = null;
            SessionScope scope = new SessionScope();
            bool saved = VerboseTypes;
            CreateSessionStacks();
            PushFreshTypeTable();
            PushFreshMemberNameTable();
            try
            {
                MemoryStream copy = new MemoryStream();
                stream.CopyTo(copy);
                byte[] bytes = copy.ToArray();
                int version = BinaryGraphStorage.ReadVersion(bytes);
                DataVersion = version;
                if (version < 5)
                    throw new SerializerException("stored data of version " + version + " is older than this reader reads");
                BinaryGraphStorage storage = new BinaryGraphStorage();
                storage.Bytes = bytes;
                storage.BeginDeserializing();
                try
                {
                    result = ReadValue(RootEntry(instance), storage);
                }
                finally
                {
                    storage.EndDeserializing();
                }
            }
            catch (Exception error)
            {
                LogReadFailure(error);
                result = null;
            }
            finally
            {
                PopTypeTable();
                PopMemberNameTable();
                VerboseTypes = saved;
                scope.Dispose();
            }
            return result;
        }

        public static void RefillFrom(byte[] data, object instance)
        {
            using (MemoryStream stream = new MemoryStream(data, false))
                RefillFrom(stream, instance);
        }

        public static object JSONDeserialize(string text)
        {
            using (MemoryStream stream = new MemoryStream(BytesFromText(UnescapeText(text)), false))
                return JSONDeserialize(stream);
        }

        public static object JSONDeserialize(Stream stream)
        {
            return JSONRefillFrom(stream, null);
        }

        public static T JSONDeserialize<T>(string text) where T : class
        {
            return JSONDeserialize(text) as T;
        }

        public static T JSONDeserialize<T>(Stream stream) where T : class
        {
            return JSONDeserialize(stream) as T;
        }

        public static object JSONRefillFrom(Stream stream, object instance)
        {
            object result = null;
            SessionScope scope = new SessionScope();
            bool saved = VerboseTypes;
            CreateSessionStacks();
            PushFreshTypeTable();
            PushFreshMemberNameTable();
            try
            {
                string text = new StreamReader(stream, DefaultEncoding).ReadToEnd();
                JSONStorage storage = new JSONStorage(text);
                storage.BeginDeserializing();
                result = ReadValue(RootEntry(instance), storage);
                storage.EndDeserializing();
            }
            catch (Exception error)
            {
                LogReadFailure(error);
                result = null;
            }
            finally
            {
                PopTypeTable();
                PopMemberNameTable();
                VerboseTypes = saved;
                scope.Dispose();
            }
            return result;
        }

        public static void JSONRefillFrom(string text, object instance)
        {
            using (MemoryStream stream = new MemoryStream(BytesFromText(UnescapeText(text)), false))
                JSONRefillFrom(stream, instance);
        }

        public static object DeserializeFromStorage(ISerializerStorage storage)
        {
            SessionScope scope = new SessionScope();
            bool saved = VerboseTypes;
            VerboseTypes = false;
            CreateSessionStacks();
            PushTypeTable(false);
            PushMemberNameTable(false);
            try
            {
                storage.BeginDeserializing();
                object result = ReadValue(RootEntry(null), storage);
                storage.EndDeserializing();
                return result;
            }
            finally
            {
                PopTypeTable();
                PopMemberNameTable();
                VerboseTypes = saved;
                scope.Dispose();
            }
        }

        public static T DeepCopy<T>(T item) where T : class
        {
            return Deserialize<T>(Serialize(item));
        }

        // Files, all in the persistent data folder. A name is one plain file name; the file is
        // written beside its place and moved over it, so a failed write leaves the old file.

        static string FilePath(string fileName)
        {
            if (string.IsNullOrEmpty(fileName) || fileName.IndexOf('/') >= 0 || fileName.IndexOf('\\') >= 0 ||
                fileName.Contains("..") || fileName.IndexOf('\0') >= 0)
                throw new ArgumentException("not a plain file name: " + fileName);
            if (string.IsNullOrEmpty(persistentDataPath))
                throw new IOException("there is no persistent data folder");
            return persistentDataPath + FileSeparator + fileName;
        }

        static void WriteFileSafely(string path, Action<Stream> write)
        {
            string temporary = path + ".writing";
            try
            {
                using (FileStream stream = new FileStream(temporary, FileMode.Create, FileAccess.Write))
                {
                    write(stream);
                    stream.Flush();
                }
                if (File.Exists(path))
                    File.Replace(temporary, path, null);
                else
                    File.Move(temporary, path);
            }
            finally
            {
                if (File.Exists(temporary))
                    File.Delete(temporary);
            }
        }

        public static void SerializeToFile(object item, string fileName)
        {
            WriteFileSafely(FilePath(fileName), stream => Serialize(item, stream, false));
        }

        public static T DeserializeFromFile<T>(string fileName) where T : class
        {
            string path = FilePath(fileName);
            if (!File.Exists(path))
                return null;
            using (FileStream stream = new FileStream(path, FileMode.Open, FileAccess.Read))
                return Deserialize(stream) as T;
        }

        public static void WriteBytesToFile(byte[] data, string fileName)
        {
            WriteFileSafely(FilePath(fileName ?? DefaultBytesFileName), stream => stream.Write(data, 0, data.Length));
        }

        public static void WriteTextToFile(string text, string fileName)
        {
            WriteFileSafely(FilePath(fileName ?? DefaultTextFileName), stream =>
            {
                StreamWriter writer = new StreamWriter(stream, DefaultEncoding);
                writer.Write(text);
                writer.Flush();
            });
        }

        // A digest of an object's stored form, leaving out the members not in checksums.
        public static string GetFingerprint(object item)
        {
            if (item == null)
                return string.Empty;
            bool saved = FingerprintMode;
            byte[] data;
            FingerprintMode = true;
            try
            {
                data = Serialize(item);
            }
            finally
            {
                FingerprintMode = saved;
            }
            byte[] fold = new byte[17];
            for (int i = 0; i < data.Length; ++i)
                fold[i & 15] ^= data[i];
            string base64 = Convert.ToBase64String(fold);
            StringBuilder digest = new StringBuilder();
            foreach (char c in base64)
                digest.Append(char.IsLetterOrDigit(c) ? ((int)c).ToString(System.Globalization.CultureInfo.InvariantCulture) : "-1");
            return item.GetType().Name + FingerprintSeparator + data.Length.ToString(System.Globalization.CultureInfo.InvariantCulture) +
                   FingerprintSeparator + digest;
        }

        public static string TextFromBytes(byte[] data)
        {
            return DefaultEncoding.GetString(data);
        }

        public static byte[] BytesFromText(string text)
        {
            return DefaultEncoding.GetBytes(text);
        }

        // A text as the contents of a JSON string: quotes, backslashes and control characters
        // escaped.
        public static string EscapeText(string text)
        {
            StringBuilder escaped = null;
            for (int i = 0; i < text.Length; ++i)
            {
                char c = text[i];
                string replacement = null;
                switch (c)
                {
                    case '"': replacement = "\\\""; break;
                    case '\\': replacement = "\\\\"; break;
                    case '\n': replacement = "\\n"; break;
                    case '\r': replacement = "\\r"; break;
                    case '\t': replacement = "\\t"; break;
                    default:
                        if (c < ' ' || c == '\u2028' || c == '\u2029')
                            replacement = "\\u" + ((int)c).ToString("x4", System.Globalization.CultureInfo.InvariantCulture);
                        break;
                }
                if (replacement == null)
                {
                    if (escaped != null)
                        escaped.Append(c);
                    continue;
                }
                if (escaped == null)
                    escaped = new StringBuilder(text, 0, i, text.Length + 16);
                escaped.Append(replacement);
            }
            return escaped != null ? escaped.ToString() : text;
        }

        // Stored texts carry the JSON escapes only, which the JSON reader undoes: nothing is left
        // to rewrite.
        public static string UnescapeText(string text)
        {
            return text;
        }
    }
}
