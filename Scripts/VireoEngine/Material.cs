using System;
using System.Runtime.CompilerServices;

namespace VireoEngine
{
    public class Material : Object
    {
        // The main colour and texture of the engine's shaders.
        private const string kMainColor = "_Color";
        private const string kMainTexture = "_MainTex";

        public Material(Shader shader)
        {
            Internal_CreateWithShader(this, shader);
        }

        public Material(Material source)
        {
            Internal_CreateWithMaterial(this, source);
        }

        public extern Shader shader
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color color
        {
            get { return GetColor(kMainColor); }
            set { SetColor(kMainColor, value); }
        }

        public Texture mainTexture
        {
            get { return GetTexture(kMainTexture); }
            set { SetTexture(kMainTexture, value); }
        }

        public Vector2 mainTextureOffset
        {
            set { SetTextureOffset(kMainTexture, value); }
        }

        public Vector2 mainTextureScale
        {
            set { SetTextureScale(kMainTexture, value); }
        }

        public void SetColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetColor(this, propertyName, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color GetColor(string propertyName);

        public void SetVector(string propertyName, Vector4 vector)
        {
            SetColor(propertyName, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public Vector4 GetVector(string propertyName)
        {
            Color c = GetColor(propertyName);
            return new Vector4(c.r, c.g, c.b, c.a);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(string propertyName, Texture texture);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture GetTexture(string propertyName);

        public void SetTextureOffset(string propertyName, Vector2 offset)
        {
            INTERNAL_CALL_SetTextureOffset(this, propertyName, ref offset);
        }

        public Vector2 GetTextureOffset(string propertyName)
        {
            Vector2 offset;
            Internal_GetTextureOffset(this, propertyName, out offset);
            return offset;
        }

        public void SetTextureScale(string propertyName, Vector2 scale)
        {
            INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale);
        }

        public Vector2 GetTextureScale(string propertyName)
        {
            Vector2 scale;
            Internal_GetTextureScale(this, propertyName, out scale);
            return scale;
        }

        public void SetMatrix(string propertyName, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(this, propertyName, ref matrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Matrix4x4 GetMatrix(string propertyName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(string propertyName, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetFloat(string propertyName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasProperty(string propertyName);

        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyPropertiesFromMaterial(Material source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateWithShader(Material self, Shader shader);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateWithMaterial(Material self, Material source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetColor(Material self, string propertyName, ref Color color);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetTextureOffset(Material self, string propertyName, ref Vector2 offset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetTextureScale(Material self, string propertyName, ref Vector2 scale);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTextureOffset(Material self, string propertyName, out Vector2 offset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTextureScale(Material self, string propertyName, out Vector2 scale);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetMatrix(Material self, string propertyName, ref Matrix4x4 matrix);
    }
}
