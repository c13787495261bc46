using System;
using System.Collections.Generic;
using VireoEngine;

// Plays the atlas entries whose names begin with a prefix on the sprite of its object, one
// after another at a fixed rate, once or in a cycle. Frames play in ordinal order of their
// names, whatever order the atlas packer left its entries in.
public class UISpriteFlipbook : MonoBehaviour
{
    public string framePrefix = "";
    public UISpriteWidget targetSprite;
    public List<string> frameNames = new List<string>();
    public int frameRate = 30;
    public bool cycle = true;
    public float elapsed;
    public int frameIndex;
    public bool running = true;

    public int FrameCount { get { return frameNames.Count; } }

    public int FrameRate
    {
        get { return frameRate; }
        set { frameRate = value; }
    }

    public string FramePrefix
    {
        get { return framePrefix; }
        set
        {
            if (!string.Equals(framePrefix, value, StringComparison.Ordinal))
            {
                framePrefix = value;
                CollectFrames();
            }
        }
    }

    public bool Cycle
    {
        get { return cycle; }
        set { cycle = value; }
    }

    public bool IsRunning { get { return running; } }

    void Start() { CollectFrames(); }

    void Update()
    {
        if (!running || frameNames.Count < 2 || !Application.isPlaying || frameRate <= 0)
            return;
        elapsed += Time.deltaTime;
        float step = 1f / frameRate;
        if (step < elapsed)
        {
            elapsed = step > 0f ? elapsed - step : 0f;
            if (++frameIndex >= frameNames.Count)
            {
                frameIndex = 0;
                running = cycle;
            }
            if (running)
                Show(frameNames[frameIndex]);
        }
    }

    void Show(string name)
    {
        targetSprite.SpriteName = name;
        targetSprite.SnapToPixels();
    }

    public void CollectFrames()
    {
        if (targetSprite == null)
            targetSprite = GetComponent<UISpriteWidget>();
        frameNames.Clear();
        if (targetSprite != null && targetSprite.SourceAtlas != null)
        {
            bool all = string.IsNullOrEmpty(framePrefix);
            foreach (UISpriteAtlas.SpriteEntry entry in targetSprite.SourceAtlas.Sprites)
                if (entry.EntryName != null && (all || entry.EntryName.StartsWith(framePrefix, StringComparison.Ordinal)))
                    frameNames.Add(entry.EntryName);
        }
        frameNames.Sort(StringComparer.Ordinal);
    }

    public void Restart()
    {
        running = true;
        frameIndex = 0;
        if (targetSprite != null && frameNames.Count > 0)
            Show(frameNames[0]);
    }
}
