using System;
using System.Collections;

namespace VireoScript.Lang
{
    // The growable collection of the second script language.
    [Serializable]
    public class ScriptList : CollectionBase
    {
        public ScriptList()
        {
        }

        public ScriptList(IEnumerable items)
        {
            foreach (object item in items)
                InnerList.Add(item);
        }

        public object this[int index]
        {
            get { return InnerList[index]; }
            set { InnerList[index] = value; }
        }

        public int Add(object value)
        {
            return InnerList.Add(value);
        }

        // A built-in array of the element type for an array type; for any other type the
        // collection itself.
        public object ToBuiltin(Type type)
        {
            if (type != null && type.IsArray)
                return InnerList.ToArray(type.GetElementType());
            return this;
        }

        public string Join(string separator)
        {
            return Builtins.Join(InnerList, separator);
        }

        public override string ToString()
        {
            return Join(", ");
        }
    }
}
