using System;
using System.Collections;
using System.Collections.Generic;

// The kit's growable array: the backing array and the live count are public so geometry
// code reads and writes entries in place; emptying keeps the storage for the next refill.
public class UIFastList<T> : IEnumerable<T>
{
    public T[] Items;
    public int Count;

    public T this[int index]
    {
        get { return Items[index]; }
        set { Items[index] = value; }
    }

    public UIFastListIterator<T> GetEnumerator() { return new UIFastListIterator<T>(this); }
    IEnumerator<T> IEnumerable<T>.GetEnumerator() { return GetEnumerator(); }
    IEnumerator IEnumerable.GetEnumerator() { return GetEnumerator(); }

    void Grow()
    {
        T[] grown = new T[Items != null ? Math.Max(Items.Length << 1, 32) : 32];
        if (Items != null && Count > 0)
            Items.CopyTo(grown, 0);
        Items = grown;
    }

    public void Append(T item)
    {
        if (Items == null || Count == Items.Length)
            Grow();
        Items[Count++] = item;
    }

    // Makes room for count more entries, growing as Append would, and answers the index of
    // the first: geometry code writes them into Items directly.
    public int Extend(int count)
    {
        while (Items == null || Count + count > Items.Length)
            Grow();
        int first = Count;
        Count += count;
        return first;
    }

    // Appends the first count entries of an array in one copy, growing as Append would.
    public void AppendRange(T[] source, int count)
    {
        if (count <= 0)
            return;
        while (Items == null || Count + count > Items.Length)
            Grow();
        // A widget's few vertices copy faster by hand than through the runtime's array copy.
        if (count <= 16)
        {
            T[] items = Items;
            for (int i = 0, at = Count; i < count; ++i, ++at)
                items[at] = source[i];
        }
        else
            Array.Copy(source, 0, Items, Count, count);
        Count += count;
    }

    public void InsertAt(int index, T item)
    {
        if (Items == null || Count == Items.Length)
            Grow();
        if (index >= Count)
        {
            Append(item);
            return;
        }
        for (int i = Count; i > index; --i)
            Items[i] = Items[i - 1];
        Items[index] = item;
        ++Count;
    }

    // Exact equality: vectors match only component by component, not within the math
    // API's approximate comparison.
    public bool Holds(T item)
    {
        if (Items == null)
            return false;
        EqualityComparer<T> same = EqualityComparer<T>.Default;
        for (int i = 0; i < Count; ++i)
            if (same.Equals(Items[i], item))
                return true;
        return false;
    }

    public bool RemoveValue(T item)
    {
        if (Items == null)
            return false;
        EqualityComparer<T> same = EqualityComparer<T>.Default;
        for (int i = 0; i < Count; ++i)
        {
            if (!same.Equals(Items[i], item))
                continue;
            --Count;
            Items[i] = default(T);
            Array.Copy(Items, i + 1, Items, i, Count - i);
            return true;
        }
        return false;
    }

    public void RemoveIndex(int index)
    {
        if (Items == null || index >= Count)
            return;
        --Count;
        Items[index] = default(T);
        Array.Copy(Items, index + 1, Items, index, Count - index);
    }

    public T PopLast()
    {
        if (Items == null || Count == 0)
            return default(T);
        T item = Items[--Count];
        Items[Count] = default(T);
        return item;
    }

    public void Reset() { Count = 0; }

    public void ReleaseBuffer()
    {
        Count = 0;
        Items = null;
    }

    public void ShrinkToFit()
    {
        if (Count > 0)
        {
            if (Count < Items.Length)
            {
                T[] exact = new T[Count];
                Array.Copy(Items, exact, Count);
                Items = exact;
            }
        }
        else
            Items = null;
    }

    // The list's own storage, trimmed to the count: it stays the list's storage.
    public T[] ToTrimmedArray()
    {
        ShrinkToFit();
        return Items;
    }

    // A stable exchange sort for short, nearly sorted lists.
    public void StableSort(Comparison<T> comparison)
    {
        bool exchanged = true;
        while (exchanged)
        {
            exchanged = false;
            for (int i = 1; i < Count; ++i)
            {
                if (comparison(Items[i - 1], Items[i]) > 0)
                {
                    T t = Items[i];
                    Items[i] = Items[i - 1];
                    Items[i - 1] = t;
                    exchanged = true;
                }
            }
        }
    }
}

// Walks the live entries, re-reading the list at every step so entries appended meanwhile
// are visited too.
public sealed class UIFastListIterator<T> : IEnumerator<T>
{
    readonly UIFastList<T> list;
    int index;
    int state;
    T current;

    public UIFastListIterator(UIFastList<T> list) { this.list = list; }

    public T Current { get { return current; } }
    object IEnumerator.Current { get { return current; } }

    // The step of every entry after the first comes first: it is the walk's hot path.
    public bool MoveNext()
    {
        int was = state;
        state = -1;
        if (was == 1)
        {
            int next = index + 1;
            index = next;
            if (next < list.Count)
            {
                current = list.Items[next];
                state = 1;
                return true;
            }
            return false;
        }
        if (was != 0 || list.Items == null)
            return false;
        index = 0;
        if (list.Count > 0)
        {
            current = list.Items[0];
            state = 1;
            return true;
        }
        return false;
    }

    public void Dispose() { state = -1; }
    public void Reset() { throw new NotSupportedException(); }
}
