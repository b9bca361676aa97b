#include "platform/kits/VehicleKit.hpp"

#include "platform/core/Process.hpp"

namespace fw {

namespace {
ControlScheme& scheme() {
    static ControlScheme s = ControlScheme::TouchButtons;
    static bool registered = [] {
        onProcessReset([] { s = ControlScheme::TouchButtons; });
        return true;
    }();
    (void)registered;
    return s;
}
}  // namespace

ControlScheme controlScheme() { return scheme(); }
void setControlScheme(ControlScheme s) { scheme() = s; }

const ClassInfo& CarController::classInfo() {
    static const ClassInfo info = ClassBuilder<CarController>("CarController")
                                      .field("maxSpeed", &CarController::maxSpeed)
                                      .field("reverseSpeed", &CarController::reverseSpeed)
                                      .field("engineForce", &CarController::engineForce)
                                      .field("brakeForce", &CarController::brakeForce)
                                      .field("turningRadius", &CarController::turningRadius)
                                      .field("wheelBase", &CarController::wheelBase)
                                      .build();
    return info;
}

const ClassInfo& ChaseCamera::classInfo() {
    static const ClassInfo info = ClassBuilder<ChaseCamera>("ChaseCamera")
                                      .field("distance", &ChaseCamera::distance)
                                      .field("height", &ChaseCamera::height)
                                      .field("smoothing", &ChaseCamera::smoothing)
                                      .field("target", &ChaseCamera::target)
                                      .build();
    return info;
}

const ClassInfo& DrivingControls::classInfo() {
    static const ClassInfo info = ClassBuilder<DrivingControls>("DrivingControls")
                                      .field("vehicle", &DrivingControls::vehicle)
                                      .build();
    return info;
}

void registerVehicleKit() {
    auto& r = ClassRegistry::instance();
    r.add(CarController::classInfo());
    r.add(ChaseCamera::classInfo());
    r.add(DrivingControls::classInfo());
}

}  // namespace fw
