#include "Classes/DisplayOpening.h"

#include <cstdlib>
#include <thread>

namespace
{
    std::thread gOpening;
    bool gBegun = false;
    // Made by the worker, handed over once.
    EAGLContext* gOpened = nullptr;

    void JoinAtExit()
    {
        // A start-up that ends before its first context must not leave the driver loading
        // while the process tears down. This runs after the exit handlers registered since the
        // worker began (those of the driver's own libraries among them), so a failed start-up
        // finishes the worker before it exits (the shell services' finishStartUpWork).
        FinishOpeningDisplay();
    }
}

void BeginOpeningDisplay()
{
    if (gBegun)
        return;
    gBegun = true;
    gOpening = std::thread([]() {
        if (EAGLDisplayHandle() != nullptr)
            gOpened = EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
    });
    std::atexit(&JoinAtExit);
}

void FinishOpeningDisplay()
{
    if (gOpening.joinable())
        gOpening.join();
}

EAGLContext* TakeOpenedContext(EAGLRenderingAPI api)
{
    FinishOpeningDisplay();
    EAGLContext* context = gOpened;
    gOpened = nullptr;
    if (context != nullptr && context->API() != api)
    {
        delete context;
        return nullptr;
    }
    return context;
}
