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

        static string Name(Object o)
        {
            return o != null ? o.name : "none";
        }

        // What a hit names: its collider, its transform and its rigidbody, for the first hit
        // straight down from (x, 10, 0); then the same of an empty hit.
        public static string WhatIsHit(float x)
        {
            RaycastHit hit;
            Physics.Raycast(V(x, 10, 0), V(0, -1, 0), out hit);
            RaycastHit none = new RaycastHit();
            return Name(hit.collider) + " " + Name(hit.transform) + " " + Name(hit.rigidbody) + " / " +
                   Name(none.transform) + " " + Name(none.rigidbody);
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

namespace VireoTests
{
    // A character controller's hits as scripts receive them, and the physics members read and
    // written from script code.
    public class ControllerHitRecorder : MonoBehaviour
    {
        static StringBuilder s_Log = new StringBuilder();

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            if (s_Log.Length > 0)
                s_Log.Append(',');
            s_Log.Append("Hit(" + hit.gameObject.name + " " + (hit.controller == GetComponent(typeof(CharacterController)) ? "mine" : "other") +
                         " up " + hit.normal.y.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture) + ")");
        }

        public static string MoveDown(CharacterController controller)
        {
            Vector3 down;
            down.x = 0;
            down.y = -1;
            down.z = 0;
            CollisionFlags flags = controller.Move(down);
            string log = s_Log.ToString();
            s_Log.Length = 0;
            return flags + " " + log;
        }
    }

    public static class PhysicsApiProbe
    {
        public static string Constraints(Rigidbody body)
        {
            body.constraints = (RigidbodyConstraints)255;
            string all = ((int)body.constraints).ToString();
            body.constraints = RigidbodyConstraints.FreezePositionX;
            body.freezeRotation = true;
            string frozen = ((int)body.constraints) + " " + body.freezeRotation;
            body.freezeRotation = false;
            return all + " " + frozen + " " + (int)body.constraints;
        }

        public static string ColliderRay(Collider collider)
        {
            Vector3 origin, direction;
            origin.x = 0; origin.y = 10; origin.z = 0;
            direction.x = 0; direction.y = -1; direction.z = 0;
            RaycastHit hit;
            bool found = collider.Raycast(new Ray(origin, direction), out hit, 100);
            origin.x = 50;
            RaycastHit miss;
            bool missed = collider.Raycast(new Ray(origin, direction), out miss, 100);
            return found + " " + (hit.collider == collider) + " " + hit.point.y.ToString(System.Globalization.CultureInfo.InvariantCulture) +
                   " " + missed + " " + (miss.collider == null) + " " + collider.bounds.extents.x.ToString(System.Globalization.CultureInfo.InvariantCulture);
        }

        public static string BoxSize(BoxCollider box)
        {
            Vector3 size;
            size.x = 2; size.y = 4; size.z = 6;
            box.size = size;
            return box.size.y.ToString(System.Globalization.CultureInfo.InvariantCulture) + " " +
                   box.bounds.extents.z.ToString(System.Globalization.CultureInfo.InvariantCulture);
        }
    }
}
