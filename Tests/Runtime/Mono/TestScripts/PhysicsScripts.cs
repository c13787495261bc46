using System.Text;
using VireoEngine;

namespace VireoTests
{
    // Records the collision and trigger messages its object receives, with what the managed
    // Collision carries, for the physics message tests.
    public class CollisionRecorder : MonoBehaviour
    {
        static StringBuilder s_Log = new StringBuilder();

        static void Record(string entry)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append(entry);
        }

        public static string TakeLog()
        {
            string log = s_Log.ToString();
            s_Log.Length = 0;
            return log;
        }

        static string Describe(Collision collision)
        {
            bool pointsAreOurs = collision.contacts.Length > 0;
            foreach (ContactPoint p in collision.contacts)
                pointsAreOurs = pointsAreOurs && p.otherCollider == collision.collider && p.thisCollider != null && p.normal.y > 0.9f;
            return "(other " + (collision.collider != null ? "collider" : "none") + ", body " +
                   (collision.rigidbody != null ? "yes" : "no") + ", points " + (pointsAreOurs ? "ours" : "wrong") + ")";
        }

        void OnCollisionEnter(Collision collision) { Record("Enter" + Describe(collision)); }
        void OnCollisionStay(Collision collision) { Record("Stay"); }
        void OnCollisionExit(Collision collision) { Record("Exit"); }
        void OnTriggerEnter(Collider other) { Record("TriggerEnter(" + (other.attachedRigidbody != null ? "body" : "static") + ")"); }
    }
}

namespace VireoTests
{
    // Ray queries from script code.
    public static class RayProbe
    {
        static Vector3 V(float x, float y, float z)
        {
            Vector3 v;
            v.x = x;
            v.y = y;
            v.z = z;
            return v;
        }

        public static string CastDown()
        {
            RaycastHit hit;
            bool found = Physics.Raycast(V(0, 10, 0), V(0, -2, 0), out hit);
            return found + " " + hit.distance.ToString(System.Globalization.CultureInfo.InvariantCulture) + " " +
                   (hit.collider != null ? (hit.collider.isTrigger ? "trigger" : "solid") : "none");
        }

        public static string CastNowhere()
        {
            RaycastHit hit;
            return Physics.Raycast(V(0, 10, 0), V(0, 0, 0), out hit) + " " + Physics.RaycastAll(V(0, 10, 0), V(0, 0, 0)).Length;
        }

        public static string CountDown()
        {
            RaycastHit[] hits = Physics.RaycastAll(V(0, 10, 0), V(0, -1, 0));
            System.GC.Collect();
            int withCollider = 0;
            foreach (RaycastHit h in hits)
                if (h.collider != null)
                    withCollider++;
            return hits.Length + " " + withCollider;
        }
    }
}
