using System;
using System.Collections.Generic;
using System.Reflection;
using System.Reflection.Emit;
using System.Threading;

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
    // accessors that call it may run on any thread; the table of made invokers is read without it.
    public static class FastInvoker
    {
        static readonly object sync = new object();
        static readonly Dictionary<MethodInfo, Type> delegateTypes = new Dictionary<MethodInfo, Type>();
        static readonly Dictionary<MethodInfo, Type> boundDelegateTypes = new Dictionary<MethodInfo, Type>();
        static readonly Dictionary<MethodInfo, Delegate> delegates = new Dictionary<MethodInfo, Delegate>();
        static readonly AutoCreateDictionary<Type, Dictionary<string, InvokerFactory>> registry =
            new AutoCreateDictionary<Type, Dictionary<string, InvokerFactory>>();
        static InvokerTable invokers = new InvokerTable(16);

        public static object Invoke(MethodInfo method, object target, object[] args)
        {
            // Compared as an object: the reflected method's own equality operator is a call.
            if ((object)method == null)
                throw new NullReferenceException("no method to invoke");
            // The table's search, written out here: this is the path every stored member takes.
            InvokerTable table = invokers;
            InvokerTable.Slot[] slots = table.slots;
            for (int i = InvokerTable.Spread(method) & table.mask; ; i = (i + 1) & table.mask)
            {
                InvokerTable.Slot slot = slots[i];
                if (slot == null)
                    break;
                if ((object)slot.method == (object)method)
                    return slot.invoker(target, args);
            }
            Invoker invoker;
            lock (sync)
            {
                invoker = invokers.Find(method);
                Dictionary<string, InvokerFactory> entry;
                InvokerFactory factory;
                if (invoker == null && !method.IsStatic && registry.TryGetValue(method.DeclaringType, out entry) &&
                    entry.TryGetValue(GetMethodKey(method), out factory))
                {
                    Delegate typed = ToOpenDelegate(method);
                    Registration registration;
                    invoker = registrations.TryGetValue(factory, out registration)
                        ? registration.Bind(method, typed)
                        : (t, a) => factory(t, a, typed);
                    table = invokers;
                    if (!table.TryAdd(method, invoker))
                    {
                        table = table.Grown();
                        table.TryAdd(method, invoker);
                        Volatile.Write(ref invokers, table);
                    }
                }
            }
            if (invoker != null)
                return invoker(target, args);
            return method.Invoke(target, args);
        }

        // The made invokers by method, open addressed. Methods are told apart by identity (the
        // runtime hands out one reflected object per method and reflected type, so a second
        // object for the same method only costs a second entry) and spread by their runtime
        // handle, which reads a field where an identity hash is a call into the runtime. Entries
        // are added under the lock and published whole; a full table is replaced by a larger one.
        sealed class InvokerTable
        {
            public sealed class Slot
            {
                public readonly MethodInfo method;
                public readonly Invoker invoker;
                public Slot(MethodInfo method, Invoker invoker) { this.method = method; this.invoker = invoker; }
            }

            static readonly Type runtimeMethodType = typeof(InvokerTable).GetMethod("Find").GetType();
            public readonly Slot[] slots;
            public readonly int mask;
            int count;

            public InvokerTable(int size)
            {
                slots = new Slot[size];
                mask = size - 1;
            }

            public static int Spread(MethodInfo method)
            {
                // Methods made at run time have no handle to read.
                int bits = method.GetType() == runtimeMethodType
                    ? method.MethodHandle.GetHashCode()
                    : System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(method);
                return bits ^ (bits >> 7) ^ (bits >> 17);
            }

            public Invoker Find(MethodInfo method)
            {
                Slot[] s = slots;
                for (int i = Spread(method) & mask; ; i = (i + 1) & mask)
                {
                    Slot slot = s[i];
                    if (slot == null)
                        return null;
                    if ((object)slot.method == (object)method)
                        return slot.invoker;
                }
            }

            // Kept at most half full, so a search always ends on an empty slot.
            public bool TryAdd(MethodInfo method, Invoker invoker)
            {
                if ((count + 1) * 2 > slots.Length)
                    return false;
                int i = Spread(method) & mask;
                while (slots[i] != null)
                    i = (i + 1) & mask;
                Volatile.Write(ref slots[i], new Slot(method, invoker));
                ++count;
                return true;
            }

            public InvokerTable Grown()
            {
                InvokerTable grown = new InvokerTable(slots.Length * 2);
                foreach (Slot slot in slots)
                    if (slot != null)
                        grown.TryAdd(slot.method, slot.invoker);
                return grown;
            }
        }

        // What a registration made: its factory, the types it casts to, and the invoker made
        // once per method with its delegate already cast, for where no invoker can be generated.
        sealed class Registration
        {
            readonly Type target;
            readonly Type[] arguments;
            readonly Type result;
            readonly Func<Delegate, Invoker> binder;

            public Registration(Type target, Type[] arguments, Type result, Func<Delegate, Invoker> binder)
            {
                this.target = target;
                this.arguments = arguments;
                this.result = result;
                this.binder = binder;
            }

            public Invoker Bind(MethodInfo method, Delegate typed)
            {
                Invoker bound = binder(typed);
                Invoker generated = null;
                if (Fits(method))
                {
                    // A runtime that cannot emit code keeps the delegate-calling invoker.
                    try { generated = Generate(method, bound); }
                    catch (Exception) { generated = null; }
                }
                return generated ?? bound;
            }

            // The generated invoker casts to the method's own types, so it stands in for the
            // factory only where those are the registered ones (keys compare names alone).
            bool Fits(MethodInfo method)
            {
                ParameterInfo[] parameters = method.GetParameters();
                if (target.IsValueType || method.DeclaringType != target || method.ReturnType != result || parameters.Length != arguments.Length)
                    return false;
                for (int i = 0; i < parameters.Length; ++i)
                    if (parameters[i].ParameterType != arguments[i])
                        return false;
                return true;
            }
        }

        // An invoker in one step: the target and arguments cast as the factories cast them and
        // the method called directly, virtually where it is virtual, its result boxed. A null
        // target goes to the delegate-calling invoker, which treats it as the delegate does.
        static Invoker Generate(MethodInfo method, Invoker withDelegate)
        {
            DynamicMethod generated = new DynamicMethod("Invoke" + method.Name, typeof(object),
                new[] { typeof(Invoker), typeof(object), typeof(object[]) }, typeof(FastInvoker).Module, true);
            ILGenerator il = generated.GetILGenerator();
            Label withTarget = il.DefineLabel();
            il.Emit(OpCodes.Ldarg_1);
            il.Emit(OpCodes.Brtrue, withTarget);
            il.Emit(OpCodes.Ldarg_0);
            il.Emit(OpCodes.Ldarg_1);
            il.Emit(OpCodes.Ldarg_2);
            il.Emit(OpCodes.Callvirt, typeof(Invoker).GetMethod("Invoke"));
            il.Emit(OpCodes.Ret);
            il.MarkLabel(withTarget);
            il.Emit(OpCodes.Ldarg_1);
            il.Emit(OpCodes.Castclass, method.DeclaringType);
            ParameterInfo[] parameters = method.GetParameters();
            for (int i = 0; i < parameters.Length; ++i)
            {
                il.Emit(OpCodes.Ldarg_2);
                il.Emit(OpCodes.Ldc_I4, i);
                il.Emit(OpCodes.Ldelem_Ref);
                il.Emit(OpCodes.Unbox_Any, parameters[i].ParameterType);
            }
            il.Emit(method.IsVirtual ? OpCodes.Callvirt : OpCodes.Call, method);
            if (method.ReturnType == typeof(void))
                il.Emit(OpCodes.Ldnull);
            else if (method.ReturnType.IsValueType)
                il.Emit(OpCodes.Box, method.ReturnType);
            il.Emit(OpCodes.Ret);
            return (Invoker)generated.CreateDelegate(typeof(Invoker), withDelegate);
        }

        static readonly Dictionary<InvokerFactory, Registration> registrations = new Dictionary<InvokerFactory, Registration>();

        static void Register(Type type, Type[] arguments, Type result, InvokerFactory factory, Func<Delegate, Invoker> binder)
        {
            Type[] keyed = new Type[arguments.Length + 1];
            arguments.CopyTo(keyed, 0);
            keyed[arguments.Length] = result;
            lock (sync)
            {
                registry[type][GetTypeKey(keyed)] = factory;
                registrations[factory] = new Registration(type, arguments, result, binder);
            }
        }

        public static void RegisterAction<T>()
        {
            Register(typeof(T), Type.EmptyTypes, typeof(void), InvokeAction<T>, BindAction<T>);
        }

        public static void RegisterAction<T, A>()
        {
            Register(typeof(T), new[] { typeof(A) }, typeof(void), InvokeAction<T, A>, BindAction<T, A>);
        }

        public static void RegisterAction<T, A, B>()
        {
            Register(typeof(T), new[] { typeof(A), typeof(B) }, typeof(void), InvokeAction<T, A, B>, BindAction<T, A, B>);
        }

        public static void RegisterAction<T, A, B, C>()
        {
            Register(typeof(T), new[] { typeof(A), typeof(B), typeof(C) }, typeof(void), InvokeAction<T, A, B, C>, BindAction<T, A, B, C>);
        }

        public static void RegisterFunc<T, R>()
        {
            Register(typeof(T), Type.EmptyTypes, typeof(R), InvokeFunc<T, R>, BindFunc<T, R>);
        }

        public static void RegisterFunc<T, A, R>()
        {
            Register(typeof(T), new[] { typeof(A) }, typeof(R), InvokeFunc<T, A, R>, BindFunc<T, A, R>);
        }

        public static void RegisterFunc<T, A, B, R>()
        {
            Register(typeof(T), new[] { typeof(A), typeof(B) }, typeof(R), InvokeFunc<T, A, B, R>, BindFunc<T, A, B, R>);
        }

        public static void RegisterFunc<T, A, B, C, R>()
        {
            Register(typeof(T), new[] { typeof(A), typeof(B), typeof(C) }, typeof(R), InvokeFunc<T, A, B, C, R>, BindFunc<T, A, B, C, R>);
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
