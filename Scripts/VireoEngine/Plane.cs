namespace VireoEngine
{
    // An infinite plane: the points x with Dot(normal, x) + distance = 0.
    public struct Plane
    {
        Vector3 m_Normal;
        float m_Distance;

        // A normal not longer than 1e-5 gives the zero normal and distance 0.
        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public Vector3 normal { get { return m_Normal; } }
        public float distance { get { return m_Distance; } }

        // enter is in units of the ray direction's length; a plane behind the origin gives a
        // negative enter and false, a parallel ray 0 and false.
        public bool Raycast(Ray ray, out float enter)
        {
            float a = Vector3.Dot(ray.direction, m_Normal);
            float b = -Vector3.Dot(ray.origin, m_Normal) - m_Distance;
            if (Mathf.Approximately(a, 0.0f))
            {
                enter = 0.0f;
                return false;
            }
            enter = b / a;
            return enter > 0.0f;
        }
    }
}
