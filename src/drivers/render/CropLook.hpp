// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the crop patches of a field are drawn. A patch is an object tagged "Harvest" or
// "Harvest_Wheat" whose live child says the patch's state by its mesh and material (the
// scripts switch the children; the renderer only reads them). The look that state gets:
// standing wheat and leafy crops as blades that sway in the wind, stubble as short cut
// stalks, ploughed soil as furrows, sown soil as ridged rows. The geometry is made here;
// nothing of it lives in the scene files.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "drivers/render/Meshes.hpp"

namespace fw {
class SceneObject;
class Renderer;
}  // namespace fw

namespace fw::drivers {

enum class CropLook {
    None,      // drawn as the scene names it
    Wheat,     // ripe standing wheat, golden ears
    Leafy,     // tall grass or a young crop: green blades in the renderer's colour
    Stubble,   // cut stalks over the straw-coloured ground
    Furrows,   // ploughed: ridges along the lane
    SownRows,  // sown: low drill rows with a few seedlings
};

// The look of a renderer on a live child of an object with the given tag. Outside a crop
// patch only the crop meshes themselves ("wheat", "crop") get a look, so that one placed
// on its own is still drawn.
CropLook cropLookOf(std::string_view parentTag, std::string_view mesh, std::string_view material);

// Whether the look moves with the wind.
constexpr bool cropSways(CropLook look) {
    return look == CropLook::Wheat || look == CropLook::Leafy;
}

// The mesh name the renderer draws for a look at a detail level (0 to 2), and back: the
// geometry of such a name (empty for any other name). Geometry stays inside the unit
// footprint of the mesh it stands in for (the patch's plane, or the crop model's, which
// the patches scale to their tile), so the patch's own scale sizes it.
std::string cropMeshName(CropLook look, int detail);
MeshData buildCropMesh(const std::string& name);

// The detail a patch is drawn with at a distance from the eye under the renderer's detail
// level: never more than that level, and less the further off it is.
int cropDetailAt(int detail, float distance);

// The wind's lean of a swaying patch whose world matrix is given, t seconds into the
// game: a shear about the patch's foot, so that the blade tips move and the roots stay.
// Patches a few metres apart move out of step, as gusts that roll over the field.
glm::mat4 cropSway(const glm::mat4& world, float t);

// What the scene renderer asks per renderer while it walks the scene.
class CropLooks {
  public:
    // The renderer's detail level and where the eye is (last frame's is near enough).
    void setView(int detail, glm::vec3 eye) {
        detail_ = detail;
        eye_ = eye;
    }
    void advance(double dt) { time_ += static_cast<float>(dt); }
    // The mesh to draw the renderer with, and its world matrix (swayed if it sways).
    const std::string& meshFor(const SceneObject& o, const Renderer& r, glm::mat4& world);

  private:
    int detail_ = 1;
    glm::vec3 eye_{0.0f};
    float time_ = 0.0f;
    std::string name_;
};

}  // namespace fw::drivers
