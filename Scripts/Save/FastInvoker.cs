using System;
using System.Collections.Generic;
using System.Reflection;

namespace Serialization
{
    // A dictionary whose read of a missing key creates, stores and answers a new value.
    public class AutoCreateDictionary<TKey, TValue> : Dictionary<TKey, TValue> where TValue : new()
    {
        public new TValue this[TKey key]
        {
            get
            {
                TValue value;
                if (!TryGetValue(key, out value))
                {
                    value = new TValue();
                    base[key] = value;
                }
                return value;
            }
            set { base[key] = value; }
        }
    }

    public delegate object InvokerFactory(object target, object[] args, Delegate typed);
    public delegate object Invoker(object target, object[] args);

    // Calls reflected instance methods through typed delegates for the signatures registered in
    // advance, and through reflection otherwise. The caches are guarded by one lock, so the
    // accessors that call it may run on any thread.
    public static class FastInvoker
    {
        static readonly object sync = new object();
        static readonly Dictionary<MethodInfo, Type> delegateTypes = new Dictionary<MethodInfo, Type>();
        static readonly Dictionary<MethodInfo, Type> boundDelegateTypes = new Dictionary<MethodInfo, Type>();
        static readonly Dictionary<MethodInfo, Delegate> delegates = new Dictionary<MethodInfo, Delegate>();
        static readonly AutoCreateDictionary<Type, Dictionary<string, InvokerFactory>> registry =
            new AutoCreateDictionary<Type, Dictionary<string, InvokerFactory>>();
        // Read without the lock: a new invoker goes into a copy that replaces the table whole
        // (a reader that still sees the old table takes the locked path and finds it there).
        static Dictionary<MethodInfo, Invoker> invokers = new Dictionary<MethodInfo, Invoker>(SameMethod.Instance);

        // The runtime hands out one reflected object per method and reflected type: compared by
        // identity, a second object for the same method only costs a second entry.
        sealed class SameMethod : IEqualityComparer<MethodInfo>
        {
            public static readonly SameMethod Instance = new SameMethod();
            public bool Equals(MethodInfo a, MethodInfo b) { return ReferenceEquals(a, b); }
            public int GetHashCode(MethodInfo m) { return System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(m); }
        }

        public static object Invoke(MethodInfo method, object target, object[] args)
        {
            // Compared as an object: the reflected method's own equality operator is a call.
            if ((object)method == null)
                throw new NullReferenceException("no method to invoke");
            Invoker invoker;
            if (invokers.TryGetValue(method, out invoker))
                return invoker(target, args);
            lock (sync)
            {
                if (!invokers.TryGetValue(method, out invoker))
                {
                    Dictionary<string, InvokerFactory> entry;
                    InvokerFactory factory;
                    if (!method.IsStatic && registry.TryGetValue(method.DeclaringType, out entry) &&
                        entry.TryGetValue(GetMethodKey(method), out factory))
                    {
                        Delegate typed = ToOpenDelegate(method);
                        Func<Delegate, Invoker> binder;
                        invoker = binders.TryGetValue(factory, out binder) ? binder(typed) : (t, a) => factory(t, a, typed);
                        Dictionary<MethodInfo, Invoker> grown = new Dictionary<MethodInfo, Invoker>(invokers, SameMethod.Instance);
                        grown[method] = invoker;
                        invokers = grown;
                    }
                }
            }
            if (invoker != null)
                return invoker(target, args);
            return method.Invoke(target, args);
        }

        // Per registration, the invoker made once per method with its delegate already cast.
        static readonly Dictionary<InvokerFactory, Func<Delegate, Invoker>> binders = new Dictionary<InvokerFactory, Func<Delegate, Invoker>>();

        static void Register(Type type, string key, InvokerFactory factory, Func<Delegate, Invoker> binder)
        {
            lock (sync)
            {
                registry[type][key] = factory;
                binders[factory] = binder;
            }
        }

        public static void RegisterAction<T>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(void) }), InvokeAction<T>, BindAction<T>);
        }

        public static void RegisterAction<T, A>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(A), typeof(void) }), InvokeAction<T, A>, BindAction<T, A>);
        }

        public static void RegisterAction<T, A, B>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(A), typeof(B), typeof(void) }), InvokeAction<T, A, B>, BindAction<T, A, B>);
        }

        public static void RegisterAction<T, A, B, C>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(A), typeof(B), typeof(C), typeof(void) }), InvokeAction<T, A, B, C>, BindAction<T, A, B, C>);
        }

        public static void RegisterFunc<T, R>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(R) }), InvokeFunc<T, R>, BindFunc<T, R>);
        }

        public static void RegisterFunc<T, A, R>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(A), typeof(R) }), InvokeFunc<T, A, R>, BindFunc<T, A, R>);
        }

        public static void RegisterFunc<T, A, B, R>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(A), typeof(B), typeof(R) }), InvokeFunc<T, A, B, R>, BindFunc<T, A, B, R>);
        }

        public static void RegisterFunc<T, A, B, C, R>()
        {
            Register(typeof(T), GetTypeKey(new[] { typeof(A), typeof(B), typeof(C), typeof(R) }), InvokeFunc<T, A, B, C, R>, BindFunc<T, A, B, C, R>);
        }

        public static object InvokeAction<T>(object target, object[] args, Delegate typed)
        {
            ((Action<T>)typed)((T)target);
            return null;
        }

        public static object InvokeAction<T, A>(object target, object[] args, Delegate typed)
        {
            ((Action<T, A>)typed)((T)target, (A)args[0]);
            return null;
        }

        public static object InvokeAction<T, A, B>(object target, object[] args, Delegate typed)
        {
            ((Action<T, A, B>)typed)((T)target, (A)args[0], (B)args[1]);
            return null;
        }

        public static object InvokeAction<T, A, B, C>(object target, object[] args, Delegate typed)
        {
            ((Action<T, A, B, C>)typed)((T)target, (A)args[0], (B)args[1], (C)args[2]);
            return null;
        }

        public static object InvokeFunc<T, R>(object target, object[] args, Delegate typed)
        {
            return ((Func<T, R>)typed)((T)target);
        }

        public static object InvokeFunc<T, A, R>(object target, object[] args, Delegate typed)
        {
            return ((Func<T, A, R>)typed)((T)target, (A)args[0]);
        }

        public static object InvokeFunc<T, A, B, R>(object target, object[] args, Delegate typed)
        {
            return ((Func<T, A, B, R>)typed)((T)target, (A)args[0], (B)args[1]);
        }

        public static object InvokeFunc<T, A, B, C, R>(object target, object[] args, Delegate typed)
        {
            return ((Func<T, A, B, C, R>)typed)((T)target, (A)args[0], (B)args[1], (C)args[2]);
        }

        static Invoker BindAction<T>(Delegate d) { Action<T> f = (Action<T>)d; return (t, a) => { f((T)t); return null; }; }
        static Invoker BindAction<T, A>(Delegate d) { Action<T, A> f = (Action<T, A>)d; return (t, a) => { f((T)t, (A)a[0]); return null; }; }
        static Invoker BindAction<T, A, B>(Delegate d) { Action<T, A, B> f = (Action<T, A, B>)d; return (t, a) => { f((T)t, (A)a[0], (B)a[1]); return null; }; }
        static Invoker BindAction<T, A, B, C>(Delegate d) { Action<T, A, B, C> f = (Action<T, A, B, C>)d; return (t, a) => { f((T)t, (A)a[0], (B)a[1], (C)a[2]); return null; }; }
        static Invoker BindFunc<T, R>(Delegate d) { Func<T, R> f = (Func<T, R>)d; return (t, a) => f((T)t); }
        static Invoker BindFunc<T, A, R>(Delegate d) { Func<T, A, R> f = (Func<T, A, R>)d; return (t, a) => f((T)t, (A)a[0]); }
        static Invoker BindFunc<T, A, B, R>(Delegate d) { Func<T, A, B, R> f = (Func<T, A, B, R>)d; return (t, a) => f((T)t, (A)a[0], (B)a[1]); }
        static Invoker BindFunc<T, A, B, C, R>(Delegate d) { Func<T, A, B, C, R> f = (Func<T, A, B, C, R>)d; return (t, a) => f((T)t, (A)a[0], (B)a[1], (C)a[2]); }

        static readonly Type[] actionTypes = { typeof(Action), typeof(Action<>), typeof(Action<,>), typeof(Action<,,>), typeof(Action<,,,>) };
        static readonly Type[] funcTypes = { typeof(Func<>), typeof(Func<,>), typeof(Func<,,>), typeof(Func<,,,>), typeof(Func<,,,,>) };

        // The class library's action type for the list, or its function type with the result
        // appended: up to 4 parameters for actions and 5 type arguments for functions.
        static Type DelegateTypeFor(List<Type> types, Type returnType)
        {
            if (returnType == typeof(void))
            {
                if (types.Count >= actionTypes.Length)
                    throw new ArgumentException("no action type takes " + types.Count + " arguments");
                return types.Count == 0 ? actionTypes[0] : actionTypes[types.Count].MakeGenericType(types.ToArray());
            }
            types.Add(returnType);
            if (types.Count > funcTypes.Length)
                throw new ArgumentException("no function type takes " + types.Count + " type arguments");
            return funcTypes[types.Count - 1].MakeGenericType(types.ToArray());
        }

        // A delegate over method whose first parameter takes the target.
        public static Delegate ToOpenDelegate(MethodInfo method)
        {
            lock (sync)
            {
                Delegate result;
                if (delegates.TryGetValue(method, out result))
                    return result;
                Type type;
                if (!delegateTypes.TryGetValue(method, out type))
                {
                    List<Type> types = new List<Type>();
                    types.Add(method.DeclaringType);
                    foreach (ParameterInfo parameter in method.GetParameters())
                        types.Add(parameter.ParameterType);
                    type = DelegateTypeFor(types, method.ReturnType);
                    delegateTypes[method] = type;
                }
                result = Delegate.CreateDelegate(type, null, method);
                delegates[method] = result;
                return result;
            }
        }

        // A new delegate over method bound to target. Its delegate type is kept apart from the
        // open delegates' types, so one method can be used both ways.
        public static Delegate ToDelegate(MethodInfo method, object target)
        {
            Type type;
            lock (sync)
            {
                if (!boundDelegateTypes.TryGetValue(method, out type))
                {
                    List<Type> types = new List<Type>();
                    foreach (ParameterInfo parameter in method.GetParameters())
                        types.Add(parameter.ParameterType);
                    type = DelegateTypeFor(types, method.ReturnType);
                    boundDelegateTypes[method] = type;
                }
            }
            return Delegate.CreateDelegate(type, target, method);
        }

        public static string GetTypeKey(Type[] types)
        {
            string key = string.Empty;
            foreach (Type type in types)
                key += type.FullName;
            return key;
        }

        public static string GetMethodKey(MethodInfo method)
        {
            ParameterInfo[] parameters = method.GetParameters();
            Type[] types = new Type[parameters.Length + 1];
            for (int i = 0; i < parameters.Length; ++i)
                types[i] = parameters[i].ParameterType;
            types[parameters.Length] = method.ReturnType;
            return GetTypeKey(types);
        }
    }
}
