/*
 * Plays a movie in place of the game. initAndPlay() pauses the engine and opens the URL on the
 * next run loop turn, DrawCurrentMovie() draws the latest frame, and finish() tears everything
 * down and resumes the engine. gCurrentContext names the context that is drawn and stopped. The
 * view controller exists from a successful load until finish(), so it decides both whether
 * anything is drawn and which path resumes the player.
 */
#include "Classes/MoviePlayer.h"

#include <GLES3/gl3.h>

#include <vector>

#include "Classes/ShellEngine.h"
#include "Classes/UI/ViewControllers.h"
#include "Classes/Vireo/GlesHelper.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/Utilities/StartupClock.h"

namespace
{
    bool gIsPlaying = false;
    MoviePlayerContext* gCurrentContext = nullptr;
    MKPlayer::Clock gMovieClock;

    // The movie's view controller; it resumes the player through the shell's engine calls
    // when it goes, so that the controller's callers see the resume.
    class MovieViewController : public VireoVideoViewController
    {
    public:
        void viewDidDisappear(bool) override { GetShellEngine().pausePlayer(false); }
    };

    // Movie frames are stored top row first.
    const char* const kVertexShader =
        "attribute vec2 _vireo_Position;\n"
        "varying vec2 uv;\n"
        "void main() { uv = vec2(_vireo_Position.x * 0.5 + 0.5, 0.5 - _vireo_Position.y * 0.5);"
        " gl_Position = vec4(_vireo_Position, 0.0, 1.0); }\n";
    const char* const kFragmentShader =
        "precision mediump float;\n"
        "uniform sampler2D _MainTex;\n"
        "varying vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, uv); }\n";

    TextureQuadProgramCache gPrograms(kVertexShader, kFragmentShader);

    void DrawTexture(const TextureQuadProgram& p, GLuint texture)
    {
        GLint program = 0, arrayBuffer = 0, activeTexture = 0, bound = 0, attribEnabled = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled);
        const GLboolean blend = glIsEnabled(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        // Queried only after unit 0 is made active, since GL answers for the active unit. The unit
        // itself was saved before the switch.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);

        // A strip of four corners that fills the viewport. The vertex shader derives the texture
        // coordinates from them: y = 1 gives v = 0, so the first stored row lands at the top.
        static const GLfloat quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        // With blending on, a frame's alpha could let the background show through.
        glDisable(GL_BLEND);
        glUseProgram(p.program);
        glUniform1i(p.textureUniform, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Frames come without mipmaps and at any size.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With no buffer bound, the pointer below is an address in client memory; with one bound,
        // GL would read it as an offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glEnableVertexAttribArray(0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        if (!attribEnabled)
            glDisableVertexAttribArray(0);
        // Unit 0 is still active here, so its texture is put back before the former unit is
        // selected again.
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        glActiveTexture(GLenum(activeTexture));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        glUseProgram(GLuint(program));
        if (blend)
            glEnable(GL_BLEND);
        CheckGLError(__FILE__, __LINE__);
    }
}

void CancelMovieView::touchesEnded(const UITouchSet&, const UIEvent&)
{
    removeFromSuperview();
    // Stopping deletes this view: nothing of it is used after.
    if (MoviePlayerContext* context = moviePlayerContext)
        context->stop();
}

// The shared pointer holds this object's address and expires with the object. Queued work keeps
// only a weak copy and can tell that the context has gone.
MoviePlayerContext::MoviePlayerContext() : m_Alive(std::make_shared<MoviePlayerContext*>(this)) {}

MoviePlayerContext::~MoviePlayerContext()
{
    // A context that never started, or has already finished, must not resume a player that
    // something else paused.
    if (m_Started)
        finish();
}

bool MoviePlayerContext::isPlaying()
{
    return gIsPlaying;
}

MoviePlayerContext* MoviePlayerContext::currentPlayingContext()
{
    return gCurrentContext;
}

void MoviePlayerContext::initAndPlay(const std::string& url, const ColorRGBAf& backgroundColor, int movieControlMode,
                                     int scalingMode, bool cancelOnTouch)
{
    // Playing counts from the request, before the URL has been opened.
    gIsPlaying = true;
    gCurrentContext = this;
    m_Started = true;
    GetShellEngine().pausePlayer(true);

    m_MovieController.reset();
    m_MoviePlayer.reset();
    m_AuxView.reset();
    m_BackgroundColor = backgroundColor;
    m_MovieControlMode = movieControlMode;
    m_ScalingMode = scalingMode;
    m_CancelOnTouch = cancelOnTouch;

    std::weak_ptr<MoviePlayerContext*> alive = m_Alive;
    // The URL is captured by value because the caller's string may be gone by the next turn. If
    // the context is destroyed first, the lock fails and nothing starts.
    RunLoop::Main().PerformOnNextTurn([alive, url]() {
        if (std::shared_ptr<MoviePlayerContext*> context = alive.lock())
            (*context)->actuallyStartTheMovie(url);
    });
}

void MoviePlayerContext::actuallyStartTheMovie(const std::string& url)
{
    VireoVideoViewController::Initialize();

    // A URL that yields no player ends here quietly; the context stays current until stopped.
    std::unique_ptr<VideoPlayer> player(new VideoPlayer());
    player->setDelegate(this);
    // On failure the local player is deleted here and no controller is made, so DrawCurrentMovie()
    // returns false. The engine stays paused until finish() resumes it through its branch for a
    // started movie.
    if (!VideoPlayer::CanPlayToTexture(url) || !player->loadVideo(url))
        return;
    m_MoviePlayer = std::move(player);

    // Presenting: the controller's view covers the window and the movie draws in place of
    // the game from the next frame on.
    UIWindow* window = UIWindow::keyWindow();
    // From here on DrawCurrentMovie() draws this context, at first only the background until a
    // frame texture exists.
    m_MovieController.reset(new MovieViewController());

    if (m_CancelOnTouch && window != nullptr)
    {
        m_AuxView.reset(new CancelMovieView(window->bounds()));
        m_AuxView->moviePlayerContext = this;
        m_AuxView->movieStartTime = float(GetTimeSinceStartup());
        window->addSubview(m_AuxView.get());
    }
}

void MoviePlayerContext::onPlayerReady()
{
    if (!m_MoviePlayer)
        return;
    // The clock has to be in place before playback begins below. Without one set, the player's own
    // timing is left alone.
    if (gMovieClock && m_MoviePlayer->player() != nullptr)
        m_MoviePlayer->player()->setClock(gMovieClock);
    m_MoviePlayer->playToTexture();
}

void MoviePlayerContext::onPlayerDidFinishPlayingVideo()
{
    moviePlayBackDidFinish();
}

// A file that exists but does not decode ends the movie as its end would, rather than leaving
// the background on screen until a touch.
void MoviePlayerContext::onPlayerDidFailToPlay()
{
    moviePlayBackDidFinish();
}

void MoviePlayerContext::moviePlayBackDidFinish()
{
    // Runs first, so the player has been told to resume before the status bar returns to the
    // bundle's setting, which counts as shown when the key is absent.
    finish();
    if (UIApplication* application = UIApplication::sharedApplication())
        application->setStatusBarHidden(NSBundle::mainBundle().infoBoolValue("UIStatusBarHidden", false));
}

void MoviePlayerContext::finish()
{
    // Another context may have become current since, and its place must not be cleared.
    if (gCurrentContext == this)
        gCurrentContext = nullptr;
    // The flag is cleared before any call out of this method and its old value kept for the last
    // branch, so a second finish(), such as the destructor's, does not resume the player again.
    const bool started = m_Started;
    m_Started = false;
    if (m_AuxView)
    {
        m_AuxView->removeFromSuperview();
        m_AuxView.reset();
    }
    if (m_MoviePlayer)
    {
        // The delegate is detached before the pause, so nothing the player reports from here on
        // can call back into this context.
        m_MoviePlayer->setDelegate(nullptr);
        m_MoviePlayer->pause();
        // The end of the movie calls in from inside the player: it goes on the next turn.
        std::shared_ptr<VideoPlayer> retired(m_MoviePlayer.release());
        // The task is empty on purpose: its capture holds the last reference, and the player is
        // deleted when the run loop drops the task, after the current callback has returned.
        RunLoop::Main().PerformOnNextTurn([retired]() {});
    }
    if (m_MovieController)
    {
        // Dismissing: the controller's view disappears and the player resumes.
        m_MovieController->viewDidDisappear(true);
        m_MovieController.reset();
    }
    else if (started)
    {
        // A movie that never showed has no controller to resume the player: resume it here,
        // or the game would stay paused after the failed start.
        GetShellEngine().pausePlayer(false);
    }
    // Cleared last, so isPlaying() is still true while the resume above runs.
    gIsPlaying = false;
}

void MoviePlayerContext::draw(int screenWidth, int screenHeight)
{
    if (EAGLContext::currentContext() == nullptr)
        return;
    // Saved here and put back at the end, because both the clear and the movie rectangle set their
    // own viewport.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, screenWidth, screenHeight);
    const ColorRGBAf& c = m_BackgroundColor;
    // The whole screen gets the background colour, which stays visible as bars wherever the movie
    // rectangle does not reach.
    ClearColorForShell(c.r, c.g, c.b, c.a);
    DisableDepthTestForShellDraw();

    // Zero before the first frame or without a player; then the quad is skipped and only the
    // background is drawn.
    const uint32_t texture = m_MoviePlayer ? m_MoviePlayer->curFrameTexture() : 0;
    const TextureQuadProgram* program = texture != 0 ? gPrograms.ForCurrentContext() : nullptr;
    if (program != nullptr)
    {
        int rect[4];
        const float* size = m_MoviePlayer->videoSize();
        MovieViewportRect(m_ScalingMode, size[0], size[1], screenWidth, screenHeight, rect);
        glViewport(rect[0], rect[1], rect[2], rect[3]);
        DrawTexture(*program, texture);
    }
    ShellChangedGLState();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SetMoviePlayerClock(MKPlayer::Clock clock)
{
    // Reaches a player at its next onPlayerReady(); setting it does not touch a movie that is
    // already running.
    gMovieClock = std::move(clock);
}

void StopCurrentMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext())
        context->stop();
}

void MovieViewportRect(int scalingMode, float movieWidth, float movieHeight, int screenWidth, int screenHeight,
                       int rect[4])
{
    float w = float(screenWidth), h = float(screenHeight);
    // Fill mode, or a movie whose size is not known yet, takes the whole screen without keeping
    // proportions.
    if (movieWidth > 0.0f && movieHeight > 0.0f && scalingMode != kMovieScalingModeFill)
    {
        if (scalingMode == kMovieScalingModeNone)
        {
            w = movieWidth;
            h = movieHeight;
        }
        else
        {
            const float sx = float(screenWidth) / movieWidth, sy = float(screenHeight) / movieHeight;
            // Aspect fill takes the larger factor and covers the screen; the other modes take the
            // smaller and fit inside. A 1280 by 720 movie on 960 by 640 has factors 0.75 and about
            // 0.889: fitting gives 960 by 540, filling about 1138 by 640.
            const float s = scalingMode == kMovieScalingModeAspectFill ? (sx > sy ? sx : sy) : (sx < sy ? sx : sy);
            w = movieWidth * s;
            h = movieHeight * s;
        }
    }
    rect[2] = int(w + 0.5f);
    rect[3] = int(h + 0.5f);
    // Centres the rectangle. An oversized movie gets a negative origin and loses equal parts on
    // both sides: a width of 1138 on 960 starts at -89.
    rect[0] = (screenWidth - rect[2]) / 2;
    rect[1] = (screenHeight - rect[3]) / 2;
}

bool DrawCurrentMovie(int screenWidth, int screenHeight)
{
    MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext();
    // False means nothing was drawn, which is also the answer between initAndPlay() and the load,
    // and after a load that failed.
    if (context == nullptr || context->movieController() == nullptr)
        return false;
    context->draw(screenWidth, screenHeight);
    return true;
}
