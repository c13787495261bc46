using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

// The level design's formatter: only the design's own record classes, their arrays and the
// lists they hold may be named by the bytes; any other type fails the read. Names are matched
// without their assembly, so the lookup does not depend on how the runtime resolves those.
public sealed class DesignBinder : SerializationBinder
{
    const string ListPrefix = "System.Collections.Generic.List`1[[";

    static readonly Dictionary<string, Type> allowed = MakeAllowed();

    static Dictionary<string, Type> MakeAllowed()
    {
        Type[] types = {
            typeof(LevelLayout), typeof(LayoutNode), typeof(LayoutLink), typeof(SerialVector), typeof(TrapMarkerRecord),
            typeof(IncomeMarkerRecord), typeof(EmptyRecord), typeof(WaveDefinition), typeof(SpawnGroup), typeof(SpawnEntry),
            typeof(LevelState), typeof(RouteRule), typeof(TriggerRule), typeof(RouteCondition), typeof(AbilityCondition),
            typeof(TrapCondition), typeof(IncomeCondition), typeof(NodeAction), typeof(ReachGoalAction), typeof(VanishAction),
            typeof(ExitAction), typeof(MobTypes),
        };
        Dictionary<string, Type> table = new Dictionary<string, Type>();
        foreach (Type type in types)
            table[type.FullName] = type;
        return table;
    }

    public override Type BindToType(string assemblyName, string typeName)
    {
        Type found = Find(typeName);
        if (found == null)
            throw new SerializationException("The level design names a type it may not hold: " + typeName);
        return found;
    }

    static Type Find(string name)
    {
        Type type;
        if (allowed.TryGetValue(name, out type))
            return type;
        if (name.EndsWith("[]"))
        {
            Type element = Find(name.Substring(0, name.Length - 2));
            return element == null ? null : element.MakeArrayType();
        }
        if (name.StartsWith(ListPrefix) && name.EndsWith("]]"))
        {
            string inner = name.Substring(ListPrefix.Length, name.Length - ListPrefix.Length - 2);
            int comma = inner.IndexOf(',');
            Type element = allowed.TryGetValue((comma < 0 ? inner : inner.Substring(0, comma)).Trim(), out type) ? type : null;
            return element == null ? null : typeof(List<>).MakeGenericType(element);
        }
        return null;
    }

    public static byte[] Write(LevelLayout layout)
    {
        using (MemoryStream stream = new MemoryStream())
        {
            new BinaryFormatter().Serialize(stream, layout);
            return stream.ToArray();
        }
    }

    // The design in the bytes; throws for bytes that are no level design.
    public static LevelLayout Read(byte[] bytes)
    {
        object read;
        using (MemoryStream stream = new MemoryStream(bytes))
        {
            BinaryFormatter formatter = new BinaryFormatter();
            formatter.Binder = new DesignBinder();
            read = formatter.Deserialize(stream);
        }
        LevelLayout layout = read as LevelLayout;
        if (layout == null)
            throw new SerializationException("The level design holds " + (read == null ? "nothing" : read.GetType().Name) +
                                             ", not a level layout");
        return layout;
    }
}
