using System;
using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The base of managed objects that stand for a native record that is not an engine
    // object: they compare by the record's address, a cleared one counting as null.
    [StructLayout(LayoutKind.Sequential)]
    public class TrackedHandle
    {
        internal IntPtr m_Ptr;

        static IntPtr PointerOf(TrackedHandle handle)
        {
            return (object)handle == null ? IntPtr.Zero : handle.m_Ptr;
        }

        public static bool operator==(TrackedHandle lhs, TrackedHandle rhs)
        {
            if ((object)lhs == null && (object)rhs == null)
                return true;
            return PointerOf(lhs) == PointerOf(rhs);
        }

        public static bool operator!=(TrackedHandle lhs, TrackedHandle rhs)
        {
            return !(lhs == rhs);
        }

        public static implicit operator bool(TrackedHandle exists)
        {
            return exists != null;
        }

        public override bool Equals(object other)
        {
            TrackedHandle handle = other != null && other.GetType() == GetType() ? (TrackedHandle)other : null;
            return this == handle;
        }

        public override int GetHashCode()
        {
            // The address folded to 32 bits: pointers are 64 bits wide here.
            return (int)m_Ptr.ToInt64();
        }
    }
}
