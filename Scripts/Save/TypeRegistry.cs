using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;

namespace Serialization
{
    public static partial class VireoSerializer
    {
        static void BuildKnownTables()
        {
            ushort counter = 60000;
            foreach (string name in WellKnownStrings.TypeNames)
            {
                Type type = ResolveTypeName(name);
                KnownTypes.Add(type);
                if (type != null)
                    KnownTypeIds[type] = counter;
                ++counter;
            }
            counter = 50000;
            foreach (string name in WellKnownStrings.MemberNames)
                KnownMemberNameIds[name] = counter++;
        }

        public static void RegisterCallingAssembly()
        {
            RegisterAssembly(Assembly.GetCallingAssembly());
        }

        public static void RegisterAssembly(Assembly assembly)
        {
            if (assembly == null)
                assembly = Assembly.GetCallingAssembly();
            lock (scannedAssemblies)
            {
                if (scannedAssemblies.ContainsKey(assembly))
                    return;
                scannedAssemblies[assembly] = true;
            }
            // Only this assembly and those built against it can carry its attributes.
            if (!ReferencesSerializer(assembly))
                return;
            ScanTypesForAttribute((t, a) => ExactFlatteners[((FlattenerAttribute)a).servedType] = Activator.CreateInstance(t) as IValueFlattener,
                                  assembly, typeof(FlattenerAttribute));
            ScanTypesForAttribute((t, a) => AttributeListProviders[((AttributeListProviderAttribute)a).servedType] = Activator.CreateInstance(t) as IProvideAttributeList,
                                  assembly, typeof(AttributeListProviderAttribute));
            ScanTypesForAttribute((t, a) => AssignableFlatteners[((AssignableFlattenerAttribute)a).servedType] = Activator.CreateInstance(t) as IValueFlattener,
                                  assembly, typeof(AssignableFlattenerAttribute));
            ScanTypesForAttribute((t, a) => TypeHandlers[t] = Activator.CreateInstance(t) as ITypeHandler, assembly, typeof(TypeHandlerAttribute));
            ScanTypesForAttribute((t, a) => ObjectFactories[((ObjectFactoryAttribute)a).servedType] = Activator.CreateInstance(t) as IObjectFactory,
                                  assembly, typeof(ObjectFactoryAttribute));
            // Flatteners of a library registered late serve types looked up before it came.
            lock (FlattenerCache)
                FlattenerCache.Clear();
        }

        static bool ReferencesSerializer(Assembly assembly)
        {
            Assembly self = typeof(VireoSerializer).Assembly;
            if (assembly == self)
                return true;
            string name = self.GetName().Name;
            try
            {
                foreach (AssemblyName reference in assembly.GetReferencedAssemblies())
                    if (reference.Name == name)
                        return true;
            }
            catch (Exception)
            {
            }
            return false;
        }

        // Calls handler for every type of the assembly that declares attributeType itself (or
        // once per type with a null attribute when none is given). A failing registration is
        // logged and the scan goes on with the next one.
        public static void ScanTypesForAttribute(Action<Type, Attribute> handler, Assembly assembly, Type attributeType = null)
        {
            Type[] types;
            try
            {
                types = assembly.GetTypes();
            }
            catch (ReflectionTypeLoadException partial)
            {
                types = Array.FindAll(partial.Types, t => t != null);
            }
            catch (Exception error)
            {
                ScriptLog.Error("Could not list the types of " + assembly.GetName().Name + ": " + error.Message);
                return;
            }
            foreach (Type type in types)
            {
                if (attributeType == null)
                {
                    Register(handler, type, null);
                    continue;
                }
                object[] attributes;
                try
                {
                    attributes = type.GetCustomAttributes(attributeType, false);
                }
                catch (Exception error)
                {
                    ScriptLog.Error("Could not read the attributes of " + type.FullName + ": " + error.Message);
                    continue;
                }
                foreach (Attribute attribute in attributes)
                    Register(handler, type, attribute);
            }
        }

        static void Register(Action<Type, Attribute> handler, Type type, Attribute attribute)
        {
            try
            {
                handler(type, attribute);
            }
            catch (Exception error)
            {
                Exception inner = error is TargetInvocationException && error.InnerException != null ? error.InnerException : error;
                ScriptLog.Error("Could not register " + type.FullName + " with the serializer: " + inner.Message);
            }
        }

        public static ushort GetTypeId(Type type)
        {
            ushort id;
            if (KnownTypeIds.TryGetValue(type, out id))
                return id;
            if (SessionTypeIds == null)
                SessionTypeIds = new Dictionary<Type, ushort>();
            if (SessionTypeIds.TryGetValue(type, out id))
                return id;
            if (SessionTypeIds.Count >= 60000)
                throw new SerializerException("too many types in one stream");
            id = (ushort)SessionTypeIds.Count;
            SessionTypeIds[type] = id;
            return id;
        }

        public static ushort GetMemberNameId(string name)
        {
            ushort id;
            if (KnownMemberNameIds.TryGetValue(name, out id))
                return id;
            if (SessionMemberNameIds == null)
                SessionMemberNameIds = new Dictionary<string, ushort>();
            if (SessionMemberNameIds.TryGetValue(name, out id))
                return id;
            if (SessionMemberNameIds.Count >= 50000)
                throw new SerializerException("too many member names in one stream");
            id = (ushort)SessionMemberNameIds.Count;
            SessionMemberNameIds[name] = id;
            return id;
        }

        // A stored type reference back to a type: a type name, or a 16-bit id. Only the types the
        // serializer may build resolve (see IsAdmittedType); anything else answers null.
        public static Type ResolveType(object reference)
        {
            string name = reference as string;
            if (name != null)
                return ResolveTypeName(name);
            if (reference is ushort)
            {
                ushort id = (ushort)reference;
                if (id >= 60000)
                    return id - 60000 < KnownTypes.Count ? KnownTypes[id - 60000] : null;
                return SessionTypes != null && id < SessionTypes.Count ? SessionTypes[id] : null;
            }
            return null;
        }

        public static bool IsScalarType(Type t)
        {
            return t.IsPrimitive || t.IsEnum || t == typeof(string) || t == typeof(DateTime) || t == typeof(TimeSpan) ||
                   t == typeof(Guid) || t == typeof(decimal);
        }

        // Type names as stored: the full name, with generic arguments as full names in brackets
        // and no assembly names.
        static readonly Dictionary<Type, string> typeNames = new Dictionary<Type, string>();

        public static string TypeName(Type type)
        {
            lock (typeNames)
            {
                string name;
                if (typeNames.TryGetValue(type, out name))
                    return name;
                if (type.IsArray)
                    name = TypeName(type.GetElementType()) + "[" + new string(',', type.GetArrayRank() - 1) + "]";
                else if (type.IsGenericType && !type.IsGenericTypeDefinition)
                {
                    StringBuilder builder = new StringBuilder(type.GetGenericTypeDefinition().FullName);
                    builder.Append('[');
                    Type[] arguments = type.GetGenericArguments();
                    for (int i = 0; i < arguments.Length; ++i)
                    {
                        if (i > 0)
                            builder.Append(',');
                        builder.Append('[').Append(TypeName(arguments[i])).Append(']');
                    }
                    name = builder.Append(']').ToString();
                }
                else
                    name = type.FullName;
                typeNames[type] = name;
                return name;
            }
        }

        // The class library's types that stored data may name: the simple values, object, and
        // the generic lists and dictionaries (of admitted types).
        static readonly Dictionary<Type, bool> libraryTypes = new Dictionary<Type, bool>
        {
            { typeof(object), true }, { typeof(string), true }, { typeof(bool), true }, { typeof(char), true },
            { typeof(byte), true }, { typeof(sbyte), true }, { typeof(short), true }, { typeof(ushort), true },
            { typeof(int), true }, { typeof(uint), true }, { typeof(long), true }, { typeof(ulong), true },
            { typeof(float), true }, { typeof(double), true }, { typeof(decimal), true }, { typeof(DateTime), true },
            { typeof(TimeSpan), true }, { typeof(Guid), true }, { typeof(List<>), true }, { typeof(Dictionary<,>), true },
            { typeof(Nullable<>), true },
        };

        static readonly Dictionary<Assembly, bool> admittedAssemblies = new Dictionary<Assembly, bool>();

        // The engine's assembly, this one, and the game's: those built against either.
        static bool IsAdmittedAssembly(Assembly assembly)
        {
            lock (admittedAssemblies)
            {
                bool admitted;
                if (admittedAssemblies.TryGetValue(assembly, out admitted))
                    return admitted;
                Assembly engine = typeof(VireoEngine.Object).Assembly;
                admitted = assembly == engine || ReferencesSerializer(assembly);
                if (!admitted)
                {
                    string engineName = engine.GetName().Name;
                    try
                    {
                        foreach (AssemblyName reference in assembly.GetReferencedAssemblies())
                            if (reference.Name == engineName)
                                admitted = true;
                    }
                    catch (Exception)
                    {
                    }
                }
                admittedAssemblies[assembly] = admitted;
                return admitted;
            }
        }

        static readonly Dictionary<Type, bool> admittedTypes = new Dictionary<Type, bool>();

        // Whether stored data may make the serializer build this type.
        public static bool IsAdmittedType(Type type)
        {
            if (type == null)
                return false;
            lock (admittedTypes)
            {
                bool admitted;
                if (admittedTypes.TryGetValue(type, out admitted))
                    return admitted;
            }
            bool answer = DecideAdmitted(type);
            lock (admittedTypes)
                admittedTypes[type] = answer;
            return answer;
        }

        static bool DecideAdmitted(Type type)
        {
            if (type.IsArray)
                return IsAdmittedType(type.GetElementType());
            if (type.IsPointer || type.IsByRef || type.IsGenericParameter)
                return false;
            if (type.IsGenericType && !type.IsGenericTypeDefinition)
            {
                if (!IsAdmittedType(type.GetGenericTypeDefinition()))
                    return false;
                foreach (Type argument in type.GetGenericArguments())
                    if (!IsAdmittedType(argument))
                        return false;
                return true;
            }
            if (libraryTypes.ContainsKey(type))
                return true;
            if (type.IsEnum && type.Assembly == typeof(object).Assembly)
                return true;
            return type.Assembly != typeof(object).Assembly && IsAdmittedAssembly(type.Assembly);
        }

        static readonly Dictionary<string, Type> resolvedNames = new Dictionary<string, Type>();

        static Type ResolveTypeName(string name)
        {
            lock (resolvedNames)
            {
                Type type;
                if (resolvedNames.TryGetValue(name, out type))
                    return type;
                type = ParseTypeName(name, 0);
                if (type != null && IsAdmittedType(type))
                {
                    if (resolvedNames.Count < 4096)
                        resolvedNames[name] = type;
                    return type;
                }
                return null;
            }
        }

        // The position of the first character c outside brackets, or -1.
        static int TopLevelIndex(string text, char c)
        {
            int depth = 0;
            for (int i = 0; i < text.Length; ++i)
            {
                char d = text[i];
                if (d == '[')
                    ++depth;
                else if (d == ']')
                    --depth;
                else if (d == c && depth == 0)
                    return i;
            }
            return -1;
        }

        static Type ParseTypeName(string name, int depth)
        {
            if (depth > 16 || name.Length > 1024)
                return null;
            name = name.Trim();
            // An assembly qualification (with its version, culture and key) is dropped: types are
            // looked up in the admitted assemblies only.
            int comma = TopLevelIndex(name, ',');
            if (comma >= 0)
                name = name.Substring(0, comma).Trim();
            if (name.Length == 0 || name.IndexOf('*') >= 0 || name.IndexOf('&') >= 0)
                return null;
            if (name[name.Length - 1] == ']')
            {
                int open = name.LastIndexOf('[');
                string inside = open >= 0 ? name.Substring(open + 1, name.Length - open - 2) : null;
                if (inside != null && inside.Trim(',').Length == 0)
                {
                    Type element = ParseTypeName(name.Substring(0, open), depth + 1);
                    if (element == null || inside.Length > 31)
                        return null;
                    return inside.Length == 0 ? element.MakeArrayType() : element.MakeArrayType(inside.Length + 1);
                }
                int first = name.IndexOf('[');
                if (first <= 0)
                    return null;
                Type definition = LookUpPlainName(name.Substring(0, first));
                if (definition == null || !definition.IsGenericTypeDefinition)
                    return null;
                string list = name.Substring(first + 1, name.Length - first - 2);
                List<Type> arguments = new List<Type>();
                while (list.Length > 0)
                {
                    int end = TopLevelIndex(list, ',');
                    string part = (end >= 0 ? list.Substring(0, end) : list).Trim();
                    list = end >= 0 ? list.Substring(end + 1) : string.Empty;
                    if (part.Length >= 2 && part[0] == '[' && part[part.Length - 1] == ']')
                        part = part.Substring(1, part.Length - 2);
                    Type argument = ParseTypeName(part, depth + 1);
                    if (argument == null || !IsAdmittedType(argument))
                        return null;
                    arguments.Add(argument);
                }
                if (arguments.Count != definition.GetGenericArguments().Length)
                    return null;
                try
                {
                    return definition.MakeGenericType(arguments.ToArray());
                }
                catch (ArgumentException)
                {
                    return null;
                }
            }
            return LookUpPlainName(name);
        }

        // A plain name (no brackets, no assembly) in the admitted assemblies, then the class
        // library's admitted types.
        static Type LookUpPlainName(string name)
        {
            if (name.IndexOf('[') >= 0 || name.IndexOf(']') >= 0 || name.IndexOf(',') >= 0)
                return null;
            Type found = typeof(object).Assembly.GetType(name, false);
            if (found != null)
                return libraryTypes.ContainsKey(found) || found.IsEnum ? found : null;
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
            {
                if (!IsAdmittedAssembly(assembly))
                    continue;
                found = assembly.GetType(name, false);
                if (found != null)
                    return found;
            }
            return null;
        }

        // Session tables.

        public static void CreateSessionStacks()
        {
            if (typeTableStack == null)
                typeTableStack = new Stack<KeyValuePair<List<Type>, Dictionary<Type, ushort>>>();
            if (memberNameTableStack == null)
                memberNameTableStack = new Stack<KeyValuePair<List<string>, Dictionary<string, ushort>>>();
            if (typeWrittenStack == null)
                typeWrittenStack = new Stack<Dictionary<Type, bool>>();
            if (seenObjectsStack == null)
                seenObjectsStack = new Stack<Dictionary<object, int>>();
            if (readObjectsStack == null)
                readObjectsStack = new Stack<Dictionary<int, object>>();
            if (objectCounterStack == null)
                objectCounterStack = new Stack<int>();
        }

        public static void PushTypeTable(bool fresh)
        {
            CreateSessionStacks();
            typeTableStack.Push(new KeyValuePair<List<Type>, Dictionary<Type, ushort>>(SessionTypes, SessionTypeIds));
            if (fresh || SessionTypes == null)
                SessionTypes = new List<Type>();
            if (fresh || SessionTypeIds == null)
                SessionTypeIds = new Dictionary<Type, ushort>();
        }

        public static void PopTypeTable()
        {
            KeyValuePair<List<Type>, Dictionary<Type, ushort>> saved = typeTableStack.Pop();
            SessionTypes = saved.Key;
            SessionTypeIds = saved.Value;
        }

        public static void PushMemberNameTable(bool fresh)
        {
            CreateSessionStacks();
            memberNameTableStack.Push(new KeyValuePair<List<string>, Dictionary<string, ushort>>(SessionMemberNames, SessionMemberNameIds));
            if (fresh || SessionMemberNames == null)
                SessionMemberNames = new List<string>();
            if (fresh || SessionMemberNameIds == null)
                SessionMemberNameIds = new Dictionary<string, ushort>();
        }

        public static void PopMemberNameTable()
        {
            KeyValuePair<List<string>, Dictionary<string, ushort>> saved = memberNameTableStack.Pop();
            SessionMemberNames = saved.Key;
            SessionMemberNameIds = saved.Value;
        }

        public static void PushFreshTypeTable() { PushTypeTable(true); }
        public static void PushFreshMemberNameTable() { PushMemberNameTable(true); }

        // The types a stream names in its header that no admitted type answers: a handler of
        // MissingTypeRequested may map them.
        internal static Type RaiseMissingType(string name)
        {
            EventHandler<TypeMappingEventArgs> handlers = missingTypeRequested;
            if (handlers == null)
                return null;
            TypeMappingEventArgs args = new TypeMappingEventArgs();
            args.TypeName = name;
            handlers(null, args);
            return args.UseType;
        }

        // The simple-value codec of the binary form.

        public const string NullStringMarker = "\u0000\u0001null\u0001\u0000";

        static void RegisterCodecs()
        {
            PrimitiveWriters[typeof(string)] = (w, v) => w.Write((string)v);
            PrimitiveWriters[typeof(decimal)] = (w, v) =>
            {
                foreach (int part in decimal.GetBits((decimal)v))
                    w.Write(part);
            };
            PrimitiveWriters[typeof(float)] = (w, v) => w.Write((float)v);
            PrimitiveWriters[typeof(byte[])] = (w, v) =>
            {
                byte[] bytes = (byte[])v;
                w.Write(bytes.Length);
                w.Write(bytes);
            };
            PrimitiveWriters[typeof(bool)] = (w, v) => w.Write((byte)((bool)v ? 'Y' : 'N'));
            PrimitiveWriters[typeof(Guid)] = (w, v) => w.Write(((Guid)v).ToByteArray());
            PrimitiveWriters[typeof(DateTime)] = (w, v) => w.Write(((DateTime)v).Ticks);
            PrimitiveWriters[typeof(TimeSpan)] = (w, v) => w.Write(((TimeSpan)v).Ticks);
            PrimitiveWriters[typeof(char)] = (w, v) => w.Write((char)v);
            PrimitiveWriters[typeof(ushort)] = (w, v) => w.Write((ushort)v);
            PrimitiveWriters[typeof(double)] = (w, v) => w.Write((double)v);
            PrimitiveWriters[typeof(ulong)] = (w, v) => w.Write((ulong)v);
            PrimitiveWriters[typeof(int)] = (w, v) => w.Write((int)v);
            PrimitiveWriters[typeof(uint)] = (w, v) => w.Write((uint)v);
            PrimitiveWriters[typeof(byte)] = (w, v) => w.Write((byte)v);
            PrimitiveWriters[typeof(long)] = (w, v) => w.Write((long)v);
            PrimitiveWriters[typeof(short)] = (w, v) => w.Write((short)v);
            PrimitiveWriters[typeof(sbyte)] = (w, v) => w.Write((sbyte)v);

            PrimitiveReaders[typeof(string)] = r =>
            {
                string text = ReadText(r);
                return text == NullStringMarker ? null : text;
            };
            PrimitiveReaders[typeof(decimal)] = r => new decimal(new[] { r.ReadInt32(), r.ReadInt32(), r.ReadInt32(), r.ReadInt32() });
            PrimitiveReaders[typeof(float)] = r => r.ReadSingle();
            PrimitiveReaders[typeof(byte[])] = r => r.ReadBytes(CheckedLength(r, r.ReadInt32(), 1));
            PrimitiveReaders[typeof(bool)] = r => r.ReadByte() == (byte)'Y';
            PrimitiveReaders[typeof(Guid)] = r => DataVersion >= 10 ? new Guid(ReadExactly(r, 16)) : new Guid(ReadText(r));
            PrimitiveReaders[typeof(DateTime)] = r => new DateTime(r.ReadInt64());
            PrimitiveReaders[typeof(TimeSpan)] = r => new TimeSpan(r.ReadInt64());
            PrimitiveReaders[typeof(char)] = r => ReadCharacter(r);
            PrimitiveReaders[typeof(ushort)] = r => r.ReadUInt16();
            PrimitiveReaders[typeof(double)] = r => r.ReadDouble();
            PrimitiveReaders[typeof(ulong)] = r => r.ReadUInt64();
            PrimitiveReaders[typeof(int)] = r => r.ReadInt32();
            PrimitiveReaders[typeof(uint)] = r => r.ReadUInt32();
            PrimitiveReaders[typeof(byte)] = r => r.ReadByte();
            PrimitiveReaders[typeof(long)] = r => r.ReadInt64();
            PrimitiveReaders[typeof(short)] = r => r.ReadInt16();
            PrimitiveReaders[typeof(sbyte)] = r => r.ReadSByte();
        }

        // The bytes left in the reader's stream.
        internal static long Remaining(BinaryReader reader)
        {
            Stream stream = reader.BaseStream;
            return stream.CanSeek ? stream.Length - stream.Position : long.MaxValue;
        }

        // A stored count or length, checked against the bytes left: each of its elements takes
        // at least elementSize bytes.
        internal static int CheckedLength(BinaryReader reader, int length, int elementSize)
        {
            if (length < 0)
                throw new SerializerException("stored length " + length + " is negative");
            if ((long)length * Math.Max(elementSize, 1) > Remaining(reader))
                throw new SerializerException("stored length " + length + " is longer than the data left");
            return length;
        }

        static byte[] ReadExactly(BinaryReader reader, int count)
        {
            byte[] bytes = reader.ReadBytes(count);
            if (bytes.Length != count)
                throw new EndOfStreamException();
            return bytes;
        }

        // A text with its 7-bit-group length prefix, UTF-8.
        internal static string ReadText(BinaryReader reader)
        {
            int length = 0;
            for (int shift = 0; ; shift += 7)
            {
                if (shift > 28)
                    throw new SerializerException("a text length is malformed");
                byte b = reader.ReadByte();
                length |= (b & 0x7F) << shift;
                if ((b & 0x80) == 0)
                    break;
            }
            return DefaultEncoding.GetString(ReadExactly(reader, CheckedLength(reader, length, 1)));
        }

        static char ReadCharacter(BinaryReader reader)
        {
            byte first = reader.ReadByte();
            int count = first < 0x80 ? 0 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
            if (count < 0 || first >= 0xF0)
                throw new SerializerException("a stored character is malformed");
            byte[] bytes = new byte[count + 1];
            bytes[0] = first;
            for (int i = 1; i <= count; ++i)
                bytes[i] = reader.ReadByte();
            string text = DefaultEncoding.GetString(bytes);
            return text[0];
        }

        public static void WritePrimitive(BinaryWriter writer, object value)
        {
            Action<BinaryWriter, object> write;
            if (PrimitiveWriters.TryGetValue(value.GetType(), out write))
            {
                write(writer, value);
                return;
            }
            if (value.GetType().IsEnum && Enum.GetUnderlyingType(value.GetType()) == typeof(int))
            {
                writer.Write(Convert.ToInt32(value));
                return;
            }
            writer.Write((int)value);
        }

        public static object ReadPrimitive(BinaryReader reader, Type type)
        {
            Func<BinaryReader, object> read;
            if (PrimitiveReaders.TryGetValue(type, out read))
                return read(reader);
            return reader.ReadInt32();
        }
    }
}
