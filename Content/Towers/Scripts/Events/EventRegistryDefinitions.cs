using System;
using System.Collections.Generic;

// The game's own definition set, built when the definitions asset cannot be read: the
// step-by-step tutorial of levels 1 and 2, the dialogs of a leak, a loss and a win, and the
// openings of later levels. The order of addition is behaviour: the filing keeps it, and one
// raise runs the matching steps in it. The keys are what the profiles record completion under,
// so a renamed key forgets what players completed.
public static partial class EventRegistry
{
    const string BuildingText = "Building the built-in event definitions";
    const string BuiltText = "The built-in event definitions are built";

    // The text-table section of every tutorial dialog and hint; each panel's texts are its
    // key with "Title" and "Body" (dialogs) or "Text" (hints).
    public const string TutorialSection = "Tutorial";

    // The overlay.
    const string OverlayDimmed = "OverlayDimmed";
    const string OverlayClear = "OverlayClear";
    const string OverlayUnpaused = "OverlayUnpaused";
    const string OverlayHidden = "OverlayHidden";
    // Dialogs and hints.
    const string DialogFirstLeak = "DialogFirstLeak";
    const string DialogLevelLost = "DialogLevelLost";
    const string HintBuildGun = "HintBuildGun";
    const string HintNextWave = "HintNextWave";
    const string HintSecondGun = "HintSecondGun";
    // Helpers and pointers.
    const string PointerFirstSite = "PointerFirstSite";
    const string PointerSecondSite = "PointerSecondSite";
    const string PointerFrostSite = "PointerFrostSite";
    const string RangeRing = "RangeRing";
    const string PointerNextWave = "PointerNextWave";
    const string PointerStrike = "PointerStrike";
    const string ArrowFirstSite = "ArrowFirstSite";
    const string ArrowSecondSite = "ArrowSecondSite";
    const string ArrowFrostSite = "ArrowFrostSite";
    const string ClearUpgradeTip = "ClearUpgradeTip";
    // Waves, the HUD and the build sites.
    const string WavesCallNext = "WavesCallNext";
    const string WavesHold = "WavesHold";
    const string WavesResume = "WavesResume";
    const string HideNextWave = "HideNextWave";
    const string ShowNextWave = "ShowNextWave";
    const string HideStrikeButton = "HideStrikeButton";
    const string ShowStrikeButton = "ShowStrikeButton";
    const string HideMineButton = "HideMineButton";
    const string HideMineButtonSpare = "HideMineButtonSpare";
    const string LockBuildSites = "LockBuildSites";
    const string UnlockBuildSites = "UnlockBuildSites";
    // Level 1.
    const string DialogWelcome = "DialogWelcome";
    const string DialogBuildSite = "DialogBuildSite";
    const string DialogGunRange = "DialogGunRange";
    const string DialogWaveCleared = "DialogWaveCleared";
    const string DialogSecondGun = "DialogSecondGun";
    const string DialogSecondWaveCleared = "DialogSecondWaveCleared";
    const string DialogLastWave = "DialogLastWave";
    const string DialogUpgradeTip = "DialogUpgradeTip";
    const string DialogLevelOneWon = "DialogLevelOneWon";
    const string DialogLevelOneLost = "DialogLevelOneLost";
    const string PointerGunItem = "PointerGunItem";
    const string MarkGunItemPointed = "MarkGunItemPointed";
    const string ResetLevelOne = "ResetLevelOne";
    const string MarkLevelOneStart = "MarkLevelOneStart";
    const string ClearFirstSitePointer = "ClearFirstSitePointer";
    const string ClearSecondSitePointer = "ClearSecondSitePointer";
    const string MarkFirstSitePointer = "MarkFirstSitePointer";
    const string MarkSecondSitePointer = "MarkSecondSitePointer";
    const string HoldWavesAfterSpawn = "HoldWavesAfterSpawn";
    const string HideNextWaveLevelOne = "HideNextWaveLevelOne";
    // Level 2.
    const string DialogFrostWelcome = "DialogFrostWelcome";
    const string DialogGunInLevelTwo = "DialogGunInLevelTwo";
    const string DialogFrostPraise = "DialogFrostPraise";
    const string DialogFrostAsk = "DialogFrostAsk";
    const string DialogStrike = "DialogStrike";
    const string DialogStrikeDone = "DialogStrikeDone";
    const string HintBuildFrost = "HintBuildFrost";
    const string HintUseStrike = "HintUseStrike";
    const string MarkLevelTwoStart = "MarkLevelTwoStart";
    const string ResetLevelTwo = "ResetLevelTwo";
    const string MarkFrostBuilt = "MarkFrostBuilt";
    const string ClearFrostPraise = "ClearFrostPraise";
    const string ClearFrostPointer = "ClearFrostPointer";
    const string MarkFrostPointer = "MarkFrostPointer";
    const string HideSkillButtons = "HideSkillButtons";
    const string RevealStrike = "RevealStrike";
    // Every level.
    const string MarkLevelFinished = "MarkLevelFinished";
    // Later levels.
    const string DialogLevelThree = "DialogLevelThree";
    const string DialogLevelFour = "DialogLevelFour";
    const string DialogLevelSix = "DialogLevelSix";
    const string DialogLevelEight = "DialogLevelEight";
    const string DialogLevelTenWave = "DialogLevelTenWave";
    const string DialogLevelTenWon = "DialogLevelTenWon";
    // Named in level 2's reset, once a step of its own; clearing it records and removes nothing.
    const string RetiredStrikeAim = "DialogStrikeAim";

    // The 20 pictures of the dialogs (Textures/ of the prefab cache).
    const string PictureWelcome = TutorialDialogAction.DefaultPictureTexture;
    const string PictureLeak = "TutorialLeak";
    const string PictureVictory = "TutorialVictory";
    const string PictureFrost = "TutorialFrost";
    const string PictureBuildSite = "TutorialBuildSite";
    const string PictureGunRange = "TutorialGunRange";
    const string PictureWaveCleared = "TutorialWaveCleared";
    const string PictureSecondGun = "TutorialSecondGun";
    const string PictureSecondWave = "TutorialSecondWave";
    const string PictureLastWave = "TutorialLastWave";
    const string PictureUpgrade = "TutorialUpgrade";
    const string PictureFrostWelcome = "TutorialFrostWelcome";
    const string PictureGunInLevelTwo = "TutorialGunInLevelTwo";
    const string PictureStrike = "TutorialStrike";
    const string PictureStrikeDone = "TutorialStrikeDone";
    const string PictureLevelThree = "TutorialLevelThree";
    const string PictureLevelFour = "TutorialLevelFour";
    const string PictureLevelSix = "TutorialLevelSix";
    const string PictureLevelEight = "TutorialLevelEight";
    const string PictureLevelTen = "TutorialLevelTen";

    const bool Close = true;
    const bool NoClose = false;

    // D1 to D69, in their order.
    static void BuildDefinitions()
    {
        GameLog.Info(BuildingText);

        AddAction(Overlay(OverlayDimmed, true, true, true, true));
        AddAction(Overlay(OverlayClear, true, false, true, true));
        AddAction(Overlay(OverlayUnpaused, true, false, true, false));
        AddAction(Overlay(OverlayHidden, false, false, false, false));

        AddAction(Dialog(DialogFirstLeak, DialogFirstLeak + "Title", DialogFirstLeak + "Body", PictureLeak,
                         -75, 0, -325, 100, 900, 550, 500, 50, 1000, 800, 580, 125, 0, -50, 750, 430, 8, Close, false, false)
                      .Once().On(Mob(MobEventKind.GoalReached)).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogLevelLost, DialogLevelLost + "Title", DialogLevelLost + "Body", PictureLeak,
                         -75, 0, -325, 75, 900, 600, 500, 50, 1000, 800, 580, 125, 0, -50, 750, 430, 8, NoClose, true, true)
                      .AllBut(1).Once().On(Mob(MobEventKind.LevelLost)).Showing(OverlayDimmed).Hiding(OverlayHidden));

        AddAction(Hint(HintBuildGun, HintBuildGun + "Text", false, 0, 200, 900, 300, 100, -45, Built(TowerTypes.Gun)));
        AddAction(Hint(HintNextWave, HintNextWave + "Text", false, 0, 175, 900, 260, 100, -60, Control(UIControlTypes.NextWave)));
        AddAction(Hint(HintSecondGun, HintSecondGun + "Text", false, 0, 175, 675, 165, 50, -75, Built(TowerTypes.Gun))
                      .Showing(ClearSecondSitePointer, PointerSecondSite, ArrowSecondSite).Hiding(WavesCallNext, ClearUpgradeTip, UnlockBuildSites));

        AddAction(Helper(PointerFirstSite, GameHelperTypes.BuildPlacePointer, 7, 0, 4, Menu(true)).Only(1).On(Menu(false)));
        AddAction(Helper(PointerSecondSite, GameHelperTypes.BuildPlacePointer, 8, 0, 4, Menu(true)).Only(1).On(Menu(false)));
        AddAction(Helper(PointerFrostSite, GameHelperTypes.BuildPlacePointer, 8, 0, 4, Menu(true)).Only(2).On(Menu(false)));
        AddAction(Helper(RangeRing, GameHelperTypes.RangeRing, 0, 0, 0, Control(UIControlTypes.DialogClose)));

        // Beside their buttons, pointing at them from the right: the notices of new mobs take the
        // left edge below the next-wave button, and the skill bar runs along the bottom.
        AddAction(Pointer(PointerNextWave, TutorialTargetTypes.NextWaveButton, 0, 0, 40, 0, -90, Control(UIControlTypes.NextWave)));
        AddAction(Pointer(PointerStrike, TutorialTargetTypes.SkillButton, 0, 0, 40, 0, -90, Activated(SkillTypes.Strike)));

        AddAction(Completion(ClearUpgradeTip, true, DialogUpgradeTip));

        AddAction(Waves(WavesCallNext, 2));
        AddAction(Waves(WavesHold, 0));
        AddAction(Waves(WavesResume, 1));

        AddAction(Hud(HideNextWave, TutorialTargetTypes.NextWaveButton, false, 0));
        AddAction(Hud(ShowNextWave, TutorialTargetTypes.NextWaveButton, true, 0));
        AddAction(Hud(HideStrikeButton, TutorialTargetTypes.SkillButton, false, 0));
        AddAction(Hud(ShowStrikeButton, TutorialTargetTypes.SkillButton, true, 0));
        AddAction(Hud(HideMineButton, TutorialTargetTypes.SkillButton, false, 1));
        AddAction(Hud(HideMineButtonSpare, TutorialTargetTypes.SkillButton, false, 1));

        AddAction(Sites(LockBuildSites, false));
        AddAction(Sites(UnlockBuildSites, true));

        AddAction(Dialog(DialogWelcome, DialogWelcome + "Title", DialogWelcome + "Body", PictureWelcome,
                         -75, 0, -325, 150, 900, 700, 500, 0, 1000, 1100, 580, 125, 0, -55, 550, 515, 8, Close, false, false)
                      .Only(1).On(Screen()).Showing(OverlayDimmed).Hiding(DialogBuildSite));
        AddAction(Dialog(DialogBuildSite, DialogBuildSite + "Title", DialogBuildSite + "Body", PictureBuildSite,
                         -10, -55, -450, 225, 900, 450, 425, 200, 1150, 650, 600, 125, 0, -50, 900, 350, 8, Close, false, false)
                      .Only(1).Showing(LockBuildSites).Hiding(HintBuildGun, PointerFirstSite, ArrowFirstSite, ClearFirstSitePointer, OverlayHidden));
        AddAction(Dialog(DialogGunRange, DialogGunRange + "Title", DialogGunRange + "Body", PictureGunRange,
                         -900, -135, 400, 400, 925, 400, 400, -55, 850, 650, 600, 125, 0, -40, 500, 425, 5, Close, false, false)
                      .Only(1).Once().On(Built(TowerTypes.Gun)).Showing(OverlayClear, RangeRing)
                      .Hiding(OverlayHidden, ShowNextWave, PointerNextWave, HintNextWave));
        AddAction(Dialog(DialogWaveCleared, DialogWaveCleared + "Title", DialogWaveCleared + "Body", PictureWaveCleared,
                         -50, 0, -325, 250, 900, 325, 475, 0, 1000, 1000, 600, 125, 0, -65, 732, 660, 8, Close, false, false)
                      .Only(1).On(Wave(LevelEventKind.WaveCleared, 0)).Showing(OverlayDimmed).Hiding(DialogSecondGun));
        AddAction(Dialog(DialogSecondGun, DialogSecondGun + "Title", DialogSecondGun + "Body", PictureSecondGun,
                         -25, 0, -375, -50, 1000, 925, 500, 175, 1000, 600, 600, 125, 0, -50, 750, 300, 8, Close, false, false)
                      .Only(1).Hiding(HintSecondGun, OverlayHidden));
        AddAction(Dialog(DialogSecondWaveCleared, DialogSecondWaveCleared + "Title", DialogSecondWaveCleared + "Body", PictureSecondWave,
                         -50, 0, -325, 25, 950, 750, 500, 175, 1000, 600, 600, 125, 0, -50, 700, 300, 8, Close, false, false)
                      .Only(1).On(Wave(LevelEventKind.WaveCleared, 1)).Showing(OverlayDimmed).Hiding(DialogLastWave));
        AddAction(Dialog(DialogLastWave, DialogLastWave + "Title", DialogLastWave + "Body", PictureLastWave,
                         -50, 0, -325, 0, 900, 700, 500, 125, 1000, 600, 600, 125, 0, -50, 510, 234, 8, Close, false, false)
                      .Only(1).Hiding(OverlayHidden, WavesResume, ShowNextWave));
        AddAction(Dialog(DialogUpgradeTip, DialogUpgradeTip + "Title", DialogUpgradeTip + "Body", PictureUpgrade,
                         -75, 0, -325, 200, 900, 450, 500, 0, 1000, 1000, 600, 125, 0, -55, 732, 660, 8, Close, false, false)
                      .Only(1).Once().On(Built(TowerTypes.Gun)).Showing(OverlayDimmed).Hiding(OverlayHidden, MarkLevelOneStart));
        AddAction(Dialog(DialogLevelOneWon, DialogLevelOneWon + "Title", DialogLevelOneWon + "Body", PictureVictory,
                         -75, 0, -325, 125, 900, 700, 500, 0, 1000, 1050, 600, 125, 0, -55, 700, 800, 8, Close, false, false)
                      .Only(1).On(Mob(MobEventKind.LevelWon)).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogLevelOneLost, DialogLevelOneLost + "Title", DialogLevelOneLost + "Body", PictureLeak,
                         -75, 0, -325, 175, 900, 400, 500, 185, 1000, 800, 600, 125, 0, -50, 750, 430, 8, NoClose, true, false)
                      .Only(1).Once().On(Mob(MobEventKind.LevelLost)).Showing(OverlayDimmed).Hiding(OverlayHidden));

        // Outside the ring, beyond the Gun's item, pointing in at it.
        AddAction(Pointer(PointerGunItem, TutorialTargetTypes.BuildItem, 0, 0, 0, 60, 0, Menu(false)).Only(1).On(Menu(true)));

        AddAction(Completion(MarkGunItemPointed, false, PointerGunItem).Only(1).On(Built(TowerTypes.Gun)));
        AddAction(Completion(ResetLevelOne, true, PointerGunItem, RangeRing, DialogGunRange, DialogFirstLeak, MarkFirstSitePointer)
                      .Only(1).On(Screen()));
        AddAction(Completion(MarkLevelOneStart, false, DialogUpgradeTip, PointerFirstSite, PointerSecondSite).Only(1).On(Screen()));
        AddAction(Completion(ClearFirstSitePointer, true, PointerFirstSite));
        AddAction(Completion(ClearSecondSitePointer, true, PointerSecondSite));
        AddAction(Completion(MarkFirstSitePointer, false, PointerFirstSite).Only(1).On(Built(TowerTypes.Gun)));
        AddAction(Completion(MarkSecondSitePointer, false, PointerSecondSite).Only(1).On(Built(TowerTypes.Gun)));

        AddAction(Run(HoldWavesAfterSpawn, WavesHold).Only(1).On(Wave(LevelEventKind.WaveFinished, 0), Wave(LevelEventKind.WaveFinished, 1)));
        AddAction(Run(HideNextWaveLevelOne, HideNextWave).Only(1).On(Screen(), Wave(LevelEventKind.WaveStarted, 0)));

        AddAction(Dialog(DialogFrostWelcome, DialogFrostWelcome + "Title", DialogFrostWelcome + "Body", PictureFrostWelcome,
                         -75, 0, -325, 150, 900, 550, 500, 0, 1000, 1000, 580, 125, 0, -50, 300, 700, 8, Close, false, false)
                      .Only(2).On(Screen()).Showing(OverlayDimmed).Hiding(OverlayHidden, HintBuildFrost));
        AddAction(Dialog(DialogGunInLevelTwo, DialogGunInLevelTwo + "Title", DialogGunInLevelTwo + "Body", PictureGunInLevelTwo,
                         -75, 0, -325, 125, 900, 550, 500, 100, 1000, 750, 580, 125, 0, -55, 700, 500, 8, Close, false, false)
                      .Only(2).Once().On(Built(TowerTypes.Gun)).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogFrostPraise, DialogFrostPraise + "Title", DialogFrostPraise + "Body", PictureFrost,
                         -75, 0, -325, 100, 900, 650, 500, 0, 1000, 1000, 580, 125, 0, -50, 550, 700, 8, Close, false, false)
                      .Only(2).On(Wave(LevelEventKind.WaveCleared, 0)).Showing(OverlayDimmed).Hiding(OverlayHidden, WavesResume, ShowNextWave));
        AddAction(Dialog(DialogFrostAsk, DialogFrostAsk + "Title", DialogFrostAsk + "Body", PictureFrost,
                         -75, 0, -325, 100, 900, 650, 500, 0, 1000, 1000, 580, 125, 0, -50, 550, 700, 8, Close, false, false)
                      .Only(2).On(Wave(LevelEventKind.WaveCleared, 0)).Showing(OverlayDimmed).Hiding(OverlayHidden, HintBuildFrost));
        AddAction(Dialog(DialogStrike, DialogStrike + "Title", DialogStrike + "Body", PictureStrike,
                         -75, 0, -325, 50, 900, 700, 500, 75, 1000, 800, 580, 125, 0, -55, 750, 500, 8, Close, false, false)
                      .Showing(OverlayDimmed).Hiding(OverlayHidden, HintUseStrike, PointerStrike));
        AddAction(Dialog(DialogStrikeDone, DialogStrikeDone + "Title", DialogStrikeDone + "Body", PictureStrikeDone,
                         -75, 0, -325, 100, 900, 600, 500, 0, 1000, 950, 580, 125, 0, -50, 700, 630, 8, Close, false, false)
                      .Only(2).Once().On(Finished(SkillTypes.Strike)).Showing(OverlayDimmed).Hiding(OverlayHidden));

        AddAction(Hint(HintBuildFrost, HintBuildFrost + "Text", true, 0, 150, 675, 165, 50, -75, Built(TowerTypes.Frost))
                      .Only(2).Showing(WavesHold, HideNextWave, LockBuildSites, ClearFrostPointer, PointerFrostSite, ArrowFrostSite)
                      .Hiding(UnlockBuildSites, ShowNextWave, PointerNextWave, HintNextWave));
        AddAction(Hint(HintUseStrike, HintUseStrike + "Text", true, 0, 150, 675, 165, 50, -75, Activated(SkillTypes.Strike)).Only(2));

        AddAction(Completion(MarkLevelTwoStart, false, DialogFrostPraise, PointerFrostSite).Only(2).On(Screen()));
        AddAction(Completion(ResetLevelTwo, true, DialogGunInLevelTwo, DialogFrostAsk, RetiredStrikeAim, DialogStrikeDone, MarkFrostBuilt,
                             ClearFrostPraise).Only(2).On(Screen()));
        AddAction(Completion(MarkFrostBuilt, false, DialogGunInLevelTwo, DialogFrostAsk).Only(2).Once().On(Built(TowerTypes.Frost)));
        AddAction(Completion(ClearFrostPraise, true, DialogFrostPraise).Only(2).Once().On(Built(TowerTypes.Frost)));
        AddAction(Completion(ClearFrostPointer, true, PointerFrostSite));
        AddAction(Completion(MarkFrostPointer, false, PointerFrostSite).Only(2).On(Built(TowerTypes.Frost)));

        AddAction(Run(HideSkillButtons, HideStrikeButton, HideMineButton).Only(2).On(Screen()));
        AddAction(Run(RevealStrike, ShowStrikeButton, DialogStrike).Only(2).On(Wave(LevelEventKind.WaveStarted, 2)));

        AddAction(Dialog(DialogLevelThree, DialogLevelThree + "Title", DialogLevelThree + "Body", PictureLevelThree,
                         -75, 0, -325, 200, 900, 450, 500, 0, 1000, 1000, 580, 125, 0, -50, 400, 650, 8, Close, false, false)
                      .Only(3).On(Screen()).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogLevelFour, DialogLevelFour + "Title", DialogLevelFour + "Body", PictureLevelFour,
                         -75, 0, -325, 225, 900, 400, 500, 100, 1000, 800, 580, 125, 0, -50, 700, 475, 8, Close, false, false)
                      .Only(4).On(Screen()).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogLevelSix, DialogLevelSix + "Title", DialogLevelSix + "Body", PictureLevelSix,
                         -75, 0, -325, 175, 900, 450, 500, 85, 1000, 800, 580, 125, 0, -50, 700, 500, 8, Close, false, false)
                      .Only(6).On(Screen()).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogLevelEight, DialogLevelEight + "Title", DialogLevelEight + "Body", PictureLevelEight,
                         -75, 0, -325, 250, 900, 350, 500, 100, 1000, 800, 580, 125, 0, -50, 700, 475, 8, Close, false, false)
                      .Only(8).On(Screen()).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogLevelTenWave, DialogLevelTenWave + "Title", DialogLevelTenWave + "Body", PictureLevelTen,
                         -75, 0, -325, 200, 900, 350, 500, 150, 1000, 600, 580, 125, 0, -50, 700, 300, 8, Close, false, false)
                      .Only(10).On(Wave(LevelEventKind.WaveCleared, 5)).Showing(OverlayDimmed).Hiding(OverlayHidden));
        AddAction(Dialog(DialogLevelTenWon, DialogLevelTenWon + "Title", DialogLevelTenWon + "Body", PictureVictory,
                         -75, 0, -325, 225, 900, 450, 500, 0, 1000, 1050, 600, 125, 0, -55, 700, 800, 8, Close, false, false)
                      .Only(10).On(Mob(MobEventKind.LevelWon)).Showing(OverlayDimmed).Hiding(OverlayHidden));

        // The build lessons' pointers: above the marked site, pointing down at it, until the
        // lesson's tower stands.
        AddAction(Pointer(ArrowFirstSite, TutorialTargetTypes.MarkedSite, 0, 0, 0, 36, 0, Built(TowerTypes.Gun)));
        AddAction(Pointer(ArrowSecondSite, TutorialTargetTypes.MarkedSite, 0, 0, 0, 36, 0, Built(TowerTypes.Gun)));
        AddAction(Pointer(ArrowFrostSite, TutorialTargetTypes.MarkedSite, 0, 0, 0, 36, 0, Built(TowerTypes.Frost)));

        // Last of all, so that a win's own steps have run: a won level's steps are finished for
        // the profile, which the victory screen saves.
        AddAction(LevelCompletion(MarkLevelFinished).On(Mob(MobEventKind.LevelWon)));

        GameLog.Info(BuiltText);
    }

    // The kinds, each with the fields its tables give; levels, runs, triggers and key lists
    // come after (BuiltInSteps).

    static TutorialScreenAction Overlay(string key, bool show, bool background, bool blockInput, bool pause)
    {
        TutorialScreenAction action = new TutorialScreenAction();
        action.Key = key;
        action.Show = show;
        action.Background = background;
        action.BlockInput = blockInput;
        action.Pause = pause;
        return action;
    }

    // Every dialog: modal, counted once when limited, the common title, portrait, body and
    // button placement and the common section. The text keys are its own key with "Title" and
    // "Body", joined where they are written, as constants.
    static TutorialDialogAction Dialog(string key, string titleKey, string bodyKey, string picture, float offsetX, float offsetY,
                                       float frameX, float frameY, float frameWidth, float frameHeight, float portraitX, float portraitY,
                                       float portraitWidth, float portraitHeight, float titleWidth, float titleHeight, float pictureX,
                                       float pictureY, float pictureWidth, float pictureHeight, int anchorSide, bool closeButton,
                                       bool restartButton, bool menuButton)
    {
        TutorialDialogAction action = new TutorialDialogAction();
        action.Key = key;
        action.Modal = true;
        action.Count = 1;
        action.TitlePosition = new SerialVector2(225f, 15f);
        action.PortraitSide = 2;
        action.BodySide = 2;
        action.ButtonSide = 7;
        action.ClosePosition = new SerialVector(260f, -75f, 0f);
        action.RestartPosition = new SerialVector(0f, -75f, 0f);
        action.MenuPosition = new SerialVector(-260f, -75f, 0f);
        action.TitleSection = TutorialSection;
        action.BodySection = TutorialSection;
        action.TitleKey = titleKey;
        action.BodyKey = bodyKey;
        action.Offset = new SerialVector2(offsetX, offsetY);
        action.FramePosition = new SerialVector2(frameX, frameY);
        action.FrameSize = new SerialVector2(frameWidth, frameHeight);
        action.PortraitPosition = new SerialVector2(portraitX, portraitY);
        action.PortraitSize = new SerialVector2(portraitWidth, portraitHeight);
        action.TitleSize = new SerialVector2(titleWidth, titleHeight);
        action.PicturePosition = new SerialVector2(pictureX, pictureY);
        action.PictureSize = new SerialVector2(pictureWidth, pictureHeight);
        action.PictureTexture = picture;
        action.AnchorSide = anchorSide;
        action.CloseButton = closeButton;
        action.RestartButton = restartButton;
        action.MenuButton = menuButton;
        return action;
    }

    // Every hint sits at the screen's anchor side 7; its text keeps the default depth; its text
    // key is its own key with "Text".
    static TutorialHintAction Hint(string key, string textKey, bool modal, float contentX, float contentY, float frameWidth,
                                   float frameHeight, float textX, float textY, GameEvent closeEvent)
    {
        TutorialHintAction action = new TutorialHintAction();
        action.Key = key;
        action.Modal = modal;
        action.AnchorSide = 7;
        action.ContentPosition = new SerialVector(contentX, contentY, 0f);
        action.FrameSize = new SerialVector2(frameWidth, frameHeight);
        action.TextPosition = new SerialVector(textX, textY, -1f);
        action.CloseEvent = closeEvent;
        action.TextSection = TutorialSection;
        action.TextKey = textKey;
        return action;
    }

    static SpawnHelperAction Helper(string key, GameHelperTypes helper, float x, float y, float z, GameEvent closeEvent)
    {
        SpawnHelperAction action = new SpawnHelperAction();
        action.Key = key;
        action.Helper = helper;
        action.Position = new SerialVector(x, y, z);
        action.CloseEvent = closeEvent;
        return action;
    }

    static TutorialPointerAction Pointer(string key, TutorialTargetTypes target, int targetId, int skillId, float offsetX, float offsetY,
                                         float rotation, GameEvent closeEvent)
    {
        TutorialPointerAction action = new TutorialPointerAction();
        action.Key = key;
        action.Target = target;
        action.TargetId = targetId;
        action.SkillId = skillId;
        action.Offset = new SerialVector2(offsetX, offsetY);
        action.Rotation = rotation;
        action.CloseEvent = closeEvent;
        return action;
    }

    static CompletionAction Completion(string key, bool clear, params string[] keys)
    {
        CompletionAction action = new CompletionAction();
        action.Key = key;
        action.Clear = clear;
        action.Keys.AddRange(keys);
        return action;
    }

    static CompletionAction LevelCompletion(string key)
    {
        CompletionAction action = new CompletionAction();
        action.Key = key;
        action.LevelSteps = true;
        return action;
    }

    static RunActionsAction Run(string key, params string[] keys)
    {
        RunActionsAction action = new RunActionsAction();
        action.Key = key;
        action.Keys.AddRange(keys);
        return action;
    }

    static WaveControlAction Waves(string key, int command)
    {
        WaveControlAction action = new WaveControlAction();
        action.Key = key;
        action.Command = command;
        return action;
    }

    static HudElementAction Hud(string key, TutorialTargetTypes target, bool visible, int skillId)
    {
        HudElementAction action = new HudElementAction();
        action.Key = key;
        action.Target = target;
        action.Visible = visible;
        action.SkillId = skillId;
        return action;
    }

    static ColliderAction Sites(string key, bool enabled)
    {
        ColliderAction action = new ColliderAction();
        action.Key = key;
        action.Enabled = enabled;
        action.Group = 0;
        return action;
    }

    // Event values, each a new object owned by the one definition that holds it.

    static GameEvent Screen()
    {
        return new TutorialScreenEvent(TutorialScreenEventKind.Started);
    }

    static GameEvent Built(TowerTypes tower)
    {
        return new TowerEvent(TowerEventKind.Built, tower);
    }

    static GameEvent Menu(bool shown)
    {
        return new PanelEvent(PanelEventKind.SelectionMenu, shown);
    }

    static GameEvent Control(UIControlTypes control)
    {
        return new UIControlEvent(control, 0);
    }

    static GameEvent Wave(LevelEventKind kind, int index)
    {
        return new LevelEvent(kind, index);
    }

    static GameEvent Mob(MobEventKind kind)
    {
        return new MobEvent(kind);
    }

    static GameEvent Activated(SkillTypes skill)
    {
        return new SkillEvent(SkillEventKind.Activated, skill);
    }

    static GameEvent Finished(SkillTypes skill)
    {
        return new SkillEvent(SkillEventKind.Finished, skill);
    }
}

// The parts of a built-in definition beside its kind's fields: where it runs, how often, what
// triggers it and what its panel runs.
static class BuiltInSteps
{
    public static T Only<T>(this T action, int level) where T : GameAction
    {
        action.ExcludeLevels = false;
        action.Levels.Add(level);
        return action;
    }

    public static T AllBut<T>(this T action, int level) where T : GameAction
    {
        action.ExcludeLevels = true;
        action.Levels.Add(level);
        return action;
    }

    public static T Once<T>(this T action) where T : GameAction
    {
        action.Unlimited = false;
        action.Count = 1;
        return action;
    }

    public static T On<T>(this T action, params GameEvent[] triggers) where T : GameAction
    {
        action.Triggers.AddRange(triggers);
        return action;
    }

    public static T Showing<T>(this T action, params string[] keys) where T : TutorialPanelAction
    {
        action.ShowActionKeys.AddRange(keys);
        return action;
    }

    public static T Hiding<T>(this T action, params string[] keys) where T : TutorialPanelAction
    {
        action.HideActionKeys.AddRange(keys);
        return action;
    }
}
