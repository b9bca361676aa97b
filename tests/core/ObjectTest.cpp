// Objects: activation in the hierarchy, instantiation, destruction, frame order.
#include <gtest/gtest.h>

#include "CoreTestScripts.hpp"
#include "platform/core/Components.hpp"
#include "support/GameFixture.hpp"

using namespace fw;
using namespace fw::test;

namespace {

class ObjectTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        journal().clear();
    }
    static std::vector<std::string> events() {
        std::vector<std::string> out;
        for (auto& j : journal())
            if (j.find("update") == std::string::npos) out.push_back(j);
        return out;
    }
};

TEST_F(ObjectTest, ActivationTellsOnlyBehavioursWhoseHierarchyStateChangesInChildOrder) {
    auto scene = std::make_unique<Scene>();
    auto root = makeObject("Root", "root");
    auto c1 = makeObject("C1", "c1");
    c1->addChild(makeObject("G", "g"));
    auto c2 = makeObject("C2", "c2");
    c2->setActive(false);
    root->addChild(std::move(c1));
    root->addChild(std::move(c2));
    SceneObject& r = scene->addRoot(std::move(root));
    engine().setScene(std::move(scene));
    EXPECT_EQ(events(), (std::vector<std::string>{"root:enable", "c1:enable", "g:enable"}));

    journal().clear();
    r.setActive(false);
    EXPECT_EQ(events(), (std::vector<std::string>{"root:disable", "c1:disable", "g:disable"}));
    EXPECT_FALSE(r.child(0)->activeInHierarchy());
    EXPECT_TRUE(r.child(0)->activeSelf());

    journal().clear();
    r.child(1)->setActive(true);  // parent still off: nothing to tell
    EXPECT_TRUE(events().empty());
    r.setActive(true);
    EXPECT_EQ(events(), (std::vector<std::string>{"root:enable", "c1:enable", "g:enable", "c2:enable"}));
}

TEST_F(ObjectTest, StartRunsOnceBeforeTheFirstUpdateAndWaitsForActivation) {
    auto scene = std::make_unique<Scene>();
    SceneObject& a = scene->addRoot(makeObject("A", "a"));
    SceneObject& b = scene->addRoot(makeObject("B", "b"));
    b.setActive(false);
    engine().setScene(std::move(scene));
    frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:enable", "a:start", "a:update", "a:update"}));
    journal().clear();
    b.setActive(true);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"b:enable", "b:start", "a:update", "b:update"}));
    (void)a;
}

TEST_F(ObjectTest, InstantiatedCopyPointsIntoItselfAndStartsAfterTheCallReturns) {
    auto scene = std::make_unique<Scene>();
    auto t = makeObject("Vehicle", "v");
    auto wheel = std::make_unique<SceneObject>("Wheel");
    SceneObject* wheelPtr = wheel.get();
    t->addChild(std::move(wheel));
    rec(*t).partner = wheelPtr;
    scene->templates["Vehicle"] = std::move(t);
    ObjectTemplate tmpl = scene->templ("Vehicle");
    SceneObject& holder = scene->addRoot(std::make_unique<SceneObject>("Holder"));
    engine().setScene(std::move(scene));
    frames(1);

    SceneObject* one = instantiate(tmpl);
    SceneObject* two = instantiate(tmpl, &holder);
    ASSERT_TRUE(one && two);
    // Usable at once, fields can be set before start runs.
    rec(*one).label = "one";
    rec(*two).label = "two";
    EXPECT_EQ(rec(*one).partner, one->child(0));
    EXPECT_EQ(rec(*two).partner, two->child(0));
    EXPECT_NE(rec(*one).partner, rec(*two).partner);
    EXPECT_EQ(one->madeFrom(), tmpl.source);
    EXPECT_EQ(two->parent(), &holder);
    journal().clear();
    frames(1);
    EXPECT_EQ(journal()[0], "one:start");
    EXPECT_EQ(journal()[1], "two:start");
    // The template itself never joins the scene.
    EXPECT_FALSE(tmpl.source->activeInHierarchy());
}

TEST_F(ObjectTest, DestroyedObjectsLeaveTheLoopButTheirPointersStayValid) {
    auto scene = std::make_unique<Scene>();
    SceneObject& a = scene->addRoot(makeObject("A", "a"));
    a.addChild(makeObject("Child", "child"));
    engine().setScene(std::move(scene));
    frames(1);
    journal().clear();
    destroy(&a);
    EXPECT_EQ(events(), (std::vector<std::string>{"a:disable", "child:disable"}));
    EXPECT_TRUE(a.destroyed());
    EXPECT_TRUE(a.child(0)->destroyed());
    EXPECT_EQ(engine().scene()->find("A"), nullptr);
    journal().clear();
    frames(3);
    EXPECT_TRUE(journal().empty());
    a.setActive(true);  // harmless
    EXPECT_FALSE(a.activeInHierarchy());
}

// What outlives a scene holds its objects and components by WeakRef: it reads null once its
// target is freed, however that happens, and a copy never reads as its original.
TEST_F(ObjectTest, WeakReferencesReadNullOnceTheirTargetIsFreed) {
    auto scene = std::make_unique<Scene>();
    SceneObject& a = scene->addRoot(makeObject("A", "a"));
    SceneObject& child = a.addChild(makeObject("Child", "child"));
    SceneObject& b = scene->addRoot(makeObject("B", "b"));
    scene->templates["T"] = makeObject("T", "t");
    const ObjectTemplate tmpl = scene->templ("T");
    engine().setScene(std::move(scene));

    WeakRef<SceneObject> refA = &a, refChild = &child, refB = &b;
    WeakRef<Recorder> recChild = &rec(child), recB = &rec(b);
    WeakRef<const SceneObject> refT = tmpl.source;
    EXPECT_EQ(refA.get(), &a);
    EXPECT_EQ(recChild.get(), &rec(child));
    EXPECT_FALSE(WeakRef<SceneObject>().get());
    EXPECT_FALSE(WeakRef<SceneObject>(nullptr));

    // A copy has a token of its own: freeing it leaves the original's references be, and
    // the other way round.
    WeakRef<const Recorder> recT = tmpl.source->get<Recorder>();
    auto clone = cloneTree(*tmpl.source);
    WeakRef<SceneObject> refClone = clone.get();
    WeakRef<Recorder> recClone = &rec(*clone);
    clone.reset();
    EXPECT_EQ(refClone.get(), nullptr);
    EXPECT_EQ(recClone.get(), nullptr);
    EXPECT_EQ(refT.get(), tmpl.source);
    EXPECT_EQ(recT.get(), tmpl.source->get<Recorder>());
    SceneObject* copy = instantiate(tmpl);
    ASSERT_TRUE(copy);
    WeakRef<SceneObject> refCopy = copy;
    // Ids, for keying without holding: one each, kept, never another's.
    const std::uint64_t idT = tmpl.source->anchor().id();
    EXPECT_NE(idT, 0u);
    EXPECT_EQ(tmpl.source->anchor().id(), idT);
    EXPECT_NE(copy->anchor().id(), idT);
    EXPECT_NE(rec(*copy).anchor().id(), tmpl.source->get<Recorder>()->anchor().id());
    EXPECT_NE(rec(*copy).anchor().id(), copy->anchor().id());

    // Destroyed in a live scene: kept until it unloads, so still there (and marked).
    destroy(&a);
    EXPECT_EQ(refA.get(), &a);
    EXPECT_TRUE(refA.get()->destroyed());

    // Another scene: every object, child, component, template and copy of the last is freed.
    engine().setScene(std::make_unique<Scene>());
    for (const auto* r : {&refA, &refChild, &refB, &refCopy}) EXPECT_EQ(r->get(), nullptr);
    EXPECT_EQ(recChild.get(), nullptr);
    EXPECT_EQ(recB.get(), nullptr);
    EXPECT_EQ(refT.get(), nullptr);
    EXPECT_EQ(recT.get(), nullptr);
    EXPECT_FALSE(refB);

    // Freed outside any scene, a child before its parent is done with.
    auto loose = makeObject("Loose", "loose");
    WeakRef<SceneObject> refLoose = loose.get(),
                         refLooseChild = &loose->addChild(makeObject("In", "in"));
    loose.reset();
    EXPECT_EQ(refLoose.get(), nullptr);
    EXPECT_EQ(refLooseChild.get(), nullptr);
}

TEST_F(ObjectTest, UnloadingTellsActiveBehavioursTheyStop) {
    auto scene = std::make_unique<Scene>();
    scene->addRoot(makeObject("A", "a"));
    auto off = makeObject("B", "b");
    off->setActive(false);
    scene->addRoot(std::move(off));
    engine().setScene(std::move(scene));
    journal().clear();
    engine().setScene(std::make_unique<Scene>());
    EXPECT_EQ(events(), (std::vector<std::string>{"a:disable"}));
}

TEST_F(ObjectTest, WorldTransformsNestAndSettersRoundTrip) {
    auto scene = std::make_unique<Scene>();
    SceneObject& p = scene->addRoot(std::make_unique<SceneObject>("P"));
    p.setLocalPosition({10, 0, 0});
    p.setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    SceneObject& c = p.addChild(std::make_unique<SceneObject>("C"));
    c.setLocalPosition({0, 0, 1});
    glm::vec3 w = c.worldPosition();
    EXPECT_NEAR(w.x, 11.0f, 1e-4);
    EXPECT_NEAR(w.z, 0.0f, 1e-4);
    c.setWorldPosition({3, 4, 5});
    w = c.worldPosition();
    EXPECT_NEAR(w.x, 3.0f, 1e-4);
    EXPECT_NEAR(w.y, 4.0f, 1e-4);
    EXPECT_NEAR(w.z, 5.0f, 1e-4);
    glm::quat q = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    c.setWorldRotation(q);
    EXPECT_NEAR(glm::dot(c.worldRotation(), q), 1.0f, 1e-4);
}

TEST_F(ObjectTest, OperationsRunByNameAndReturnedSequencesStartOnTheScript) {
    auto scene = std::make_unique<Scene>();
    SceneObject& a = scene->addRoot(makeObject("A", "a"));
    engine().setScene(std::move(scene));
    const OpInfo* op = rec(a).info().op("ping");
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->call(rec(a), OpArg{}).has_value());
    EXPECT_EQ(journal().back(), "a:ping");
    EXPECT_EQ(rec(a).info().op("nope"), nullptr);
}

}  // namespace
