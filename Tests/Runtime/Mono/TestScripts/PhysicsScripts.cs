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
