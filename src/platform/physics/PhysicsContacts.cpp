// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger contacts: the enter, stay and exit events of a step, made from last step's
// pairs and this step's, and sent to the scripts after the step.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Process.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/PhysicsWorldDetail.hpp"
#include "platform/physics/RigidBody.hpp"

namespace fw {

using namespace world_detail;

// Receivers are picked here and travel inside the event, so dispatch can deliver an Exit without
// looking the colliders up again. The serials are kept for eventValid to compare later.
PhysicsWorld::Event PhysicsWorld::makeEvent(TriggerPhase phase, std::uint32_t a, std::uint32_t b) {
    ColliderRec& A = colliders_[a];
    ColliderRec& B = colliders_[b];
    // Objects without scripts are left out (a crop patch has none).
    auto scripted = [](SceneObject* o, std::size_t& count, bool& flag) {
        if (!o) return false;
        // hasScript runs only when the number of components differs from the count kept in the
        // record; otherwise the stored flag answers.
        if (o->components().size() != count) {
            count = o->components().size();
            flag = hasScript(*o);
        }
        return flag;
    };
    Event e;
    e.phase = phase;
    e.a = a;
    e.b = b;
    e.serialA = A.serial;
    e.serialB = B.serial;
    // When a collider's obj and owner are the same object, the second add finds the pair already
    // there, so one contact is not reported twice to it.
    auto add = [&e](SceneObject* receiver, Collider* other) {
        if (!receiver) return;
        for (int k = 0; k < e.count; ++k)
            if (e.recv[k] == receiver && e.other[k] == other) return;
        e.recv[e.count] = receiver;
        e.other[e.count] = other;
        ++e.count;
    };
    if (scripted(A.obj, A.objComponents, A.objScripted)) add(A.obj, B.c);
    if (scripted(A.owner, A.ownerComponents, A.ownerScripted)) add(A.owner, B.c);
    if (scripted(B.obj, B.objComponents, B.objScripted)) add(B.obj, A.c);
    if (scripted(B.owner, B.ownerComponents, B.ownerScripted)) add(B.owner, A.c);
    return e;
}

void PhysicsWorld::collectEvents() {
    // Exits, then enters, then a stay for every pair that overlaps after this step.
    std::vector<PairRec> next;
    next.reserve(found_.size());
    std::size_t i = 0, j = 0;
    // Both lists are sorted by key and merged. With old keys 3, 5 and found keys 5, 8, key 3
    // exits, 5 carries over and 8 is new.
    while (i < pairs_.size() || j < found_.size()) {
        if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j].key)) {
            if (pairs_[i].entered)
                events_.push_back(makeEvent(TriggerPhase::Exit, pairs_[i].a, pairs_[i].b));
            ++i;
        } else if (i == pairs_.size() || found_[j].key < pairs_[i].key) {
            next.push_back(found_[j]);
            ++j;
        } else {
            // The old record is kept for its entered flag; the found one always says false and
            // would bring a second Enter.
            next.push_back(pairs_[i]);
            ++i;
            ++j;
        }
    }
    // next was filled in key order, which the binary search in dispatch relies on.
    pairs_.swap(next);
    for (const PairRec& p : pairs_)
        if (!p.entered) events_.push_back(makeEvent(TriggerPhase::Enter, p.a, p.b));
    for (const PairRec& p : pairs_) events_.push_back(makeEvent(TriggerPhase::Stay, p.a, p.b));
}

bool PhysicsWorld::eventValid(const Event& e) const {
    const ColliderRec& a = colliders_[e.a];
    const ColliderRec& b = colliders_[e.b];
    // An index alone could name another collider that has since taken the slot; the serial tells
    // them apart.
    return a.live && b.live && a.serial == e.serialA && b.serial == e.serialB;
}

void PhysicsWorld::dispatch() {
    // Reactions may add events (exits of what they disable or destroy): index, not iterate.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // A copy, since a push_back during a reaction can reallocate events_ and leave a reference
        // dangling.
        const Event e = events_[i];
        if (e.phase != TriggerPhase::Exit) {
            if (!eventValid(e)) continue;  // a collider went away earlier in this batch
            if (e.phase == TriggerPhase::Enter) {
                std::uint64_t key = pairKey(e.a, e.b);
                auto it =
                    std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                     [](const PairRec& p, std::uint64_t k) { return p.key < k; });
                // An earlier reaction may have taken the pair out. Setting entered is what lets
                // collectEvents send an Exit later.
                if (it == pairs_.end() || it->key != key || it->entered) continue;
                it->entered = true;
            }
        }
        for (int k = 0; k < e.count; ++k) {
            SceneObject& receiver = *e.recv[k];
            if (receiver.destroyed()) continue;
            Engine::sendTrigger(e.phase, receiver, *e.other[k]);
        }
    }
    events_.clear();
}

std::vector<Collider*> PhysicsWorld::overlapping(const Collider& c) const {
    std::vector<Collider*> out;
    if (c.slot.state != PhysicsSlot::In) return out;
    std::uint32_t idx = c.slot.index;
    // Indices are stored smaller first, so this collider can stand on either side of a pair.
    for (const PairRec& p : pairs_) {
        if (p.a == idx)
            out.push_back(colliders_[p.b].c);
        else if (p.b == idx)
            out.push_back(colliders_[p.a].c);
    }
    return out;
}

}  // namespace fw
