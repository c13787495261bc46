#pragma once

#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/UIViewController.h"

class VireoView;

// Posted with the controller as object around an interface rotation.
extern const char* const kVireoViewWillRotate;
extern const char* const kVireoViewDidRotate;

// Forwards interface rotations to the engine view and posts the rotation notifications.
class VireoViewControllerBase : public UIViewController
{
public:
    void assignVireoView(VireoView* view) { _vireoView = view; } // not owned
    VireoView* vireoView() const { return _vireoView; }

    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;

protected:
    VireoView* _vireoView = nullptr;
};

// The root controller of the game window; its rotation answers follow the screen manager once
// AddRotationMethods ran on the class.
class VireoDefaultViewController : public VireoViewControllerBase
{
public:
    static RotationMethods& ClassRotationMethods();

    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    unsigned supportedInterfaceOrientations() override;
    bool shouldAutorotate() override;
};

// The controller of full-screen movies.
class VireoVideoViewController : public UIViewController
{
public:
    // AddRotationMethods on the class, once.
    static void Initialize();
    static RotationMethods& ClassRotationMethods();

    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    unsigned supportedInterfaceOrientations() override;
    bool shouldAutorotate() override;

    // The application controller applies the movie's new orientation at the next frame.
    void didRotateFromInterfaceOrientation(int fromOrientation) override;
    // Resumes the player.
    virtual void viewDidDisappear(bool animated);
};
