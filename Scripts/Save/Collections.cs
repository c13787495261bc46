using System;
using System.Collections.Generic;

namespace Serialization
{
    // A weak reference to a T.
    public class WeakRef<T> where T : class
    {
        readonly WeakReference reference;

        WeakRef(T target) { reference = new WeakReference(target); }

        public static WeakRef<T> Create(T target) { return new WeakRef<T>(target); }

        public T Target { get { return reference.Target as T; } }
        public bool IsAlive { get { return reference.IsAlive; } }

        public static implicit operator T(WeakRef<T> weak) { return weak != null ? weak.Target : null; }
    }

    // A list that reports every write through its indexer.
    public class ObservedList<T> : List<T>
    {
        static readonly Action<int> nothing = index => { };
        Action<int> itemChanged = nothing;

        public event Action<int> ItemChanged
        {
            add { lock (this) itemChanged += value; }
            remove { lock (this) itemChanged -= value; }
        }

        public new T this[int index]
        {
            get { return base[index]; }
            set
            {
                base[index] = value;
                Action<int> handlers = itemChanged;
                if (handlers != null)
                    handlers(index);
            }
        }
    }

    // A dictionary that answers a missing key with the default value.
    public class SafeDictionary<TKey, TValue> : Dictionary<TKey, TValue>
    {
        public virtual new TValue this[TKey key]
        {
            get
            {
                TValue value;
                return TryGetValue(key, out value) ? value : default(TValue);
            }
            set { base[key] = value; }
        }

        public T Get<T>(TKey key) where T : class
        {
            return this[key] as T;
        }
    }

    public class LenientDictionary<TKey, TValue> : Dictionary<TKey, TValue>
    {
        public virtual new TValue this[TKey key]
        {
            get
            {
                TValue value;
                return TryGetValue(key, out value) ? value : default(TValue);
            }
            set { base[key] = value; }
        }

        public T Get<T>(TKey key) where T : class
        {
            return this[key] as T;
        }
    }

    // A value told which dictionary made it, and under which key.
    public interface IOwnedValue
    {
        void SetOwner(object owner, object key);
    }

    // Makes the value of a missing key on first read, and reports creations and writes.
    public class AutoDictionary<TKey, TValue> : SafeDictionary<TKey, TValue> where TValue : new()
    {
        static readonly Action<TKey, TValue> nothing = (key, value) => { };
        Action<TKey, TValue, TValue> changing;
        Action<TKey, TValue> created = nothing;

        public event Action<TKey, TValue, TValue> Changing
        {
            add { lock (this) changing += value; }
            remove { lock (this) changing -= value; }
        }

        public event Action<TKey, TValue> Created
        {
            add { lock (this) created += value; }
            remove { lock (this) created -= value; }
        }

        public override TValue this[TKey key]
        {
            get
            {
                TValue value;
                if (TryGetValue(key, out value))
                    return value;
                value = new TValue();
                IOwnedValue owned = value as IOwnedValue;
                if (owned != null)
                    owned.SetOwner(this, key);
                base[key] = value;
                Action<TKey, TValue> handlers = created;
                if (handlers != null)
                    handlers(key, value);
                return value;
            }
            set
            {
                Action<TKey, TValue, TValue> handlers = changing;
                if (handlers != null)
                {
                    TValue old;
                    TryGetValue(key, out old);
                    handlers(key, old, value);
                }
                base[key] = value;
            }
        }

        public void NotifyChanged(object key)
        {
            Action<TKey, TValue, TValue> handlers = changing;
            if (handlers == null)
                return;
            TKey typed = (TKey)key;
            TValue current;
            TryGetValue(typed, out current);
            handlers(typed, current, current);
        }
    }
}
