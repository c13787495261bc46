using NUnit.Framework;
using VireoEngine;

namespace TowersTests
{
    // The tutorial screen's fades and blocker delay on a clock the tests step by hand: a fade
    // of 0.3 s started at 10 s, the blocker's 0.5 s counted from a start at 5 s.
    [TestFixture]
    public class TutorialScreenTimingTests
    {
        static TutorialScreen.Timing Fading(bool fadeIn, float seconds)
        {
            TutorialScreen.Timing timing = new TutorialScreen.Timing();
            timing.FadeInTime = seconds;
            timing.FadeOutTime = seconds;
            if (fadeIn)
                timing.StartFadeIn(10f);
            else
                timing.StartFadeOut(10f);
            return timing;
        }

        // now, the alpha, the fade still running, a finished fade-out.
        [TestCase(true, 0.3f, 10f, 0f, true, false)]
        [TestCase(true, 0.3f, 10.15f, 0.5f, true, false)]
        [TestCase(true, 0.3f, 10.3f, 1f, false, false)]
        [TestCase(true, 0.3f, 9.9f, 1f, false, false)]
        [TestCase(true, 0f, 10f, 1f, false, false)]
        [TestCase(false, 0.3f, 10f, 1f, true, false)]
        [TestCase(false, 0.3f, 10.15f, 0.5f, true, false)]
        [TestCase(false, 0.3f, 10.3f, 0f, false, true)]
        [TestCase(false, 0.3f, 9.9f, 0f, false, true)]
        [TestCase(false, 0f, 10f, 0f, false, true)]
        public void AFadeStepGivesTheAlphaOfItsClock(bool fadeIn, float seconds, float now, float alpha, bool running, bool outEnded)
        {
            TutorialScreen.Timing timing = Fading(fadeIn, seconds);
            bool ended;
            Assert.AreEqual(alpha, timing.StepFade(now, out ended), 1e-4f);
            Assert.AreEqual(running, timing.FadingIn || timing.FadingOut);
            Assert.AreEqual(outEnded, ended);
        }

        [Test]
        public void WithNoFadeRunningAStepLeavesTheAlpha()
        {
            TutorialScreen.Timing timing = Fading(true, 0.3f);
            timing.StopFades();
            bool ended;
            Assert.Less(timing.StepFade(10.1f, out ended), 0f);
            Assert.IsFalse(ended);
        }

        // now, the blocker taking its requested state at this step.
        [TestCase(5.2f, false)]
        [TestCase(5.5f, false)]
        [TestCase(5.55f, true)]
        [TestCase(4.9f, true)]
        public void TheBlockerWaitsHalfASecondFromTheStart(float now, bool released)
        {
            TutorialScreen.Timing timing = new TutorialScreen.Timing();
            timing.StartTime = 5f;
            Assert.AreEqual(released, timing.StepBlocker(now));
            Assert.AreEqual(!released, timing.BlockerPending);
            // Once released, never again.
            Assert.IsFalse(timing.StepBlocker(7f) && released);
        }

        [Test]
        public void TheBackgroundColourKeepsItsHueAndClampsItsAlpha()
        {
            Color colour = TutorialScreen.BackgroundColor(new Color(0.1f, 0.2f, 0.3f, 0.9f), 1.7f);
            Assert.AreEqual(new[] { 0.1f, 0.2f, 0.3f, 1f }, new[] { colour.r, colour.g, colour.b, colour.a });
            Assert.AreEqual(0f, TutorialScreen.BackgroundColor(colour, -2f).a);
        }
    }
}
