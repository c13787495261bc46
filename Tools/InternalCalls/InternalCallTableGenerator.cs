// Writes the registration table of the script API's internal calls from the managed assembly
// that declares them, so the assembly is the one list of internal calls. Each call gets a
// registration function named after it, which the native binding sources define (the
// VIREO_REGISTER_INTERNAL_CALL macro); the table calls them class by class in alphabetical
// order of the class name, ignoring case, each class's calls in declaration order. A managed
// internal call without a native function therefore fails the link.
//
//     InternalCallTableGenerator <assembly.dll> <output.cpp>

using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;

class InternalCallTableGenerator
{
    const BindingFlags kDeclared = BindingFlags.DeclaredOnly | BindingFlags.Public | BindingFlags.NonPublic |
                                   BindingFlags.Instance | BindingFlags.Static;

    class ClassCalls
    {
        public string name;
        public List<string> calls = new List<string>();
    }

    static int Main(string[] args)
    {
        if (args.Length != 2)
        {
            Console.Error.WriteLine("usage: InternalCallTableGenerator <assembly.dll> <output.cpp>");
            return 2;
        }

        Assembly assembly = Assembly.ReflectionOnlyLoadFrom(args[0]);
        List<ClassCalls> classes = new List<ClassCalls>();
        foreach (Type type in assembly.GetTypes())
        {
            List<MethodBase> methods = new List<MethodBase>();
            foreach (MethodInfo method in type.GetMethods(kDeclared))
                methods.Add(method);
            foreach (ConstructorInfo constructor in type.GetConstructors(kDeclared))
                methods.Add(constructor);
            methods.RemoveAll(m => (m.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0);
            if (methods.Count == 0)
                continue;
            methods.Sort((a, b) => a.MetadataToken.CompareTo(b.MetadataToken));

            ClassCalls entry = new ClassCalls();
            entry.name = RuntimeClassName(type);
            foreach (MethodBase method in methods)
                entry.calls.Add(entry.name + "::" + method.Name);
            classes.Add(entry);
        }
        classes.Sort((a, b) =>
        {
            int order = StringComparer.OrdinalIgnoreCase.Compare(a.name, b.name);
            return order != 0 ? order : StringComparer.Ordinal.Compare(a.name, b.name);
        });

        // Overloads share the name under which the runtime looks a call up, and two names may
        // collapse to one identifier; either would bind a call to the wrong function.
        Dictionary<string, string> identifiers = new Dictionary<string, string>();
        int errors = 0;
        foreach (ClassCalls entry in classes)
        {
            foreach (string call in entry.calls)
            {
                string identifier = Identifier(call);
                string previous;
                if (identifiers.TryGetValue(identifier, out previous))
                {
                    Console.Error.WriteLine("{0}: internal call \"{1}\" clashes with \"{2}\" (registration function Register_{3})",
                                            args[0], call, previous, identifier);
                    errors++;
                    continue;
                }
                identifiers.Add(identifier, call);
            }
        }
        if (errors != 0)
            return 1;

        StringBuilder text = new StringBuilder();
        text.Append("// Generated from ").Append(Path.GetFileName(args[0]))
            .Append(" by Tools/InternalCalls/InternalCallTableGenerator.cs; do not edit.\n");
        text.Append("#include \"Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h\"\n\n");
        foreach (ClassCalls entry in classes)
            foreach (string call in entry.calls)
                text.Append("void Register_").Append(Identifier(call)).Append("(const char* name);\n");
        text.Append("\nvoid registerStrippedInternalCalls()\n{\n");
        foreach (ClassCalls entry in classes)
        {
            text.Append("    // ").Append(entry.name).Append('\n');
            foreach (string call in entry.calls)
                text.Append("    Register_").Append(Identifier(call)).Append("(\"").Append(call).Append("\");\n");
        }
        text.Append("}\n");

        // Unchanged output keeps its time stamp, so an assembly rebuilt without new internal
        // calls does not recompile the table.
        string output = text.ToString();
        if (!File.Exists(args[1]) || File.ReadAllText(args[1]) != output)
        {
            Directory.CreateDirectory(Path.GetDirectoryName(Path.GetFullPath(args[1])));
            File.WriteAllText(args[1], output);
        }
        return 0;
    }

    // The name the runtime builds when it binds a call: "Namespace.Class", and for a nested
    // class its declaring class's name, "/" and its own.
    static string RuntimeClassName(Type type)
    {
        if (type.IsNested)
            return OwnName(type.DeclaringType) + "/" + type.Name;
        return OwnName(type);
    }

    static string OwnName(Type type)
    {
        if (type.IsNested || String.IsNullOrEmpty(type.Namespace))
            return type.Name;
        return type.Namespace + "." + type.Name;
    }

    static string Identifier(string call)
    {
        StringBuilder identifier = new StringBuilder(call.Length);
        foreach (char c in call)
            identifier.Append((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_');
        return identifier.ToString();
    }
}
