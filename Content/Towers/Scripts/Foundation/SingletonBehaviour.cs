using VireoEngine;

// A scene-wide single component: the first instance that wakes is registered and gets
// OnSingletonAwake; a later duplicate removes its own game object. Instance searches the
// scene only while none is registered.
public class SingletonBehaviour<T> : CachedBehaviour where T : SingletonBehaviour<T>
{
    protected static T instance;

    const string MissingInstanceText = "No instance in the scene of ";

    public static T Instance
    {
        get
        {
            if (instance == null)
                instance = Object.FindObjectOfType(typeof(T)) as T;
            if (instance == null)
                GameLog.Warning(MissingInstanceText + typeof(T).Name);
            return instance;
        }
    }

    public virtual void OnSingletonAwake()
    {
    }

    protected virtual void Awake()
    {
        if (instance == null)
        {
            instance = this as T;
            if (instance != null)
                instance.OnSingletonAwake();
        }
        else if (instance != this)
            Object.Destroy(CachedGameObject);
    }

    protected virtual void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    protected virtual void OnApplicationQuit()
    {
        instance = null;
    }
}
