// SPDX-License-Identifier: GPL-3.0-or-later
// Model files: a scene names them and the loader reads them; a damaged or missing one is a
// scene error naming it; what is kept is in the game's frame (a model's left stays left);
// and every committed model loads with the nodes the shipped scenes rely on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Registry.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Process.hpp"
#include "platform/scene/ModelFile.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "support/GlbFixture.hpp"

namespace {

namespace fs = std::filesystem;

class ModelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::registerEverything();
        fw::resetProcess();
        fw::forgetModelFiles();
        std::string pattern = (fs::temp_directory_path() / "fw-model-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "scenes");
    }
    void TearDown() override {
        fw::forgetModelFiles();
        fw::resetProcess();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path scene(const std::string& renderer) {
        fs::path p = dir_ / "scenes" / "s.yaml";
        std::ofstream(p) << "objects:\n  - name: Car\n    components:\n      - " << renderer
                         << "\n";
        return p;
    }
    fs::path dir_;
};

TEST_F(ModelFiles, SceneNamesAModelThatLoadsOnce) {
    fw::test::writeBytes(dir_ / "models" / "van.glb", fw::test::smallVehicle().bytes());
    auto s = fw::loadSceneFile(scene("{ type: Renderer, model: van }"));
    const fw::Renderer* r = s->find("/Car")->get<fw::Renderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->model, "van");
    // The second level to use the model gets the file already read.
    auto first = fw::loadModelFile(dir_ / "models" / "van.glb");
    auto again = fw::loadModelFile(dir_ / "models" / "van.glb");
    EXPECT_EQ(first.get(), again.get());
    // A changed file is read again.
    fw::test::GlbModel other = fw::test::smallVehicle();
    other.nodes.pop_back();
    fw::test::writeBytes(dir_ / "models" / "van.glb", other.bytes() + std::string(8, '\0'));
    EXPECT_NE(fw::loadModelFile(dir_ / "models" / "van.glb").get(), first.get());
}

// The glTF frame has a model's left at +x, the game has its right there: the body's
// left-hand triangle ends up at -x still facing out, the wheels hang where they were,
// mirrored, the steered one under its knuckle.
TEST_F(ModelFiles, ModelsLeftStaysOnTheVehiclesLeft) {
    const std::string bytes = fw::test::smallVehicle().bytes();
    auto m =
        fw::parseModel(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "van");
    ASSERT_EQ(m->parts.size(), 4u);
    const fw::ModelPart& body = m->parts[0];
    ASSERT_EQ(body.vertices.size(), 6u);
    const fw::ModelVertex* v = body.vertices.data();
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(v[k].pos.x, -1.0f);
        EXPECT_EQ(m->materials[v[k].material].name, "paint_body");
        EXPECT_TRUE(m->materials[v[k].material].paint);
        EXPECT_NEAR(v[k].normal.x, -1.0f, 1e-5f);
    }
    // Wound so that the face turns outwards, as the game's own meshes are.
    const glm::vec3 face = glm::cross(v[1].pos - v[0].pos, v[2].pos - v[0].pos);
    EXPECT_LT(face.x, 0.0f);
    for (int k = 3; k < 6; ++k) EXPECT_FLOAT_EQ(v[k].pos.x, 1.0f);
    EXPECT_FALSE(m->materials[v[3].material].paint);

    const int steer = m->part("steer_fl"), front = m->part("wheel_fl"), rear = m->part("wheel_rl");
    ASSERT_GT(steer, 0);
    ASSERT_GT(front, 0);
    ASSERT_GT(rear, 0);
    EXPECT_EQ(m->parts[static_cast<std::size_t>(steer)].kind, fw::ModelPart::Kind::Steer);
    EXPECT_EQ(m->parts[static_cast<std::size_t>(front)].kind, fw::ModelPart::Kind::Wheel);
    EXPECT_EQ(m->parts[static_cast<std::size_t>(front)].parent, steer);
    EXPECT_EQ(m->parts[static_cast<std::size_t>(rear)].parent, -1);
    const glm::vec3 knuckle = glm::vec3(m->parts[static_cast<std::size_t>(steer)].rest[3]);
    const glm::vec3 axle = glm::vec3(m->parts[static_cast<std::size_t>(rear)].rest[3]);
    EXPECT_NEAR(knuckle.x, -0.9f, 1e-5f);
    EXPECT_NEAR(knuckle.z, 1.2f, 1e-5f);
    EXPECT_NEAR(axle.x, -0.9f, 1e-5f);
    EXPECT_NEAR(axle.z, -1.2f, 1e-5f);
    const fw::ModelPart& wheel = m->parts[static_cast<std::size_t>(front)];
    EXPECT_NEAR(wheel.boundsMax.y - wheel.boundsMin.y, 0.8f, 1e-5f);
    EXPECT_NEAR(m->boundsMin.x, -1.0f, 1e-5f);
    EXPECT_NEAR(m->boundsMax.x, 1.0f, 1e-5f);
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST_F(ModelFiles, BrokenModelIsASceneErrorNamingIt) {
    std::string json, bin;
    fw::test::smallVehicle().parts(json, bin);
    const std::string good = fw::test::glbBytes(json, bin);
    struct Case {
        std::string label;
        std::string renderer;  // the scene's renderer
        std::string file;      // the bytes of models/m.glb ("" writes none)
        std::string text;      // in the message
    };
    const std::vector<Case> cases = {
        {"missing file", "{ type: Renderer, model: gone }", "", "no such file"},
        {"a name with a slash", "{ type: Renderer, model: ../models/m }", good,
         "is not a model name"},
        {"a name with an ending", "{ type: Renderer, model: m.glb }", good, "is not a model name"},
        {"upper case", "{ type: Renderer, model: Tractor }", good, "is not a model name"},
        {"mesh and model", "{ type: Renderer, mesh: box, model: m }", good, "not both"},
        {"truncated", "{ type: Renderer, model: m }", good.substr(0, good.size() / 2), "cut short"},
        {"tiny", "{ type: Renderer, model: m }", "glTF", "too short"},
        {"not glTF", "{ type: Renderer, model: m }", std::string(64, 'x'), "not a binary glTF"},
        {"bad JSON", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "{\"asset\"", "{{{\"asset\""), bin),
         "does not read as glTF"},
        {"accessor beyond the buffer view", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "\"count\":3,", "\"count\":300000,"), bin),
         "bytes of a buffer view"},
        {"buffer view beyond the buffer", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "\"byteLength\":36}", "\"byteLength\":3600000}"), bin),
         "reaches byte 3600000"},
        {"accessor index out of range", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "\"POSITION\":0", "\"POSITION\":99"), bin),
         "names accessor 99"},
        {"material index out of range", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "\"material\":0", "\"material\":7"), bin),
         "names material 7"},
        {"huge count", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "\"count\":3,", "\"count\":4000000000,"), bin),
         "more than a model may have"},
        // The glTF reader indexes the empty buffer and throws the standard library's error.
        {"a buffer of no bytes", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "\"buffers\":[{\"byteLength\":144}]",
                                     "\"buffers\":[{\"byteLength\":0}]"),
                            bin),
         "does not read as glTF"},
        {"no mesh", "{ type: Renderer, model: m }",
         fw::test::glbBytes("{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"name\":\"empty\"}]}",
                            ""),
         "no mesh"},
        {"outside buffer file", "{ type: Renderer, model: m }",
         fw::test::glbBytes(replaced(json, "\"buffers\":[{", "\"buffers\":[{\"uri\":\"x.bin\","),
                            ""),
         "does not read as glTF"},
        // A scatter's model is checked as a renderer's is.
        {"scatter: missing file", "{ type: Scatter, model: gone, points: \"0 0 0 0 1 1 1\" }", "",
         "no such file"},
        {"scatter: mesh and model", "{ type: Scatter, mesh: box, model: m }", good, "not both"},
        {"scatter: a name with an ending", "{ type: Scatter, model: m.glb }", good,
         "is not a model name"},
        {"scatter: truncated", "{ type: Scatter, model: m }", good.substr(0, good.size() / 2),
         "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fw::forgetModelFiles();
        fs::remove_all(dir_ / "models");
        if (!c.file.empty()) fw::test::writeBytes(dir_ / "models" / "m.glb", c.file);
        const fs::path file = scene(c.renderer);
        try {
            (void)fw::loadSceneFile(file);
            ADD_FAILURE() << "loaded without an error";
        } catch (const fw::SceneError& e) {
            const std::string what = e.what();
            EXPECT_EQ(e.file, file.string());
            EXPECT_EQ(e.line, 4);
            EXPECT_EQ(e.field, "model");
            EXPECT_NE(what.find(c.text), std::string::npos) << what;
            // The message names the model, and the file once the name is a name.
            if (c.text != "is not a model name" && c.text != "not both") {
                EXPECT_NE(what.find("models/"), std::string::npos) << what;
            }
        }
    }
}

// A model is read only from a regular file inside models/: a FIFO would wait for ever, and
// a link may not reach out of the folder (the rule includes follow too).
TEST_F(ModelFiles, OnlyAFileInsideTheModelsFolderIsRead) {
    const std::string good = fw::test::smallVehicle().bytes();
    fw::test::writeBytes(dir_ / "elsewhere" / "m.glb", good);
    struct Case {
        std::string label;
        std::function<void(const fs::path&)> make;  // makes models/m.glb
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "it is a FIFO (named pipe), not a file"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); },
         "it is a folder, not a file"},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "it leads outside the folder"},
        {"a link out of the folder",
         [this](const fs::path& f) { fs::create_symlink(dir_ / "elsewhere" / "m.glb", f); },
         "it leads outside the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fw::forgetModelFiles();
        fs::remove_all(dir_ / "models");
        fs::create_directories(dir_ / "models");
        const fs::path model = dir_ / "models" / "m.glb";
        c.make(model);
        const fs::path file = scene("{ type: Renderer, model: m }");
        try {
            (void)fw::loadSceneFile(file);
            ADD_FAILURE() << "loaded without an error";
        } catch (const fw::SceneError& e) {
            EXPECT_EQ(e.line, 4);
            EXPECT_EQ(e.field, "model");
            EXPECT_NE(std::string(e.what()).find("(" + model.string() + "): " + c.text),
                      std::string::npos)
                << e.what();
        }
    }
    // A link that stays inside is followed, and so is a models folder that is itself a link.
    fs::remove_all(dir_ / "models");
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "models");
    fs::create_symlink(dir_ / "elsewhere" / "m.glb", dir_ / "elsewhere" / "alias.glb");
    EXPECT_NO_THROW((void)fw::loadSceneFile(scene("{ type: Renderer, model: alias }")));
}

// Every model file a shipped scene names exists and loads; a vehicle's model (one that
// stands where a car controller drives) has wheels, and steers them.
TEST(CommittedModels, EveryModelTheScenesNameLoadsWithItsNodes) {
    const fs::path assets = fs::path(FW_TEST_DIR) / ".." / ".." / "assets";
    std::set<std::string> named;
    for (const auto& entry : fs::directory_iterator(assets / "scenes")) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string key = "model:";
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            auto from = text.find_first_not_of(' ', at + key.size());
            auto to = text.find_first_of(" ,}\n", from);
            if (from != std::string::npos) named.insert(text.substr(from, to - from));
        }
    }
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fw::isModelName(name));
        EXPECT_TRUE(fs::is_regular_file(fw::modelPath(assets, name)));
    }
    // Every committed file loads, named by a scene or not (the art is ahead of the scenes).
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(assets / "models")) {
        if (entry.path().extension() != ".glb") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        std::shared_ptr<const fw::ModelFile> m;
        ASSERT_NO_THROW(m = fw::loadModelFile(entry.path()));
        EXPECT_GT(m->triangles, 0u);
    }
    EXPECT_GE(files, named.size());
    // The vehicles drive on their own wheels and steer the front (the combine the rear).
    const std::map<std::string, std::vector<std::string>> vehicles = {
        {"tractor_compact",
         {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr", "steer_fl", "steer_fr"}},
        {"tractor_farm", {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr", "steer_fl", "steer_fr"}},
        {"tractor_heavy", {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr", "steer_fl", "steer_fr"}},
        {"tractor_power", {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr", "steer_fl", "steer_fr"}},
        {"harvester", {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr", "steer_rl", "steer_rr"}},
    };
    for (const auto& [name, nodes] : vehicles) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(named.count(name)) << "no scene draws this vehicle";
        auto m = fw::loadModelFile(fw::modelPath(assets, name));
        for (const std::string& n : nodes) {
            EXPECT_GT(m->part(n), 0) << n;
        }
        const int steered = m->part(name == "harvester" ? "wheel_rl" : "wheel_fl");
        ASSERT_GT(steered, 0);
        EXPECT_EQ(m->parts[static_cast<std::size_t>(steered)].kind, fw::ModelPart::Kind::Wheel);
        EXPECT_GT(m->parts[static_cast<std::size_t>(steered)].parent, 0)
            << "the steered wheel hangs from its knuckle";
        // Left stays left and front stays front: the front-left wheel is on the game's -x
        // side, ahead of the rear-left one.
        auto placeOf = [&](int part) {
            glm::mat4 place(1.0f);
            for (int k = part; k >= 0; k = m->parts[static_cast<std::size_t>(k)].parent)
                place = m->parts[static_cast<std::size_t>(k)].rest * place;
            return glm::vec3(place[3]);
        };
        const glm::vec3 fl = placeOf(m->part("wheel_fl")), rl = placeOf(m->part("wheel_rl"));
        EXPECT_LT(fl.x, 0.0f);
        EXPECT_LT(rl.x, 0.0f);
        EXPECT_GT(fl.z, rl.z);
    }
}

}  // namespace
