using System;
using System.Collections.Generic;
using VireoEngine;

namespace Serialization
{
    // Turns a value of the type it serves into a flat array of boxed simple values and back.
    public interface IValueFlattener
    {
        object[] Flatten(object value);
        object Unflatten(object[] data, object instance);
    }

    public interface IFlattenFilter
    {
        bool CanFlatten(Type type, object instance);
    }

    public abstract class ValueFlattener<T> : IValueFlattener, IFlattenFilter
    {
        public virtual object[] Flatten(object value)
        {
            return new List<object>(Store((T)value)).ToArray();
        }

        public virtual object Unflatten(object[] data, object instance)
        {
            return Restore(data, instance);
        }

        public virtual bool CanFlatten(Type type, object instance)
        {
            return instance == null || CanFlattenInstance(type, instance);
        }

        public virtual bool CanFlattenInstance(Type type, object instance) { return true; }
        public virtual object Restore(object[] data, object instance) { return null; }
        public virtual IEnumerable<object> Store(T value) { return new object[0]; }
    }

    // The level save system's contract for the state of one component.
    public interface IComponentPacker
    {
        byte[] Pack(Component component);
        void Unpack(byte[] data, Component component);
    }

    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public class PacksComponentAttribute : Attribute
    {
        public Type servedType;
        public PacksComponentAttribute(Type servedType) { this.servedType = servedType; }
    }

    public abstract class ComponentPacker<T> : IComponentPacker where T : Component
    {
        public byte[] Pack(Component component)
        {
            return VireoSerializer.Serialize(new List<object>(Store((T)component)).ToArray());
        }

        public void Unpack(byte[] data, Component component)
        {
            object[] values = VireoSerializer.Deserialize<object[]>(data);
            Restore(values, (T)component);
        }

        public abstract IEnumerable<object> Store(T component);
        public abstract void Restore(object[] data, T component);
    }
}
