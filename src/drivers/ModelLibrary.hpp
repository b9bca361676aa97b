#pragma once
// Turns a model file into the renderer's meshes: one per part (the body joined from every
// node that does not move, and each wheel and steering knuckle), coloured per vertex by
// its material, the tint slot marked for the scene's colour. No OpenGL here.
#include <memory>
#include <string>
#include <vector>

#include "drivers/Meshes.hpp"
#include "platform/scene/ModelFile.hpp"

namespace fw::drivers {

struct ModelPartMesh {
    MeshData mesh;  // empty for a knuckle that is only a pivot
    ModelPart::Kind kind = ModelPart::Kind::Body;
    int parent = -1;
    glm::mat4 rest{1.0f};
    float radius = 0.0f;  // a wheel's rolling radius, from its bounds
    bool rearSteer = false;
};

// The parts of a model as meshes; `name` is the model's name (it picks the blob shadow).
std::vector<ModelPartMesh> modelMeshes(const ModelFile& model, const std::string& name);

// The angle (radians, + turns towards +x) a knuckle is turned by for a steering input at a
// speed, for a vehicle of that wheel base and turning circle, widening with speed as the
// car controller's does.
float steeringAngle(float steer, float speedKmh, float wheelBase, float turningRadius,
                    float steerFadeSpeed);

}  // namespace fw::drivers
