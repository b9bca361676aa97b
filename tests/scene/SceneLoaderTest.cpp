// SPDX-License-Identifier: GPL-3.0-or-later
// Scene files: a complete valid scene, a table of damaged files, the scene list, and a
// failed load that leaves the running scene alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Registry.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scatter.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/ui/Widgets.hpp"

namespace {

namespace fs = std::filesystem;

// A script with a field of every kind a scene file can fill, and operations to bind.
class ProbeScript : public fw::Behaviour {
    // The macro has to declare classInfo() inside the class, because the definition further down
    // is written out of class and the body shows no other declaration.
    FW_COMPONENT(ProbeScript)
  public:
    // The pointers in this class start as null and are filled from paths in the scene file, so a
    // field that was resolved can be told from one the file left out. They refer to objects the
    // scene holds; nothing here deletes them.
    fw::SceneObject* target = nullptr;
    std::vector<fw::SceneObject*> targets;
    // A template is given by its name, not by a path, as in `prefab: Crate`. The tests compare its
    // source pointer with the one scene->templ("Crate") gives, so the field has to refer to the
    // stored template and not to a copy of it.
    fw::ObjectTemplate prefab;
    std::vector<fw::ObjectTemplate> prefabs;
    // For a component pointer the file still names an object, and the type of the field picks the
    // component on it: `/Canvas/Title` gives the TextLabel there, although Title carries an Image
    // as well.
    fw::TextLabel* label = nullptr;
    std::vector<fw::Camera*> cameras;
    // A reference to the script's own class lets one field cover two cases: a script on another
    // object (`/Crate1` in the main scene) and the script itself (`.` inside the Crate template).
    ProbeScript* peer = nullptr;
    fw::Material* look = nullptr;
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string title;
    std::vector<int> numbers;
    std::vector<float> weights;
    std::vector<std::string> words;
    glm::vec2 size2{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 tint{0.0f};
    std::vector<glm::vec3> route;
    // Nothing in this class runs the list, so the tests can check how its bindings resolve without
    // the operations adding to the counters below.
    std::vector<fw::Binding> onDone;

    // What the operations did ends up in these four members. They are not registered in
    // classInfo(), so a scene file has no key for them, and a value other than the starting one
    // has to come from an operation that ran.
    int hits = 0;
    int total = 0;
    float factor = 0.0f;
    std::string said;
    // The operations take no argument, an integer, a float and a text, one of each. hit() and
    // add() accumulate, so a binding that ran twice would show in the numbers, while scale() and
    // say() keep only the last value.
    void hit() { ++hits; }
    void add(int n) { total += n; }
    void scale(float f) { factor = f; }
    void say(std::string s) { said = std::move(s); }
};

// The strings are the keys a scene file uses, so renaming one breaks the YAML texts below even
// though the code still compiles. A new member has to be added here too before a file can fill it.
const fw::ClassInfo& ProbeScript::classInfo() {
    // A function-local static is built on the first call and lives until the process ends, so the
    // reference returned below stays valid for the registry, however many tests ask for it.
    static const fw::ClassInfo info = fw::ClassBuilder<ProbeScript>("ProbeScript")
                                          .field("target", &ProbeScript::target)
                                          .field("targets", &ProbeScript::targets)
                                          .field("prefab", &ProbeScript::prefab)
                                          .field("prefabs", &ProbeScript::prefabs)
                                          .field("label", &ProbeScript::label)
                                          .field("cameras", &ProbeScript::cameras)
                                          .field("peer", &ProbeScript::peer)
                                          .field("look", &ProbeScript::look)
                                          .field("count", &ProbeScript::count)
                                          .field("speed", &ProbeScript::speed)
                                          .field("flag", &ProbeScript::flag)
                                          .field("title", &ProbeScript::title)
                                          .field("numbers", &ProbeScript::numbers)
                                          .field("weights", &ProbeScript::weights)
                                          .field("words", &ProbeScript::words)
                                          .field("size2", &ProbeScript::size2)
                                          .field("offset", &ProbeScript::offset)
                                          .field("tint", &ProbeScript::tint)
                                          .field("route", &ProbeScript::route)
                                          .field("onDone", &ProbeScript::onDone)
                                          .op("hit", &ProbeScript::hit)
                                          .op("add", &ProbeScript::add)
                                          .op("scale", &ProbeScript::scale)
                                          .op("say", &ProbeScript::say)
                                          .build();
    return info;
}

// A script with the loader's constraints: a price list of at least two, no negatives, a
// reference that must be given.
class TestShop : public fw::Behaviour {
    FW_COMPONENT(TestShop)
  public:
    // The names of these members are spelt as the keys in the YAML, capitals included, and the
    // damaged files expect the same spelling back in the error's field.
    std::vector<int> VehiclePrice;
    int Coins = 0;
    fw::SceneObject* Panel = nullptr;
};

// A constraint applies to the field registered just before it, so the order of the chain carries
// meaning: VehiclePrice gets both minItems(2) and nonNegative(), Coins gets nonNegative(), and
// Panel gets required(). Moving a .field() line without the constraints under it would hand them
// to another field.
const fw::ClassInfo& TestShop::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<TestShop>("TestShop")
                                          .field("VehiclePrice", &TestShop::VehiclePrice)
                                          .minItems(2)
                                          .nonNegative()
                                          .field("Coins", &TestShop::Coins)
                                          .nonNegative()
                                          .field("Panel", &TestShop::Panel)
                                          .required()
                                          .build();
    return info;
}

// Each test gets a fresh process state and a temporary folder of its own, so files can share names
// such as main.yaml between tests without meeting.
class SceneFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::registerEverything();
        // The two test classes are registered beside the application's own, and before any load,
        // because a `type:` that the registry doesn't know is a scene error. SetUp runs again for
        // each test, so within one process the same static ClassInfo objects are added repeatedly.
        fw::ClassRegistry::instance().add(ProbeScript::classInfo());
        fw::ClassRegistry::instance().add(TestShop::classInfo());
        fw::resetProcess();
        // mkdtemp overwrites the six X characters in place with a unique suffix, which is why the
        // pattern is a mutable string passed through data(). dir_ takes the result only after the
        // check, so it stays empty when no folder could be made.
        std::string pattern = (fs::temp_directory_path() / "fw-scene-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The process state is reset first, which ends the use of any scene a test installed
        // before the files it came from are deleted.
        fw::resetProcess();
        std::error_code ec;
        // The overload with an error_code reports a failed removal through ec instead of throwing,
        // so trouble while cleaning up doesn't turn a passed test into a failed one.
        fs::remove_all(dir_, ec);
    }

    // Writes the text below dir_ and returns the full path, ready to be handed to a loader. An
    // existing file of that name is replaced, which the table tests use to write main.yaml or
    // scenes.yaml anew for each case.
    fs::path write(const std::string& name, const std::string& text) const {
        fs::path p = dir_ / name;
        // Creating the parents first lets a name contain folders, as in "scenes/sub/inner.yaml";
        // opening the stream would fail without them.
        fs::create_directories(p.parent_path());
        // Binary mode keeps the bytes exactly as given, which matters for the case with a lone
        // \xe9 and for the line numbers expected in errors. The stream is a temporary, so the file
        // is flushed and closed at the end of this statement, before a loader opens it.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    fs::path dir_;
};

// Takes the result of a find() directly: a missing object comes out as a null component, which a
// comparison can report, instead of a dereferenced null pointer.
template <class T>
T* comp(const fw::SceneObject* o) {
    return o ? o->get<T>() : nullptr;
}

// Compares by distance because rotated vectors carry rounding: a turn of 90 degrees leaves a
// cosine of about 1e-8 to 1e-7 in float instead of 0. Values read straight from a file are
// compared exactly elsewhere.
bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) < 1e-4f;
}

// ---------------------------------------------------------------------------------------

const char* kShared = R"yaml(include: [deeper.yaml]
materials:
  Grass: { color: [0.35, 0.6, 0.25, 1], texture: stripes, textureScale: [4, 4] }
  SkySunny: { horizon: [0.8, 0.9, 1, 1], zenith: [0.3, 0.55, 0.95, 1] }
templates:
  Crate:
    tag: Crate
    components:
      - type: ProbeScript
        target: ./Lid
        label: ./Lid
        peer: .
        targets: [., ./Lid]
    children:
      - name: Lid
        position: [0, 1, 0]
        components:
          - { type: TextLabel, text: lid }
          - { type: Button, onClick: [./ProbeScript.hit] }
)yaml";

// Crate isn't defined here but in the file that includes this one, so template names have to be
// looked up across all the files of a load, not only in the file at hand or the ones it includes.
// The `./Lid` of Handle likewise names a child that comes in with `use: Crate`.
const char* kDeeper = R"yaml(# a template that builds on one from the file that includes this one
templates:
  BigCrate:
    use: Crate
    scale: [2, 2, 2]
    children:
      - name: Handle
        components:
          - { type: ProbeScript, target: ./Lid }
)yaml";

// Manager stands first but refers to /Canvas/Title, /Cam and /Crate1 further down, so its paths
// can be resolved only once the objects after it exist. The sky comes before the include that
// defines its material for the same reason. Of the templated objects, Crate1 sets a name and a
// position, Crate2 overrides the tag and adds a component and a child, and BigCrate gives no name
// at all.
const char* kMain = R"yaml(sky: SkySunny
include: [shared.yaml]
materials:
  Water: { color: [0.2, 0.4, 0.8, 1] }
objects:
  - name: Manager
    tag: GameController
    components:
      - type: ProbeScript
        target: /Canvas/Title
        targets: [/Canvas, /Canvas/Title, ~]
        prefab: Crate
        prefabs: [Crate, BigCrate]
        label: /Canvas/Title
        cameras: [/Cam, /Cam]
        peer: /Crate1
        look: Water
        count: 3
        speed: 2.5
        flag: true
        title: "Hello: world"
        numbers: [1, -2, 3]
        weights: [0.5, 1]
        words: [a, "b c"]
        size2: [1, 2]
        offset: [1, 2, 3]
        tint: [0.1, 0.2, 0.3, 0.4]
        route: [[0, 0, 0], [1, 0, 2]]
        onDone: ["/Manager/ProbeScript.add(2)"]
      - { type: TestShop, VehiclePrice: [0, 1500, 3000], Coins: 10, Panel: /Canvas }
  - name: Cam
    position: [0, 5, -10]
    rotation: [90, 90, 0]
    scale: [1, 2, 3]
    components: [{ type: Camera, farClip: 500, depth: 2 }]
  - name: Canvas
    components: [{ type: Canvas, order: 1 }]
    children:
      - name: Title
        components:
          - { type: TextLabel, text: Welcome, fontSize: 30 }
          - { type: Image, fillAmount: 0.25 }
      - name: Play (1)
        components:
          - type: Button
            onClick:
              - /Manager/ProbeScript.hit
              - /Manager/ProbeScript.add(5)
              - /Manager/ProbeScript.scale(2)
              - '/Manager/ProbeScript.say("to /a/b.c(d) \"q\"")'
  - { name: Crate1, use: Crate, position: [1, 0, 0] }
  - use: Crate
    name: Crate2
    tag: Special
    components: [{ type: Camera }]
    children: [{ name: Extra }]
  - { use: BigCrate }
  - name: Field
    position: [10, 0, 20]
    grid: { count: [3, 2], spacing: [2, 4], cell: { use: Crate, position: [0, 1, 0] } }
  - name: Rows
    grid: { count: [2, 1], cell: { name: Row } }
  - name: Hidden
    active: false
    components:
      - { type: RigidBody, kinematic: true }
      - { type: Slider, maxValue: 10, value: 4, enabled: false }
)yaml";

// The copy's script points into the copy itself.
void expectCrateSelfContained(const fw::SceneObject* crate) {
    // A fatal check in a helper returns from the helper alone, so the calling test goes on with
    // its next line. Here it guards the dereferences that follow, and the crate's name in the
    // messages tells which of many copies went wrong.
    ASSERT_NE(crate, nullptr);
    const fw::SceneObject* lid = crate->find("Lid");
    ASSERT_NE(lid, nullptr) << crate->name;
    auto* s = crate->get<ProbeScript>();
    ASSERT_NE(s, nullptr) << crate->name;
    // These are comparisons of addresses. A reference still pointing into the template or into a
    // sibling copy would be a valid pointer to an equal-looking object, and only its identity
    // gives it away.
    EXPECT_EQ(s->target, lid) << crate->name;
    EXPECT_EQ(s->label, lid->get<fw::TextLabel>()) << crate->name;
    EXPECT_EQ(s->peer, s) << crate->name;
    ASSERT_EQ(s->targets.size(), 2u);
    EXPECT_EQ(s->targets[0], crate);
    EXPECT_EQ(s->targets[1], lid);
    auto* button = lid->get<fw::Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->onClick.size(), 1u);
    // The button sits on Lid, yet its `./ProbeScript.hit` has to reach the script on the crate:
    // inside a template `./` starts at the template's root, not at the object that carries the
    // binding.
    EXPECT_EQ(button->onClick[0].target, s) << crate->name;
}

TEST_F(SceneFiles, ReadsAWholeValidScene) {
    // The included files are written before the load, since the loader reads them from disk while
    // it works on main.yaml.
    write("shared.yaml", kShared);
    write("deeper.yaml", kDeeper);
    auto scene = fw::loadSceneFile(write("main.yaml", kMain));
    ASSERT_NE(scene, nullptr);
    // Loading only builds the scene. It becomes live when the engine installs it, which the next
    // test covers, and several checks at the end of this one depend on that difference.
    EXPECT_FALSE(scene->live());
    EXPECT_EQ(scene->file, (dir_ / "main.yaml").string());

    // Materials from this file and from the included one; the sky by name.
    ASSERT_NE(scene->material("Grass"), nullptr);
    EXPECT_EQ(scene->material("Grass")->texture, "stripes");
    EXPECT_EQ(scene->material("Grass")->textureScale, glm::vec2(4, 4));
    ASSERT_NE(scene->material("Water"), nullptr);
    // Comparing pointers shows that the sky is the stored material itself, so there is one
    // SkySunny and not a second copy beside it.
    EXPECT_EQ(scene->sky, scene->material("SkySunny"));
    EXPECT_EQ(scene->sky->zenith, glm::vec4(0.3f, 0.55f, 0.95f, 1.0f));

    // Roots keep the order of the file. The sixth entry was written as `{ use: BigCrate }` without
    // a name and takes the name of its template.
    std::vector<std::string> names;
    for (auto& r : scene->roots()) names.push_back(r->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Manager", "Cam", "Canvas", "Crate1", "Crate2",
                                               "BigCrate", "Field", "Rows", "Hidden"}));

    // Every kind of field.
    fw::SceneObject* manager = scene->find("/Manager");
    fw::SceneObject* canvas = scene->find("/Canvas");
    fw::SceneObject* title = scene->find("/Canvas/Title");
    fw::SceneObject* cam = scene->find("/Cam");
    // All four are dereferenced below, so the test has to stop here if one path finds nothing.
    ASSERT_TRUE(manager && canvas && title && cam);
    EXPECT_EQ(manager->tag, "GameController");
    auto* p = manager->get<ProbeScript>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target, title);
    // The `~` stays in the list as a null third item. Dropping it would shift the positions of
    // whatever follows in a list where the index matters.
    EXPECT_EQ(p->targets, (std::vector<fw::SceneObject*>{canvas, title, nullptr}));
    EXPECT_EQ(p->prefab.source, scene->templ("Crate").source);
    ASSERT_EQ(p->prefabs.size(), 2u);
    EXPECT_EQ(p->prefabs[1].source, scene->templ("BigCrate").source);
    // The comparison above would also hold if both sides were null, so this line makes it mean
    // something. For Crate the same is covered further down, where its source is passed to
    // expectCrateSelfContained().
    EXPECT_NE(p->prefabs[1].source, nullptr);
    EXPECT_EQ(p->label, title->get<fw::TextLabel>());
    // The same path given twice has to give two entries, as a list of references isn't reduced to
    // distinct ones.
    EXPECT_EQ(p->cameras,
              (std::vector<fw::Camera*>{cam->get<fw::Camera>(), cam->get<fw::Camera>()}));
    EXPECT_EQ(p->peer, comp<ProbeScript>(scene->find("/Crate1")));
    EXPECT_EQ(p->look, scene->material("Water"));
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->title, "Hello: world");
    EXPECT_EQ(p->numbers, (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b c"}));
    EXPECT_EQ(p->size2, glm::vec2(1, 2));
    EXPECT_EQ(p->offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(p->tint, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(p->route, (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 2}}));
    ASSERT_EQ(p->onDone.size(), 1u);
    // The binding is stored already resolved: its path names Manager, and its target is the very
    // script that holds it.
    EXPECT_EQ(p->onDone[0].target, p);
    auto* shop = manager->get<TestShop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->VehiclePrice, (std::vector<int>{0, 1500, 3000}));
    EXPECT_EQ(shop->Coins, 10);
    EXPECT_EQ(shop->Panel, canvas);

    // Transform: yaw first, then pitch about the turned x axis.
    EXPECT_EQ(cam->local().position, glm::vec3(0, 5, -10));
    EXPECT_EQ(cam->local().scale, glm::vec3(1, 2, 3));
    // The rotation [90, 90, 0] is a pitch and a yaw of 90 degrees. Forward (0, 0, 1) is pitched
    // down to (0, -1, 0), which the yaw about y leaves alone; the x axis is untouched by the pitch
    // and yawed to (0, 0, -1). With the two turns in the other order, forward would end at (1, 0,
    // 0), so this pair of checks pins the order.
    EXPECT_TRUE(near(cam->local().rotation * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(near(cam->local().rotation * glm::vec3(1, 0, 0), {0, 0, -1}));
    EXPECT_FLOAT_EQ(cam->get<fw::Camera>()->farClip, 500.0f);
    EXPECT_EQ(cam->get<fw::Camera>()->depth, 2);

    // Templates: the stored one points into itself, and so does each copy.
    expectCrateSelfContained(scene->templ("Crate").source);
    fw::SceneObject* crate1 = scene->find("/Crate1");
    fw::SceneObject* crate2 = scene->find("/Crate2");
    expectCrateSelfContained(crate1);
    expectCrateSelfContained(crate2);
    // Crate1 gives no tag and so shows the template's, while Crate2 below gives its own, which
    // wins. Its extra Camera and child are added to what the template brings: the crate check
    // above still finds the Lid and the script.
    EXPECT_EQ(crate1->tag, "Crate");
    EXPECT_EQ(crate1->local().position, glm::vec3(1, 0, 0));
    // A copy remembers the template it was made from, as the address of the stored source object.
    EXPECT_EQ(crate1->madeFrom(), scene->templ("Crate").source);
    EXPECT_EQ(crate2->tag, "Special");
    EXPECT_NE(crate2->get<fw::Camera>(), nullptr);
    EXPECT_NE(crate2->find("Extra"), nullptr);

    // A template built on another: its own child's "./" starts at its own root.
    fw::SceneObject* big = scene->find("/BigCrate");
    // BigCrate gets its crate parts through `use`, so the references written in Crate must lead
    // into this outer copy, whose root is now BigCrate.
    expectCrateSelfContained(big);
    EXPECT_EQ(big->local().scale, glm::vec3(2, 2, 2));
    EXPECT_EQ(comp<ProbeScript>(big->find("Handle"))->target, big->find("Lid"));

    // Generators.
    fw::SceneObject* field = scene->find("/Field");
    // The count [3, 2] makes 3 * 2 = 6 cells, and the order of the names below shows that the
    // first index runs fastest: 0_0, 1_0, 2_0, then 0_1.
    ASSERT_EQ(field->childCount(), 6u);
    std::vector<std::string> cells;
    for (auto& c : field->children()) cells.push_back(c->name);
    EXPECT_EQ(cells, (std::vector<std::string>{"Crate_0_0", "Crate_1_0", "Crate_2_0", "Crate_0_1",
                                               "Crate_1_1", "Crate_2_1"}));
    // Child 5 is cell 2_1. With the spacing [2, 4] it lies at x = 2 * 2 = 4 and z = 1 * 4 = 4, and
    // the cell's own position [0, 1, 0] is added to that, giving (4, 1, 4). Field stands at (10,
    // 0, 20), so the world position is (14, 1, 24).
    EXPECT_EQ(field->child(5)->local().position, glm::vec3(4, 1, 4));
    EXPECT_TRUE(near(field->child(5)->worldPosition(), {14, 1, 24}));
    for (auto& c : field->children()) expectCrateSelfContained(c.get());
    fw::SceneObject* rows = scene->find("/Rows");
    ASSERT_EQ(rows->childCount(), 2u);
    // The cell here is a plain object with a name instead of a template, and the index suffix goes
    // onto that name. The grid gives no spacing, so the step is 1 and the second cell lies at x =
    // 1.
    EXPECT_EQ(rows->child(1)->name, "Row_1_0");
    EXPECT_EQ(rows->child(1)->local().position, glm::vec3(1, 0, 0));

    // Values that components apply once live are only stored.
    fw::SceneObject* hidden = scene->find("/Hidden");
    EXPECT_FALSE(hidden->activeSelf());
    // The file's `kinematic: true` is kept apart from the body's current state, which is still
    // false before the scene is live. The next test sees the same body report true once the engine
    // has installed the scene.
    EXPECT_TRUE(hidden->get<fw::RigidBody>()->kinematicInFile);
    EXPECT_FALSE(hidden->get<fw::RigidBody>()->isKinematic());
    EXPECT_FLOAT_EQ(hidden->get<fw::Slider>()->initialValue, 4.0f);
    EXPECT_FALSE(hidden->get<fw::Slider>()->enabled());
}

TEST_F(SceneFiles, InstalledSceneRunsItsBindingsAndInstantiatesTemplates) {
    write("shared.yaml", kShared);
    write("deeper.yaml", kDeeper);
    // The loaded scene is handed to the engine without a variable in between, so the test has to
    // fetch it back from the engine to look at it. Installing is the step that makes it live and
    // applies the stored values.
    fw::engine().setScene(fw::loadSceneFile(write("main.yaml", kMain)));
    fw::Scene* scene = fw::engine().scene();
    ASSERT_TRUE(scene && scene->live());
    auto* p = scene->find("/Manager")->get<ProbeScript>();

    // These three values come from the same file as in the test above, but are now read through
    // the components' working state instead of the fields that hold what the file said.
    EXPECT_FLOAT_EQ(scene->find("/Canvas/Title")->get<fw::Image>()->fillAmount(), 0.25f);
    EXPECT_TRUE(scene->find("/Hidden")->get<fw::RigidBody>()->isKinematic());
    EXPECT_FLOAT_EQ(scene->find("/Hidden")->get<fw::Slider>()->value(), 4.0f);

    fw::Button* play = comp<fw::Button>(scene->find("/Canvas/Play (1)"));
    ASSERT_NE(play, nullptr);
    // One press runs all four bindings of the Play button, in one go and on the Manager's script,
    // so each of the four results below belongs to one binding.
    EXPECT_TRUE(play->press());
    EXPECT_EQ(p->hits, 1);
    // Only add(5) from the button counts. The add(2) in Manager's onDone list was resolved but not
    // run; otherwise the total would be 7.
    EXPECT_EQ(p->total, 5);
    EXPECT_FLOAT_EQ(p->factor, 2.0f);
    // The argument contains a slash, a dot, brackets and escaped quotes, characters that also
    // structure a binding. It has to arrive whole, with \" turned back into a plain quote.
    EXPECT_EQ(p->said, "to /a/b.c(d) \"q\"");

    // A copy's button reaches its own script, not a sibling copy's.
    auto* s1 = scene->find("/Crate1")->get<ProbeScript>();
    auto* s2 = scene->find("/Crate2")->get<ProbeScript>();
    // Crate1 and Crate2 come from one template with one binding text. Pressing the lid of the
    // first must leave the second's counter at 0, which would fail if both buttons shared a
    // target.
    EXPECT_TRUE(comp<fw::Button>(scene->find("/Crate1/Lid"))->press());
    EXPECT_EQ(s1->hits, 1);
    EXPECT_EQ(s2->hits, 0);

    // The engine's instantiation re-points the template's references into the new copy.
    fw::SceneObject* made = fw::instantiate(scene->templ("Crate"));
    ASSERT_NE(made, nullptr);
    expectCrateSelfContained(made);
    EXPECT_NE(made->get<ProbeScript>()->target, scene->templ("Crate").source->find("Lid"));
}

// A source marked to play on awake sounds from the scene's start when its object is on, and
// not while its object is off; it starts once the object comes on.
TEST_F(SceneFiles, ASourceThatPlaysOnAwakeStartsWithItsObject) {
    fw::engine().setScene(fw::loadSceneFile(write("awake.yaml", R"(objects:
  - { name: On, components: [{ type: AudioSource, clip: music1, loop: true, playOnAwake: true }] }
  - name: Off
    active: false
    components: [{ type: AudioSource, clip: music2, playOnAwake: true }]
  - { name: Quiet, components: [{ type: AudioSource, clip: music3 }] }
)")));
    fw::Scene* scene = fw::engine().scene();
    ASSERT_TRUE(scene && scene->live());
    auto* off = scene->find("/Off")->get<fw::AudioSource>();
    EXPECT_TRUE(scene->find("/On")->get<fw::AudioSource>()->isPlaying());
    EXPECT_FALSE(off->isPlaying());
    EXPECT_FALSE(scene->find("/Quiet")->get<fw::AudioSource>()->isPlaying());
    // Switching the object on is the only thing that happens between the two looks at the source,
    // so the start has to come from here.
    scene->find("/Off")->setActive(true);
    EXPECT_TRUE(off->isPlaying());
    // A count of exactly 1 shows that the start wasn't already counted when the scene was
    // installed with the object off, and that switching it on didn't start the clip twice.
    EXPECT_EQ(off->playCount, 1u);
}

// ---------------------------------------------------------------------------------------
// Damaged files: each error names the file, the line and the field.

struct BrokenCase {
    // One row of the table: the files to write and what the resulting error must say. The line and
    // the field are compared exactly, the text only has to occur in the message.
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;  // the first is loaded
    // Given relative to the test's folder. It differs from the file that is loaded when the fault
    // lies in an included one, as with a.yaml in the include cycle.
    std::string errorFile;
    // Lines count from 1, and 0 stands for an error without a line, as for the empty file. An
    // empty field works the same way: the message then has no field part.
    int line;
    std::string field;
    std::string text;
};

const char* kObjA = "objects:\n  - name: A\n";

std::string withProbe(const std::string& fields) {
    return std::string("objects:\n  - name: A\n    components:\n      - type: ProbeScript\n") +
           fields + "  - name: B\n";
}

std::string withShop(const std::string& fields) {
    return std::string("objects:\n  - name: A\n    components:\n      - type: TestShop\n") + fields;
}

// Wraps the leaf in `levels` objects, all on one line, so an error inside is on the first line of
// this text. Two levels give `objects: [{ name: N, children: [{ name: N, children: [{ name: Leaf
// }] }] }]`. The repeated name is no clash because each N is the only child of its parent.
std::string deeplyNested(int levels, const std::string& leaf = "{ name: Leaf }") {
    std::string head, tail;
    for (int i = 0; i < levels; ++i) {
        head += "{ name: N, children: [";
        tail += "] }";
    }
    return "objects: [" + head + leaf + tail + "]\n";
}

// T0 uses T1, which uses T2 ...: line k + 2 holds template k.
std::string useChain(int templates) {
    std::string out = "templates:\n";
    for (int i = 0; i < templates; ++i)
        out += "  T" + std::to_string(i) + ": { use: T" + std::to_string(i + 1) + " }\n";
    return out + "  T" + std::to_string(templates) + ": { tag: End }\n";
}

// main.yaml includes i1.yaml, which includes i2.yaml ...
std::vector<std::pair<std::string, std::string>> includeChain(int files) {
    // Gives main.yaml and `files` more, with main.yaml first because the test loads the first
    // entry. The last file includes nothing, so no file is missing from the chain. With 100 the
    // error belongs to i32.yaml, whose include would open i33.yaml, the 33rd file below main.yaml.
    std::vector<std::pair<std::string, std::string>> out = {
        {"main.yaml", "include: [i1.yaml]\nobjects: []\n"}};
    for (int i = 1; i < files; ++i)
        out.push_back({"i" + std::to_string(i) + ".yaml",
                       "include: [i" + std::to_string(i + 1) + ".yaml]\n"});
    out.push_back({"i" + std::to_string(files) + ".yaml", "materials: {}\n"});
    return out;
}

// When adding a row, count the newlines of its text to get the expected line, and keep the rest of
// the file valid: the loader stops at its first error, so a second fault could hide the one the
// row is about.
const std::vector<BrokenCase>& brokenCases() {
    // Some rows build long texts in lambdas, and the static keeps that work to a single run.
    static const std::vector<BrokenCase> cases = {
        {"syntax error",
         {{"main.yaml", "objects:\n  - name: A\n    position: [1, 2]]\n"}},
         "main.yaml",
         3,
         "",
         "YAML syntax"},
        {"empty file", {{"main.yaml", "# nothing yet\n"}}, "main.yaml", 0, "", "empty"},
        {"a byte that is not UTF-8",
         {{"main.yaml", "objects:\n  - name: A\n    tag: \"caf\xe9\"\n"}},
         "main.yaml",
         3,
         "",
         "not valid UTF-8"},
        // Both parse slowly in full (the parser's work per event grows with the depth), so
        // the depth is counted while reading and the parse stops at the limit.
        {"lists nested 40,000 deep",
         {{"main.yaml", "objects:\n  - name: A\n    position: " + std::string(40000, '[') +
                            std::string(40000, ']') + "\n"}},
         "main.yaml",
         3,
         "",
         "the YAML nests more than 1000 lists and mappings deep"},
        {"mappings nested 1,500 deep",
         {{"main.yaml",
           [] {
               // Each key is indented two columns further than the one above, so line n opens
               // mapping number n and the 1001st is the first past the limit. The indentation
               // alone adds up to about 2.2 million characters, well below the size limit for
               // scene files, so the depth is what stops the load.
               std::string text;
               for (int i = 0; i < 1500; ++i) text += std::string(2 * i, ' ') + "k:\n";
               return text;
           }()}},
         "main.yaml",
         1001,  // the root mapping is the first, each key's value the next, a line further
         "",
         "the YAML nests more than 1000 lists and mappings deep"},
        {"alias to an unknown anchor",
         {{"main.yaml", "objects:\n  - name: A\n    position: *nowhere\n"}},
         "main.yaml",
         3,
         "",
         "unknown anchor"},
        {"alias into its own anchor",
         {{"main.yaml", "objects: &all\n  - name: A\n    children: *all\n"}},
         "main.yaml",
         3,
         "",
         "may not point into its own anchor"},
        {"second document",
         {{"main.yaml", "objects: []\n---\nobjects: []\n"}},
         "main.yaml",
         2,
         "",
         "second YAML document"},
        {"unknown top-level key",
         {{"main.yaml", "object:\n  - name: A\n"}},
         "main.yaml",
         1,
         "object",
         "unknown key"},
        {"unknown object key",
         {{"main.yaml", "objects:\n  - name: A\n    positon: [1, 2, 3]\n"}},
         "main.yaml",
         3,
         "positon",
         "unknown key"},
        {"repeated key",
         {{"main.yaml", "objects:\n  - name: A\n    tag: a\n    tag: b\n"}},
         "main.yaml",
         4,
         "tag",
         "given twice"},
        {"repeated key among many",
         {{"main.yaml",
           [] {
               std::string s = "materials:\n";
               for (int i = 0; i < 14; ++i) s += "  M" + std::to_string(i) + ": {}\n";
               return s + "  M3: {}\n";
           }()}},
         "main.yaml",
         16,
         "M3",
         "given twice in one mapping (first on line 5)"},
        {"object without a name",
         {{"main.yaml", "objects:\n  - tag: x\n"}},
         "main.yaml",
         2,
         "name",
         "needs a name"},
        {"name with a slash",
         {{"main.yaml", "objects:\n  - name: A/B\n"}},
         "main.yaml",
         2,
         "name",
         "may not contain '/'"},
        {"unknown class",
         {{"main.yaml", "objects:\n  - name: A\n    components:\n      - type: Nope\n"}},
         "main.yaml",
         4,
         "type",
         "unknown class \"Nope\""},
        {"unknown field",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - { type: Camera, farclip: 3 }\n"}},
         "main.yaml",
         4,
         "farclip",
         "Camera has no field"},
        {"text where an integer belongs",
         {{"main.yaml", withProbe("        count: high\n")}},
         "main.yaml",
         5,
         "count",
         "expected an integer, got \"high\""},
        {"decimal where an integer belongs",
         {{"main.yaml", withProbe("        count: 1.5\n")}},
         "main.yaml",
         5,
         "count",
         "expected an integer"},
        {"quoted number is a text",
         {{"main.yaml", withProbe("        speed: \"2\"\n")}},
         "main.yaml",
         5,
         "speed",
         "expected a number, got the text \"2\""},
        {"text where a boolean belongs",
         {{"main.yaml", withProbe("        flag: maybe\n")}},
         "main.yaml",
         5,
         "flag",
         "true or false"},
        {"list where a text belongs",
         {{"main.yaml", withProbe("        title: [a]\n")}},
         "main.yaml",
         5,
         "title",
         "expected a text, got a list"},
        {"two numbers for a point",
         {{"main.yaml", "objects:\n  - name: A\n    position: [1, 2]\n"}},
         "main.yaml",
         3,
         "position",
         "three numbers"},
        {"bad list item",
         {{"main.yaml", withProbe("        weights: [1, x]\n")}},
         "main.yaml",
         5,
         "weights",
         "expected a number"},
        {"unresolved path",
         {{"main.yaml", withProbe("        target: /Nope\n")}},
         "main.yaml",
         5,
         "target",
         "nothing at \"/Nope\": there is no root object \"Nope\""},
        {"unresolved child path",
         {{"main.yaml", withProbe("        targets: [/A, /B/Nope]\n")}},
         "main.yaml",
         5,
         "targets",
         "item 2: nothing at \"/B/Nope\": \"/B\" has no child \"Nope\""},
        {"path without a slash",
         {{"main.yaml", withProbe("        target: B\n")}},
         "main.yaml",
         5,
         "target",
         "starts with /"},
        {"./ outside a template",
         {{"main.yaml", withProbe("        target: ./B\n")}},
         "main.yaml",
         5,
         "target",
         "only inside a template"},
        {"component reference to an object without it",
         {{"main.yaml", withProbe("        label: /B\n")}},
         "main.yaml",
         5,
         "label",
         "the object at \"/B\" has no TextLabel component"},
        {"script reference to an object without it",
         {{"main.yaml", withProbe("        peer: /B\n")}},
         "main.yaml",
         5,
         "peer",
         "has no ProbeScript component"},
        {"unknown template",
         {{"main.yaml", withProbe("        prefab: Nope\n")}},
         "main.yaml",
         5,
         "prefab",
         "no template is called \"Nope\""},
        {"unknown material",
         {{"main.yaml", withProbe("        look: Nope\n")}},
         "main.yaml",
         5,
         "look",
         "no material is called \"Nope\""},
        {"list shorter than the class needs",
         {{"main.yaml", withShop("        VehiclePrice: [5]\n        Panel: /A\n")}},
         "main.yaml",
         5,
         "VehiclePrice",
         "needs at least 2 items here, the list has 1"},
        {"list the class needs is missing",
         {{"main.yaml", withShop("        Panel: /A\n")}},
         "main.yaml",
         4,
         "VehiclePrice",
         "the field is missing"},
        {"negative price",
         {{"main.yaml", withShop("        VehiclePrice: [0, -5]\n        Panel: /A\n")}},
         "main.yaml",
         5,
         "VehiclePrice",
         "item 2: may not be negative (-5)"},
        {"negative number",
         {{"main.yaml",
           withShop("        VehiclePrice: [0, 5]\n        Coins: -1\n        Panel: /A\n")}},
         "main.yaml",
         6,
         "Coins",
         "may not be negative (-1)"},
        {"required reference left empty",
         {{"main.yaml", withShop("        VehiclePrice: [0, 5]\n        Panel: ~\n")}},
         "main.yaml",
         6,
         "Panel",
         "may not be empty"},
        {"binding to an unknown operation",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - type: ProbeScript\n      - type: "
           "Button\n"
           "        onClick: [/A/ProbeScript.hit, /A/ProbeScript.nothing]\n"}},
         "main.yaml",
         6,
         "onClick",
         "binding 2: ProbeScript has no operation \"nothing\""},
        {"binding with the wrong argument",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - type: Button\n"
           "        onClick: ['/A/ProbeScript.add(\"x\")']\n"}},
         "main.yaml",
         5,
         "onClick",
         "ProbeScript.add takes an integer argument"},
        {"binding without a needed argument",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - type: Button\n"
           "        onClick: [/A/ProbeScript.say]\n"}},
         "main.yaml",
         5,
         "onClick",
         "needs a double-quoted text argument"},
        {"binding to an unknown script",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - type: Button\n"
           "        onClick: [/A/Nope.hit]\n"}},
         "main.yaml",
         5,
         "onClick",
         "unknown script \"Nope\""},
        {"binding to an object without the script",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - type: Button\n"
           "        onClick: [/A/ProbeScript.hit]\n"}},
         "main.yaml",
         5,
         "onClick",
         "the object at \"/A\" has no ProbeScript script"},
        {"binding that does not read",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - type: Button\n"
           "        onClick: [ProbeScript.hit]\n"}},
         "main.yaml",
         5,
         "onClick",
         "cannot read"},
        {"missing include",
         {{"main.yaml", "include: [nope.yaml]\nobjects: []\n"}},
         "main.yaml",
         1,
         "include",
         "nope.yaml"},
        {"include cycle",
         {{"main.yaml", "include: [a.yaml]\nobjects: []\n"},
          {"a.yaml", "# shared things\ninclude: [main.yaml]\n"}},
         "a.yaml",
         2,
         "include",
         "include cycle: main.yaml -> a.yaml -> main.yaml"},
        {"error inside an included file",
         {{"main.yaml", "include: [a.yaml]\nobjects: []\n"},
          {"a.yaml", "templates:\n  T:\n    components: [{ type: Nope }]\n"}},
         "a.yaml",
         3,
         "type",
         "unknown class"},
        {"objects in an included file",
         {{"main.yaml", "include: [a.yaml]\n"}, {"a.yaml", "materials: {}\nobjects: []\n"}},
         "a.yaml",
         2,
         "objects",
         "an included file gives only"},
        {"template defined twice",
         {{"main.yaml", "include: [a.yaml]\ntemplates:\n  T: {}\n"},
          {"a.yaml", "templates:\n  T: {}\n"}},
         "main.yaml",
         3,
         "T",
         "already defined"},
        {"unknown template in use",
         {{"main.yaml", "objects:\n  - use: Nope\n"}},
         "main.yaml",
         2,
         "use",
         "no template is called \"Nope\""},
        {"templates that use each other",
         {{"main.yaml", "templates:\n  A: { use: B }\n  B:\n    use: A\n"}},
         "main.yaml",
         4,
         "use",
         "A -> B -> A"},
        {"duplicate sibling name",
         {{"main.yaml",
           "objects:\n  - name: A\n    children:\n      - name: X\n      - name: X\n"}},
         "main.yaml",
         5,
         "name",
         "already called \"X\""},
        {"duplicate sibling name among many",
         {{"main.yaml",
           [] {
               std::string s = "objects:\n  - name: A\n    children:\n";
               for (int i = 0; i < 20; ++i) s += "      - name: X" + std::to_string(i) + "\n";
               return s + "      - name: X7\n";
           }()}},
         "main.yaml",
         24,
         "name",
         "already called \"X7\""},
        {"path to a missing child among many",
         {{"main.yaml",
           [] {
               // X3 and X9 exist, so the first two items resolve and only the third fails. That
               // checks that a path which finds nothing is still reported properly after
               // successful lookups under the same parent, with the right item number.
               std::string s =
                   "objects:\n  - name: M\n    components:\n"
                   "      - { type: ProbeScript, targets: [/A/X3, /A/X9, /A/Y] }\n"
                   "  - name: A\n    children:\n";
               for (int i = 0; i < 20; ++i) s += "      - name: X" + std::to_string(i) + "\n";
               return s;
           }()}},
         "main.yaml",
         4,
         "targets",
         "item 3: nothing at \"/A/Y\": \"/A\" has no child \"Y\""},
        {"duplicate root name",
         {{"main.yaml", std::string(kObjA) + "  - name: A\n"}},
         "main.yaml",
         3,
         "name",
         "already called \"A\""},
        {"child of a used template given again",
         {{"main.yaml",
           "templates:\n  T:\n    children: [{ name: Lid }]\nobjects:\n  - use: T\n"
           "    children:\n      - name: Lid\n"}},
         "main.yaml",
         7,
         "name",
         "already called \"Lid\""},
        {"grid without a count",
         {{"main.yaml", "objects:\n  - name: G\n    grid: { cell: {} }\n"}},
         "main.yaml",
         3,
         "count",
         "needs a count"},
        {"grid cell named like a child",
         {{"main.yaml",
           "objects:\n  - name: G\n    children: [{ name: C_0_0 }]\n"
           "    grid:\n      count: [1, 1]\n      cell: { name: C }\n"}},
         "main.yaml",
         6,
         "cell",
         "\"C_0_0\""},
        {"grid too big",
         {{"main.yaml", "objects:\n  - name: G\n    grid: { count: [1000, 1000], cell: {} }\n"}},
         "main.yaml",
         3,
         "count",
         "more than the 100000 allowed"},
        {"objects nested too deeply",
         {{"main.yaml", deeplyNested(201)}},
         "main.yaml",
         1,
         "children",
         "nest more than 200 levels deep"},
        // Nesting is counted through templates: each `use` is one level more.
        {"use chain deeper than objects may nest",
         {{"main.yaml", useChain(300)}},
         "main.yaml",
         202,
         "use",
         "nest more than 200 levels deep"},
        {"deep use chain used by deeply nested objects",
         {{"main.yaml", useChain(150) + deeplyNested(60, "{ name: Leaf, use: T0 }")}},
         "main.yaml",
         153,
         "use",
         "nest more than 200 levels deep"},
        {"includes nested too deeply", includeChain(100), "i32.yaml", 1, "include",
         "includes nest more than 32 files deep"},
        {"position outside the world",
         {{"main.yaml", "objects:\n  - name: A\n    position: [0, 0, 1e11]\n"}},
         "main.yaml",
         3,
         "position",
         "outside the world (at most 100000 m"},
        {"scale outside the world",
         {{"main.yaml", "objects:\n  - name: A\n    scale: [1, -2e5, 1]\n"}},
         "main.yaml",
         3,
         "scale",
         "outside the world"},
        {"collider size outside the world",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - { type: Collider, radius: 1e11 }\n"}},
         "main.yaml",
         4,
         "radius",
         "outside the world"},
        {"collider box outside the world",
         {{"main.yaml",
           "objects:\n  - name: A\n    components:\n      - type: Collider\n"
           "        size: [1, 1, 3e5]\n"}},
         "main.yaml",
         5,
         "size",
         "outside the world"},
        {"child placed outside the world by its parent",
         {{"main.yaml",
           "objects:\n  - name: A\n    position: [90000, 0, 0]\n    children:\n"
           "      - name: B\n        position: [20000, 0, 0]\n"}},
         "main.yaml",
         6,
         "position",
         "/A/B lies outside the world"},
        {"grid that reaches outside the world",
         {{"main.yaml",
           "objects:\n  - name: G\n    grid:\n      count: [10, 1]\n"
           "      spacing: [20000, 1]\n      cell: { name: C }\n"}},
         "main.yaml",
         5,
         "spacing",
         "C_6_0 would lie outside the world"},
        {"grid of grids",
         {{"main.yaml",
           "objects:\n  - name: G\n    grid:\n      count: [1000, 100]\n"
           "      cell:\n        grid: { count: [100, 100], cell: {} }\n"}},
         "main.yaml",
         4,
         "count",
         "more than the 1000000 objects one load may make"},
        {"big template used by a grid",
         {{"main.yaml",
           "templates:\n  Field:\n    grid: { count: [300, 300], cell: {} }\n"
           "objects:\n  - name: Farm\n    grid:\n      count: [4, 4]\n"
           "      cell: { use: Field }\n"}},
         "main.yaml",
         7,
         "count",
         "more than the 1000000 objects one load may make"},
        {"unknown sky material",
         {{"main.yaml", "sky: Nope\nobjects: []\n"}},
         "main.yaml",
         1,
         "sky",
         "no material is called \"Nope\""},
        {"unknown material key",
         {{"main.yaml", "materials:\n  M:\n    colour: [1, 1, 1, 1]\n"}},
         "main.yaml",
         3,
         "colour",
         "unknown key of material M"},
        // A landscape's copies: every number must read, come in sevens and give a size.
        {"scatter copy with a word among its numbers",
         {{"main.yaml",
           std::string(kObjA) +
               "    components:\n      - type: Scatter\n"
               "        points: |\n          1 0 2 0 1 1 1\n          3 0 x4 0 1 1 1\n"}},
         "main.yaml",
         4,
         "",
         "Scatter: points: \"x4\" on its line 2 is not a number within the world"},
        {"scatter copy beyond the world",
         {{"main.yaml", std::string(kObjA) +
                            "    components:\n      - type: Scatter\n"
                            "        points: \"1 0 2 0 1 1 1 2e9 0 0 0 1 1 1\"\n"}},
         "main.yaml",
         4,
         "",
         "\"2e9\" on its line 1 is not a number within the world"},
        {"scatter numbers that are not whole copies",
         {{"main.yaml", std::string(kObjA) + "    components:\n      - type: Scatter\n"
                                             "        points: \"1 0 2 0 1 1 1 5 0\"\n"}},
         "main.yaml",
         4,
         "",
         "9 numbers are not a whole number of copies"},
        {"scatter copy of no size",
         {{"main.yaml", std::string(kObjA) +
                            "    components:\n      - type: Scatter\n"
                            "        points: \"1 0 2 0 1 1 1, 5 0 5 90 2 0 2\"\n"}},
         "main.yaml",
         4,
         "",
         "copy 2 has a size that is not above 0"},
    };
    return cases;
}

TEST_F(SceneFiles, EveryDamagedFileFailsWithFileLineAndField) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.label);
        fs::path main;
        // The whole set is written before the load, because main.yaml may include the others.
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            fs::path p = write(c.files[i].first, c.files[i].second);
            if (i == 0) main = p;
        }
        try {
            (void)fw::loadSceneFile(main);
            // This failure isn't fatal, so the remaining rows still run. An exception of another
            // type than SceneError isn't caught here and would end the test.
            ADD_FAILURE() << "loaded without an error";
        } catch (const fw::SceneError& e) {
            const std::string expectedFile = (dir_ / c.errorFile).string();
            EXPECT_EQ(e.file, expectedFile);
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.field, c.field);
            std::string what = e.what();
            EXPECT_NE(what.find(c.text), std::string::npos) << what;
            // The message must begin with the same facts the error object carries, for example
            // `<folder>/main.yaml:5: count: `. Without a line the `:5` is left out, and without a
            // field the `count: ` is, so the empty file gives just `<folder>/main.yaml: `.
            std::string head = expectedFile + (c.line > 0 ? ":" + std::to_string(c.line) : "") +
                               ": " + (c.field.empty() ? "" : c.field + ": ");
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a test for a prefix.
            EXPECT_EQ(what.rfind(head, 0), 0u) << what;
        }
        // The next row must not find files of this one: a leftover a.yaml, for instance, could
        // satisfy an include that is meant to fail.
        for (auto& f : c.files) fs::remove(dir_ / f.first);
    }
}

// Paths through parents of many children: the first path through one, the ones after it,
// among roots and children alike.
TEST_F(SceneFiles, PathsFindTheirObjectsAmongManySiblings) {
    // Twenty children in the template and twenty roots that use it, so that both kinds of parent
    // are large. Manager comes before the roots, and its paths all point forward.
    std::string text = "templates:\n  T:\n    children:\n";
    for (int i = 0; i < 20; ++i) text += "      - name: C" + std::to_string(i) + "\n";
    // The targets go through R7 three times and name C3 twice, which covers a repeated lookup
    // under one parent as well as a change to another. /R19 is the last root of the file.
    text +=
        "objects:\n  - name: Manager\n    components:\n      - type: ProbeScript\n"
        "        target: /R19\n"
        "        targets: [/R0, /R7/C3, /R7/C19, /R7/C3, /R12/C0]\n"
        "        prefab: T\n";
    for (int i = 0; i < 20; ++i) text += "  - { name: R" + std::to_string(i) + ", use: T }\n";
    auto scene = fw::loadSceneFile(write("main.yaml", text));
    const auto* s = scene->find("/Manager")->get<ProbeScript>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->target, scene->find("/R19"));
    const std::vector<fw::SceneObject*> expected = {scene->find("/R0"), scene->find("/R7/C3"),
                                                    scene->find("/R7/C19"), scene->find("/R7/C3"),
                                                    scene->find("/R12/C0")};
    // Without this, a path that neither the loader nor find() could follow would compare as null
    // against null and pass.
    for (const auto* o : expected) ASSERT_NE(o, nullptr);
    EXPECT_EQ(s->targets, expected);
}

// A Scatter's text reads as copies (commas and line breaks alike separate numbers), each
// placed, turned and sized in its object's frame, and the list's bounds hold every copy.
TEST_F(SceneFiles, ScatterTextReadsAsPlacedCopies) {
    auto scene = fw::loadSceneFile(write("main.yaml", std::string(kObjA) +
                                                          "    components:\n"
                                                          "      - type: Scatter\n"
                                                          "        mesh: tree\n"
                                                          "        drawDistance: 80\n"
                                                          "        points: |\n"
                                                          "          10 0 -4 90 2 3 4\n"
                                                          "          -6, 0.5, 8, 0, 1, 1, 1\n"));
    const auto* sc = scene->find("/A")->get<fw::Scatter>();
    ASSERT_NE(sc, nullptr);
    // Fourteen numbers make two copies of seven: three for the position, one for the turn in
    // degrees and three for the size. The second copy is written with commas and must read the
    // same way.
    ASSERT_EQ(sc->count(), 2u);
    // Copy 1: turned a quarter about y, so its own x (2 m) lies along -z of the frame.
    const glm::mat4 m = sc->local(0);
    // A fourth component of 1 makes the matrix apply the copy's position, and 0 leaves it out. The
    // first product is therefore where the copy stands, the second the direction and length of its
    // own x axis.
    const glm::vec4 origin = m * glm::vec4(0, 0, 0, 1), x = m * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(origin.x, 10.0f, 1e-4f);
    EXPECT_NEAR(origin.z, -4.0f, 1e-4f);
    EXPECT_NEAR(x.x, 0.0f, 1e-4f);
    EXPECT_NEAR(x.z, -2.0f, 1e-4f);
    EXPECT_NEAR((sc->local(1) * glm::vec4(0, 0, 0, 1)).y, 0.5f, 1e-4f);
    // The bounds lie in the ground plane, so centre.y holds a z of the frame: x runs from -6 to 10
    // and z from -4 to 8, and both middles are 2. Half the extents are 8 and 6, so the radius
    // around the copies' positions is hypot(8, 6) = 10. The sizes aren't in it; the biggest one,
    // 4, is kept apart as `largest`.
    const fw::Scatter::Bounds& b = sc->bounds();
    EXPECT_NEAR(b.centre.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.centre.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.radius, std::hypot(8.0f, 6.0f), 1e-3f);
    EXPECT_EQ(b.largest, 4.0f);
    EXPECT_EQ(sc->look().mesh, "tree");
    EXPECT_EQ(sc->drawDistance, 80.0f);
}

// An anchored value may be repeated by an alias, also across objects.
TEST_F(SceneFiles, AliasesRepeatAnchoredValues) {
    auto scene =
        fw::loadSceneFile(write("main.yaml",
                                "objects:\n  - { name: A, position: &spot [1, 0, 2] }\n"
                                "  - { name: B, position: *spot, children: &kids [{ name: C }] }\n"
                                "  - { name: D, children: *kids }\n"));
    // B repeats A's position through the alias. The children list is anchored in B and repeated in
    // D, and as the two C objects have different parents their equal names don't clash.
    EXPECT_TRUE(near(scene->find("/B")->local().position, glm::vec3(1, 0, 2)));
    EXPECT_NE(scene->find("/B/C"), nullptr);
    EXPECT_NE(scene->find("/D/C"), nullptr);
}

TEST_F(SceneFiles, MissingFileNamesThePath) {
    const fs::path missing = dir_ / "nowhere.yaml";
    try {
        (void)fw::loadSceneFile(missing);
        // Reached only if the load returns, so a loader that gave back an empty or null scene for
        // a missing file would fail here.
        ADD_FAILURE() << "loaded a file that does not exist";
    } catch (const fw::SceneError& e) {
        EXPECT_EQ(e.file, missing.string());
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("no such file"), std::string::npos);
    }
}

// Only a regular file is read, as the scene or as an include: a FIFO would wait for a writer
// for ever, /dev/zero never ends, and a file above the cap would be held whole.
TEST_F(SceneFiles, OnlyARegularFileOfSensibleSizeIsRead) {
    // No process ever opens this pipe for writing, so a loader that opened it in the usual
    // blocking way before checking its kind would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir_ / "pipe.yaml").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.yaml");
    write("huge.yaml", "");
    // Sets the length to 32 * 1024 * 1024 + 1 = 33554433 bytes, one more than the limit, without
    // the test having to write them. A file of exactly 32 MiB wouldn't be over it.
    fs::resize_file(dir_ / "huge.yaml", (32 << 20) + 1);
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {
        {"pipe.yaml", "it is a FIFO (named pipe), not a file"},
        {"folder.yaml", "it is a folder, not a file"},
        {"huge.yaml", "more than a scene file may be (32 MiB)"},
    };
    // Each target is tried twice, first as the scene itself and then through an include, since
    // both ways have to refuse it with the same words.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / c.name;
        try {
            (void)fw::loadSceneFile(file);
            ADD_FAILURE() << "loaded as the scene";
        } catch (const fw::SceneError& e) {
            EXPECT_EQ(e.file, file.string());
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        const fs::path main =
            write("main.yaml", "objects: []\ninclude: [" + std::string(c.name) + "]\n");
        try {
            (void)fw::loadSceneFile(main);
            ADD_FAILURE() << "loaded as an include";
        } catch (const fw::SceneError& e) {
            // For an include the error belongs to the file that asked for it, at its include line.
            // The refused target appears only in the message.
            EXPECT_EQ(e.file, main.string());
            EXPECT_EQ(e.line, 2);
            EXPECT_EQ(e.field, "include");
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// An include reached by two routes contributes once; its templates are not "defined twice".
TEST_F(SceneFiles, IncludeReachedTwiceCountsOnce) {
    write("common.yaml", "templates:\n  Coin: { tag: Coin }\n");
    write("a.yaml", "include: [common.yaml]\n");
    // An include path is relative to the folder of the file it stands in, so this one reaches the
    // same common.yaml as a.yaml does, though it is spelt differently. Telling that they are one
    // file takes the resolved location, not the written text.
    write("sub/b.yaml", "include: [../common.yaml]\n");
    auto scene = fw::loadSceneFile(
        write("main.yaml", "include: [a.yaml, sub/b.yaml]\nobjects:\n  - use: Coin\n"));
    ASSERT_NE(scene->find("/Coin"), nullptr);
    EXPECT_EQ(scene->find("/Coin")->tag, "Coin");
}

// An include never reads a file outside the folder of the scene file the load started in,
// and the refusal shows nothing of that file.
TEST_F(SceneFiles, IncludesStayInsideTheSceneFolder) {
    // Lies in the test's folder but outside scenes/, so it exists and could be read. A refusal
    // therefore has to come from the folder rule and not from a missing file.
    write("secret.yaml", "TOPSECRET\n");
    // This makes scenes/sub a real folder, so that `sub/../../secret.yaml` truly leads to the file
    // outside. It is also the first include of each case, which shows that a permitted one ahead
    // of it doesn't change the outcome.
    write("scenes/sub/inner.yaml", "templates:\n  Coin: { tag: Coin }\n");
    std::error_code ec;
    // The link's own path is inside scenes/ and only its target isn't, so the case depends on the
    // link being followed before the location is judged.
    fs::create_symlink(dir_ / "secret.yaml", dir_ / "scenes" / "link.yaml", ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string absolute = (dir_ / "secret.yaml").string();
    struct Case {
        const char* label;
        std::string include;
    } cases[] = {
        {"absolute path", absolute},
        {"up out of the folder", "../secret.yaml"},
        {"down and further up", "sub/../../secret.yaml"},
        {"symbolic link out of the folder", "link.yaml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::path main = write("scenes/main.yaml",
                              "objects: []\ninclude: [sub/inner.yaml, \"" + c.include + "\"]\n");
        try {
            (void)fw::loadSceneFile(main);
            ADD_FAILURE() << "included a file outside the folder";
        } catch (const fw::SceneError& e) {
            EXPECT_EQ(e.file, main.string());
            EXPECT_EQ(e.line, 2);
            EXPECT_EQ(e.field, "include");
            const std::string what = e.what();
            // The message must name the folder that bounds the includes, which is the one
            // main.yaml is in, not the test's whole folder.
            EXPECT_NE(what.find("the folder " + (dir_ / "scenes").string()), std::string::npos)
                << what;
            EXPECT_EQ(what.find("TOPSECRET"), std::string::npos) << what;
        }
    }
    // Within the folder, a path may still climb out of a subfolder.
    write("scenes/sub/up.yaml", "include: [../shared.yaml]\n");
    // From sub/, `../shared.yaml` is scenes/shared.yaml. The limit is where the path ends up, not
    // whether it contains `..`, and the folder that counts is that of the file first loaded, not
    // of the including one.
    write("scenes/shared.yaml", "templates:\n  Post: { tag: Post }\n");
    auto scene = fw::loadSceneFile(
        write("scenes/main.yaml", "include: [sub/up.yaml]\nobjects: [{ use: Post }]\n"));
    EXPECT_NE(scene->find("/Post"), nullptr);
}

// ---------------------------------------------------------------------------------------
// The scene list.

TEST_F(SceneFiles, SceneListGivesFilesAndNamesInOrder) {
    // The listed scene files have to exist, because the list is refused if one is missing, as the
    // next test shows.
    write("splash.yaml", "objects: []\n");
    write("menus/main.yaml", "objects: []\n");
    auto list =
        fw::loadSceneList(write("scenes.yaml",
                                "# build order\n"
                                "- file: splash.yaml\n  names: [Splash]\n"
                                "- file: menus/main.yaml\n  names: [Mainmenu, mainmenu]\n"));
    ASSERT_EQ(list.size(), 2u);
    // Paths in the list are relative to the list file and come back joined to its folder. The
    // order is kept as well, which matters because a scene's place in the list is its build index.
    EXPECT_EQ(list[0].file, dir_ / "splash.yaml");
    EXPECT_EQ(list[0].names, (std::vector<std::string>{"Splash"}));
    EXPECT_EQ(list[1].file, dir_ / "menus/main.yaml");
    // Names that differ only in case count as two names, and both are kept for the same scene.
    EXPECT_EQ(list[1].names, (std::vector<std::string>{"Mainmenu", "mainmenu"}));
}

TEST_F(SceneFiles, DamagedSceneListsAreRefused) {
    // Gives the cases one scene file that exists, so entries naming it are sound and the error
    // comes from the part the label describes.
    write("a.yaml", "objects: []\n");
    struct Case {
        const char* label;
        std::string text;
        int line;
        std::string field;
        std::string message;
    } cases[] = {
        {"missing scene file", "- file: a.yaml\n  names: [A]\n- file: gone.yaml\n  names: [B]\n", 3,
         "file", "gone.yaml"},
        {"name used twice", "- file: a.yaml\n  names: [A, B]\n- file: a.yaml\n  names: [C, B]\n", 4,
         "names", "\"B\" already names the scene on line 2"},
        {"unknown key", "- file: a.yaml\n  nmes: [A]\n", 2, "nmes", "unknown key"},
        {"scene file outside the list's folder",
         "- file: a.yaml\n  names: [A]\n- file: /etc/passwd\n  names: [B]\n", 3, "file",
         "is not in the folder"},
        {"scene file up out of the list's folder", "- file: ../x/../a.yaml\n  names: [A]\n", 1,
         "file", "is not in the folder"},
        {"no names", "- file: a.yaml\n  names: []\n", 2, "names", "at least one name"},
        {"not a list", "file: a.yaml\n", 1, "", "list"},
        {"empty list", "[]\n", 1, "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rewrites the same scenes.yaml for each case, so nothing of the previous text is left.
        // Errors must name this list file even when the trouble is a scene file it points to.
        fs::path list = write("scenes.yaml", c.text);
        try {
            (void)fw::loadSceneList(list);
            ADD_FAILURE() << "accepted";
        } catch (const fw::SceneError& e) {
            EXPECT_EQ(e.file, list.string());
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.field, c.field);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------------------------------
// A failed load leaves the running scene in place.

TEST_F(SceneFiles, FailedLoadKeepsTheOldScene) {
    fs::path good =
        write("good.yaml", "objects:\n  - name: Keep\n    components: [{ type: ProbeScript }]\n");
    fs::path bad =
        write("bad.yaml", "objects:\n  - name: Broken\n    components: [{ type: Nope }]\n");
    // The engine gets the names and files together with the function that loads one, so it reaches
    // fw::loadSceneFile only through this call. Good comes first and therefore has build index 0.
    fw::engine().setSceneList({{{"Good"}, good}, {{"Bad"}, bad}}, fw::loadSceneFile);

    fw::engine().loadNow("Good");
    // Kept as a raw pointer to compare with later: the same address after the failed loads means
    // the scene was left in place, not built again.
    fw::Scene* before = fw::engine().scene();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->name, "Good");
    EXPECT_EQ(before->buildIndex, 0);
    EXPECT_TRUE(before->live());

    // loadNow passes the loader's error on to its caller. A request made by a script has no such
    // caller, and its error is looked up in lastLoadError further down.
    try {
        fw::engine().loadNow("Bad");
        ADD_FAILURE() << "a damaged scene loaded";
    } catch (const fw::SceneError& e) {
        EXPECT_EQ(e.file, bad.string());
        EXPECT_EQ(e.line, 3);
    }
    EXPECT_EQ(fw::engine().scene(), before);
    // The old scene must still be running as well as present: a switch that shut it down before
    // reading the new file would leave the pointer right and the scene dead.
    EXPECT_TRUE(before->live());
    ASSERT_NE(before->find("/Keep"), nullptr);
    EXPECT_TRUE(before->find("/Keep")->activeInHierarchy());

    // The same through a script's request at the end of a frame.
    fw::loadScene("Bad");
    // loadScene only leaves a request, which is handled within this frame. The damaged file must
    // not make frame() throw; the error goes into lastLoadError with the usual file, line and
    // field at its head.
    fw::engine().frame(1.0 / 60.0);
    EXPECT_EQ(fw::engine().scene(), before);
    EXPECT_NE(fw::engine().lastLoadError.find(bad.string() + ":3: type:"), std::string::npos)
        << fw::engine().lastLoadError;
}

}  // namespace
