// SPDX-License-Identifier: GPL-3.0-or-later
// A Scatter's copies are drawn as instances of their mesh's one batch (or of each of their
// model's parts): those in front of the camera, within their draw distance, and, for a
// horizon, round the viewer.
#include <glm/gtc/matrix_transform.hpp>

#include <sstream>

#include "drivers/render/SceneRenderer.hpp"
#include "drivers/tests/WindowTestSupport.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/scene/ModelFile.hpp"
#include "support/GlbFixture.hpp"

namespace fw::drivers::test {
namespace {

class ScatterDraw : public WindowFixture {
  protected:
    // A camera at (x, 2, 0) looking along +z with a 100 m far clip.
    void sceneWithCamera(float x) {
        auto o = std::make_unique<SceneObject>("Cam");
        o->setLocalPosition({x, 2.0f, 0.0f});
        auto& cam = o->add<Camera>();
        cam.farClip = 100.0f;
        scene_->addRoot(std::move(o));
    }
    // The scene goes live (only live cameras draw) in place of the window's own.
    Scene* live() {
        if (scene_) engine().setScene(std::move(scene_));
        return engine().scene();
    }
    Scatter& scatter(const std::string& name, const std::string& points) {
        auto o = std::make_unique<SceneObject>(name);
        auto& sc = o->add<Scatter>();
        sc.points = points;
        sc.castShadow = false;
        scene_->addRoot(std::move(o));
        return sc;
    }
    static std::string row(float x, float z, float size = 1.0f) {
        std::ostringstream s;
        s << x << " 0 " << z << " 0 " << size << " " << size << " " << size << "\n";
        return s.str();
    }
    std::unique_ptr<Scene> scene_ = std::make_unique<Scene>();
};

TEST_F(ScatterDraw, CopiesInViewAreInstancesOfOneBatch) {
    open();
    SceneRenderer r;
    sceneWithCamera(0.0f);
    std::string ahead, behind, far;
    for (int i = 0; i < 300; ++i) ahead += row(static_cast<float>(i % 10) - 5.0f, 10.0f + i / 10);
    for (int i = 0; i < 50; ++i) behind += row(0.0f, -10.0f - static_cast<float>(i));
    for (int i = 0; i < 20; ++i) far += row(0.0f, 130.0f + static_cast<float>(i));
    scatter("Ahead", ahead);
    scatter("Behind", behind);
    scatter("BeyondTheFarClip", far);
    // Two lists of the same mesh, and a near and a far half of a list with a draw distance.
    std::string near;
    for (int i = 0; i < 10; ++i) near += row(2.0f, 20.0f) + row(2.0f, 50.0f);
    scatter("Bushes", near).drawDistance = 35.0f;
    r.draw(live(), 320, 240, 1, 0.0);
    EXPECT_EQ(r.lastInstances(), 300 + 10);
    EXPECT_EQ(r.lastDrawCalls(), 2);  // the boxes' batch and the sky
}

TEST_F(ScatterDraw, AHorizonStandsRoundTheViewerInFractionsOfTheFarClip) {
    open();
    SceneRenderer r;
    sceneWithCamera(5000.0f);  // far from the list's own object
    // Copies of 1 m half the far clip ahead and behind: wherever the camera is, only the
    // one ahead is in view.
    Scatter& h = scatter("Horizon", row(0.0f, 0.5f, 0.01f) + row(0.0f, -0.5f, 0.01f));
    h.followView = true;
    r.draw(live(), 320, 240, 1, 0.0);
    EXPECT_EQ(r.lastInstances(), 1);
    h.followView = false;  // at the world's origin, 5 km away: nothing
    r.draw(live(), 320, 240, 1, 0.0);
    EXPECT_EQ(r.lastInstances(), 0);
}

TEST_F(ScatterDraw, AModelsCopiesDrawEveryPartAndAMissingModelDrawsBoxes) {
    open();
    TempDir assets;
    fw::test::writeBytes(assets.path() / "models" / "van.glb", fw::test::smallVehicle().bytes());
    scene_->file = (assets.path() / "scenes" / "s.yaml").string();
    sceneWithCamera(0.0f);
    std::string copies;
    for (int i = 0; i < 4; ++i) copies += row(static_cast<float>(i) * 3.0f - 4.5f, 20.0f);
    copies += row(0.0f, -20.0f);  // behind the camera
    Scatter& sc = scatter("Vans", copies);
    sc.model = "van";
    SceneRenderer r;
    r.draw(live(), 320, 240, 1, 0.0);
    // The van's body and its two wheels (the knuckle is only a pivot), each one batch.
    EXPECT_EQ(r.lastInstances(), 4 * 3);
    EXPECT_EQ(r.lastDrawCalls(), 3 + 1);
    sc.model = "gone";
    r.draw(live(), 320, 240, 1, 0.0);
    EXPECT_EQ(r.lastInstances(), 4);
    EXPECT_EQ(r.lastDrawCalls(), 1 + 1);
    fw::forgetModelFiles();
}

// Seen small, a copy is drawn from a coarser level of its mesh; near, from the full one.
TEST_F(ScatterDraw, FarCopiesDrawFewerTriangles) {
    open();
    sceneWithCamera(0.0f);
    Scatter& near = scatter("Near", row(0.0f, 10.0f));
    Scatter& far = scatter("Far", row(0.0f, 90.0f));
    near.mesh = far.mesh = "sphere";
    SceneRenderer r;
    Scene* s = live();
    const long long full = static_cast<long long>(buildMesh("sphere").vertices.size() / 3);
    far.setEnabled(false);
    r.draw(s, 320, 240, 1, 0.0);
    EXPECT_EQ(r.lastTriangles(), full);
    far.setEnabled(true);
    near.setEnabled(false);
    r.draw(s, 320, 240, 1, 0.0);
    EXPECT_GT(r.lastTriangles(), 0);
    EXPECT_LT(r.lastTriangles(), full * 4 / 5);
}

}  // namespace
}  // namespace fw::drivers::test
