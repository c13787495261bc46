using System.Collections;
using System.Text;
using VireoEngine;

namespace VireoTests
{
    // A script component that records every engine call it receives, for the lifecycle tests.
    public class LifecycleRecorder : MonoBehaviour
    {
        static StringBuilder s_Log = new StringBuilder();
        // Keeps the last instance reachable after its native half is destroyed.
        static LifecycleRecorder s_Last;

        static void Record(string call)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append(call);
        }

        public static string TakeLog()
        {
            string log = s_Log.ToString();
            s_Log.Length = 0;
            return log;
        }

        public static bool LastIsNull()
        {
            return s_Last == null;
        }

        public static bool LastIsReferenced()
        {
            return !object.ReferenceEquals(s_Last, null);
        }

        void Awake() { s_Last = this; Record("Awake"); }
        void OnEnable() { Record("OnEnable"); }
        void Start() { Record("Start"); }
        void FixedUpdate() { Record("FixedUpdate"); }
        void Update() { Record("Update"); }
        void LateUpdate() { Record("LateUpdate"); }
        void OnDisable() { Record("OnDisable"); }
        void OnDestroy() { Record("OnDestroy"); }
    }

    // Methods the engine must refuse to call.
    public class BrokenSignatures : MonoBehaviour
    {
        IEnumerator Update() { yield return null; }
        void LateUpdate(int frame) { }
        void OnCollisionEnter(int wrong) { }
        IEnumerator Start() { yield return null; }
    }
}
