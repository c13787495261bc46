using System;
using System.Collections;
using VireoEngine;

namespace VireoTests
{
    // Coroutines and delayed calls started from Update, for the player-loop tests. Every
    // resumption logs through Debug.Log; the test tags each log with the frame and the step of
    // the player loop it came from.
    public class CoroutineDriver : MonoBehaviour
    {
        // What the next Update starts: a coroutine method's name, or an Invoke form.
        public static string s_Pending;
        public static CoroutineDriver s_Last;

        public static void Schedule(string pending)
        {
            s_Pending = pending;
        }

        void Awake()
        {
            s_Last = this;
        }

        void Start()
        {
            Debug.Log("Start");
        }

        void Update()
        {
            string pending = s_Pending;
            s_Pending = null;
            if (pending == null)
                return;
            Debug.Log("start " + pending);
            switch (pending)
            {
                case "Outer":
                    StartCoroutine(Outer());
                    break;
                case "Invoke":
                    Invoke("Fire", 0.0f);
                    Invoke("FireLater", 0.2f);
                    break;
                case "InvokeRepeating":
                    InvokeRepeating("Tick", 0.1f, 0.125f);
                    break;
                default:
                    StartCoroutine(pending);
                    break;
            }
        }

        IEnumerator YieldNull()
        {
            yield return null;
            Debug.Log("after null");
        }

        IEnumerator Seconds()
        {
            yield return new WaitForSeconds(0.2f);
            Debug.Log("after seconds");
        }

        IEnumerator ZeroSeconds()
        {
            yield return new WaitForSeconds(0.0f);
            Debug.Log("after zero seconds");
        }

        IEnumerator Fixed()
        {
            yield return new WaitForFixedUpdate();
            Debug.Log("after fixed");
        }

        IEnumerator EndOfFrame()
        {
            yield return new WaitForEndOfFrame();
            Debug.Log("after end of frame");
        }

        IEnumerator Outer()
        {
            Debug.Log("outer begins");
            yield return StartCoroutine(Inner());
            Debug.Log("outer resumed");
        }

        IEnumerator Inner()
        {
            Debug.Log("inner begins");
            yield return null;
            Debug.Log("inner step");
            yield return null;
            Debug.Log("inner ends");
        }

        void Fire()
        {
            Debug.Log("fire");
        }

        void FireLater()
        {
            Debug.Log("fire later");
        }

        void Tick()
        {
            Debug.Log("tick");
        }

        // Direct calls of the tests.

        IEnumerator Ticker(string label)
        {
            while (true)
            {
                Debug.Log(label);
                yield return null;
            }
        }

        public void StartTickers()
        {
            StartCoroutine("Ticker", "by name");
            StartCoroutine(Ticker("by enumerator"));
        }

        public void StopTickerByName()
        {
            StopCoroutine("Ticker");
        }

        IEnumerator LongWait()
        {
            yield return new WaitForSeconds(100.0f);
        }

        // The handle is dropped at once: only the collector still sees it.
        public void StartLongWait()
        {
            StartCoroutine(LongWait());
        }

        public static void CollectGarbage()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        public void StopAll()
        {
            StopAllCoroutines();
        }

        int NotACoroutine()
        {
            Debug.Log("called at once");
            return 1;
        }

        public bool StartOfPlainMethodIsNull()
        {
            return StartCoroutine("NotACoroutine") == null;
        }

        public bool StartOfEnumeratorIsNull()
        {
            return StartCoroutine(Ticker("started")) == null;
        }

        public bool StartByNameIsNull()
        {
            return StartCoroutine("Ticker", "by name") == null;
        }

        public bool StartOfUnknownNameIsNull()
        {
            return StartCoroutine("NoSuchRoutine") == null;
        }

        // The exception's message, or "none".
        public string NullRoutine()
        {
            try
            {
                StartCoroutine((IEnumerator)null);
            }
            catch (NullReferenceException e)
            {
                return e.Message;
            }
            return "none";
        }

        public string NullName()
        {
            try
            {
                StartCoroutine((string)null, null);
            }
            catch (NullReferenceException e)
            {
                return e.Message;
            }
            return "none";
        }

        public string BadRepeatRate()
        {
            try
            {
                InvokeRepeating("Tick", 1.0f, 0.00001f);
            }
            catch (VireoException e)
            {
                return e.Message;
            }
            return "none";
        }

        // "Fire" and "Tick" pending as Invoke set them up, then the states after each cancel.
        public string InvokeStates()
        {
            Invoke("Fire", 5.0f);
            InvokeRepeating("Tick", 5.0f, 1.0f);
            string states = "" + IsInvoking() + IsInvoking("Fire") + IsInvoking("Tick") + IsInvoking("Missing");
            CancelInvoke("Fire");
            states += "," + IsInvoking() + IsInvoking("Fire") + IsInvoking("Tick");
            CancelInvoke();
            states += "," + IsInvoking() + IsInvoking("Tick");
            return states;
        }

        public void InvokeMissing()
        {
            Invoke("NoSuchMethod", 0.0f);
        }

        public bool IsInvokingAnything()
        {
            return IsInvoking();
        }

        public string DisableSelf()
        {
            enabled = false;
            return "" + enabled;
        }
    }

    // Throws from Update; the tests find the line of the throw below by its text.
    public class UpdateThrower : MonoBehaviour
    {
        void Update()
        {
            throw new InvalidOperationException("thrown in Update");
        }
    }

    // The same from an Update too long for the runtime to inline into its caller.
    public class LongUpdateThrower : MonoBehaviour
    {
        int calls;

        public string lastName;

        void Update()
        {
            calls = calls + 1;
            lastName = name + calls;
            throw new InvalidOperationException("thrown in a long Update");
        }
    }
}
