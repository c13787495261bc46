using System;
using System.Collections.Generic;
using System.Reflection;
using VireoEngine;
using Object = VireoEngine.Object;

namespace Serialization
{
    // An animation state, stored by its name and found again, in the deferred pass, on the
    // animation of the object whose members were being read.
    [Flattener(typeof(AnimationState))]
    public class AnimationStateFlattener : ValueFlattener<AnimationState>
    {
        // The owner's property that yields its animation component.
        public const string OwnerProperty = "animation";

        public override IEnumerable<object> Store(AnimationState state)
        {
            return new object[] { state.name };
        }

        public override object Restore(object[] data, object instance)
        {
            object owner = VireoSerializer.CurrentObject;
            return new VireoSerializer.DeferredSetter(parameters => ReadAnimationStateDeferred(data, owner));
        }

        public static object ReadAnimationStateDeferred(object[] data, object owner)
        {
            // An owner destroyed before the pass has no animation to ask.
            Object engineOwner = owner as Object;
            if (!ReferenceEquals(engineOwner, null) && engineOwner == null)
                return null;
            PropertyInfo property = owner.GetType().GetProperty(OwnerProperty, BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static);
            if (property == null)
                throw new NullReferenceException(owner.GetType().FullName + " has no " + OwnerProperty + " property");
            MethodInfo getter = property.GetGetMethod();
            if (getter == null)
                return null;
            object result;
            try
            {
                result = getter.Invoke(getter.IsStatic ? null : owner, null);
            }
            catch (TargetInvocationException error)
            {
                throw error.InnerException ?? error;
            }
            Animation animation = (Animation)result;
            if (animation == null)
                return null;
            return animation[(string)data[0]];
        }
    }

    // An animation clip met inside a graph is noted by its name and not brought back: the
    // member that held it reads back as null.
    [Flattener(typeof(AnimationClip))]
    public class NamedMemberFlattener : ValueFlattener<object>
    {
        public const string MemberName = "name";
        const BindingFlags Instance = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

        public override IEnumerable<object> Store(object value)
        {
            Type type = value.GetType();
            PropertyInfo property = type.GetProperty(MemberName, Instance);
            if (property != null)
            {
                MethodInfo getter = property.GetGetMethod();
                if (getter == null)
                    throw new NullReferenceException(type.FullName + "." + MemberName + " has no public getter");
                return new object[] { getter.Invoke(value, null) };
            }
            FieldInfo field = type.GetField(MemberName, Instance);
            if (field == null)
                throw new NullReferenceException(type.FullName + " has no member " + MemberName);
            return new object[] { field.GetValue(value) };
        }

        public override object Restore(object[] data, object instance)
        {
            return null;
        }
    }
}
