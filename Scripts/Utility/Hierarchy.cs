using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;
using System.Xml.Serialization;
using Serialization;
using VireoEngine;

namespace ScriptUtilities
{
    // Searches for a component type among an object's ancestors and descendants.
    public static class HierarchySearch
    {
        // The object itself is not examined.
        public static T FindInParents<T>(GameObject go) where T : Component
        {
            for (Transform t = go.transform.parent; t != null; t = t.parent)
            {
                T found = t.GetComponent<T>();
                if (found != null)
                    return found;
            }
            return null;
        }

        public static T FindTopmostInParents<T>(GameObject go) where T : class
        {
            T last = null;
            for (Transform t = go.transform.parent; t != null; t = t.parent)
            {
                T found = ScriptHelpers.FindInterfaceInParents<T>(t.gameObject);
                if (found != null)
                    last = found;
            }
            return last;
        }

        // Pre-order, depth first: the object's own component, then each child's subtree.
        public static T[] GetAllInChildren<T>(Transform root) where T : Component
        {
            List<T> found = new List<T>();
            Collect(root, found);
            return found.ToArray();
        }

        public static T[] GetAllInChildren<T>(Component component) where T : Component
        {
            return GetAllInChildren<T>(component.transform);
        }

        public static T[] GetAllInChildren<T>(GameObject go) where T : Component
        {
            return GetAllInChildren<T>(go.transform);
        }

        static void Collect<T>(Transform t, List<T> found) where T : Component
        {
            T own = t.GetComponent<T>();
            if (own != null)
                found.Add(own);
            for (int i = 0; i < t.childCount; ++i)
                Collect(t.GetChild(i), found);
        }
    }

    // Objects to and from XML text, with the text in the serializer's encoding.
    public static class XmlText
    {
        public static T Deserialize<T>(string text)
        {
            return (T)Deserialize(text, typeof(T));
        }

        public static object Deserialize(string text, Type type)
        {
            using (MemoryStream stream = new MemoryStream(VireoSerializer.DefaultEncoding.GetBytes(text)))
                return new XmlSerializer(type).Deserialize(stream);
        }

        public static string Serialize(object item)
        {
            using (MemoryStream stream = new MemoryStream())
            {
                new XmlSerializer(item.GetType()).Serialize(stream, item);
                return VireoSerializer.DefaultEncoding.GetString(stream.GetBuffer(), 0, (int)stream.Length);
            }
        }
    }

    // Writes nested untyped lists and hash tables to the debug log.
    public static class DebugDump
    {
        public const string Unsupported = "Only lists and hash tables can be dumped";
        public const string Separator = "\n";
        public const string KeyFormat = "{0}:\n";
        public const string EntryFormat = "{0}: {1}\n";

        public static void Dump(object item)
        {
            if (item != null && item.GetType() == typeof(ArrayList))
                DumpList((ArrayList)item);
            else if (item != null && item.GetType() == typeof(Hashtable))
                DumpTable((Hashtable)item);
            else
                Debug.Log(Unsupported);
        }

        public static void DumpList(ArrayList list)
        {
            StringBuilder text = new StringBuilder();
            foreach (object element in list)
            {
                AppendTable(text, (Hashtable)element);
                text.Append(Separator);
            }
            Debug.Log(text.ToString());
        }

        public static void DumpTable(Hashtable table)
        {
            StringBuilder text = new StringBuilder();
            AppendTable(text, table);
            Debug.Log(text.ToString());
        }

        public static void AppendTable(StringBuilder text, Hashtable table)
        {
            foreach (DictionaryEntry entry in table)
            {
                if (entry.Value is Hashtable)
                {
                    text.AppendFormat(KeyFormat, entry.Key);
                    AppendTable(text, (Hashtable)entry.Value);
                }
                else if (entry.Value is ArrayList)
                {
                    text.AppendFormat(KeyFormat, entry.Key);
                    AppendList(text, (ArrayList)entry.Value);
                }
                else
                    text.AppendFormat(EntryFormat, entry.Key, entry.Value);
            }
        }

        public static void AppendList(StringBuilder text, ArrayList list)
        {
            foreach (object element in list)
            {
                if (element is Hashtable)
                    AppendTable(text, (Hashtable)element);
                else if (element is ArrayList)
                    AppendList(text, (ArrayList)element);
                text.Append(Separator);
            }
            Debug.Log(text.ToString());
        }
    }
}
