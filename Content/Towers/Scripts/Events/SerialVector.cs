using System;
using VireoEngine;

// Float vectors that can travel in serialized object graphs (definitions and level layouts),
// where the engine's vector values cannot.
[Serializable]
public class SerialVector2
{
    public float x;
    public float y;

    public SerialVector2(float x, float y)
    {
        this.x = x;
        this.y = y;
    }

    public static SerialVector2 Make(float x, float y)
    {
        return new SerialVector2(x, y);
    }

    public Vector2 ToVector2()
    {
        return new Vector2(x, y);
    }
}

[Serializable]
public class SerialVector
{
    public float x;
    public float y;
    public float z;

    public SerialVector(float x, float y, float z)
    {
        this.x = x;
        this.y = y;
        this.z = z;
    }

    public static SerialVector FromVector3(Vector3 v)
    {
        return new SerialVector(v.x, v.y, v.z);
    }

    public Vector3 ToVector3()
    {
        return new Vector3(x, y, z);
    }
}
