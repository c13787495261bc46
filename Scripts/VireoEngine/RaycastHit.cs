using System.Runtime.InteropServices;

namespace VireoEngine
{
    // What a ray hit: the native record's layout, field for field.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal int m_FaceID;
        internal float m_Distance;
        internal Vector2 m_UV;
        internal Collider m_Collider;

        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public float distance { get { return m_Distance; } }
        public int triangleIndex { get { return m_FaceID; } }
        public Vector2 textureCoord { get { return m_UV; } }
        public Collider collider { get { return m_Collider; } }

        // A destroyed collider counts as none.
        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }

        // The rigidbody's transform when there is one, else the collider's.
        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                return m_Collider != null ? m_Collider.transform : null;
            }
        }
    }
}
