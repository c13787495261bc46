namespace VireoEngine
{
    // Managed methods the engine calls by name. Their features fill in the bodies; until then
    // each call is answered without effect, so that the engine's lookups find every method.

    // The engine asks it, by name, which components a script class requires.
    class AttributeHelperEngine
    {
        // Walks the class and its bases up to MonoBehaviour. A class deriving straight from
        // MonoBehaviour with one attribute answers that attribute's three slots, nulls included.
        static System.Type[] GetRequiredComponents(System.Type klass)
        {
            System.Collections.Generic.List<System.Type> required = null;
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequireComponent), false);
                for (int i = 0; i < attributes.Length; i++)
                {
                    RequireComponent attribute = (RequireComponent)attributes[i];
                    if (required == null && attributes.Length == 1 && klass.BaseType == typeof(MonoBehaviour))
                        return new System.Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (required == null)
                        required = new System.Collections.Generic.List<System.Type>();
                    if (attribute.m_Type0 != null)
                        required.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        required.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        required.Add(attribute.m_Type2);
                }
                klass = klass.BaseType;
            }
            return required == null ? null : required.ToArray();
        }

        static bool CheckIsEditorScript(System.Type klass)
        {
            return false;
        }
    }

    // Once a frame: what lies under the mouse (a GUI element in slot 0, a scene object in slot
    // 1), compared with the last frame, becomes the objects' mouse messages.
    class SendMouseEvents
    {
        struct HitInfo
        {
            public GameObject target;
            public Camera camera;

            public void SendMessage(string name)
            {
                target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver);
            }

            public static implicit operator bool(HitInfo hit)
            {
                return hit.target != null && hit.camera != null;
            }

            public static bool Compare(HitInfo lhs, HitInfo rhs)
            {
                return lhs.target == rhs.target && lhs.camera == rhs.camera;
            }
        }

        const int kIgnoreRaycastLayerBit = 1 << 2;

        static HitInfo[] m_LastHit = new HitInfo[2];
        static HitInfo[] m_MouseDownHit = new HitInfo[2];

        static void DoSendMouseEvents(int mouseUsed, int skipRTCameras)
        {
            HitInfo[] current = new HitInfo[2];
            Vector3 mouse = Input.mousePosition;
            if (mouseUsed == 0)
            {
                foreach (Camera camera in Camera.allCameras)
                {
                    if (skipRTCameras != 0 && camera.targetTexture != null)
                        continue;
                    if (!camera.pixelRect.Contains(mouse))
                        continue;

                    GUILayer layer = (GUILayer)camera.GetComponent(typeof(GUILayer));
                    if (layer != null)
                    {
                        GUIElement element = layer.HitTest(mouse);
                        if (element != null)
                        {
                            current[0].target = element.gameObject;
                            current[0].camera = camera;
                        }
                    }

                    int eventMask = camera.eventMask;
                    if (eventMask == 0)
                        continue;

                    float distance = camera.farClipPlane;
                    RaycastHit hit;
                    if (distance > 0.0f &&
                        Physics.Raycast(camera.ScreenPointToRay(mouse), out hit, distance,
                                        camera.cullingMask & eventMask & ~kIgnoreRaycastLayerBit))
                    {
                        Rigidbody body = hit.rigidbody;
                        current[1].target = body != null ? body.gameObject : hit.collider.gameObject;
                        current[1].camera = camera;
                        continue;
                    }
                    CameraClearMode clear = camera.clearFlags;
                    if (clear == CameraClearMode.Skybox || clear == CameraClearMode.SolidColor)
                    {
                        current[1].target = null;
                        current[1].camera = null;
                    }
                }
            }
            for (int i = 0; i < 2; ++i)
                SendEvents(i, current[i]);
        }

        static void SendEvents(int slot, HitInfo hit)
        {
            bool down = Input.GetMouseButtonDown(0);
            bool held = Input.GetMouseButton(0);
            if (down)
            {
                if (hit)
                {
                    m_MouseDownHit[slot] = hit;
                    m_MouseDownHit[slot].SendMessage("OnMouseDown");
                }
            }
            else if (held)
            {
                if (m_MouseDownHit[slot])
                    m_MouseDownHit[slot].SendMessage("OnMouseDrag");
            }
            else if (m_MouseDownHit[slot])
            {
                if (HitInfo.Compare(hit, m_MouseDownHit[slot]))
                    m_MouseDownHit[slot].SendMessage("OnMouseUpAsButton");
                m_MouseDownHit[slot].SendMessage("OnMouseUp");
                m_MouseDownHit[slot] = new HitInfo();
            }

            if (HitInfo.Compare(hit, m_LastHit[slot]))
            {
                if (hit)
                    hit.SendMessage("OnMouseOver");
            }
            else
            {
                if (m_LastHit[slot])
                    m_LastHit[slot].SendMessage("OnMouseExit");
                if (hit)
                {
                    hit.SendMessage("OnMouseEnter");
                    hit.SendMessage("OnMouseOver");
                }
            }
            m_LastHit[slot] = hit;
        }
    }
}
