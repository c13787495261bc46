using System;
using System.Collections.Generic;

namespace Serialization
{
    // Registration attributes: the type initialiser's scan makes one instance of every class
    // that carries one and files it under the type the attribute names.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public class FlattenerAttribute : Attribute
    {
        public Type servedType;
        public FlattenerAttribute(Type servedType) { this.servedType = servedType; }
    }

    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public class AssignableFlattenerAttribute : Attribute
    {
        public Type servedType;
        public AssignableFlattenerAttribute(Type servedType) { this.servedType = servedType; }
    }

    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public class AttributeListProviderAttribute : Attribute
    {
        public Type servedType;
        public AttributeListProviderAttribute(Type servedType) { this.servedType = servedType; }
    }

    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public class ObjectFactoryAttribute : Attribute
    {
        public Type servedType;
        public ObjectFactoryAttribute(Type servedType) { this.servedType = servedType; }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public class TypeHandlerAttribute : Attribute
    {
    }

    // A flattener registered for a type and its descendants that serves interfaces only.
    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public class InterfaceOnlyAttribute : Attribute
    {
    }

    // Member markers.
    [AttributeUsage(AttributeTargets.Field | AttributeTargets.Property)]
    public class StoreMemberAttribute : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Field | AttributeTargets.Property | AttributeTargets.Class | AttributeTargets.Struct |
                    AttributeTargets.Interface | AttributeTargets.Enum)]
    public class DoNotStoreAttribute : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct)]
    public class OptInMembersAttribute : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Struct, Inherited = false)]
    public class StorePrivateFieldsAttribute : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Field | AttributeTargets.Property)]
    public class NotInChecksumAttribute : Attribute
    {
    }

    // Instances of a class carrying it are asked of the creation event, never constructed.
    [AttributeUsage(AttributeTargets.Class)]
    public class CreateThroughEventAttribute : Attribute
    {
    }

    [AttributeUsage(AttributeTargets.Field | AttributeTargets.Property)]
    public class SerializationPriorityAttribute : Attribute
    {
        public int priority;
        public SerializationPriorityAttribute() { priority = 100; }
        public SerializationPriorityAttribute(int priority) { this.priority = priority; }
    }

    // Values of a class carrying it are assigned only once the whole graph has been read.
    [AttributeUsage(AttributeTargets.Class)]
    public class DeferredValueAttribute : Attribute
    {
    }

    // A member read and written through a converter registered in VireoSerializer.MemberConverters.
    [AttributeUsage(AttributeTargets.Field | AttributeTargets.Property)]
    public class MemberConverterAttribute : Attribute
    {
        public Type converterType;
        public MemberConverterAttribute(Type converterType) { this.converterType = converterType; }
    }

    public interface IMemberConverter
    {
        object ConvertOut(object value);
        object ConvertIn(object stored);
    }

    public interface IProvideAttributeList
    {
        bool AllowsValueTypes(Type type);
        IEnumerable<string> GetAttributeList(Type type);
    }

    public interface IObjectFactory
    {
        object Create(Type type);
    }

    // The classes filed by TypeHandlerAttribute; the core keeps them for the level save system.
    public interface ITypeHandler
    {
    }

    // Objects told, once a load has finished, that they were read back.
    public interface IAfterLoad
    {
        bool AfterLoad();
    }

    public class SerializerException : Exception
    {
        public SerializerException(string message) : base(message) { }
    }

    public class TypeMappingEventArgs : EventArgs
    {
        public string TypeName;
        public Type UseType;
        public TypeMappingEventArgs() { TypeName = string.Empty; }
    }

    // Stands for null in stored data.
    public sealed class NullPlaceholder
    {
    }
}
