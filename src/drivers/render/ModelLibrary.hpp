// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a model file into the renderer's meshes: one per part (the body joined from every
// node that does not move, and each wheel and steering knuckle), coloured per vertex by
// its material, the tint slot marked for the scene's colour. No OpenGL here.
#include <memory>
#include <string>
#include <vector>

#include "drivers/render/Meshes.hpp"
#include "platform/scene/ModelFile.hpp"

namespace fw::drivers {

// How a part hangs and moves.
struct PartPose {
    ModelPart::Kind kind = ModelPart::Kind::Body;
    int parent = -1;  // always an earlier part
    glm::mat4 rest{1.0f};
    float radius = 0.0f;  // a wheel's rolling radius, from its bounds
    bool rearSteer = false;
};

struct ModelPartMesh {
    MeshData mesh;  // empty for a knuckle that is only a pivot
    PartPose pose;
};

// The parts of a model as meshes; `name` is the model's name (it picks the blob shadow).
std::vector<ModelPartMesh> modelMeshes(const ModelFile& model, const std::string& name);

// Places the parts of a model drawn at `world`: its wheels turned on by `rolled` metres of
// ground (rolling without slip; `angles` keeps each wheel's turn), its knuckles by the
// steering angle (the rear ones the other way). `out` gets each part's world matrix.
void poseParts(const std::vector<PartPose>& parts, const glm::mat4& world, float rolled,
               float steerAngle, std::vector<float>& angles, std::vector<glm::mat4>& out);

// The angle (radians, + turns towards +x) a knuckle is turned by for a steering input at a
// speed, for a vehicle of that wheel base and turning circle, widening with speed as the
// car controller's does.
float steeringAngle(float steer, float speedKmh, float wheelBase, float turningRadius,
                    float steerFadeSpeed);

}  // namespace fw::drivers
