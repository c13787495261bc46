using System;
using System.Collections;
using VireoEngine;

namespace VireoTests
{
    // Coroutines that wait for each other, finish at once or throw, started by direct calls of
    // the tests; every step logs through Debug.Log.
    public class CoroutineWaits : MonoBehaviour
    {
        Coroutine m_Inner;

        IEnumerator Steps(string label, int count)
        {
            for (int i = 1; i <= count; ++i)
            {
                Debug.Log(label + " " + i);
                yield return null;
            }
            Debug.Log(label + " ends");
        }

        IEnumerator Once()
        {
            Debug.Log("once");
            yield break;
        }

        IEnumerator WaitFor(string label, Coroutine other)
        {
            Debug.Log(label + " waits");
            yield return other;
            Debug.Log(label + " resumed");
        }

        IEnumerator ThrowAfterOneStep()
        {
            Debug.Log("thrower 1");
            yield return null;
            throw new InvalidOperationException("thrown in a coroutine");
        }

        IEnumerator Sleep()
        {
            yield return new WaitForSeconds(0.2f);
            Debug.Log("woke up");
        }

        IEnumerator UntilEndOfFrame()
        {
            yield return new WaitForEndOfFrame();
            Debug.Log("end of frame");
        }

        public bool StartOfOnceIsNull()
        {
            return StartCoroutine(Once()) == null;
        }

        public void StartInner(int steps)
        {
            m_Inner = StartCoroutine(Steps("inner", steps));
        }

        // Whether the waiter finished at once (its start answered no coroutine).
        public bool StartWaiter(string label)
        {
            return StartCoroutine(WaitFor(label, m_Inner)) == null;
        }

        public void StartThrowerAndTicker()
        {
            StartCoroutine(ThrowAfterOneStep());
            StartCoroutine(Steps("ticker", 3));
        }

        public void StartEveryKindOfWait()
        {
            StartInner(2);
            StartWaiter("waiter");
            StartCoroutine(Sleep());
            StartCoroutine(UntilEndOfFrame());
        }

        public void StopAll()
        {
            StopAllCoroutines();
        }
    }
}
