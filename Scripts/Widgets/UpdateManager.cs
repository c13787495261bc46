using System.Collections;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// A hidden scheduler of per-frame callbacks in a chosen order: one list from the update, one
// from the late update and one on real time, which keeps running at time scale 0. It also
// destroys objects after a delay in real time, and goes away once it has nothing left to do.
public class UpdateManager : MonoBehaviour
{
    public delegate void StepHandler(float delta);

    public class UpdateEntry
    {
        public StepHandler handler;
        public MonoBehaviour owner;
        public int order;
        public bool hasOwner;
        // Registration count: equal orders run in the order they were registered.
        public int sequence;
    }

    public class PendingDestroy
    {
        public Object obj;
        public float time;
    }

    const string ObjectName = "_UpdateManager";
    const float ShortestStep = 0.001f;

    static UpdateManager instance;
    static int registrations;

    List<UpdateEntry> updateJobs = new List<UpdateEntry>();
    List<UpdateEntry> lateJobs = new List<UpdateEntry>();
    List<UpdateEntry> realTimeJobs = new List<UpdateEntry>();
    List<PendingDestroy> pendingDestroys = new List<PendingDestroy>();
    float lastRealTime;

    public static UpdateManager Instance { get { return instance; } }

    public static void EnsureInstance()
    {
        if (instance != null)
            return;
        instance = (UpdateManager)Object.FindObjectOfType(typeof(UpdateManager));
        if (instance == null && Application.isPlaying)
        {
            GameObject go = new GameObject(ObjectName);
            Object.DontDestroyOnLoad(go);
            instance = go.AddComponent<UpdateManager>();
        }
    }

    public static void RegisterUpdate(MonoBehaviour owner, int order, StepHandler handler)
    {
        EnsureInstance();
        if (instance != null)
            instance.Register(owner, order, handler, instance.updateJobs);
    }

    public static void RegisterLateUpdate(MonoBehaviour owner, int order, StepHandler handler)
    {
        EnsureInstance();
        if (instance != null)
            instance.Register(owner, order, handler, instance.lateJobs);
    }

    public static void RegisterRealTime(MonoBehaviour owner, int order, StepHandler handler)
    {
        EnsureInstance();
        if (instance != null)
            instance.Register(owner, order, handler, instance.realTimeJobs);
    }

    public void Register(MonoBehaviour owner, int order, StepHandler handler, List<UpdateEntry> list)
    {
        for (int i = 0; i < list.Count; ++i)
            if (list[i].handler == handler)
                return;
        UpdateEntry entry = new UpdateEntry();
        entry.handler = handler;
        entry.owner = owner;
        entry.order = order;
        entry.hasOwner = owner != null;
        entry.sequence = ++registrations;
        list.Add(entry);
        if (order != 0)
            SortDescending(list);
    }

    // Descending by order, later registrations first among equals: the lists run from their
    // end, so ascending orders run first and equal ones in registration order. Insertion sort
    // keeps it stable and costs nothing on the nearly sorted list each registration leaves.
    static void SortDescending(List<UpdateEntry> list)
    {
        for (int i = 1; i < list.Count; ++i)
        {
            UpdateEntry e = list[i];
            int j = i - 1;
            while (j >= 0 && RunsBefore(list[j], e))
            {
                list[j + 1] = list[j];
                --j;
            }
            list[j + 1] = e;
        }
    }

    static bool RunsBefore(UpdateEntry a, UpdateEntry b)
    {
        return a.order < b.order || (a.order == b.order && a.sequence < b.sequence);
    }

    public static void ScheduleDestroy(Object obj, float delay)
    {
        if (obj == null)
            return;
        if (!Application.isPlaying)
        {
            Object.DestroyImmediate(obj);
            return;
        }
        if (delay > 0f)
        {
            EnsureInstance();
            if (instance != null)
            {
                PendingDestroy d = new PendingDestroy();
                d.obj = obj;
                d.time = Time.realtimeSinceStartup + delay;
                instance.pendingDestroys.Add(d);
                return;
            }
        }
        Object.Destroy(obj);
    }

    void Start()
    {
        if (Application.isPlaying)
        {
            lastRealTime = Time.realtimeSinceStartup;
            StartCoroutine(RealTimeLoop());
        }
    }

    void Update()
    {
        if (instance != this)
        {
            UIKitTools.DestroySafely(gameObject);
            return;
        }
        RunList(updateJobs, Time.deltaTime);
    }

    void LateUpdate()
    {
        RunList(lateJobs, Time.deltaTime);
        if (!Application.isPlaying)
            RealTimeStep();
    }

    void OnApplicationQuit() { Object.DestroyImmediate(gameObject); }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    static void RunList(List<UpdateEntry> list, float step)
    {
        for (int i = list.Count - 1; i >= 0; --i)
        {
            // A handler may have destroyed owners and so shortened the list.
            if (i >= list.Count)
                continue;
            UpdateEntry e = list[i];
            if (e.hasOwner)
            {
                if (e.owner == null)
                {
                    list.RemoveAt(i);
                    continue;
                }
                if (!e.owner.enabled || !UIKitTools.IsActive(e.owner.gameObject))
                    continue;
            }
            e.handler(step);
        }
    }

    public bool RealTimeStep()
    {
        float now = Time.realtimeSinceStartup;
        float step = now - lastRealTime;
        if (step < ShortestStep)
            return true;
        lastRealTime = now;
        RunList(realTimeJobs, step);
        bool playing = Application.isPlaying;
        for (int i = pendingDestroys.Count - 1; i >= 0; --i)
        {
            PendingDestroy d = pendingDestroys[i];
            if (!playing || d.time < lastRealTime)
            {
                if (d.obj != null)
                    UIKitTools.DestroySafely(d.obj);
                d.obj = null;
                pendingDestroys.RemoveAt(i);
            }
        }
        if (updateJobs.Count == 0 && lateJobs.Count == 0 && realTimeJobs.Count == 0 && pendingDestroys.Count == 0)
        {
            UIKitTools.DestroySafely(gameObject);
            return false;
        }
        return true;
    }

    IEnumerator RealTimeLoop()
    {
        while (Application.isPlaying)
        {
            if (!RealTimeStep())
                yield break;
            yield return null;
        }
    }
}
