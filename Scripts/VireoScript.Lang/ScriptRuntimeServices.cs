using System;
using System.Collections;
using System.IO;

namespace VireoScript.Lang
{
    // What the language's compiled for-in loops call: the enumerator of any value, and the
    // write-back of an assigned loop variable.
    public static class ScriptRuntimeServices
    {
        static readonly IEnumerator EmptyEnumerator = new object[0].GetEnumerator();

        public static IEnumerator GetEnumerator(object obj)
        {
            if (obj == null)
                return EmptyEnumerator;
            if (IsValueTypeArray(obj))
                return new ListUpdateEnumerator((IList)obj);
            IEnumerator enumerator = obj as IEnumerator;
            if (enumerator != null)
                return enumerator;
            IEnumerable enumerable = obj as IEnumerable;
            if (enumerable != null)
                return enumerable.GetEnumerator();
            return Builtins.GetEnumerable(obj).GetEnumerator();
        }

        public static void Update(IEnumerator e, object newValue)
        {
            if (e == null)
                throw new ArgumentNullException("e");
            ListUpdateEnumerator updatable = e as ListUpdateEnumerator;
            if (updatable != null)
                updatable.Update(newValue);
        }

        // Elements of a value type are copies in the loop variable: only an array of them
        // needs the assignment written back.
        static bool IsValueTypeArray(object obj)
        {
            Type type = obj.GetType();
            return type.IsArray && type.GetElementType().IsValueType;
        }
    }

    // The two services of the language's general runtime library that the classes above use.
    static class Builtins
    {
        public static string Join(IEnumerable items, string separator)
        {
            System.Text.StringBuilder text = new System.Text.StringBuilder();
            bool first = true;
            foreach (object item in items)
            {
                if (!first)
                    text.Append(separator);
                text.Append(item);
                first = false;
            }
            return text.ToString();
        }

        public static IEnumerable GetEnumerable(object obj)
        {
            IEnumerable enumerable = obj as IEnumerable;
            if (enumerable != null)
                return enumerable;
            TextReader reader = obj as TextReader;
            if (reader != null)
                return Lines(reader);
            throw new ArgumentException("Cannot enumerate values of type " + obj.GetType() + ".");
        }

        static IEnumerable Lines(TextReader reader)
        {
            string line;
            while ((line = reader.ReadLine()) != null)
                yield return line;
        }
    }
}
