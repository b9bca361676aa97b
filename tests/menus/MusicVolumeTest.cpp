// SPDX-License-Identifier: GPL-3.0-or-later
// The menu music player and the volume slider.
#include "MenuTestSupport.hpp"
#include "menus/Music.hpp"
#include "menus/Settings.hpp"
#include "menus/SettingsOpener.hpp"
#include "menus/VolumeSaveController.hpp"
#include "platform/core/Components.hpp"
#include "state/MusicTrack.hpp"
#include "state/SaveKeys.hpp"

using namespace menutest;

namespace {

class MusicTest : public MenuTest {
  protected:
    Music& openMenu() {
        enter("Mainmenu");
        pastWait(3.0);
        return script<Music>();
    }
    static std::vector<bool> playing(const Music& m) {
        std::vector<bool> out;
        for (auto* s : m.tracks) out.push_back(s->isPlaying());
        return out;
    }
    static bool prevOn(const Music& m) { return interactable(*m.previousBtn); }
    static bool nextOn(const Music& m) { return interactable(*m.forwardBtn); }
};

TEST_F(MusicTest, ShippedPlayersHaveTheSameThreeTracks) {
    for (const char* scene : {"Mainmenu", "Mode Selection"}) {
        SCOPED_TRACE(scene);
        enter(scene);
        auto& m = script<Music>();
        ASSERT_EQ(m.tracks.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.tracks[i]->clip, "music" + std::to_string(i));
        EXPECT_EQ(playing(m), (std::vector<bool>{true, false, false}));
    }
}

TEST_F(MusicTest, ForwardStopsAtTheLastTrack) {
    auto& m = openMenu();
    // The scene starts both arrows pressable, whatever track the shared number holds.
    ASSERT_TRUE(prevOn(m));
    ASSERT_TRUE(nextOn(m));
    ASSERT_TRUE(press(*m.forwardBtn));
    EXPECT_EQ(fw::menuMusicTrack, 1);
    EXPECT_TRUE(prevOn(m));
    EXPECT_TRUE(nextOn(m));
    ASSERT_TRUE(press(*m.forwardBtn));
    EXPECT_EQ(fw::menuMusicTrack, 2);
    EXPECT_FALSE(nextOn(m));
    EXPECT_EQ(playing(m), (std::vector<bool>{false, false, true}));

    // Past the end: the last track starts again; no button changes.
    const auto starts = m.tracks[2]->playCount;
    m.Forward();
    EXPECT_EQ(fw::menuMusicTrack, 2);
    EXPECT_EQ(m.tracks[2]->playCount, starts + 1);
    EXPECT_TRUE(prevOn(m));
    EXPECT_FALSE(nextOn(m));
}

TEST_F(MusicTest, PreviousStopsAtTheFirstTrack) {
    auto& m = openMenu();
    const auto starts = m.tracks[0]->playCount;
    m.Previous();
    EXPECT_EQ(fw::menuMusicTrack, 0);
    EXPECT_EQ(m.tracks[0]->playCount, starts + 1);
    EXPECT_TRUE(prevOn(m));  // the scene's flag: only a step back onto track 0 clears it
    EXPECT_TRUE(nextOn(m));

    m.Forward();
    ASSERT_TRUE(press(*m.previousBtn));
    EXPECT_EQ(fw::menuMusicTrack, 0);
    EXPECT_FALSE(prevOn(m));
    EXPECT_TRUE(nextOn(m));
    EXPECT_EQ(playing(m), (std::vector<bool>{true, false, false}));
}

TEST_F(MusicTest, PauseAndPlayKeepOneOfTheirButtonsUp) {
    auto& m = openMenu();
    ASSERT_TRUE(press(*m.pauseBtn));
    EXPECT_FALSE(m.tracks[0]->isPlaying());
    EXPECT_TRUE(m.tracks[0]->isPaused());
    EXPECT_TRUE(m.playBtn->activeSelf());
    EXPECT_FALSE(m.pauseBtn->activeSelf());

    // Switching plays the new track and stops the paused one; the buttons stay.
    m.Forward();
    EXPECT_EQ(playing(m), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(m.tracks[0]->isPaused());
    EXPECT_TRUE(m.playBtn->activeSelf());
    EXPECT_FALSE(m.pauseBtn->activeSelf());

    ASSERT_TRUE(press(*m.playBtn));
    EXPECT_TRUE(m.tracks[1]->isPlaying());
    EXPECT_FALSE(m.playBtn->activeSelf());
    EXPECT_TRUE(m.pauseBtn->activeSelf());
}

TEST_F(MusicTest, TheTrackCarriesOnToTheNextScreen) {
    auto& m = openMenu();
    m.Forward();
    m.Forward();
    enter("Mode Selection");
    EXPECT_EQ(playing(script<Music>()), (std::vector<bool>{false, false, true}));
}

// A screen whose track list is shorter than another's: the shared track number can point
// past its end. It plays nothing for that number and says so, and the buttons lead back
// into its list.
TEST_F(MusicTest, ATrackNumberBeyondTheScreensListPlaysNothingAndIsLogged) {
    fw::menuMusicTrack = 4;  // left by a screen with more tracks
    fw::process().log.clear();
    enter("Mainmenu");
    auto& m = script<Music>();
    EXPECT_EQ(playing(m), (std::vector<bool>{false, false, false}));
    ASSERT_EQ(fw::process().log.size(), 1u);
    EXPECT_NE(fw::process().log[0].find("track 4"), std::string::npos) << fw::process().log[0];
    EXPECT_NE(fw::process().log[0].find("Mainmenu"), std::string::npos) << fw::process().log[0];

    m.Forward();  // nothing further to go to
    m.PlayMusic();
    m.PauseMusic();
    EXPECT_EQ(fw::menuMusicTrack, 4);
    EXPECT_EQ(playing(m), (std::vector<bool>{false, false, false}));
    m.Previous();
    m.Previous();
    EXPECT_EQ(fw::menuMusicTrack, 2);
    EXPECT_EQ(playing(m), (std::vector<bool>{false, false, true}));
}

class VolumeTest : public SavedGameTest {
  protected:
    static VolumeSaveController& volume() { return script<VolumeSaveController>(); }
};

TEST_F(VolumeTest, AFreshInstallPlaysAtFullVolumeAndSavesNothing) {
    fw::setMasterVolume(0.4f);
    enter("Mainmenu");
    EXPECT_FLOAT_EQ(volume().Volumeslider->value(), 1.0f);
    EXPECT_FLOAT_EQ(fw::masterVolume(), 1.0f);
    for (const auto& e : prefs().all()) EXPECT_NE(e.key, fw::keys::VolumeValue);
}

TEST_F(VolumeTest, MovingTheSliderSavesAndAppliesAtOnce) {
    enter("Mainmenu");
    pastWait(3.0);
    volume().Volumeslider->setValue(0.25f);
    EXPECT_FLOAT_EQ(prefs().getFloat(fw::keys::VolumeValue), 0.25f);
    EXPECT_FLOAT_EQ(fw::masterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(volume().Volumeslider->value(), 0.25f);
}

// The chosen volume, a muted one too, is what the next run starts with.
TEST_F(VolumeTest, TheChosenVolumeSurvivesARestart) {
    for (float chosen : {0.25f, 0.0f, 1.0f}) {
        SCOPED_TRACE(chosen);
        enter("Mainmenu");
        pastWait(3.0);
        volume().Volumeslider->setValue(chosen == 1.0f ? 0.5f : 1.0f);  // a move first
        volume().Volumeslider->setValue(chosen);
        restart();
        fw::setMasterVolume(1.0f);
        enter("Mainmenu");
        EXPECT_FLOAT_EQ(prefs().getFloat(fw::keys::VolumeValue), chosen);
        EXPECT_FLOAT_EQ(volume().Volumeslider->value(), chosen);
        EXPECT_FLOAT_EQ(fw::masterVolume(), chosen);
        restart();
        EXPECT_FLOAT_EQ(prefs().getFloat(fw::keys::VolumeValue), chosen);
    }
}

// A slider that a scene sets up at another value, with its change bound to the save,
// must not save the start-up's 1.0 over the player's choice either.
TEST_F(VolumeTest, AStartUpFromAnotherSliderValueKeepsTheSavedVolume) {
    prefs().setFloat(fw::keys::VolumeValue, 0.3f);
    enter("Mainmenu");
    pastWait(3.0);
    auto& v = volume();
    v.Volumeslider->setValueSilently(0.7f);  // as a scene would set it up
    v.start();
    EXPECT_FLOAT_EQ(prefs().getFloat(fw::keys::VolumeValue), 0.3f);
    EXPECT_FLOAT_EQ(v.Volumeslider->value(), 0.3f);
    EXPECT_FLOAT_EQ(fw::masterVolume(), 0.3f);
}

// The pause menu's settings overlay writes the master volume on Back only when the player
// moved its slider: the volume the pause left, or one something else set meanwhile, stays.
TEST_F(VolumeTest, ThePauseMenusSettingsWriteTheVolumeOnlyAfterTheSliderMoved) {
    struct Case {
        const char* what;
        float moveTo;  // < 0: the slider is not touched
        float afterBack;
    };
    for (const Case& c : {Case{"untouched", -1.0f, 0.3f}, Case{"moved", 0.4f, 0.0f}}) {
        SCOPED_TRACE(c.what);
        prefs().setFloat(fw::keys::VolumeValue, 0.7f);
        enter("Gameplay");
        fw::setMasterVolume(0.0f);  // the pause's silence
        auto& overlay = object("/Canvas/SettingsPanel");
        object("/Canvas/PausePanel").setActive(true);
        script<SettingsOpener>().Open();
        frames(2);
        EXPECT_FLOAT_EQ(fw::masterVolume(), 0.0f) << "opening keeps the silence";
        if (c.moveTo >= 0.0f) {
            overlay.get<VolumeSaveController>()->Volumeslider->setValue(c.moveTo);
            EXPECT_FLOAT_EQ(fw::masterVolume(), c.moveTo) << "a choice is heard";
        } else {
            fw::setMasterVolume(0.3f);  // set by something else while it shows
        }
        frames(1);
        overlay.get<Settings>()->Back();
        EXPECT_FLOAT_EQ(fw::masterVolume(), c.afterBack);
        EXPECT_FALSE(overlay.activeSelf());
    }
}

}  // namespace
