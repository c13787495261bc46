using System;
using System.Text;
using VireoEngine;

// Script components of the lifecycle tests: each records "Class.Method" for every engine call
// it receives, all in one log, so the order across scripts shows.
namespace VireoTests
{
    public static class LifecycleLog
    {
        static StringBuilder s_Log = new StringBuilder();

        public static void Record(object who, string call)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append(who.GetType().Name).Append('.').Append(call);
        }

        public static string Take()
        {
            string log = s_Log.ToString();
            s_Log.Length = 0;
            return log;
        }
    }

    public class LcRecorder : MonoBehaviour
    {
        void Awake() { LifecycleLog.Record(this, "Awake"); }
        void OnEnable() { LifecycleLog.Record(this, "OnEnable"); }
        void Start() { LifecycleLog.Record(this, "Start"); }
        void FixedUpdate() { LifecycleLog.Record(this, "FixedUpdate"); }
        void Update() { LifecycleLog.Record(this, "Update"); }
        void LateUpdate() { LifecycleLog.Record(this, "LateUpdate"); }
        void OnDisable() { LifecycleLog.Record(this, "OnDisable"); }
        void OnDestroy() { LifecycleLog.Record(this, "OnDestroy"); }
    }

    // Disables itself while awaking.
    public class LcShy : MonoBehaviour
    {
        void Awake() { LifecycleLog.Record(this, "Awake"); enabled = false; }
        void OnEnable() { LifecycleLog.Record(this, "OnEnable"); }
        void Start() { LifecycleLog.Record(this, "Start"); }
        void Update() { LifecycleLog.Record(this, "Update"); }
        void OnDisable() { LifecycleLog.Record(this, "OnDisable"); }
    }

    // Throws while awaking.
    public class LcThrower : MonoBehaviour
    {
        void Awake() { LifecycleLog.Record(this, "Awake"); throw new InvalidOperationException("awake"); }
        void OnEnable() { LifecycleLog.Record(this, "OnEnable"); }
        void Start() { LifecycleLog.Record(this, "Start"); }
        void Update() { LifecycleLog.Record(this, "Update"); }
        void OnDisable() { LifecycleLog.Record(this, "OnDisable"); }
    }

    public class LcEarly : MonoBehaviour
    {
        void Update() { LifecycleLog.Record(this, "Update"); }
        void LateUpdate() { LifecycleLog.Record(this, "LateUpdate"); }
    }

    public class LcLate : MonoBehaviour
    {
        void Update() { LifecycleLog.Record(this, "Update"); }
        void LateUpdate() { LifecycleLog.Record(this, "LateUpdate"); }
    }

    public class LcPlain : MonoBehaviour
    {
        void Update() { LifecycleLog.Record(this, "Update"); }
    }

    // Updates too long for the runtime to inline into the entry it makes for them: from the
    // second frame on the behaviour calls them through the entry it keeps.
    public class LcLongUpdate : MonoBehaviour
    {
        int m_Frames;
        void Update() { m_Frames = m_Frames + 1; LifecycleLog.Record(this, m_Frames > 0 ? "Update" : "Never"); }
    }

    // Its own word, so that a call of the other script's code on its instance shows.
    public class LcOtherLongUpdate : MonoBehaviour
    {
        int m_Frames;
        void Update() { m_Frames = m_Frames + 1; LifecycleLog.Record(this, m_Frames > 0 ? "OtherUpdate" : "Never"); }
    }

    public class LcStarter : MonoBehaviour
    {
        void Start() { LifecycleLog.Record(this, "Start"); }
    }

    public class LcWatcher : MonoBehaviour
    {
        void Awake() { LifecycleLog.Record(this, "Awake"); }
        void OnDisable() { LifecycleLog.Record(this, "OnDisable"); }
        void OnDestroy() { LifecycleLog.Record(this, "OnDestroy"); }
    }

    public class LcMessages : MonoBehaviour
    {
        void OnCollisionEnter() { }
        void OnWillRenderObject() { }
    }

    public class LcSettings : ScriptableObject
    {
        void Awake() { LifecycleLog.Record(this, "Awake"); }
        void OnEnable() { LifecycleLog.Record(this, "OnEnable"); }
        void OnDisable() { LifecycleLog.Record(this, "OnDisable"); }
        void OnDestroy() { LifecycleLog.Record(this, "OnDestroy"); }
        void Update() { LifecycleLog.Record(this, "Update"); }
    }
}
