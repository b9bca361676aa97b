#pragma once
// Level manager of the farming scene "Gameplay": builds the selected level 3 s after the
// scene starts, runs its opening cut-in, ends it (won or lost) and serves the in-play
// buttons (pause, resume, next, restart, home, level selection, sky and speed presets).
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"

namespace levelplay {
template <class M>
struct Flow;
}

class Gameplay1 : public fw::Behaviour {
    FW_COMPONENT(Gameplay1)

  public:
    std::vector<fw::SceneObject*> strtpos;
    std::vector<fw::ObjectTemplate> Players;
    std::vector<fw::SceneObject*> Levels;
    std::vector<fw::SceneObject*> dmmy_Pos;
    std::vector<fw::ObjectTemplate> prefab_Lvl;
    std::vector<fw::SceneObject*> Farming_Object;
    std::vector<fw::ObjectTemplate> Traffic;
    std::vector<fw::SceneObject*> skip;
    fw::SceneObject* MyPlayer = nullptr;
    fw::SceneObject* InstructionPannels = nullptr;
    fw::SceneObject* allconttrol = nullptr;
    fw::SceneObject* drv_cam = nullptr;
    fw::SceneObject* advertisementpannel = nullptr;
    fw::SceneObject* loose = nullptr;
    fw::SceneObject* black_panel = nullptr;
    fw::SceneObject* start_Loading = nullptr;
    fw::SceneObject* failp = nullptr;
    fw::SceneObject* pausep = nullptr;
    fw::SceneObject* victory = nullptr;
    fw::SceneObject* completep = nullptr;
    fw::SceneObject* DRV_Camera = nullptr;
    fw::SceneObject* progressbar = nullptr;
    fw::SceneObject* Ui = nullptr;
    fw::SceneObject* DRV_Canvas = nullptr;
    fw::ObjectTemplate Passengers;
    fw::TextLabel* TotalCoins = nullptr;
    fw::TextLabel* LevelNO = nullptr;
    fw::Camera* myCamera = nullptr;
    fw::AudioSource* Sound = nullptr;
    std::vector<fw::Animator*> Anim;
    static Gameplay1* Instance;
    fw::Image* progressbarfill = nullptr;
    fw::Material* sky_Sunny = nullptr;
    fw::Material* sky_Evening = nullptr;
    fw::Material* Sky_Clouds = nullptr;

    void start() override;
    // The manager of a scene that has gone is nobody's: Instance never dangles.
    void onRemovedFromScene() override;

    // Builds the selected level; run 3 s after the scene starts, or earlier when called.
    void Levelss();
    // The opening cut-in of level number 0.
    fw::Sequence Cutscene_L1();

    // Level ends, called by the task script and the field surface changer.
    void fail();
    // The caller starts the returned sequence on its own object.
    fw::Sequence complete();

    // In-play buttons.
    void pause();
    void resume();
    void next();
    void restart();
    void Home();
    void Levelbtn();
    void Sunny();
    void Clouds();
    void Evening();
    void one_speed();
    void two_speed();
    void three_speed();

  private:
    fw::Sequence Cutscene_L2();
    void Cutscene_L3();
    fw::Sequence Cutscene_L4();
    fw::Sequence cutscene_L8();
    fw::Sequence cutscene_L9();
    fw::Sequence cutscene_L10();
    fw::Sequence delayfail();
    fw::Sequence delayp();
    fw::Sequence delayC();
    fw::Sequence DelayNext();

    friend struct levelplay::Flow<Gameplay1>;

    // The reward of a level is paid by the first delayC of a scene load only.
    bool rewardPaid_ = false;
};
