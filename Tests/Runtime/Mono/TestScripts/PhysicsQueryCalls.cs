using System;
using System.Collections.Generic;
using VireoEngine;

namespace VireoTests
{
    // Ray queries and body settings as game scripts make them; each answers a line to check.
    public static class PhysicsQueryCalls
    {
        static string Describe(bool found, RaycastHit hit)
        {
            string collider = hit.collider != null ? hit.collider.name : "null";
            return found ? "hit " + collider + " " + hit.distance.ToString("0.###") : "miss " + collider;
        }

        // A hit whose fields are set beforehand, so that a miss shows which fields it kept.
        public static string Raycast(float ox, float oy, float oz, float dx, float dy, float dz, float distance, int mask)
        {
            RaycastHit hit;
            bool found = Physics.Raycast(new Vector3(ox, oy, oz), new Vector3(dx, dy, dz), out hit, distance, mask);
            return Describe(found, hit) + " all " + Physics.RaycastAll(new Vector3(ox, oy, oz), new Vector3(dx, dy, dz), distance, mask).Length;
        }

        // Through the Ray forms; the Ray normalises its direction itself.
        public static string RaycastRay(float dx, float dy, float dz, int mask)
        {
            Ray ray = new Ray(Vector3.zero, new Vector3(dx, dy, dz));
            RaycastHit hit;
            bool found = Physics.Raycast(ray, out hit, float.PositiveInfinity, mask);
            return Describe(found, hit) + " all " + Physics.RaycastAll(ray, float.PositiveInfinity, mask).Length;
        }

        class Keeper
        {
            public RaycastHit closest;
            public RaycastHit[] all;
        }

        // The closest hit goes straight into a heap field and all hits into a kept array; a
        // forced collection in between must leave their colliders in place.
        public static string KeepHitsOverACollection()
        {
            Keeper keeper = new Keeper();
            Ray ray = new Ray(Vector3.zero, Vector3.forward);
            bool found = Physics.Raycast(ray, out keeper.closest, 100.0f, -1);
            keeper.all = Physics.RaycastAll(ray, 100.0f, -1);
            for (int i = 0; i < 3; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            List<string> names = new List<string>();
            foreach (RaycastHit hit in keeper.all)
                names.Add(hit.collider.name + "@" + hit.distance.ToString("0.#"));
            names.Sort();
            return found + " " + keeper.closest.collider.name + " " + string.Join(" ", names.ToArray());
        }

        public static string Constraints(GameObject go)
        {
            Rigidbody body = go.rigidbody;
            List<string> seen = new List<string>();
            body.constraints = (RigidbodyConstraints)1;
            seen.Add(((int)body.constraints).ToString());
            body.constraints = (RigidbodyConstraints)255;
            seen.Add(((int)body.constraints).ToString());
            body.constraints = (RigidbodyConstraints)2;
            body.freezeRotation = true;
            seen.Add(((int)body.constraints) + " " + body.freezeRotation);
            body.freezeRotation = false;
            seen.Add(((int)body.constraints).ToString());
            body.constraints = (RigidbodyConstraints)16;
            seen.Add(body.freezeRotation.ToString());
            return string.Join(" ", seen.ToArray());
        }

        // A ray against one collider alone, then the same collider disabled.
        public static string ColliderRaycast(GameObject go)
        {
            Collider collider = go.collider;
            RaycastHit hit;
            bool found = collider.Raycast(new Ray(Vector3.zero, Vector3.forward), out hit, 100.0f);
            string first = found + " " + (hit.collider == collider);
            collider.enabled = false;
            bool again = collider.Raycast(new Ray(Vector3.zero, Vector3.forward), out hit, 100.0f);
            Bounds bounds = collider.bounds;
            collider.enabled = true;
            return first + " " + again + " " + (hit.collider == null) + " " + bounds.center.z + " " + bounds.extents.z;
        }
    
        // A kinematic body ignores forces; dynamic bodies move at once; the inertia guard keeps
        // the tensor; interpolation keeps one byte.
        public static string BodyRules(GameObject go)
        {
            Rigidbody body = go.rigidbody;
            List<string> seen = new List<string>();
            body.isKinematic = true;
            body.AddForceAtPosition(new Vector3(0, 100, 0), Vector3.zero, ForceMode.VelocityChange);
            seen.Add(body.velocity.y.ToString());
            body.isKinematic = false;
            body.MovePosition(new Vector3(0, 3, 0));
            seen.Add(body.position.y.ToString());
            Vector3 before = body.inertiaTensor;
            body.inertiaTensor = new Vector3(1, 0, 1);
            seen.Add((body.inertiaTensor == before).ToString());
            body.interpolation = (RigidbodyInterpolation)257;
            seen.Add(((int)body.interpolation).ToString());
            return string.Join(" ", seen.ToArray());
        }

        // Shape values set on a disabled collider are kept and read back at once.
        public static string DisabledShape(GameObject go)
        {
            BoxCollider box = (BoxCollider)go.collider;
            box.enabled = false;
            box.size = new Vector3(2, 4, 6);
            box.center = new Vector3(0, 0, 1);
            string read = box.size.z + " " + box.center.z + " " + box.enabled;
            box.enabled = true;
            RaycastHit hit;
            bool found = Physics.Raycast(new Ray(Vector3.zero, Vector3.forward), out hit, 100.0f, -1);
            return read + " " + found + " " + hit.distance.ToString("0.###");
        }
    }
}
