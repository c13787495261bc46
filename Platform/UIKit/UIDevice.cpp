/*
 * Answers what device the program runs on from DeviceFacts, except that an idiom set by hand wins
 * over the hardware model until it is cleared.
 */
#include "Platform/UIKit/UIDevice.h"

#include "Platform/UIKit/DeviceFacts.h"

UIDevice& UIDevice::currentDevice()
{
    static UIDevice device;
    return device;
}

std::string UIDevice::systemVersion() const
{
    return DeviceFacts::Current().GetSystemVersion();
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const
{
    if (m_IdiomSet)
        return m_Idiom;
    // At most the first four characters are compared: "iPad2,1" is a pad, while a shorter or empty
    // model is unequal and so a phone.
    return DeviceFacts::Current().GetHardwareModel().compare(0, 4, "iPad") == 0 ? UIUserInterfaceIdiomPad
                                                                                 : UIUserInterfaceIdiomPhone;
}

void UIDevice::SetUserInterfaceIdiom(UIUserInterfaceIdiom idiom, bool answers)
{
    m_IdiomSet = true;
    m_Idiom = idiom;
    m_AnswersIdiom = answers;
}

void UIDevice::ClearUserInterfaceIdiom()
{
    m_IdiomSet = false;
    m_AnswersIdiom = true;
}
