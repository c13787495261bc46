using System.Collections;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    // Base of the game's script components: delayed calls of its methods by name and
    // coroutines. Both belong to the behaviour: disabling, deactivating or destroying it
    // cancels them.
    public class MonoBehaviour : Behaviour
    {
        // Script components are made by the engine, which creates their managed objects.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MonoBehaviour();

        // Calls the method of that name once, time seconds from now. A method missing when the
        // call falls due is skipped silently.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Invoke(string methodName, float time);

        // The same, then every repeatRate seconds; a rate that is neither 0 nor above
        // 0.00001 raises.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvokeRepeating(string methodName, float time, float repeatRate);

        public void CancelInvoke()
        {
            Internal_CancelInvokeAll();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelInvoke(string methodName);

        public bool IsInvoking()
        {
            return Internal_IsInvokingAll();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsInvoking(string methodName);

        // Runs the routine to its first yield; null when it finished there or could not start.
        public Coroutine StartCoroutine(IEnumerator routine)
        {
            return StartCoroutine_Auto(routine);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine_Auto(IEnumerator routine);

        // Calls the script's method of that name with value (none when null); when it returns
        // an enumerator, that runs as a coroutine.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine(string methodName, object value);

        public Coroutine StartCoroutine(string methodName)
        {
            return StartCoroutine(methodName, null);
        }

        // Only coroutines started by name, and only while they wait for a delay or a frame step.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutine(string methodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAllCoroutines();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_CancelInvokeAll();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_IsInvokingAll();
    }
}
