using System;
using System.Collections.Generic;
using System.Threading;
using VireoEngine;

namespace ScriptUtilities
{
    // Hands work from any thread to the main thread: queued actions run in the dispatcher's
    // per-frame update, at the next frame or once the game time reaches their due time. One
    // dispatcher lives on a hidden object that survives level loads.
    public class Loom : MonoBehaviour
    {
        public class DelayedQueueItem
        {
            public Action action;
            public float dueTime;
        }

        // Queued off the main thread before a dispatcher exists: engine objects are made only on
        // the main thread, so these wait here until the main thread makes the dispatcher.
        struct EarlyItem
        {
            public Action action;
            public float delay;
        }

        public const string ObjectName = "Main Thread Dispatcher";

        static Loom current;
        static bool initialized;
        static int mainThreadId = -1;
        static readonly List<EarlyItem> early = new List<EarlyItem>();
        static Predicate<DelayedQueueItem> isDue;
        static float dueAt;

        // The immediate queue and the emptied list it swaps with at each drain, both under one
        // lock; the delayed queue is its own lock.
        readonly object actionsLock = new object();
        List<Action> actions = new List<Action>();
        List<Action> batch = new List<Action>();
        readonly List<DelayedQueueItem> delayed = new List<DelayedQueueItem>();

        public static Loom Current
        {
            get
            {
                if (!initialized)
                    Initialize();
                return current;
            }
        }

        public static void Initialize()
        {
            if (initialized)
                return;
            int thread = Thread.CurrentThread.ManagedThreadId;
            if (mainThreadId != -1 && thread != mainThreadId)
                return;
            if (!MainThread.IsCurrent)
                return;
            GameObject holder = new GameObject(ObjectName);
            holder.hideFlags = 13;
            DontDestroyOnLoad(holder);
            Loom loom = holder.AddComponent<Loom>();
            DontDestroyOnLoad(loom);
            current = loom;
            initialized = true;
            mainThreadId = thread;
            List<EarlyItem> waiting;
            lock (early)
            {
                waiting = new List<EarlyItem>(early);
                early.Clear();
            }
            foreach (EarlyItem item in waiting)
                loom.Enqueue(item.action, item.delay);
        }

        public static void QueueAction(Action action)
        {
            QueueAction(action, 0f);
        }

        // Off the main thread a torn-down dispatcher (or none yet) is not used: the action waits
        // for the main thread to make the next one. The test is the flag, not the engine's null
        // test, which belongs to the main thread.
        public static void QueueAction(Action action, float delay)
        {
            Loom loom = Current;
            if (!initialized)
            {
                lock (early)
                {
                    // The main thread may have made the dispatcher meanwhile.
                    loom = initialized ? current : null;
                    if (ReferenceEquals(loom, null))
                    {
                        early.Add(new EarlyItem { action = action, delay = delay });
                        return;
                    }
                }
            }
            loom.Enqueue(action, delay);
        }

        void Enqueue(Action action, float delay)
        {
            if (delay == 0f)
            {
                lock (actionsLock)
                    actions.Add(action);
                return;
            }
            // Game time is single precision: after about 18 hours of play due times fall on steps
            // of 7.8 ms.
            lock (delayed)
                delayed.Add(new DelayedQueueItem { action = action, dueTime = (float)((double)Time.time + delay) });
        }

        // The number of actions waiting, immediate and delayed.
        public int Pending
        {
            get
            {
                int count;
                lock (actionsLock)
                    count = actions.Count;
                lock (delayed)
                    count += delayed.Count;
                return count;
            }
        }

        public static void RunAsync(Action action)
        {
            Thread thread = new Thread(RunAction);
            thread.Start(action);
        }

        // An exception of a background action would end the process: it is logged instead.
        static void RunAction(object argument)
        {
            try
            {
                ((Action)argument)();
            }
            catch (Exception error)
            {
                ReportFailure(error);
            }
        }

        static void ReportFailure(Exception error)
        {
            try
            {
                Debug.LogError("A queued action failed: " + error);
            }
            catch (Exception)
            {
            }
        }

        // The batches are taken under their locks and run outside them, so a worker that
        // queues while an action waits for it never blocks; a throwing action is logged and the
        // rest of the batch still runs. The immediate batch is the queue's list itself, swapped
        // for the emptied list of the last drain.
        public void Update()
        {
            List<Action> running;
            lock (actionsLock)
            {
                running = actions;
                actions = batch ?? new List<Action>();
                batch = null;
            }
            // An action that queues again adds to the other list: it runs at the next drain.
            for (int i = 0; i < running.Count; ++i)
                Run(running[i]);
            running.Clear();
            batch = running;

            // An item appended while this test runs is seen at the next drain, as if queued
            // just after this one.
            if (delayed.Count == 0)
                return;
            List<DelayedQueueItem> due;
            lock (delayed)
            {
                if (isDue == null)
                    isDue = item => item.dueTime <= dueAt;
                dueAt = Time.time;
                due = delayed.FindAll(isDue);
                foreach (DelayedQueueItem item in due)
                    delayed.Remove(item);
            }
            foreach (DelayedQueueItem item in due)
                Run(item.action);
        }

        static void Run(Action action)
        {
            try
            {
                action();
            }
            catch (Exception error)
            {
                ReportFailure(error);
            }
        }

        void OnDestroy()
        {
            if (current == this)
                initialized = false;
        }
    }
}
