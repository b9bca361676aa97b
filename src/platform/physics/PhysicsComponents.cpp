#include "platform/core/Reflect.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

const ClassInfo& RigidBody::classInfo() {
    static const ClassInfo info = ClassBuilder<RigidBody>("RigidBody")
                                      .field("bodyType", &RigidBody::bodyType)
                                      .field("mass", &RigidBody::mass)
                                      .field("drag", &RigidBody::drag)
                                      .field("angularDrag", &RigidBody::angularDrag)
                                      .field("kinematic", &RigidBody::kinematicInFile)
                                      .build();
    return info;
}

const ClassInfo& Collider::classInfo() {
    static const ClassInfo info = ClassBuilder<Collider>("Collider")
                                      .field("shape", &Collider::shape)
                                      .field("size", &Collider::size)
                                      .field("radius", &Collider::radius)
                                      .field("center", &Collider::center)
                                      .field("isTrigger", &Collider::isTrigger)
                                      .build();
    return info;
}

void registerPhysicsComponents() {
    auto& r = ClassRegistry::instance();
    r.add(RigidBody::classInfo());
    r.add(Collider::classInfo());
}

}  // namespace fw
