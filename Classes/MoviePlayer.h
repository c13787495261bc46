#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Vireo/VideoPlayer.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Math/Color.h"

class MoviePlayerContext;
class VireoVideoViewController;

// Control styles and scaling modes as the script API passes them.
enum MovieControlStyle
{
    kMovieControlStyleNone = 0,
    kMovieControlStyleEmbedded = 1,
    kMovieControlStyleFullscreen = 2
};

enum MovieScalingMode
{
    kMovieScalingModeNone = 0,
    kMovieScalingModeAspectFit = 1,
    kMovieScalingModeAspectFill = 2,
    kMovieScalingModeFill = 3
};

// Invisible, over the whole window: a touch that ends on it stops its movie.
class CancelMovieView : public UIView
{
public:
    explicit CancelMovieView(const CGRect& frame) : UIView(frame) {}

    MoviePlayerContext* moviePlayerContext = nullptr; // not owned
    float movieStartTime = 0.0f;                      // seconds since start-up when made

    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
};

// One full-screen movie. There is no system movie player on this desktop: the movie plays
// frame by frame into a GL texture that the application controller draws over the game in
// place of the engine's frame (DrawCurrentMovie), with no controls and without its sound.
// The player is paused from the start until the movie's view controller goes away.
// Main thread only; the owner keeps the context alive until it finishes.
class MoviePlayerContext : private VideoPlayerDelegate
{
public:
    MoviePlayerContext();
    ~MoviePlayerContext();

    static bool isPlaying();
    static MoviePlayerContext* currentPlayingContext();

    // Pauses the player and starts the movie on the next turn of the main run loop.
    void initAndPlay(const std::string& url, const ColorRGBAf& backgroundColor, int movieControlMode,
                     int scalingMode, bool cancelOnTouch);
    void actuallyStartTheMovie(const std::string& url);
    void moviePlayBackDidFinish();
    void stop() { finish(); }
    void finish();

    VideoPlayer* moviePlayer() const { return m_MoviePlayer.get(); }
    VireoVideoViewController* movieController() const { return m_MovieController.get(); }
    UIView* auxView() const { return m_AuxView.get(); }
    int movieControlMode() const { return m_MovieControlMode; }
    const ColorRGBAf& backgroundColor() const { return m_BackgroundColor; }
    int scalingMode() const { return m_ScalingMode; }
    bool cancelOnTouch() const { return m_CancelOnTouch; }

    // Clears the current framebuffer to the background colour and draws the movie's current
    // frame into it as the scaling mode places it; the viewport is restored afterwards.
    void draw(int screenWidth, int screenHeight);

private:
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;
    void onPlayerDidFailToPlay() override;

    std::unique_ptr<VideoPlayer> m_MoviePlayer;
    std::unique_ptr<VireoVideoViewController> m_MovieController;
    std::unique_ptr<CancelMovieView> m_AuxView;
    int m_MovieControlMode = 0;
    ColorRGBAf m_BackgroundColor;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    bool m_Started = false; // from initAndPlay to finish
    // The scheduled start finds this expired when the context went first.
    std::shared_ptr<MoviePlayerContext*> m_Alive;
};

// The clock the players of later movies run on; null restores the monotonic one (tests).
void SetMoviePlayerClock(MKPlayer::Clock clock);

// Stops the current movie; nothing without one (the application resigning active).
void StopCurrentMovie();

// The rectangle (x, y, width, height; pixels, origin bottom left) a movie of the size takes on
// the screen under the scaling mode: centred, unscaled for None, the whole screen for Fill.
void MovieViewportRect(int scalingMode, float movieWidth, float movieHeight, int screenWidth, int screenHeight,
                       int rect[4]);

// The frame: true when a movie is on screen and drew itself in place of the engine's frame.
bool DrawCurrentMovie(int screenWidth, int screenHeight);
