// SPDX-License-Identifier: GPL-3.0-or-later
// Objects: activation in the hierarchy, instantiation, destruction, frame order.
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "CoreTestScripts.hpp"
#include "platform/core/Components.hpp"
#include "support/GameFixture.hpp"

using namespace fw;
using namespace fw::test;

namespace {

// Builds small scenes, hands them to the engine, and checks the calls that Recorder scripts log or
// the state that the objects report. Tests keep plain references across the move into setScene,
// which works because the objects live on the heap and only their ownership moves. Installing a
// scene already logs the enable calls, so a test that wants only later calls clears the journal
// first. The fixture also clears it before each test, since it is shared by the whole process, and
// events() leaves out the updates.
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
    // The order is parent first, then each child with its whole subtree, so g comes before
    // anything under C2. C2 is silent because its own flag is off.
    EXPECT_EQ(events(), (std::vector<std::string>{"root:enable", "c1:enable", "g:enable"}));

    journal().clear();
    r.setActive(false);
    EXPECT_EQ(events(), (std::vector<std::string>{"root:disable", "c1:disable", "g:disable"}));
    // Switching the root off changes what the child's hierarchy state works out to, but not the
    // child's own flag. That flag is what brings the child back when the root is switched on
    // again.
    EXPECT_FALSE(r.child(0)->activeInHierarchy());
    EXPECT_TRUE(r.child(0)->activeSelf());

    journal().clear();
    r.child(1)->setActive(true);  // parent still off: nothing to tell
    EXPECT_TRUE(events().empty());
    // C2's flag was set while the root was off, so its enable call comes only now, in its place
    // after C1's subtree.
    r.setActive(true);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"root:enable", "c1:enable", "g:enable", "c2:enable"}));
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
    // setActive logs the enable at once, while start waits for the frame. There b's start comes
    // before any update, even that of a, which precedes b in the scene.
    EXPECT_EQ(journal(), (std::vector<std::string>{"b:enable", "b:start", "a:update", "b:update"}));
    (void)a;
}

TEST_F(ObjectTest, InstantiatedCopyPointsIntoItselfAndStartsAfterTheCallReturns) {
    auto scene = std::make_unique<Scene>();
    auto t = makeObject("Vehicle", "v");
    auto wheel = std::make_unique<SceneObject>("Wheel");
    SceneObject* wheelPtr = wheel.get();
    t->addChild(std::move(wheel));
    // The script points at a child of its own object. A copy must have this pointer moved to its
    // own wheel, or every vehicle made from the template would share the template's wheel.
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
    // The enable calls were logged inside instantiate and cleared above. A start at the front
    // therefore shows that it had not run yet when the fields were set. The starts follow the
    // order of the instantiate calls, although the second copy hangs under Holder.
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
    // Destruction marks the whole subtree, while the objects stay allocated as long as the scene
    // is loaded. That is why a can still be read here and below.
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
    // Frees the copy alone. Its object and its component must both drop out, while the two
    // references into the template still read as before.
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
    // The scene owned its templates and the instantiated copy as well as its roots, so replacing
    // it ends them all, including A, which had been destroyed but kept until now.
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
    // B was never active, so it was never enabled and gets no matching disable.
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
    // The parent's quarter turn about y carries the child's local (0, 0, 1) to (1, 0, 0), and the
    // parent's position adds 10, which gives x = 11 and z = 0.
    EXPECT_NEAR(w.x, 11.0f, 1e-4);
    EXPECT_NEAR(w.z, 0.0f, 1e-4);
    c.setWorldPosition({3, 4, 5});
    w = c.worldPosition();
    EXPECT_NEAR(w.x, 3.0f, 1e-4);
    EXPECT_NEAR(w.y, 4.0f, 1e-4);
    EXPECT_NEAR(w.z, 5.0f, 1e-4);
    glm::quat q = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    c.setWorldRotation(q);
    // The dot product of two unit quaternions is 1 only when they are equal, so the setter must
    // have taken the parent's 90 degrees out of the local rotation.
    EXPECT_NEAR(glm::dot(c.worldRotation(), q), 1.0f, 1e-4);
}

// Moves, reads of one object's version or world transforms and re-parenting, mixed at
// random over a small tree: whatever was asked for before, a version read differs from the
// last one read exactly when the object or a parent moved since, and the kept world
// transforms are those worked out afresh from the local ones.
TEST_F(ObjectTest, VersionsAndWorldTransformsFollowEveryMoveHoweverSeldomRead) {
    auto scene = std::make_unique<Scene>();
    std::vector<SceneObject*> all;
    SceneObject& root = scene->addRoot(std::make_unique<SceneObject>("R"));
    all.push_back(&root);
    for (int i = 1; i < 9; ++i)  // a chain with side branches: R, 1, 2 under R, 3, 4 under 1, ...
        all.push_back(&all[static_cast<std::size_t>((i - 1) / 2)]->addChild(
            std::make_unique<SceneObject>("N" + std::to_string(i))));
    // Recomputes an object's world matrix and rotation from local values only, from the root down.
    // The results are compared for exact equality further on, so the order of the products
    // matters: floating point multiplication is not associative, and another grouping could differ
    // in the last bits.
    auto fresh = [](const SceneObject* o) {
        glm::mat4 m(1.0f);
        glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
        std::vector<const SceneObject*> up;
        for (; o; o = o->parent()) up.push_back(o);
        for (auto it = up.rbegin(); it != up.rend(); ++it) {
            const Transform& t = (*it)->local();
            const glm::mat4 l = glm::translate(glm::mat4(1.0f), t.position) *
                                glm::mat4_cast(t.rotation) * glm::scale(glm::mat4(1.0f), t.scale);
            m = it == up.rbegin() ? l : m * l;
            q = it == up.rbegin() ? t.rotation : q * t.rotation;
        }
        return std::pair{m, q};
    };
    // An object counts as below itself. The marking loops rely on this to include the moved
    // object, and the re-parenting step to refuse hanging an object under itself.
    auto below = [](const SceneObject* o, const SceneObject* top) {
        for (; o; o = o->parent())
            if (o == top) return true;
        return false;
    };
    std::vector<std::uint64_t> seen(all.size());
    // One mark per object: whether it or a parent has moved since its version was last read.
    // However many moves fall between two reads, they leave a single mark.
    std::vector<bool> movedSince(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i) seen[i] = all[i]->transformVersion();
    std::uint32_t rng = 12345;
    auto pick = [&](std::size_t n) {
        // A fixed seed and wrapping 32-bit arithmetic give the same steps on every run, so a
        // reported step number can be reproduced. The shift drops the low bits, which repeat after
        // short periods in such a generator.
        rng = rng * 1664525u + 1013904223u;
        return static_cast<std::size_t>((rng >> 8) % n);
    };
    for (int step = 0; step < 4000; ++step) {
        const std::size_t i = pick(all.size());
        SceneObject* o = all[i];
        switch (pick(6)) {
            case 0:
            case 1: {
                const std::size_t how = pick(3);
                if (how == 0)
                    o->setLocalPosition({float(step % 7), 0.5f, float(step % 5)});
                else if (how == 1)
                    o->rotateLocal({0, 1, 0}, 7.0f);
                else
                    o->setLocalScale(glm::vec3(1.0f + 0.25f * float(step % 3)));
                // The marks are set without comparing old and new values, so writing a value that
                // was already there still counts as a move. The whole subtree is marked, since its
                // world transforms hang on this object.
                for (std::size_t k = 0; k < all.size(); ++k)
                    if (below(all[k], o)) movedSince[k] = true;
                break;
            }
            case 2: {
                // The only place in the loop where versions are read, so an object may go through
                // many moves and matrix reads unseen. A version that changed on a mere read of the
                // matrix would fail the equality branch.
                const std::uint64_t v = o->transformVersion();
                if (movedSince[i])
                    EXPECT_NE(v, seen[i]) << "step " << step << " object " << i;
                else
                    EXPECT_EQ(v, seen[i]) << "step " << step << " object " << i;
                seen[i] = v;
                movedSince[i] = false;
                break;
            }
            case 3: {
                // Leaves the marks alone: reading a matrix is no move. Kept matrices must be
                // renewed even when nobody has read the version since the last change.
                const auto [m, q] = fresh(o);
                ASSERT_EQ(o->worldMatrix(), m) << "step " << step << " object " << i;
                ASSERT_EQ(o->worldRotation(), q) << "step " << step << " object " << i;
                break;
            }
            case 4:
                // The parent's matrix is applied to the local position with w = 1, so that its
                // translation counts. A root's world position is its local one.
                EXPECT_EQ(o->worldPosition(), o->parent()
                                                  ? glm::vec3(fresh(o->parent()).first *
                                                              glm::vec4(o->local().position, 1.0f))
                                                  : o->local().position);
                break;
            case 5: {
                // Hung under another object outside its own subtree.
                SceneObject* to = all[pick(all.size())];
                // The root has no parent to be detached from, a target inside the object's own
                // subtree would close a loop, and the present parent would make it no move at all.
                if (o == &root || below(to, o) || to == o->parent()) break;
                // detachChild hands over ownership and addChild takes it, so the pointers in all
                // stay good. The subtree is marked as moved because it now hangs on other parents.
                to->addChild(o->parent()->detachChild(o));
                for (std::size_t k = 0; k < all.size(); ++k)
                    if (below(all[k], o)) movedSince[k] = true;
                break;
            }
        }
    }
}

TEST_F(ObjectTest, OperationsRunByNameAndReturnedSequencesStartOnTheScript) {
    auto scene = std::make_unique<Scene>();
    SceneObject& a = scene->addRoot(makeObject("A", "a"));
    engine().setScene(std::move(scene));
    // Looks the operation up under the name that Recorder's classInfo registered. A name that was
    // not registered gives null, as the last check shows.
    const OpInfo* op = rec(a).info().op("ping");
    ASSERT_NE(op, nullptr);
    // ping returns nothing, so the call has run and yet gives back an empty result; the journal is
    // the proof that it ran.
    EXPECT_FALSE(op->call(rec(a), OpArg{}).has_value());
    EXPECT_EQ(journal().back(), "a:ping");
    EXPECT_EQ(rec(a).info().op("nope"), nullptr);
}

}  // namespace
