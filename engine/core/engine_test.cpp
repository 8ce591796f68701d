/*
 * Drives whole engines by hand through advance() and checks what their objects, transforms,
 * routines, delayed calls, scenes and attachments do frame by frame. Small component classes count
 * their callbacks or write them into a journal, and the tests compare that record with an exact
 * expected sequence. Engines are local to their tests, so no state carries over between them. Time
 * comes solely from the frame lengths passed in, which turns waiting into arithmetic: a test steps
 * to just short of a deadline, checks, then steps past it, often with a spare frame for float
 * rounding.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "engine/core/invariant.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// Records every callback it gets into a shared journal.
class Recorder : public ComponentOf<Recorder> {
 public:
  // All arguments have defaults, so addComponent<Recorder>() works bare. Without a journal the
  // recorder still counts frames and steps but notes nothing.
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string label = "r", int order = 0)
      : journal_(journal), label_(std::move(label)), order_(order) {}

  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  // Counted but not journalled: steps fall on some frames and not on others, so notes of them
  // would upset the exact journal comparisons.
  void onPhysicsStep() override { ++physicsSteps; }
  void onFrame() override {
    ++frames;
    note("frame");
  }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  // Lower values run first; recorders of equal order run in the order they were created.
  int executionOrder() const override { return order_; }
  // The return value says whether the message was handled. Anything but "Ping" is turned down and
  // leaves no trace in the journal.
  bool receive(std::string_view message) override {
    if (message != "Ping") return false;
    note("ping");
    return true;
  }

  int frames = 0;
  int physicsSteps = 0;
  // These three hold a reference to an object, to a component and a list of references, so that
  // copying a tree can be checked for each shape.
  Ref<GameObject> target;
  Ref<Recorder> peer;
  std::vector<Ref<Transform>> marks;

 private:
  void note(const char* what) {
    if (journal_) journal_->push_back(label_ + ":" + what);
  }
  std::vector<std::string>* journal_;
  std::string label_;
  int order_;
};

// Shorter than a physics step, so frames and steps do not pair up: 60 of these frames make one
// second and 50 steps of 0.02 s.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Lifecycle, RunsInOrderAndOnlyWhileActiveAndEnabled) {
  Engine engine;
  std::vector<std::string> journal;
  GameObject& object = engine.createObject("car");
  Recorder& recorder = object.addComponent<Recorder>(&journal);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));

  engine.advance(kFrame);
  engine.advance(kFrame);
  // Start is held back until the first frame and runs once, ahead of that frame's callback; the
  // second frame adds nothing but its own note.
  EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:frame", "r:frame"}));

  journal.clear();
  recorder.setEnabled(false);
  engine.advance(kFrame);
  object.setActive(false);
  recorder.setEnabled(true);  // still inactive: no callbacks
  engine.advance(kFrame);
  // Both conditions hold again from here, so enable is noted now. Create and start belong to the
  // first activation and are not repeated.
  object.setActive(true);
  engine.advance(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:disable", "r:enable", "r:frame"}));
  // Two frames before the pause and one after it; the two frames spent disabled or inactive do not
  // count.
  EXPECT_EQ(recorder.frames, 3);
}

TEST(Lifecycle, InactiveObjectIsCreatedOnFirstActivationAndStartsBeforeItsFirstFrame) {
  Engine engine;
  std::vector<std::string> journal;
  GameObject& parent = engine.createObject("parent");
  parent.setActive(false);
  // The child's own active flag stays true. It is inactive because activeInHierarchy() also asks
  // its ancestors, and so even onCreate waits for the parent.
  GameObject& child = parent.createChild("child");
  child.addComponent<Recorder>(&journal);
  engine.advance(kFrame);
  EXPECT_TRUE(journal.empty());
  parent.setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));
  engine.advance(kFrame);
  EXPECT_EQ(journal.back(), "r:frame");
  EXPECT_EQ(journal[2], "r:start");
}

// The frame loop calls only the hooks a class overrides; one inherited from a base between it and Component counts.
class Ticking : public Component {
 public:
  void onPhysicsStep() override { ++steps; }
  int steps = 0;
};
class Ticker : public ComponentOf<Ticker, Ticking> {
 public:
  void onFrame() override { ++frames; }
  int frames = 0;
};

TEST(Lifecycle, HooksInheritedFromAnIntermediateBaseStillRun) {
  Engine engine;
  Ticker& ticker = engine.createObject("ticker").addComponent<Ticker>();
  // A frame of 0.02 s is exactly one physics step long, so five of them must give five calls of
  // the inherited step hook as well as five of the frame hook.
  for (int i = 0; i < 5; ++i) engine.advance(0.02f);
  EXPECT_EQ(ticker.frames, 5);
  EXPECT_EQ(ticker.steps, 5);
}

// Steps into a journal; can switch its own step hook, or another's during its step.
class Stepper : public ComponentOf<Stepper> {
 public:
  Stepper(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void onPhysicsStep() override {
    journal_->push_back(label_);
    // Runs in the middle of the physics pass, so the engine has to skip a component that was still
    // due when the pass began.
    if (sends) sends->wantSteps(false);
  }
  void wantSteps(bool wanted) { setHookWanted(kPhysicsStepHook, wanted); }
  Stepper* sends = nullptr;

 private:
  std::vector<std::string>* journal_;
  std::string label_;
};

TEST(Lifecycle, AHookSetUnwantedStopsAtOnceAndComesBackOnceInItsPlace) {
  Engine engine;
  std::vector<std::string> journal;
  const auto add = [&](const char* label) -> Stepper& {
    return engine.createObject(label).addComponent<Stepper>(&journal, label);
  };
  Stepper& a = add("a");
  Stepper& b = add("b");
  add("c");
  const auto step = [&] {
    journal.clear();
    engine.advance(0.02f);
    return journal;
  };
  using Steps = std::vector<std::string>;
  EXPECT_EQ(step(), (Steps{"a", "b", "c"}));

  b.wantSteps(false);
  EXPECT_EQ(step(), (Steps{"a", "c"}));
  // Switching on, off and on between two frames must not list b twice: a double entry would show
  // as "b" twice in the next journal. It also has to return between a and c, not at the end.
  b.wantSteps(true);
  b.wantSteps(false);
  b.wantSteps(true);
  EXPECT_EQ(step(), (Steps{"a", "b", "c"}));

  a.sends = &b;  // unwanted in the middle of a pass, before its turn
  EXPECT_EQ(step(), (Steps{"a", "c"}));
  a.sends = nullptr;
  b.wantSteps(true);
  EXPECT_EQ(step(), (Steps{"a", "b", "c"}));
}

TEST(Lifecycle, ExecutionOrderHoldsAcrossASceneLoadWhateverTheCreationOrder) {
  Engine engine;
  std::vector<std::string> journal;
  engine.registerScene("Game", [&](Engine& e) {
    // The objects are created in the reverse of their execution order, so running them by creation
    // alone would give routes, links, catalogue.
    e.createObject("routes").addComponent<Recorder>(&journal, "routes", 30);
    e.createObject("links").addComponent<Recorder>(&journal, "links", 20);
    e.createObject("catalogue").addComponent<Recorder>(&journal, "catalogue", 10);
  });
  // Outside a frame the load happens at once, so the journal fills without an advance. Wake-ups
  // wait until the scene is built, then run by execution order, with create and enable paired for
  // each component.
  engine.loadScene("Game");
  EXPECT_EQ(journal, (std::vector<std::string>{"catalogue:create", "catalogue:enable", "links:create", "links:enable",
                                               "routes:create", "routes:enable"}));
  journal.clear();
  engine.advance(kFrame);
  // Starts form a pass of their own: all three are done before the first frame callback, so a
  // frame callback can count on its peers having started.
  EXPECT_EQ(journal, (std::vector<std::string>{"catalogue:start", "links:start", "routes:start", "catalogue:frame",
                                               "links:frame", "routes:frame"}));
}

TEST(Lifecycle, ComponentsAddedLaterJoinTheOrderOfFramesAndCreation) {
  Engine engine;
  std::vector<std::string> journal;
  const auto add = [&](const std::string& name, int order) {
    engine.createObject(name).addComponent<Recorder>(&journal, name, order);
  };
  add("a", 5);
  add("b", 1);
  add("c", 3);
  // This frame puts a, b and c into the running order first, so the next four have to be merged
  // into an existing list.
  engine.advance(kFrame);
  add("d", 3);  // after c: the same order, created later
  add("e", 0);  // before all
  add("f", 9);  // after all
  add("g", 1);
  engine.advance(kFrame);
  // Drops the earlier frames and the starts of the newcomers, leaving one plain frame to compare.
  journal.clear();
  engine.advance(kFrame);
  // By order value this reads e 0, b 1, g 1, c 3, d 3, a 5, f 9; the ties b and g, c and d fall
  // back on creation.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"e:frame", "b:frame", "g:frame", "c:frame", "d:frame", "a:frame", "f:frame"}));
}

TEST(Destruction, IsDeferredToTheEndOfTheFrameAndNullsReferences) {
  Engine engine;
  std::vector<std::string> journal;
  GameObject& car = engine.createObject("car");
  // The recorder sits on a child, so its callbacks show that destroying the parent takes the whole
  // tree along.
  car.createChild("body").addComponent<Recorder>(&journal, "body");
  Ref<GameObject> ref(car);
  engine.advance(kFrame);

  engine.destroy(car);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_EQ(engine.find("car"), &car);
  journal.clear();
  // The doomed object still gets its frame callback here. Destruction comes later in the same
  // advance, with disable ahead of destroy.
  engine.advance(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.find("car"), nullptr);
  EXPECT_EQ(engine.find("body"), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"body:frame", "body:disable", "body:destroy"}));
}

TEST(Destruction, NullsCopiedMovedAndReassignedReferences) {
  Engine engine;
  GameObject& car = engine.createObject("car");
  GameObject& other = engine.createObject("other");
  Ref<GameObject> original(car);
  Ref<GameObject> copied(original);
  Ref<GameObject> moved(std::move(copied));
  // Both assigned references start out on another object, so assignment has to drop the old target
  // as well as take on the new one.
  Ref<GameObject> copyAssigned(other);
  copyAssigned = original;
  Ref<GameObject> moveAssigned(other);
  moveAssigned = std::move(moved);
  EXPECT_EQ(copied.get(), nullptr);  // moved from
  EXPECT_EQ(moved.get(), nullptr);
  for (const Ref<GameObject>* ref : {&original, &copyAssigned, &moveAssigned}) EXPECT_EQ(ref->get(), &car);

  engine.destroy(car);
  engine.advance(kFrame);
  for (const Ref<GameObject>* ref : {&original, &copyAssigned, &moveAssigned}) EXPECT_EQ(ref->get(), nullptr);
  // Destroying one object must leave references to another alone.
  EXPECT_EQ(Ref<GameObject>(other).get(), &other);
}

TEST(Destruction, LeavesTheOthersInTheirOrderOfFramesAndCreation) {
  Engine engine;
  std::vector<std::string> journal;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 8; ++i) {
    objects.push_back(&engine.createObject("o" + std::to_string(i)));
    objects.back()->addComponent<Recorder>(&journal, std::to_string(i), 7 - i % 3);  // orders interleave
  }
  engine.advance(kFrame);
  engine.destroy(*objects[6]);
  engine.destroy(*objects[1]);
  // Ends the component alone: o2 drops out of the frame list but stays among the objects, as the
  // last check shows.
  engine.destroy(*objects[2]->getComponent<Recorder>());
  engine.destroy(*objects[4]);
  engine.advance(kFrame);
  journal.clear();
  engine.advance(kFrame);
  // The surviving orders are 7 for 0 and 3, 5 for 5, and 6 for 7. Sorted, that gives 5, 7, and
  // then 0 before 3 by creation.
  EXPECT_EQ(journal, (std::vector<std::string>{"5:frame", "7:frame", "0:frame", "3:frame"}));
  std::vector<std::string> names;
  for (const auto& object : engine.objects()) names.push_back(object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"o0", "o2", "o3", "o5", "o7"}));
}

TEST(Destruction, DelayedDestroyWaitsForGameTimeAndImmediateComponentDestroyIsAtOnce) {
  Engine engine;
  GameObject& car = engine.createObject("car");
  Recorder& recorder = car.addComponent<Recorder>();
  Ref<Recorder> recorderRef(recorder);
  Ref<GameObject> ref(car);
  engine.destroy(car, 1.0f);
  // 59 frames are about 0.983 s, just short of the delay. The two frames after the check reach
  // about 1.017 s, so rounding in the sum cannot leave the object alive.
  for (int i = 0; i < 59; ++i) engine.advance(kFrame);
  EXPECT_TRUE(ref);
  engine.advance(kFrame);
  engine.advance(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(recorderRef);

  GameObject& other = engine.createObject("other");
  Recorder& gone = other.addComponent<Recorder>();
  engine.destroyImmediate(gone);
  EXPECT_EQ(other.getComponent<Recorder>(), nullptr);
  // The component ended before it ever started, so this frame also checks that the engine gets
  // past a start that was still waiting for it.
  engine.advance(kFrame);
}

TEST(Templates, CopyDeeplyAndRepointReferencesInsideTheCopy) {
  Engine engine;
  GameObject& outside = engine.createObject("outside");
  Template carTemplate("Car");
  GameObject& root = carTemplate.root();
  root.setTag("Car");
  GameObject& body = root.createChild("Body");
  body.setLayer(3);
  body.transform().setLocalPosition({2.2f, 0, 0});
  Recorder& rootRecorder = root.addComponent<Recorder>();
  Recorder& bodyRecorder = body.addComponent<Recorder>();
  rootRecorder.target = &body;
  rootRecorder.peer = &bodyRecorder;
  // One mark leads inside the tree and one outside, so a single list has to have some entries
  // re-pointed and others kept.
  rootRecorder.marks = {&body.transform(), &outside.transform()};
  bodyRecorder.target = &outside;
  EXPECT_EQ(engine.findAll<Recorder>().size(), 0u);  // a template's objects do not run

  GameObject& copy = engine.instantiate(root, {10, 0, 0}, eulerToQuat({0, 90, 0}));
  GameObject* copyBody = copy.findChild("Body");
  ASSERT_NE(copyBody, nullptr);
  EXPECT_EQ(copy.tag(), "Car");
  EXPECT_EQ(copyBody->layer(), 3);
  // A turn of 90 degrees about y carries the local offset (2.2, 0, 0) to (0, 0, -2.2); added to
  // the root at (10, 0, 0) this gives (10, 0, -2.2).
  EXPECT_NEAR(glm::distance(copyBody->transform().position(), glm::vec3(10, 0, -2.2f)), 0, 1e-4);
  auto* copied = copy.getComponent<Recorder>();
  EXPECT_EQ(copied->target.get(), copyBody);
  EXPECT_EQ(copied->peer.get(), copyBody->getComponent<Recorder>());
  EXPECT_EQ(copied->marks[0].get(), &copyBody->transform());
  EXPECT_EQ(copied->marks[1].get(), &outside.transform());  // outside the tree: left alone
  EXPECT_EQ(copyBody->getComponent<Recorder>()->target.get(), &outside);
  EXPECT_EQ(rootRecorder.target.get(), &body);  // the template is untouched
}

TEST(Lookups, FollowCreationOrderTagsAndHierarchy) {
  Engine engine;
  GameObject& a = engine.createObject("a");
  GameObject& b = engine.createObject("b");
  GameObject& c = a.createChild("c");
  // Components are added to b before a, and tags are set on c before b. The expected results still
  // follow the creation order of the objects.
  Recorder& rb = b.addComponent<Recorder>();
  Recorder& ra = a.addComponent<Recorder>();
  Recorder& rc = c.addComponent<Recorder>();
  c.setTag("Road");
  b.setTag("Road");
  EXPECT_EQ(engine.findAll<Recorder>(), (std::vector<Recorder*>{&ra, &rb, &rc}));
  EXPECT_EQ(engine.findWithTag("Road"), (std::vector<GameObject*>{&b, &c}));
  // The search upwards begins at the object itself, so c finds its own recorder before that of its
  // parent a.
  EXPECT_EQ(c.getComponentInParent<Recorder>(), &rc);
  EXPECT_EQ(a.getComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&ra, &rc}));
  EXPECT_EQ(a.child(0), &c);
  EXPECT_EQ(a.child(1), nullptr);
  EXPECT_EQ(a.findChild("c"), &c);
  // With c inactive the plain search returns ra and rb, while the search below a that includes
  // inactive objects still returns ra and rc.
  c.setActive(false);
  EXPECT_EQ(engine.findAll<Recorder>().size(), 2u);
  EXPECT_EQ(a.getComponentsInChildren<Recorder>(true).size(), 2u);
}

TEST(Transforms, PoseStampChangesWithTheTransformItsAncestorsAndItsParentOnly) {
  Engine engine;
  GameObject& root = engine.createObject("root");
  GameObject& other = engine.createObject("other");
  Transform& child = root.createChild("child").transform();
  Transform& sibling = root.createChild("sibling").transform();
  std::uint64_t seen = child.poseStamp();
  const auto changed = [&] { return std::exchange(seen, child.poseStamp()) != seen; };
  EXPECT_FALSE(changed());
  // Neither a sibling's move nor a mere read of the child's position may touch the child's stamp;
  // callers can then keep cached results for as long as the stamp stays the same.
  sibling.setPosition({1, 0, 0});
  child.position();
  EXPECT_FALSE(changed());
  root.transform().setPosition({0, 0, 1});
  EXPECT_TRUE(changed());
  child.setLocalEulerAngles({0, 90, 0});
  EXPECT_TRUE(changed());
  child.setPosition(child.position());  // the very same pose is no change
  child.setLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(changed());
  root.transform().setLocalScale(glm::vec3(2));
  EXPECT_TRUE(changed());
  // A change of parent alters the stamp, and from here on the child follows other and its
  // ancestors instead of root.
  child.setParent(&other.transform());
  EXPECT_TRUE(changed());
  root.transform().rotate({0, 1, 0}, 45);  // no longer above it
  EXPECT_FALSE(changed());
  other.transform().rotate({0, 1, 0}, 45);
  EXPECT_TRUE(changed());
}

TEST(Transforms, TreeStampChangesWithAnyTransformOfTheTreeAndBothTreesOfAMove) {
  Engine engine;
  Transform& root = engine.createObject("root").transform();
  Transform& other = engine.createObject("other").transform();
  Transform& leaf = root.gameObject().createChild("branch").createChild("leaf").transform();
  std::uint64_t rootSeen = root.treeStamp();
  std::uint64_t otherSeen = other.treeStamp();
  const auto changed = [](const Transform& tree, std::uint64_t& seen) {
    return std::exchange(seen, tree.treeStamp()) != seen;
  };
  leaf.setLocalPosition({1, 0, 0});
  EXPECT_TRUE(changed(root, rootSeen));
  EXPECT_FALSE(changed(other, otherSeen));
  // The stamp belongs to the tree as a whole, so any transform in it reports the same value as the
  // root.
  EXPECT_EQ(leaf.treeStamp(), root.treeStamp());
  leaf.position();
  EXPECT_FALSE(changed(root, rootSeen));
  // Moves the branch with the leaf below it. One tree loses transforms and the other gains them,
  // so both stamps have to change.
  leaf.parent()->setParent(&other);
  EXPECT_TRUE(changed(root, rootSeen));
  EXPECT_TRUE(changed(other, otherSeen));
  leaf.setLocalScale(glm::vec3(2));
  EXPECT_FALSE(changed(root, rootSeen));
  EXPECT_TRUE(changed(other, otherSeen));
}

// Colliders read their pose through worldPose(); it must give the very bits of the three separate accessors, at
// the usual depths and past the depth it gathers in one walk.
TEST(Transforms, WorldPoseMatchesPositionRotationAndLossyScaleExactly) {
  for (int depth : {1, 4, 40}) {
    Engine engine;
    Transform* at = &engine.createObject("0").transform();
    // Builds a chain of exactly depth transforms: the exit is tested after the pose is set and
    // before the next child is made, so at ends on the deepest one. Each level gets its own
    // rotation and an uneven scale, which makes the result sensitive to the order of the
    // arithmetic.
    for (int i = 0;; ++i) {
      at->setLocalPosition({0.3f * i + 1.1f, -0.7f, 2.9f / (i + 1)});
      at->setLocalEulerAngles({13.0f * i, 29.0f + i, -7.0f * i});
      at->setLocalScale({1.0f + 0.01f * i, 0.97f, 1.3f - 0.005f * i});
      if (i + 1 == depth) break;
      at = &at->gameObject().createChild(std::to_string(i + 1)).transform();
    }
    glm::vec3 position, scale;
    glm::quat rotation;
    at->worldPose(position, rotation, scale);
    // Compared for equality and not within a tolerance, since even a last-bit difference between
    // the two ways of reading a pose counts as a failure.
    EXPECT_EQ(position, at->position()) << depth;
    EXPECT_EQ(rotation, at->rotation()) << depth;
    EXPECT_EQ(scale, at->lossyScale()) << depth;
  }
}

TEST(Time, ScaleDrivesGameTimeAndPhysicsStepsButNotRealTime) {
  struct Case {
    float scale;
    int frames;
    int physicsSteps;
  };
  // Sixty frames are one real second. At 50 steps per game second, scale 1 gives 50 steps and
  // scale 2 gives 100; at 0.001 just 0.001 s of game time gathers, less than one 0.02 s step.
  for (const Case& c : {Case{1, 60, 50}, Case{2, 60, 100}, Case{0, 60, 0}, Case{0.001f, 60, 0}}) {
    Engine engine;
    Recorder& recorder = engine.createObject("o").addComponent<Recorder>();
    engine.time().setTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) engine.advance(kFrame);
    EXPECT_EQ(recorder.physicsSteps, c.physicsSteps) << "scale " << c.scale;
    EXPECT_NEAR(engine.time().time(), c.scale * 1.0, 1e-4);
    EXPECT_NEAR(engine.time().unscaledTime(), 1.0, 1e-4);
  }
}

TEST(Time, SlowScaleStillCreepsForwardAndFrameTimeIsCapped) {
  Engine engine;
  engine.time().setTimeScale(0.001f);
  // Ten real seconds at a scale of 0.001 add up to 0.01 s of game time, so tiny frame deltas must
  // not be rounded away.
  for (int i = 0; i < 600; ++i) engine.advance(kFrame);
  EXPECT_NEAR(engine.time().time(), 0.01, 1e-5);
  engine.time().setTimeScale(1);
  engine.advance(5.0f);  // a stall: game time moves by the cap only
  EXPECT_NEAR(engine.time().deltaTime(), engine.time().maximumDeltaTime(), 1e-6);
}

class RoutineOwner : public ComponentOf<RoutineOwner> {
 public:
  std::vector<std::string> steps;
  // Everything before the first co_await runs inside startRoutine itself, so "begin" is there
  // before any frame has passed.
  Routine Scaled(double seconds) {
    steps.push_back("begin");
    co_await WaitSeconds{seconds};
    steps.push_back("end");
  }
  Routine Real(double seconds) {
    co_await WaitRealSeconds{seconds};
    steps.push_back("real");
  }
  Routine Frames() {
    co_await NextFrame{};
    steps.push_back("frame1");
    co_await NextFrame{};
    steps.push_back("frame2");
  }
};

TEST(Routines, ScaledWaitsFollowTheTimeScaleRealWaitsDoNot) {
  Engine engine;
  RoutineOwner& owner = engine.createObject("o").addComponent<RoutineOwner>();
  // At half speed one game second takes 120 frames. After 61 frames real time stands at about
  // 1.017 s and game time at about 0.508 s, so just the real wait is over; after 122 frames game
  // time has passed 1 s too.
  engine.time().setTimeScale(0.5f);
  owner.startRoutine(owner.Scaled(1.0));
  owner.startRoutine(owner.Real(1.0));
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"begin"}));
  for (int i = 0; i < 61; ++i) engine.advance(kFrame);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"begin", "real"}));
  for (int i = 0; i < 61; ++i) engine.advance(kFrame);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"begin", "real", "end"}));
}

TEST(Routines, NextFrameResumesOncePerFrame) {
  Engine engine;
  RoutineOwner& owner = engine.createObject("o").addComponent<RoutineOwner>();
  owner.startRoutine(owner.Frames());
  EXPECT_TRUE(owner.steps.empty());
  engine.advance(kFrame);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"frame1"}));
  // The second wait was set during the previous frame's resume and must not be satisfied by that
  // same frame, so "frame2" needs this one.
  engine.advance(kFrame);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"frame1", "frame2"}));
}

TEST(Routines, AKeptRoutineStartedAgainRunsOnAtOnceWhileWaitingAndNotAfterItEnded) {
  Engine engine;
  RoutineOwner& owner = engine.createObject("o").addComponent<RoutineOwner>();
  Routine kept = owner.Scaled(1.5);
  owner.startRoutine(kept);
  engine.advance(kFrame);
  owner.startRoutine(kept);  // still waiting: cut short
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"begin", "end"}));
  EXPECT_TRUE(kept.done());
  owner.startRoutine(kept);  // finished: nothing happens
  // Two seconds go by, past the 1.5 s first asked for. The wait that was cut short must not fire
  // later and add a second "end".
  for (int i = 0; i < 120; ++i) engine.advance(kFrame);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"begin", "end"}));
}

TEST(Routines, EndWithTheirOwnerAndStopOnDeactivation) {
  Engine engine;
  GameObject& object = engine.createObject("o");
  RoutineOwner& owner = object.addComponent<RoutineOwner>();
  owner.startRoutine(owner.Scaled(0.1));
  // Deactivation drops the routine for good. Reactivating does not bring it back, though the 30
  // frames below last 0.5 s against a wait of 0.1 s.
  object.setActive(false);
  object.setActive(true);
  for (int i = 0; i < 30; ++i) engine.advance(kFrame);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"begin"}));

  owner.startRoutine(owner.Scaled(0.1));
  engine.destroy(object);
  for (int i = 0; i < 30; ++i) engine.advance(kFrame);  // must not touch the destroyed owner
}

TEST(DelayedCalls, RunByNameAfterTheDelayAndCanBeCancelled) {
  Engine engine;
  std::vector<std::string> journal;
  GameObject& object = engine.createObject("o");
  Recorder& recorder = object.addComponent<Recorder>(&journal);
  engine.advance(kFrame);
  journal.clear();
  // Two identical requests stay separate and both fire. At 29 frames, about 0.483 s, neither is
  // due; at 31 frames, about 0.517 s, both have run.
  recorder.invoke("Ping", 0.5f);
  recorder.invoke("Ping", 0.5f);
  EXPECT_TRUE(recorder.isInvoking("Ping"));
  for (int i = 0; i < 29; ++i) engine.advance(kFrame);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:ping"), 0);
  engine.advance(kFrame);
  engine.advance(kFrame);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:ping"), 2);

  recorder.invoke("Ping", 0.1f);
  recorder.cancelInvoke("Ping");
  EXPECT_FALSE(recorder.isInvoking("Ping"));
  journal.clear();
  // sendMessage delivers at once, without a frame. A single "r:ping" shows that the cancelled call
  // left nothing behind and that "Unknown" was ignored.
  object.sendMessage("Ping");
  object.sendMessage("Unknown");
  EXPECT_EQ(journal, (std::vector<std::string>{"r:ping"}));
}

TEST(Scenes, LoadAtTheEndOfTheFrameKeepObjectsAndRefuseUnknownNames) {
  Engine engine;
  int built = 0;
  engine.registerScene("_Splash", [](Engine& e) { e.createObject("splash"); });
  engine.registerScene("Game", [&](Engine& e) {
    ++built;
    e.createObject("level");
  });
  // Loads by index, which is the order of registration, and at once because no frame is running;
  // that is why splash can be looked up just below.
  engine.loadScene(0);
  GameObject& manager = engine.createObject("manager");
  engine.keepAcrossLoads(manager);
  Ref<GameObject> splash(engine.find("splash"));
  EXPECT_EQ(engine.sceneName(), "_Splash");

  struct Loader : ComponentOf<Loader> {
    void onFrame() override {
      // The manager outlives the load, so its onFrame goes on running. Without this flag it would
      // ask for the scene again in later frames.
      if (asked) return;
      engine()->loadScene("Game");
      asked = true;
      EXPECT_EQ(engine()->sceneName(), "_Splash");  // not yet
    }
    bool asked = false;
  };
  manager.addComponent<Loader>();
  for (int i = 0; i < 30; ++i) engine.advance(kFrame);
  EXPECT_EQ(engine.sceneName(), "Game");
  EXPECT_EQ(engine.sceneIndex(), 1);
  EXPECT_FALSE(splash);
  EXPECT_NE(engine.find("manager"), nullptr);
  // The load comes at the end of the first of the 30 frames, which leaves 29 to count since then.
  EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 29 * kFrame, 1e-4);

  // An unknown name builds nothing and leaves the current scene alone; the name ends up in the
  // log.
  engine.loadScene("Nowhere");
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(engine.log().contains("Nowhere"));
}

// Objects a program attaches: one per type and engine, gone with the engine after its scene objects.
struct Noted {
  // An attachment that was given no journal, like the one held by the second engine in the test,
  // goes silently.
  ~Noted() {
    if (journal) journal->push_back(label + " gone");
  }
  std::vector<std::string>* journal = nullptr;
  std::string label;
};
// Attachments are keyed by type, so the test needs distinct types to hold two of them in one
// engine.
struct FirstNoted : Noted {};
struct MadeWithEngine : Noted {
  // Being constructible from Engine& is what makes attached() hand over the engine; FirstNoted is
  // not, and is default-constructed instead.
  explicit MadeWithEngine(Engine& engine) : madeBy(&engine) {}
  Engine* madeBy;
};
// Notes its end in an attachment it holds, which must still be there.
class NotesItsEnd : public ComponentOf<NotesItsEnd> {
 public:
  explicit NotesItsEnd(Noted* noted = nullptr) : noted_(noted) {}
  // Reads through the attachment while the scene objects are going down, so destroying attachments
  // first would leave this pointer dangling.
  ~NotesItsEnd() override {
    if (noted_) noted_->journal->push_back("object gone");
  }

 private:
  Noted* noted_;
};

TEST(Attachments, OnePerTypeAndEngineMadeWithItAndDestroyedAfterItsObjectsInReverse) {
  // Declared outside the inner block so that it outlives both engines, whose ends are written into
  // it.
  std::vector<std::string> journal;
  {
    Engine engine;
    Engine other;
    FirstNoted& first = engine.attached<FirstNoted>();
    first.journal = &journal;
    first.label = "first";
    EXPECT_EQ(&engine.attached<FirstNoted>(), &first);
    EXPECT_NE(&other.attached<FirstNoted>(), &first);
    MadeWithEngine& second = engine.attached<MadeWithEngine>();
    EXPECT_EQ(second.madeBy, &engine);
    second.journal = &journal;
    second.label = "second";
    engine.createObject("o").addComponent<NotesItsEnd>(&first);
  }
  // The object goes first because it may still use attachments. MadeWithEngine then goes before
  // FirstNoted, so an attachment may rely on those made before it.
  EXPECT_EQ(journal, (std::vector<std::string>{"object gone", "second gone", "first gone"}));
}

}  // namespace
}  // namespace engine

#ifndef NDEBUG
TEST(InvariantDeathTest, ABrokenInvariantStopsWithWhatItFound) {
  const int count = -1;
  // The statement runs in a child process, which has to die with output matching the pattern. The
  // second argument is streamed into the message, so count -1 reads "count -1" after "found:".
  EXPECT_DEATH(ENGINE_INVARIANT(count >= 0, "count " << count), "invariant broken: count >= 0\n  found: count -1");
}
#endif
