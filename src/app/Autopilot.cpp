#include "app/Autopilot.hpp"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <stdexcept>

#include "app/AutopilotRoute.hpp"
#include "menus/LevelSelection1.hpp"
#include "menus/LevelSelection2.hpp"
#include "menus/VehicleSelection.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "play/Gameplay1.hpp"
#include "play/Gameplay2.hpp"
#include "state/SaveKeys.hpp"
#include "state/SceneNames.hpp"

namespace fw {

const ClassInfo& AutopilotRoute::classInfo() {
    static const ClassInfo info = ClassBuilder<AutopilotRoute>("AutopilotRoute")
                                      .field("points", &AutopilotRoute::points)
                                      .minItems(1)
                                      .field("speeds", &AutopilotRoute::speeds)
                                      .field("cruise", &AutopilotRoute::cruise)
                                      .nonNegative()
                                      .field("arrive", &AutopilotRoute::arrive)
                                      .nonNegative()
                                      .field("failPoints", &AutopilotRoute::failPoints)
                                      .build();
    return info;
}

void registerAutopilot() { ClassRegistry::instance().add(AutopilotRoute::classInfo()); }

std::vector<std::pair<std::string, int>> parseAutoplayTarget(const std::string& text) {
    std::vector<std::pair<std::string, int>> out;
    if (text == "all") {
        for (const char* mode : {"farming", "wheat"})
            for (int l = 1; l <= 10; ++l) out.emplace_back(mode, l);
        return out;
    }
    auto colon = text.find(':');
    std::string mode = text.substr(0, colon);
    if (colon == std::string::npos || (mode != "farming" && mode != "wheat"))
        throw std::invalid_argument("--autoplay takes farming:LEVEL, wheat:LEVEL or all, not \"" +
                                    text + "\"");
    std::string num = text.substr(colon + 1);
    std::size_t used = 0;
    int level = 0;
    try {
        level = std::stoi(num, &used);
    } catch (...) {
        used = 0;
    }
    if (used != num.size() || num.empty() || level < 1 || level > 10)
        throw std::invalid_argument("--autoplay: the level must be 1 to 10, not \"" + num + "\"");
    out.emplace_back(mode, level);
    return out;
}

namespace {

// What the autopilot reads of a level manager, for either mode.
struct View {
    SceneObject* vehicle = nullptr;
    SceneObject* levelRoot = nullptr;
    SceneObject* instructions = nullptr;
    SceneObject* drvCam = nullptr;
    SceneObject* completep = nullptr;
    SceneObject* failp = nullptr;
};

template <class M>
View viewOf(M* m, int level) {
    View v;
    if (!m) return v;
    v.vehicle = m->MyPlayer;
    if (level >= 0 && level < static_cast<int>(m->Levels.size())) v.levelRoot = m->Levels[level];
    v.instructions = m->InstructionPannels;
    v.drvCam = m->drv_cam;
    v.completep = m->completep;
    v.failp = m->failp;
    return v;
}

bool live(const SceneObject* o) { return o && !o->destroyed() && o->activeInHierarchy(); }

// Presses the buttons a player presses to get on with the level: those on the
// instruction panel that shows.
void closeInstructions(SceneObject* panels) {
    if (!live(panels)) return;
    std::vector<Button*> buttons;
    panels->getAllInChildren(buttons);
    for (Button* b : buttons)
        if (b->object()->activeInHierarchy() && b->interactable) b->press();
}

float wrapAngle(float a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

class Driver {
public:
    void reset(const std::vector<glm::vec3>& points) {
        points_ = points;
        index_ = 0;
        havePrev_ = false;
    }
    bool finished() const { return index_ >= points_.size(); }

    // One frame of pure-pursuit steering and speed control towards the route.
    void drive(SceneObject& vehicle, CarController& car, const AutopilotRoute& route) {
        glm::vec3 pos = vehicle.worldPosition();
        // A task point carries the vehicle into its field: go on from the nearest point
        // still ahead.
        if (havePrev_ && glm::length(pos - prev_) > 6.0f) {
            std::size_t best = index_;
            float bestD = 1e30f;
            for (std::size_t i = index_; i < points_.size(); ++i) {
                float d = glm::length(glm::vec2(points_[i].x - pos.x, points_[i].z - pos.z));
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            index_ = best;
        }
        prev_ = pos;
        havePrev_ = true;
        while (index_ < points_.size() &&
               glm::length(glm::vec2(points_[index_].x - pos.x, points_[index_].z - pos.z)) <
                   route.arrive)
            ++index_;
        if (finished()) {
            car.throttle = 0.0f;
            car.steer = 0.0f;
            car.brake = 1.0f;
            return;
        }
        glm::vec3 target = points_[index_];
        glm::vec3 fwd = vehicle.worldRotation() * glm::vec3(0, 0, 1);
        float heading = std::atan2(fwd.x, fwd.z);
        float bearing = std::atan2(target.x - pos.x, target.z - pos.z);
        float err = wrapAngle(bearing - heading);
        car.steer = std::clamp(err * 1.6f, -1.0f, 1.0f);
        float want = index_ < route.speeds.size() && route.speeds[index_] > 0.0f
                         ? route.speeds[index_]
                         : route.cruise;
        // Slow for sharp turns so the vehicle can make them.
        if (std::fabs(err) > 0.6f) want = std::min(want, 8.0f);
        float speed = car.speed();
        if (speed < want - 1.0f) {
            car.throttle = std::clamp((want - speed) / 6.0f, 0.3f, 1.0f);
            car.brake = 0.0f;
        } else if (speed > want + 2.0f) {
            car.throttle = 0.0f;
            car.brake = std::clamp((speed - want) / 10.0f, 0.2f, 1.0f);
        } else {
            car.throttle = 0.25f;
            car.brake = 0.0f;
        }
    }

private:
    std::vector<glm::vec3> points_;
    std::size_t index_ = 0;
    glm::vec3 prev_{0.0f};
    bool havePrev_ = false;
};

}  // namespace

AutoplayResult autoplay(const std::string& mode, int level, const AutoplayOptions& options) {
    AutoplayResult r;
    r.mode = mode;
    r.level = level;
    const bool farming = mode == "farming";
    const int n = level - 1;
    VehicleSelection::_index = 0;
    if (farming) LevelSelection1::LevelNo = n;
    else LevelSelection2::LevelNo = n;
    setTimeScale(1.0f);
    engine().loadNow(farming ? scenes::GameplayFarming : scenes::GameplayWheat);

    Driver driver;
    SceneObject* routeVehicle = nullptr;
    const double t0 = gameTime();
    const int limitFrames = static_cast<int>(options.timeLimit * 60.0);
    for (int f = 0; f < limitFrames * 4; ++f) {
        View v = farming ? viewOf(Gameplay1::Instance, n) : viewOf(Gameplay2::Instance, n);
        if (live(v.completep)) {
            r.won = true;
            break;
        }
        if (live(v.failp)) break;
        if (gameTime() - t0 > options.timeLimit) {
            r.note = "gave up after " + std::to_string(static_cast<int>(options.timeLimit)) + " s";
            break;
        }
        closeInstructions(v.instructions);
        CarController* car = v.vehicle ? v.vehicle->get<CarController>() : nullptr;
        AutopilotRoute* route = v.levelRoot ? v.levelRoot->get<AutopilotRoute>() : nullptr;
        if (car && !route && r.note.empty()) r.note = "the level has no autopilot route";
        if (car && route) {
            if (routeVehicle != v.vehicle) {
                routeVehicle = v.vehicle;
                driver.reset(options.fail && !route->failPoints.empty() ? route->failPoints
                                                                         : route->points);
            }
            Camera* cam = v.drvCam ? v.drvCam->get<Camera>() : nullptr;
            RigidBody* body = v.vehicle->get<RigidBody>();
            bool held = (cam && !cam->enabled()) || (body && (body->isKinematic() || body->drag >= 10.0f));
            if (held) {
                car->throttle = 0.0f;  // in a cut-in or a scripted stop: hands off
                car->steer = 0.0f;
                car->brake = 0.0f;
            } else {
                driver.drive(*v.vehicle, *car, *route);
            }
        }
        engine().frame(1.0 / 60.0);
        ++r.frames;
    }
    r.gameSeconds = gameTime() - t0;
    auto& prefs = SavedPrefs::instance();
    r.coins = prefs.getInt(keys::TotalCash);
    r.levelFlag = prefs.getInt(farming ? keys::level(n) : keys::levelWheat(n)) == 1;
    return r;
}

void printResult(std::ostream& out, const AutoplayResult& r) {
    out << r.mode << " " << r.level << " " << (r.won ? "won" : "failed") << " " << std::fixed
        << std::setprecision(2) << r.gameSeconds << " s " << r.coins << " coins";
    if (!r.note.empty()) out << " (" << r.note << ")";
    out << "\n";
}

}  // namespace fw
