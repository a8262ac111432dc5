/*
 * Plays small controllers on a built object tree and checks frame by frame which state runs, what
 * pose it writes, which events and behaviours are called and what is logged. A test adds its clips
 * and controllers as JSON text, then builds a scene whose animator finds its controller by name.
 * The clock moves a sixtieth of a second a frame unless a test changes it, so expected values
 * follow from frame counts: the evaluation that enters a state shows it at time 0, and later ones
 * advance it. Parameters set between frames count in the next evaluation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/Engine.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace {

using animtest::EventRecorder;
using animtest::FakePicture;
using engine::Animator;
using engine::GameObject;
using engine::LogLevel;

// The behaviour test compares times as multiples of this, so it has to equal the step of the
// fixture's clock.
constexpr float kFrame = 1.0f / 60.0f;  // the fixture's frame

// Model x: 0 to 10 over a one-second loop.
constexpr const char* kIdleClip = R"({ "length": 1, "loop": true, "tracks": [
    { "path": "Model", "property": "position.x", "keys": [[0, 0], [1, 10]] } ] })";
// Model y scale: 1 to 2 over half a second, once.
constexpr const char* kHitClip = R"({ "length": 0.5, "tracks": [
    { "path": "Model", "property": "scale.y", "keys": [[0, 1], [0.5, 2]] } ] })";

// Hit can be entered from any state but Kick only from Idle, and both return to Idle at the end of
// their clip. That difference lets a Kick trigger wait while Hit plays.
constexpr const char* kTriggersController = R"({
  "parameters": [ { "name": "Hit", "type": "trigger" }, { "name": "Kick", "type": "trigger" } ],
  "layers": [ { "name": "Base Layer", "states": [
      { "name": "Idle", "clip": "Idle",
        "transitions": [ { "to": "Kick", "conditions": [ { "parameter": "Kick" } ] } ] },
      { "name": "Hit", "clip": "Hit", "transitions": [ { "to": "Idle", "exitTime": 1 } ] },
      { "name": "Kick", "clip": "Hit", "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ],
    "anyState": [ { "to": "Hit", "conditions": [ { "parameter": "Hit" } ] } ] } ] })";

// Sets a trigger from its Update in a given frame, as game code does.
class TriggerInFrame final : public engine::Component {
 public:
  // Must be set by the test along with the frame and the trigger's name; Update uses it without a
  // check once that frame comes.
  engine::Ref<Animator> animator;
  int64_t frame = 0;
  std::string trigger;

 protected:
  void Update() override {
    // Updates run before the animator evaluates, so a trigger set here is already seen in the same
    // frame.
    if (engine().time().frameCount == frame) animator->SetTrigger(trigger);
  }
};

// What a state behaviour was told, in order.
struct Heard {
  std::string what;
  std::string state;
  float normalizedTime;
  int layer;
  std::string label;
};
// One list for the whole process, since the behaviours are made from the controller's JSON and the
// test holds no pointer to them. It outlives a test, so it has to be cleared before use.
std::vector<Heard>& HeardLog() {
  static std::vector<Heard> log;
  return log;
}

// Puts each call it gets into the shared list. The label tells apart the copies that sit on
// different states.
class RecordingBehaviour final : public engine::StateBehaviour {
 public:
  std::string label;
  // The name given here must match the key under "fields" in the controller's JSON, which is how
  // label gets its value.
  void Fields(engine::FieldVisitor& v) override { v("label", label); }
  void OnStateEnter(Animator&, const engine::AnimatorStateInfo& info, int layer) override {
    Record("enter", info, layer);
  }
  void OnStateUpdate(Animator&, const engine::AnimatorStateInfo& info, int layer) override {
    Record("update", info, layer);
  }
  void OnStateExit(Animator&, const engine::AnimatorStateInfo& info, int layer) override {
    Record("exit", info, layer);
  }

 private:
  void Record(const char* what, const engine::AnimatorStateInfo& info, int layer) {
    // The state's name is copied into a string, because the entry outlives the info that was
    // passed in.
    HeardLog().push_back({what, std::string(info.name), info.normalizedTime, layer, label});
  }
};

// Toggles a float parameter between two values each time the state's normalised time passes
// another multiple of `swapLength`, starting with `exitSpeed`.
class ToggleFloat final : public engine::StateBehaviour {
 public:
  std::string parameter;
  float enterSpeed = 0;
  float exitSpeed = 0;
  float swapLength = 0;

  void Fields(engine::FieldVisitor& v) override {
    v("parameter", parameter);
    v("enterSpeed", enterSpeed);
    v("exitSpeed", exitSpeed);
    v("swapLength", swapLength);
  }
  // Starts the toggle afresh on each entry, as the state's time starts again too. The parameter is
  // not written here: it keeps its old value until the first swap.
  void OnStateEnter(Animator&, const engine::AnimatorStateInfo&, int) override {
    speed_ = enterSpeed;
    swapAt_ = swapLength;
  }
  void OnStateUpdate(Animator& animator, const engine::AnimatorStateInfo& info, int) override {
    // Swaps only once strictly past the mark, and at most once a call. A frame that jumps over two
    // marks makes one swap now and the other in the next update.
    if (info.normalizedTime <= swapAt_) return;
    swapAt_ += swapLength;
    // The exact float comparison holds because speed_ is only ever a copy of one of the two
    // fields, never a computed value.
    speed_ = speed_ == enterSpeed ? exitSpeed : enterSpeed;
    animator.SetFloat(parameter, speed_);
  }

 private:
  float speed_ = 0;
  float swapAt_ = 0;
};

class AnimatorTest : public animtest::AnimFixture {
 protected:
  // Plain pointers into the scene, owned by the engine. They hold only while the objects live, so
  // a test that destroys one of them must not use its pointer afterwards.
  struct Fighter {
    GameObject* root;
    engine::Transform* model;
    FakePicture* body;
    GameObject* dizzy;
    EventRecorder* recorder;
    Animator* animator;
  };

  // Runs before each test body, so the shared controller and both of its clips are known before a
  // scene is built.
  void SetUp() override {
    AddClip("Idle", kIdleClip);
    AddClip("Hit", kHitClip);
    AddController("Triggers", kTriggersController);
  }

  // Fighter ─ Model ─ Body (a picture), Dizzy (hidden); the animator on Fighter.
  static Fighter MakeFighter(engine::Engine& e, const std::string& controller) {
    Fighter f{};
    f.root = &e.CreateObject("Fighter");
    f.recorder = &f.root->AddComponent<EventRecorder>();
    GameObject& model = e.CreateObject("Model", f.root->transform());
    f.model = &model.transform();
    f.body = &e.CreateObject("Body", model.transform()).AddComponent<FakePicture>();
    f.dizzy = &e.CreateObject("Dizzy", model.transform());
    f.dizzy->SetActive(false);
    f.animator = &f.root->AddComponent<Animator>();
    // Only the name is set here. The controller is looked up later in the build, so that an
    // unknown name is already reported when Build returns.
    f.animator->controllerName = controller;
    return f;
  }

  Fighter Build(const std::string& controller) {
    Fighter f{};
    // The callback fills f by reference, so the pointers are there for the test once BuildScene
    // has run it.
    BuildScene([&](engine::Engine& e, engine::Scene&) { f = MakeFighter(e, controller); });
    return f;
  }

  static std::string State(Animator& a, int layer = 0) {
    return std::string(a.GetCurrentStateInfo(layer).name);
  }
  static float Normalized(Animator& a, int layer = 0) {
    return a.GetCurrentStateInfo(layer).normalizedTime;
  }
};

TEST_F(AnimatorTest, ATriggerSetInAnUpdateChangesStateInThatFramesEvaluation) {
  Fighter f{};
  TriggerInFrame* driver = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    f = MakeFighter(e, "Triggers");
    driver = &e.CreateObject("Driver").AddComponent<TriggerInFrame>();
    driver->animator = f.animator;
    driver->trigger = "Hit";
  });
  // Five frames ahead: four frames must leave Idle in place and the fifth must make the change.
  driver->frame = engine().time().frameCount + 5;

  RunFrames(4);
  EXPECT_EQ(State(*f.animator), "Idle");
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Hit");
  // The evaluation that takes a transition shows the new state at its start; that frame's time is
  // not added to it.
  EXPECT_EQ(Normalized(*f.animator), 0);
  EXPECT_FALSE(f.animator->IsTriggerSet("Hit"));  // consumed by the transition
  EXPECT_FLOAT_EQ(f.model->localScale().y, 1);    // the new state's first pose, this frame

  // Fifteen frames are 0.25 s, half of the clip that takes the scale from 1 to 2, which gives 1.5.
  RunFrames(15);
  EXPECT_NEAR(f.model->localScale().y, 1.5f, 1e-4f);
  // The exit-time transition waits for the end of the half-second clip: 30 frames.
  RunFrames(14);
  // Now 15 + 14 = 29 frames after the entry, the state is at 29 / 30, just short of its exit time
  // of 1.
  EXPECT_EQ(State(*f.animator), "Hit");
  EXPECT_LT(Normalized(*f.animator), 1);
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Idle");
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionTestsItOrItIsReset) {
  Fighter f = Build("Triggers");
  RunFrames(1);

  // Set and taken back between two frames, so no evaluation gets to see it.
  f.animator->SetTrigger("Hit");
  f.animator->ResetTrigger("Hit");
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Idle");

  f.animator->SetTrigger("Hit");
  RunFrames(1);
  ASSERT_EQ(State(*f.animator), "Hit");
  // Hit has no transition on Kick: the trigger waits.
  f.animator->SetTrigger("Kick");
  // These 29 frames bring Hit to 29 / 30, so its exit time is not reached and the any-state
  // transition, which tests only the Hit trigger, does not use up Kick.
  RunFrames(29);
  EXPECT_EQ(State(*f.animator), "Hit");
  EXPECT_TRUE(f.animator->IsTriggerSet("Kick"));
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Idle");  // one transition per evaluation
  EXPECT_TRUE(f.animator->IsTriggerSet("Kick"));
  // Idle is now the state being tested, and its transition on Kick takes the trigger that waited
  // all through Hit.
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Kick");
  EXPECT_FALSE(f.animator->IsTriggerSet("Kick"));
}

TEST_F(AnimatorTest, AnExitTimeOnALoopingStateWaitsForThatPointOfTheLoop) {
  AddController("Wave", R"({
    "parameters": [ { "name": "Go", "type": "bool" } ],
    "layers": [ { "states": [
      { "name": "Idle", "clip": "Idle", "transitions": [
          { "to": "Wave", "exitTime": 0.5, "conditions": [ { "parameter": "Go" } ] } ] },
      { "name": "Wave", "clip": "Hit", "transitions": [
          { "to": "Idle", "conditions": [ { "parameter": "Go", "mode": "ifNot" } ] } ] } ] } ] })");
  Fighter f = Build("Wave");

  // Go early in the first loop: the move waits for the half-way point (frame 31, t = 0.5).
  RunFrames(12);
  f.animator->SetBool("Go", true);
  // 12 + 18 = 30 frames, and the thirtieth evaluates the state at 29 / 60 s, still below 0.5.
  RunFrames(18);
  EXPECT_EQ(State(*f.animator), "Idle");
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Wave");

  // The way back has a condition but no exit time, so a single frame is enough. Idle is entered at
  // 0 again, which the counts below start from.
  f.animator->SetBool("Go", false);
  RunFrames(1);
  ASSERT_EQ(State(*f.animator), "Idle");
  // Go at 1.1 s, early in the second loop: again the half-way point of that loop, 1.5 s.
  RunFrames(66);
  f.animator->SetBool("Go", true);
  // 66 + 23 = 89 frames after the entry the time is 89 / 60 = 1.4833. Normalised time counts on
  // past 1 from loop to loop, so the exit time of 0.5 comes up again at 1.5.
  RunFrames(23);
  EXPECT_EQ(State(*f.animator), "Idle");
  EXPECT_NEAR(Normalized(*f.animator), 1.4833f, 1e-3f);
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Wave");
  // Go is a bool, so unlike a trigger it is not used up by the transition that tested it.
  EXPECT_TRUE(f.animator->GetBool("Go"));
}

TEST_F(AnimatorTest, FloatConditionsAndASpeedParameterDriveTheStates) {
  AddClip("Stride", R"({ "length": 2, "loop": true, "tracks": [
      { "path": "Model", "property": "position.x", "keys": [[0, 0], [2, 20]] } ] })");
  AddController("Run", R"({
    "parameters": [ { "name": "Speed", "type": "float" } ],
    "layers": [ { "states": [
      { "name": "Idle", "clip": "Idle", "transitions": [
          { "to": "Run", "conditions": [ { "parameter": "Speed", "mode": "greater", "threshold": 0.1 } ] } ] },
      { "name": "Run", "clip": "Stride", "speedParameter": "Speed", "transitions": [
          { "to": "Idle", "conditions": [ { "parameter": "Speed", "mode": "less", "threshold": 0.1 } ] } ] } ] } ] })");
  Fighter f = Build("Run");
  RunFrames(1);

  f.animator->SetFloat("Speed", 0.1f);  // not above the threshold
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Idle");

  f.animator->SetFloat("Speed", 0.5f);
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Run");
  EXPECT_FLOAT_EQ(f.animator->GetCurrentStateInfo(0).speed, 0.5f);
  RunFrames(60);  // one second at half speed through a two-second clip
  // One second at speed 0.5 over a length of 2 s gives 0.25, and a quarter of the way from 0 to 20
  // is x = 5.
  EXPECT_NEAR(Normalized(*f.animator), 0.25f, 1e-5f);
  EXPECT_NEAR(f.model->localPosition().x, 5, 1e-3f);

  // The animator's own speed multiplies the state's: 0.5 s × 2 × 0.5 is half a second of a
  // two-second clip, which adds 0.25 to the 0.25 reached before.
  f.animator->speed = 2;
  RunFrames(30);
  EXPECT_NEAR(Normalized(*f.animator), 0.5f, 1e-5f);

  // The id stands for the same parameter as the name, so a value set through the one is read back
  // through the other.
  const int32_t speedId = Animator::StringToHash("Speed");
  f.animator->SetFloat(speedId, 0.05f);
  EXPECT_FLOAT_EQ(f.animator->GetFloat("Speed"), 0.05f);
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Idle");
}

// Each condition mode against a value on either side of its threshold, for each type it takes.
TEST_F(AnimatorTest, EachConditionModeHoldsExactlyWhenItsTestDoes) {
  // One condition, the value its parameter is given and whether the state must change. The first
  // letter of parameter also picks the setter that is called.
  struct Case {
    const char* parameter;  // "N" int, "F" float, "B" bool
    const char* mode;
    float threshold;
    float value;  // for "B": 0 or 1
    bool moves;
  };
  const Case cases[] = {
      {"B", "if", 0, 1, true},
      {"B", "if", 0, 0, false},
      {"B", "ifNot", 0, 0, true},
      {"B", "ifNot", 0, 1, false},
      {"F", "greater", 0.5f, 0.75f, true},
      {"F", "greater", 0.5f, 0.5f, false},
      {"F", "less", 0.5f, 0.25f, true},
      {"F", "less", 0.5f, 0.5f, false},
      {"N", "greater", 2, 3, true},
      {"N", "greater", 2, 2, false},
      {"N", "less", 2, 1, true},
      {"N", "less", 2, 2, false},
      {"N", "equals", 3, 3, true},
      {"N", "equals", 3, 4, false},
      {"N", "notEqual", 3, 4, true},
      {"N", "notEqual", 3, 3, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    // A fresh name for each case, so each fighter plays the controller made with its own
    // condition.
    const std::string name = "Modes" + std::to_string(index++);
    // to_string writes six decimals: 0.5 becomes 0.500000 and 3 becomes 3.000000, so no threshold
    // in the table is rounded.
    const std::string threshold = std::to_string(c.threshold);
    // B is both a parameter and a state here, which does not clash: a condition looks among the
    // parameters, a transition among the states.
    AddController(name, R"({ "parameters": [ { "name": "N", "type": "int" },
        { "name": "F", "type": "float" }, { "name": "B", "type": "bool" } ],
      "layers": [ { "states": [
        { "name": "A", "transitions": [ { "to": "B", "conditions": [ { "parameter": ")" +
                            std::string(c.parameter) + R"(", "mode": ")" + c.mode +
                            R"(", "threshold": )" + threshold + R"( } ] } ] },
        { "name": "B" } ] } ] })");
    Fighter f = Build(name);
    if (c.parameter[0] == 'N') f.animator->SetInteger("N", static_cast<int>(c.value));
    if (c.parameter[0] == 'F') f.animator->SetFloat("F", c.value);
    if (c.parameter[0] == 'B') f.animator->SetBool("B", c.value != 0);
    // One frame suffices: a transition with a condition and no exit time may be taken in the very
    // first evaluation.
    RunFrames(1);
    EXPECT_EQ(State(*f.animator), c.moves ? "B" : "A")
        << c.parameter << " " << c.mode << " " << c.threshold << " at " << c.value;
  }
}

TEST_F(AnimatorTest, ParameterMistakesAreWarnedOncePerName) {
  Fighter f = Build("Triggers");
  RunFrames(1);
  // The limit is per name, not per call or per kind of mistake: the second Jump stays silent, and
  // so does SetBool on Hit, although SetFloat on it was a different mistake. That leaves two
  // warnings in all.
  f.animator->SetFloat("Jump", 1);
  f.animator->SetFloat("Jump", 2);
  f.animator->SetFloat("Hit", 1);
  f.animator->SetBool("Hit", true);
  EXPECT_EQ(log().Count(LogLevel::Warning, "no parameter 'Jump'"), 1);
  EXPECT_EQ(log().Count(LogLevel::Warning, "'Hit' is a trigger, not a float"), 1);
  EXPECT_EQ(log().Count(LogLevel::Warning), 2);
  EXPECT_FALSE(f.animator->IsTriggerSet("Hit"));  // a mistyped call sets nothing
  EXPECT_EQ(f.animator->GetFloat("Jump"), 0);
}

TEST_F(AnimatorTest, AnEventCallsItsOperationOncePerPassIncludingTheLoopWrap) {
  AddClip("Beat", R"({ "length": 0.5, "loop": true,
    "events": [ { "time": 0, "function": "Mark" },
                { "time": 0.25, "function": "MarkInt", "argument": 7 } ] })");
  AddController("Beat",
                R"({ "layers": [ { "states": [ { "name": "Beat", "clip": "Beat" } ] } ] })");
  Fighter f = Build("Beat");
  const int64_t start = engine().time().frameCount;

  RunFrames(55);  // 0.9 s of the state
  // Frame k (from 1) evaluates the state at (k - 1) / 60 s.
  EXPECT_EQ(f.recorder->Frames("Mark"), (std::vector<int64_t>{start + 1, start + 31}));
  // 0.25 s is 15 frames after the first evaluation, hence frame 16. The loop takes 30 frames, so
  // it comes again at 46, and the next pass, at 76, lies beyond the 55 frames run.
  EXPECT_EQ(f.recorder->Frames("MarkInt"), (std::vector<int64_t>{start + 16, start + 46}));
  for (const EventRecorder::Call& c : f.recorder->calls) {
    if (c.operation == "MarkInt") {
      EXPECT_EQ(c.argument.intValue, 7);
    }
  }
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, AFrameThatJumpsOverEventsCallsEachPassInThatFrame) {
  AddClip("Tick", R"({ "length": 0.1, "loop": true,
    "events": [ { "time": 0.05, "function": "MarkFloat", "argument": 2.5 } ] })");
  AddController("Tick",
                R"({ "layers": [ { "states": [ { "name": "Tick", "clip": "Tick" } ] } ] })");
  Fighter f = Build("Tick");
  // The first frame evaluates the state at 0, before the event at 0.05, so nothing has been called
  // yet.
  RunFrames(1);
  EXPECT_EQ(f.recorder->Count("MarkFloat"), 0);

  clock().SetFrameSeconds(0.3f);  // passes 0.05, 0.15 and 0.25
  RunFrames(1);
  ASSERT_EQ(f.recorder->Count("MarkFloat"), 3);
  // Read after the run, this is the number of the long frame itself, and all three calls must
  // carry it.
  const int64_t frame = engine().time().frameCount;
  EXPECT_EQ(f.recorder->Frames("MarkFloat"), (std::vector<int64_t>{frame, frame, frame}));
  EXPECT_FLOAT_EQ(f.recorder->calls[0].argument.floatValue, 2.5f);
}

TEST_F(AnimatorTest, EventsAtTheEndsOfAClipThatDoesNotLoopFireOnce) {
  AddClip("Once", R"({ "length": 1,
    "events": [ { "time": 0, "function": "Mark" },
                { "time": 1, "function": "MarkString", "argument": "end" },
                { "time": 0.5, "function": "MarkFloat", "argument": 3 } ] })");
  AddController("Once",
                R"({ "layers": [ { "states": [ { "name": "Once", "clip": "Once" } ] } ] })");
  Fighter f = Build("Once");
  // 150 frames reach 149 / 60 = 2.48 s, more than twice the clip's length, so an event that
  // repeated would be counted twice.
  RunFrames(150);
  EXPECT_EQ(f.recorder->Count("Mark"), 1);
  EXPECT_EQ(f.recorder->Count("MarkString"), 1);
  ASSERT_EQ(f.recorder->Count("MarkFloat"), 1);
  // Calls come in time order, not in file order: Mark at 0, then MarkFloat at 0.5, then MarkString
  // at 1.
  EXPECT_FLOAT_EQ(f.recorder->calls[1].argument.floatValue, 3);  // a whole number, as a float
  EXPECT_EQ(f.recorder->calls[2].argument.stringValue, "end");
  EXPECT_GT(Normalized(*f.animator), 2);  // keeps counting while it holds the last pose

  // Playing it again is a new pass.
  f.animator->Play("Once");
  RunFrames(1);
  // The first frame of the new pass is at time 0, so only the event there is called again and the
  // one at the end keeps its count.
  EXPECT_EQ(f.recorder->Count("Mark"), 2);
  EXPECT_EQ(f.recorder->Count("MarkString"), 1);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsWarnedAboutOnce) {
  AddClip("Lost", R"({ "length": 0.1, "loop": true,
    "events": [ { "time": 0, "function": "NobodyHasThis" } ] })");
  AddController("Lost",
                R"({ "layers": [ { "states": [ { "name": "Lost", "clip": "Lost" } ] } ] })");
  Build("Lost");
  // Thirty frames reach 0.483 s, so the event comes up five times, at 0, 0.1, 0.2, 0.3 and 0.4 s,
  // for a single warning.
  RunFrames(30);
  EXPECT_EQ(log().Count(LogLevel::Warning, "'NobodyHasThis' found no component"), 1);
}

TEST_F(AnimatorTest, StateBehavioursHearEntryEachUpdateAndExitWithTheNormalisedTime) {
  // Has to come before the build: the controller gives the type as text, and a type unknown by
  // then is reported and left out, as NotRegistered is below.
  engine::StateBehaviourRegistry::Register<RecordingBehaviour>(engine(), "RecordingBehaviour");
  HeardLog().clear();
  AddController("Behave", R"({
    "parameters": [ { "name": "Next", "type": "trigger" } ],
    "layers": [ { "states": [
      { "name": "A", "clip": "Idle", "behaviours": [
          { "type": "RecordingBehaviour", "fields": { "label": "first" } },
          { "type": "NotRegistered" } ],
        "transitions": [ { "to": "B", "conditions": [ { "parameter": "Next" } ] } ] },
      { "name": "B", "behaviours": [ { "type": "RecordingBehaviour",
                                       "fields": { "label": "second" } } ] } ] } ] })");
  Fighter f = Build("Behave");
  EXPECT_EQ(log().Count(LogLevel::Warning, "'NotRegistered', which is not registered"), 1);

  // Frame 1 enters A and frames 2 to 4 update it. Frame 5 takes the trigger, giving an exit and an
  // entry but no update, and frame 6 updates B: seven calls in all.
  RunFrames(4);
  f.animator->SetTrigger("Next");
  RunFrames(2);

  struct Expected {
    const char* what;
    const char* state;
    float normalized;
    const char* label;
  };
  // A lasts one second; B has no clip, so it lasts one second too.
  const Expected expected[] = {
      {"enter", "A", 0, "first"},           {"update", "A", kFrame, "first"},
      {"update", "A", 2 * kFrame, "first"}, {"update", "A", 3 * kFrame, "first"},
      {"exit", "A", 4 * kFrame, "first"},  // the evaluation that left A advanced it first
      {"enter", "B", 0, "second"},          {"update", "B", kFrame, "second"},
  };
  // Stops the test when the counts differ, since the loop below indexes the list by the expected
  // entries.
  ASSERT_EQ(HeardLog().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Heard& h = HeardLog()[i];
    EXPECT_EQ(h.what, expected[i].what) << i;
    EXPECT_EQ(h.state, expected[i].state) << i;
    EXPECT_NEAR(h.normalizedTime, expected[i].normalized, 1e-6f) << i;
    EXPECT_EQ(h.layer, 0) << i;
    EXPECT_EQ(h.label, expected[i].label) << i;
  }
  engine::StateBehaviourRegistry::Remove(engine(), "RecordingBehaviour");
}

TEST_F(AnimatorTest, EachAnimatorHasItsOwnBehavioursDrivenByNormalisedTime) {
  engine::StateBehaviourRegistry::Register<ToggleFloat>(engine(), "ToggleFloat");
  AddController("Swap", R"({
    "parameters": [ { "name": "Rate", "type": "float" } ],
    "layers": [ { "states": [ { "name": "S", "clip": "Idle", "behaviours": [
      { "type": "ToggleFloat", "fields": { "parameter": "Rate", "enterSpeed": 1,
                                           "exitSpeed": 2, "swapLength": 0.26 } } ] } ] } ] })");
  Fighter one{};
  Fighter two{};
  // Both fighters play the same controller. With one behaviour between them, the first to update
  // would move the swap mark and the other's Rate would miss that change.
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    one = MakeFighter(e, "Swap");
    two = MakeFighter(e, "Swap");
  });

  // (frame, value) at each change; frame k evaluates the state at (k - 1) / 60 s.
  std::vector<std::pair<int, float>> changes;
  // Rate is 0 by default and stays so until the first swap writes exitSpeed, 2. The enterSpeed of
  // 1 is therefore first seen at the second swap.
  float last = 0;
  for (int frame = 1; frame <= 50; ++frame) {
    RunFrames(1);
    const float rate = one.animator->GetFloat("Rate");
    if (rate != last) changes.emplace_back(frame, rate);
    last = rate;
    ASSERT_EQ(two.animator->GetFloat("Rate"), rate) << frame;
  }
  // Past 0.26 (at 16 / 60 s), 0.52 (32 / 60 s) and 0.78 (47 / 60 s).
  EXPECT_EQ(changes, (std::vector<std::pair<int, float>>{{17, 2.0f}, {33, 1.0f}, {48, 2.0f}}));
  engine::StateBehaviourRegistry::Remove(engine(), "ToggleFloat");
}

TEST_F(AnimatorTest, ALayerBlendsOverTheLayersBelowByItsWeight) {
  AddClip("BaseX", R"({ "length": 1, "loop": true, "tracks": [
      { "path": "Model", "property": "position.x", "keys": [[0, 4]] },
      { "path": "Model/Body", "property": "color.r", "keys": [[0, 0.2]] },
      { "path": "Model/Body", "property": "picture", "keys": [[0, "base"]] } ] })");
  AddClip("TopX", R"({ "length": 1, "loop": true, "tracks": [
      { "path": "Model", "property": "position.x", "keys": [[0, 8]] },
      { "path": "Model/Body", "property": "color.r", "keys": [[0, 1]] },
      { "path": "Model/Body", "property": "picture", "keys": [[0, "top"]] } ] })");
  AddController("Layers", R"({ "layers": [
      { "name": "Base", "states": [ { "name": "B", "clip": "BaseX" } ] },
      { "name": "Top", "weight": 0.5, "states": [ { "name": "T", "clip": "TopX" } ] } ] })");
  Fighter f{};
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    f = MakeFighter(e, "Layers");
    // Set while the scene is built, these values are the rest pose that the layers blend over: x =
    // -1 and red 0. No track touches y, green or blue, so they must come through unchanged.
    f.model->SetLocalPosition({-1, 3, 0});
    f.body->color = {0, 0.5f, 0.5f, 1};
  });
  Animator& a = *f.animator;
  EXPECT_EQ(a.layerCount(), 2);
  EXPECT_EQ(a.GetLayerIndex("Top"), 1);
  EXPECT_EQ(a.GetLayerIndex("Nope"), -1);
  EXPECT_EQ(a.GetLayerName(0), "Base");
  EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.5f);

  struct Case {
    float base;
    float top;
    float x;
    float red;
    const char* picture;
  };
  // Starting from the rest pose, each layer moves the value towards its own by its weight. Weights
  // 0.5 and 0 give -1 + 5 × 0.5 = 1.5; weights 1 and 0.25 give 4 + 4 × 0.25 = 5. A picture cannot
  // be mixed: a top weight of 0.25 leaves base, 0.5 already shows top.
  const Case cases[] = {
      {1, 0, 4, 0.2f, "base"},       {1, 0.25f, 5, 0.4f, "base"}, {1, 0.5f, 6, 0.6f, "top"},
      {1, 1, 8, 1, "top"},           {1, 1.5f, 8, 1, "top"},      {0.5f, 1, 8, 1, "top"},
      {0.5f, 0, 1.5f, 0.1f, "base"}, {0, 0, -1, 0, "rest"},  // nothing plays: the rest pose
  };
  for (const Case& c : cases) {
    a.SetLayerWeight(0, c.base);
    a.SetLayerWeight(1, c.top);
    RunFrames(1);
    // A weight above 1 is limited to 1, so the 1.5 in the table reads back as 1 and blends like
    // it.
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), c.top > 1 ? 1 : c.top);
    EXPECT_NEAR(f.model->localPosition().x, c.x, 1e-5f) << c.base << "/" << c.top;
    EXPECT_FLOAT_EQ(f.model->localPosition().y, 3);  // not animated, left alone
    EXPECT_NEAR(f.body->color.r, c.red, 1e-5f) << c.base << "/" << c.top;
    EXPECT_FLOAT_EQ(f.body->color.g, 0.5f);
    EXPECT_EQ(f.body->picture, c.picture) << c.base << "/" << c.top;
  }

  // The picture is handed over when it changes, not every frame.
  const int changes = f.body->pictureChanges;
  RunFrames(10);
  EXPECT_EQ(f.body->pictureChanges, changes);

  // An index past the last layer gives an info without a name and a logged error.
  EXPECT_EQ(a.GetCurrentStateInfo(5).name, "");
  EXPECT_EQ(log().Count(LogLevel::Error, "there is no layer 5"), 1);
}

TEST_F(AnimatorTest, PlayEntersAStateByNameInThisFramesEvaluation) {
  Fighter f = Build("Triggers");
  // Before the first evaluation: the default state, at its start.
  EXPECT_EQ(State(*f.animator), "Idle");
  f.animator->Play("Hit");
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Hit");
  EXPECT_EQ(Normalized(*f.animator), 0);

  RunFrames(3);
  // The last argument is the normalised time to start from. Playing the state that is already
  // running restarts it there instead of being ignored.
  f.animator->Play("Hit", 0, 0.5f);  // the state restarts half way
  RunFrames(1);
  EXPECT_FLOAT_EQ(Normalized(*f.animator), 0.5f);
  EXPECT_FLOAT_EQ(f.model->localScale().y, 1.5f);

  // A state's name may be led by its layer's name and a dot. The info then answers to both forms,
  // but not to one with another layer.
  f.animator->Play("Base Layer.Kick");
  RunFrames(1);
  EXPECT_TRUE(f.animator->GetCurrentStateInfo(0).IsName("Kick"));
  EXPECT_TRUE(f.animator->GetCurrentStateInfo(0).IsName("Base Layer.Kick"));
  EXPECT_FALSE(f.animator->GetCurrentStateInfo(0).IsName("Other.Kick"));

  // None of these three calls may disturb Kick. An unknown state warns once for its name, an
  // unknown layer is logged as an error.
  f.animator->Play("Nope");
  f.animator->Play("Nope");
  f.animator->Play("Idle", 3);
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Kick");
  // A time above 0 shows that Kick simply went on and was not restarted.
  EXPECT_GT(Normalized(*f.animator), 0);
  EXPECT_EQ(log().Count(LogLevel::Warning, "no state 'Nope' to play"), 1);
  EXPECT_EQ(log().Count(LogLevel::Error, "there is no layer 3"), 1);
}

TEST_F(AnimatorTest, WriteDefaultsDecidesWhatHappensToPropertiesNoPlayingStateAnimates) {
  for (const bool writeDefaults : {true, false}) {
    const std::string name = writeDefaults ? "Defaults" : "Keep";
    AddController(name, std::string(R"({ "writeDefaults": )") + (writeDefaults ? "true" : "false") +
                            R"(, "layers": [ { "states": [ { "name": "Idle", "clip": "Idle" },
                                              { "name": "Hit", "clip": "Hit" } ] } ] })");
    Fighter f = Build(name);
    // Starts Hit at its end, where the scale is 2, so there is a changed value for Idle to keep or
    // to reset.
    f.animator->Play("Hit", 0, 1);
    RunFrames(1);
    ASSERT_FLOAT_EQ(f.model->localScale().y, 2);
    f.animator->Play("Idle");
    RunFrames(1);
    // Idle has no track for the scale. With defaults written it returns to the rest value of 1;
    // without them the 2 left by Hit stays.
    EXPECT_FLOAT_EQ(f.model->localScale().y, writeDefaults ? 1 : 2) << name;
  }
}

// A pose that holds its angles is not written again, yet the animator's rotation wins back over
// a turn made in between, and a new angle is built afresh.
TEST_F(AnimatorTest, AHeldRotationIsKeptUntilSomethingElseTurnsTheObjectOrTheAngleMoves) {
  AddClip("Hold", R"({ "length": 1, "loop": true, "tracks": [
      { "path": "Model", "property": "rotation.z", "keys": [[0, 30]] } ] })");
  AddClip("Turn", R"({ "length": 1, "loop": true, "tracks": [
      { "path": "Model", "property": "rotation.z", "keys": [[0, 90]] } ] })");
  AddController("Hold", R"({ "layers": [ { "states": [ { "name": "H", "clip": "Hold" },
                                                       { "name": "T", "clip": "Turn" } ] } ] })");
  Fighter f = Build("Hold");

  RunFrames(1);
  // Taken from what the animator wrote itself, so later checks can compare whole rotations without
  // a tolerance.
  const engine::Quat held = f.model->localRotation();
  EXPECT_NEAR(f.model->localEulerAngles().z, 30, 1e-4f);
  const uint32_t changes = f.model->changeCount();
  RunFrames(5);
  EXPECT_EQ(f.model->changeCount(), changes);  // holding still is no change
  EXPECT_EQ(f.model->localRotation(), held);

  f.model->SetLocalRotation(engine::Quat::Euler(0, 0, -80));  // game code turns it
  // The pose still says 30 degrees, but the object no longer has the rotation the animator gave
  // it, so it is written again.
  RunFrames(1);
  EXPECT_EQ(f.model->localRotation(), held);

  f.animator->Play("T");
  RunFrames(1);
  EXPECT_NEAR(f.model->localEulerAngles().z, 90, 1e-4f);
  // Back from 90 to 30, the rotation is built anew, and the same angle must give a rotation equal
  // to the first.
  f.animator->Play("H");
  RunFrames(1);
  EXPECT_EQ(f.model->localRotation(), held);
}

TEST_F(AnimatorTest, TracksReachChildrenByPathAndAMissingOneIsWarnedAboutOnce) {
  AddClip("Blink", R"({ "length": 1, "tracks": [
      { "path": "Model/Dizzy", "property": "active", "keys": [[0, false], [0.5, true]] },
      { "path": "Model/Body", "property": "visible", "keys": [[0, true], [0.25, false]] },
      { "path": "Model/Ghost", "property": "position.x", "keys": [[0, 1]] },
      { "path": "Model/Ghost", "property": "position.y", "keys": [[0, 1]] },
      { "path": "Model", "property": "rotation.z", "keys": [[0, 0], [1, 90]] } ] })");
  AddController("Blink", R"({ "layers": [ { "states": [ { "name": "B", "clip": "Blink" } ] } ] })");
  Fighter f = Build("Blink");
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);  // bound at the first evaluation

  RunFrames(1);
  // Two tracks name the missing child, but it is warned about once for the path. The total of one
  // shows that the other tracks found their targets.
  EXPECT_EQ(log().Count(LogLevel::Warning, "'Model/Ghost', which is not there"), 1);
  EXPECT_EQ(log().Count(LogLevel::Warning), 1);
  EXPECT_FALSE(f.dizzy->activeSelf());
  EXPECT_TRUE(f.body->visible);
  // Sixteen evaluations in all put the state at 15 / 60 = 0.25 s, exactly on the key that hides
  // Body: a step key counts from its own time on.
  RunFrames(15);  // 0.25 s
  EXPECT_FALSE(f.body->visible);
  EXPECT_FALSE(f.dizzy->activeSelf());
  RunFrames(15);  // 0.5 s
  EXPECT_TRUE(f.dizzy->activeSelf());
  // Half way through the linear turn from 0 to 90.
  EXPECT_NEAR(f.model->localEulerAngles().z, 45, 1e-3f);

  // A target destroyed later is skipped.
  engine().Destroy(f.body->gameObject());
  // The clip still has a track for Body, so these frames would log an exception if the animator
  // wrote to the destroyed object.
  RunFrames(5);
  EXPECT_EQ(log().Count(LogLevel::Exception), 0);
}

TEST_F(AnimatorTest, ATemplateCopyGetsTheFieldsAndAFreshState) {
  Fighter f = Build("Triggers");
  f.animator->speed = 1.5f;
  f.animator->keepStateOnDisable = true;
  f.animator->unscaledTime = true;
  RunFrames(1);
  f.animator->SetTrigger("Hit");
  RunFrames(5);
  // Hit has no transition on Kick, so this trigger stays set in the original. The copy must start
  // without it.
  f.animator->SetTrigger("Kick");
  ASSERT_EQ(State(*f.animator), "Hit");

  GameObject& copy = engine().Instantiate(*f.root);
  auto* animator = copy.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->controllerName, "Triggers");
  EXPECT_FLOAT_EQ(animator->speed, 1.5f);
  EXPECT_TRUE(animator->keepStateOnDisable);
  EXPECT_TRUE(animator->unscaledTime);
  RunFrames(1);
  // The settings above are copied, but the running state is not: the copy begins in the default
  // state at 0 while the original is in the middle of Hit.
  EXPECT_EQ(State(*animator), "Idle");
  EXPECT_FLOAT_EQ(Normalized(*animator), 0);
  EXPECT_FALSE(animator->IsTriggerSet("Kick"));
  EXPECT_TRUE(f.animator->IsTriggerSet("Kick"));
  // Each drives its own model: the copy's Idle slides its model, the original's Hit does not.
  RunFrames(6);
  // Six frames at speed 1.5 make 0.15 s of a clip that moves 10 a second, so x = 1.5.
  EXPECT_NEAR(copy.transform().Find("Model")->localPosition().x, 1.5f, 1e-4f);  // 0.15 s in
  // The original is 11 frames past its entry into Hit, 0.275 s of a 0.5 s clip, so it has not
  // returned to Idle, which would move x.
  EXPECT_FLOAT_EQ(f.model->localPosition().x, 0);
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsAndReEnablingRestartsUnlessAskedToKeepItsState) {
  for (const bool keep : {false, true}) {
    Fighter f = Build("Triggers");
    f.animator->keepStateOnDisable = keep;
    RunFrames(1);
    f.animator->Play("Hit");
    RunFrames(5);
    const float before = Normalized(*f.animator);
    const float scale = f.model->localScale().y;
    f.animator->SetEnabled(false);
    // Ten frames would be a third of the Hit clip, so progress made while disabled would show in
    // both values.
    RunFrames(10);
    EXPECT_FLOAT_EQ(Normalized(*f.animator), before);
    EXPECT_FLOAT_EQ(f.model->localScale().y, scale);
    f.animator->SetEnabled(true);
    RunFrames(1);
    // With the state kept, Hit goes on from where it stopped. Otherwise enabling starts again from
    // the default state.
    EXPECT_EQ(State(*f.animator), keep ? "Hit" : "Idle") << keep;
  }
}

TEST_F(AnimatorTest, ScaledTimeStopsWithTheTimeScaleAndUnscaledTimeDoesNot) {
  Fighter scaled{};
  Fighter unscaled{};
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    scaled = MakeFighter(e, "Triggers");
    unscaled = MakeFighter(e, "Triggers");
    unscaled.animator->unscaledTime = true;
  });
  // Puts both animators at time 0 of Idle, so the times below count only the frames run with the
  // time scale at 0.
  RunFrames(1);
  engine().SetTimeScale(0);
  // Thirty frames are half a second of unscaled time, half of the one-second loop, while each
  // scaled step is 0.
  RunFrames(30);
  EXPECT_FLOAT_EQ(Normalized(*scaled.animator), 0);
  EXPECT_NEAR(Normalized(*unscaled.animator), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, AMissingControllerMakesAnAnimatorThatDoesNothing) {
  Fighter f = Build("Ghost");
  EXPECT_EQ(log().Count(LogLevel::Warning, "'Ghost' not found"), 1);
  // Three different calls on an animator without a controller share a single warning, and none of
  // them throws.
  f.animator->SetTrigger("Hit");
  f.animator->SetFloat("Speed", 1);
  f.animator->Play("Idle");
  RunFrames(3);
  EXPECT_EQ(f.animator->layerCount(), 0);
  EXPECT_EQ(f.animator->controller(), nullptr);
  EXPECT_EQ(log().Count(LogLevel::Warning, "has no controller"), 1);
  EXPECT_EQ(log().Count(LogLevel::Exception), 0);

  // Naming one that exists brings it to life.
  f.animator->SetController("Triggers");
  RunFrames(1);
  EXPECT_EQ(State(*f.animator), "Idle");
}

}  // namespace
