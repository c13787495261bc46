using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.Serialization;

// The binary formatter builds whatever types its bytes name. The definitions asset may name
// only the game's event, action and vector classes, the game's enumerations, the class
// library's simple values and the generic collections the definitions are made of; the
// names are resolved here, without loading any assembly, and anything else is refused.
public sealed class DefinitionsBinder : SerializationBinder
{
    static readonly Assembly gameAssembly = typeof(GameAction).Assembly;
    static readonly Assembly coreAssembly = typeof(object).Assembly;

    static readonly HashSet<Type> coreValues = new HashSet<Type>
    {
        typeof(string), typeof(bool), typeof(byte), typeof(short), typeof(ushort), typeof(int), typeof(uint),
        typeof(long), typeof(float), typeof(double),
    };

    static readonly HashSet<string> coreGenerics = new HashSet<string>
    {
        "System.Collections.Generic.List`1",
        "System.Collections.Generic.Dictionary`2",
        "System.Collections.Generic.KeyValuePair`2",
        "System.Collections.Generic.GenericEqualityComparer`1",
        "System.Collections.Generic.ObjectEqualityComparer`1",
        "System.Collections.Generic.EnumEqualityComparer`1",
    };

    public override Type BindToType(string assemblyName, string typeName)
    {
        Type type = Resolve(typeName, assemblyName, 0);
        if (type == null)
            throw new SerializationException("The event definitions name a type outside the game's definition classes: " + typeName +
                                             " (" + assemblyName + ")");
        return type;
    }

    static Assembly AdmittedAssembly(string assemblyName)
    {
        if (assemblyName == null)
            return null;
        int comma = assemblyName.IndexOf(',');
        string simple = (comma < 0 ? assemblyName : assemblyName.Substring(0, comma)).Trim();
        if (simple == coreAssembly.GetName().Name)
            return coreAssembly;
        if (simple == gameAssembly.GetName().Name)
            return gameAssembly;
        return null;
    }

    static bool IsGameDataType(Type type)
    {
        return type.Assembly == gameAssembly && !type.IsGenericType &&
               (type.IsEnum || typeof(GameEvent).IsAssignableFrom(type) || typeof(GameAction).IsAssignableFrom(type) ||
                type == typeof(SerialVector) || type == typeof(SerialVector2));
    }

    // depth bounds the nesting of generic arguments a stream may claim.
    static Type Resolve(string typeName, string assemblyName, int depth)
    {
        if (typeName == null || depth > 8)
            return null;
        typeName = typeName.Trim();
        Assembly assembly = AdmittedAssembly(assemblyName);
        if (assembly == null)
            return null;
        if (typeName.EndsWith("[]", StringComparison.Ordinal))
        {
            Type element = Resolve(typeName.Substring(0, typeName.Length - 2), assemblyName, depth + 1);
            return element != null ? element.MakeArrayType() : null;
        }
        int open = typeName.IndexOf('[');
        if (open < 0)
        {
            if (typeName.IndexOf('`') >= 0)
                return null;
            Type plain = assembly.GetType(typeName, false);
            if (plain == null)
                return null;
            if (assembly == coreAssembly)
                return coreValues.Contains(plain) ? plain : null;
            return IsGameDataType(plain) ? plain : null;
        }
        string definitionName = typeName.Substring(0, open);
        if (assembly != coreAssembly || !coreGenerics.Contains(definitionName) || !typeName.EndsWith("]", StringComparison.Ordinal))
            return null;
        List<string> arguments = SplitArguments(typeName.Substring(open + 1, typeName.Length - open - 2));
        if (arguments == null)
            return null;
        Type definition = coreAssembly.GetType(definitionName, false);
        if (definition == null || definition.GetGenericArguments().Length != arguments.Count)
            return null;
        Type[] resolved = new Type[arguments.Count];
        for (int i = 0; i < arguments.Count; ++i)
        {
            string argument = arguments[i];
            int comma = TopLevelComma(argument);
            if (comma < 0)
                return null;
            resolved[i] = Resolve(argument.Substring(0, comma), argument.Substring(comma + 1), depth + 1);
            if (resolved[i] == null)
                return null;
        }
        try
        {
            return definition.MakeGenericType(resolved);
        }
        catch (ArgumentException)
        {
            return null;
        }
    }

    // "[A, a],[B, b]" -> "A, a", "B, b"; null when it is not that form.
    static List<string> SplitArguments(string text)
    {
        List<string> parts = new List<string>();
        int level = 0;
        int start = -1;
        for (int i = 0; i < text.Length; ++i)
        {
            char c = text[i];
            if (c == '[')
            {
                if (level == 0)
                    start = i + 1;
                ++level;
            }
            else if (c == ']')
            {
                --level;
                if (level < 0)
                    return null;
                if (level == 0)
                    parts.Add(text.Substring(start, i - start));
            }
            else if (level == 0 && c != ',' && c != ' ')
                return null;
        }
        return level == 0 && parts.Count > 0 ? parts : null;
    }

    // The comma between a type name and its assembly, outside any brackets.
    static int TopLevelComma(string text)
    {
        int level = 0;
        for (int i = 0; i < text.Length; ++i)
        {
            if (text[i] == '[')
                ++level;
            else if (text[i] == ']')
                --level;
            else if (text[i] == ',' && level == 0)
                return i;
        }
        return -1;
    }
}
