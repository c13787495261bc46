using System;
using System.Reflection;

namespace Serialization
{
    // One value being written or read: a member of an object, an item, a key, or the root.
    public class Entry
    {
        public string Name;
        PropertyInfo propertyInfo;
        FieldInfo fieldInfo;
        public Type DeclaredType;
        public object Value;
        public Type DeclaringType;
        public GetSet Accessor;
        // The storage writes or reads the member name of this entry.
        public bool NameRequired;
        public bool IsStatic;

        public Entry() { }

        public Entry(PropertyInfo property) { PropertyInfo = property; }

        public Entry(FieldInfo field) { FieldInfo = field; }

        public PropertyInfo PropertyInfo
        {
            get { return propertyInfo; }
            set
            {
                propertyInfo = value;
                if (value != null)
                {
                    Name = value.Name;
                    DeclaredType = value.PropertyType;
                }
            }
        }

        public FieldInfo FieldInfo
        {
            get { return fieldInfo; }
            set
            {
                fieldInfo = value;
                if (value != null)
                {
                    Name = value.Name;
                    DeclaredType = value.FieldType;
                }
            }
        }
    }
}
