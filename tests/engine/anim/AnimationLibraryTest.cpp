/*
 * Checks how clip and controller JSON becomes shared objects, and what is refused. A test writes
 * files into a temporary folder, loads them by a name without its suffix through a library rooted
 * there, then compares fields, curve values or captured log lines. A library caches what it loads,
 * so a test that rewrites a file must set the root again or make another library to see the new
 * text. A file that cannot be used gives null and a warning, which is why the log is checked along
 * with the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimationLibrary;
using engine::LogLevel;

// gtest builds a new fixture for each test, so no file, root or library cache carries over from
// one test to the next.
class AnimationLibraryTest : public ::testing::Test {
 protected:
  // Members are built from top to bottom and destroyed in reverse: the folder must come first,
  // because the library takes its path, and it then also goes last.
  testsupport::TempFolder folder;
  AnimationLibrary library{folder.path()};
  engine::LogCapture log;
};

TEST_F(AnimationLibraryTest, ReadsAClipFileOnceAndSharesIt) {
  // The file gives no length and puts the picture keys and the events out of time order, so the
  // checks below also cover the sorting and the derived length.
  folder.Write("Finger/Hit.clip.json", R"({
    "loop": false,
    "tracks": [
      { "path": "Model", "property": "scale.y", "keys": [[0, 1], [0.2, 1.5], [0.4, 1]] },
      { "path": "Model/Body", "property": "color.a", "interpolation": "step",
        "keys": [[0, 1], [0.1, 0.2]] },
      { "property": "picture", "keys": [[0.3, "two"], [0, "three"], [0.35, "three"]] },
      { "path": "Dizzy", "property": "active", "keys": [[0, true], [0.25, 0]] } ],
    "events": [ { "time": 0.4, "function": "MarkFloat", "argument": 3 },
                { "time": 0.1, "function": "MarkString", "argument": "hit" } ] })");

  auto clip = library.LoadClip("Finger/Hit");
  ASSERT_NE(clip, nullptr);
  // Compares pointers, not contents: the second load must hand out the very same object.
  EXPECT_EQ(library.LoadClip("Finger/Hit"), clip);
  EXPECT_EQ(clip->name, "Finger/Hit");
  EXPECT_FLOAT_EQ(clip->length, 0.4f);  // the last key or event
  EXPECT_FALSE(clip->loop);

  // The four tracks split by kind, each group in file order: scale.y and color.a are float tracks,
  // picture and active are step tracks.
  ASSERT_EQ(clip->floatTracks.size(), 2u);
  const engine::Curve& scale = clip->floatTracks[0].curve;
  EXPECT_EQ(clip->floatTracks[0].path, "Model");
  EXPECT_EQ(clip->floatTracks[0].property, AnimatedProperty::ScaleY);
  EXPECT_FLOAT_EQ(scale.Evaluate(0.1f), 1.25f);  // linear between keys
  // On the falling half, 0.3 lies midway between the keys at 0.2 and 0.4, so 1.5 and 1 give 1.25.
  EXPECT_FLOAT_EQ(scale.Evaluate(0.3f), 1.25f);
  const engine::Curve& alpha = clip->floatTracks[1].curve;
  EXPECT_FLOAT_EQ(alpha.Evaluate(0.09f), 1);  // step: held until the next key
  EXPECT_FLOAT_EQ(alpha.Evaluate(0.1f), 0.2f);

  ASSERT_EQ(clip->stepTracks.size(), 2u);
  const engine::StepTrack& picture = clip->stepTracks[0];
  // Evaluate gives an index into the clip's pictures, not a name. Sorted by time the keys are 0
  // three, 0.3 two and 0.35 three, so 0.31 shows two, and 0.4, past the last key, keeps three.
  EXPECT_EQ(clip->pictures[static_cast<size_t>(picture.Evaluate(0.0f))], "three");
  EXPECT_EQ(clip->pictures[static_cast<size_t>(picture.Evaluate(0.31f))], "two");
  EXPECT_EQ(clip->pictures[static_cast<size_t>(picture.Evaluate(0.4f))], "three");
  EXPECT_EQ(clip->pictures.size(), 2u);  // names are kept once
  // Active keys may be written as a bool or a number: from 0.25 on, the 0 in the file holds and
  // means off.
  EXPECT_EQ(clip->stepTracks[1].Evaluate(0.3f), 0);

  ASSERT_EQ(clip->events.size(), 2u);  // sorted by time
  EXPECT_EQ(clip->events[0].function, "MarkString");
  EXPECT_EQ(clip->events[0].argument.stringValue, "hit");
  // A whole number reaches an operation taking a float as well as one taking an int.
  EXPECT_EQ(clip->events[1].argument.intValue, 3);
  EXPECT_FLOAT_EQ(clip->events[1].argument.floatValue, 3);
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(AnimationLibraryTest, SmoothKeysPassThroughTheirValuesWithFlatEnds) {
  // The first track has its tangents worked out by the smooth mode, the second writes them itself
  // in the object form of a key, so both ways of getting a slope are read here.
  folder.Write("Bob.clip.json", R"({ "length": 2, "loop": true, "tracks": [
      { "property": "position.y", "interpolation": "smooth", "keys": [[0, 0], [1, 2], [2, 0]] },
      { "property": "rotation.z", "keys": [ { "time": 0, "value": 0, "outTangent": 0 },
                                            { "time": 1, "value": 90, "inTangent": 0 } ] } ] })");
  auto clip = library.LoadClip("Bob");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length, 2);
  const engine::Curve& bob = clip->floatTracks[0].curve;
  EXPECT_FLOAT_EQ(bob.Evaluate(1), 2);
  EXPECT_FLOAT_EQ(bob.keys[0].outTangent, 0);
  EXPECT_FLOAT_EQ(bob.keys[1].inTangent, 0);  // slope across the neighbours: (0 - 0) / 2
  // With a tangent of 0 at both ends the curve is symmetric about its middle, so 0.5 gives half of
  // 90.
  EXPECT_FLOAT_EQ(clip->floatTracks[1].curve.Evaluate(0.5f), 45);  // explicit tangents kept
}

TEST_F(AnimationLibraryTest, ReadsAControllerAndTheClipsItNames) {
  // The clip must be on disk before the controller is loaded, since that load also fetches the
  // clips its states name.
  folder.Write("Idle.clip.json", R"({ "length": 1, "loop": true })");
  folder.Write("Fighter.controller.json", R"({
    "parameters": [ { "name": "Speed", "type": "float", "default": 0.5 },
                    { "name": "Hit", "type": "trigger" },
                    { "name": "Count", "type": "int", "default": 2 },
                    { "name": "Grounded", "type": "bool", "default": true } ],
    "layers": [
      { "name": "Base Layer", "defaultState": "Run", "states": [
          { "name": "Idle", "clip": "Idle" },
          { "name": "Run", "clip": "Idle", "speed": 2, "speedParameter": "Speed",
            "transitions": [ { "to": "Idle", "exitTime": 0.75, "offset": 0.5,
              "conditions": [ { "parameter": "Speed", "mode": "less", "threshold": 0.1 },
                              { "parameter": "Count", "mode": "equals", "threshold": 3 },
                              { "parameter": "Grounded", "mode": "ifNot" } ] } ] } ],
        "anyState": [ { "to": "Idle", "canTransitionToSelf": false,
                        "conditions": [ { "parameter": "Hit" } ] } ] },
      { "name": "Face", "weight": 0.25, "states": [ { "name": "Blink" } ] } ] })");

  auto controller = library.LoadController("Fighter");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(library.LoadController("Fighter"), controller);
  ASSERT_EQ(controller->parameters.size(), 4u);
  EXPECT_FLOAT_EQ(controller->parameters[0].defaultFloat, 0.5f);
  EXPECT_EQ(controller->parameters[2].defaultInt, 2);
  EXPECT_TRUE(controller->parameters[3].defaultBool);
  EXPECT_EQ(controller->parameters[1].type, engine::ParameterType::Trigger);

  ASSERT_EQ(controller->layers.size(), 2u);
  const engine::AnimatorLayer& base = controller->layers[0];
  // Names in the file become indexes: the default state Run is state 1, the speed parameter Speed
  // is parameter 0 and the transition to Idle leads to state 0.
  EXPECT_EQ(base.defaultState, 1);
  EXPECT_EQ(base.states[0].clip, library.LoadClip("Idle"));
  EXPECT_EQ(base.states[1].clip, base.states[0].clip);
  // Idle and Run play the same clip and Blink has none, so the list holds one entry, not two or
  // three.
  EXPECT_EQ(controller->Clips().size(), 1u);
  EXPECT_EQ(base.states[1].speedParameter, 0);
  const engine::AnimatorTransition& t = base.states[1].transitions.at(0);
  EXPECT_EQ(t.destination, 0);
  // The file has no such flag; giving an exitTime sets it.
  EXPECT_TRUE(t.hasExitTime);
  EXPECT_FLOAT_EQ(t.exitTime, 0.75f);
  EXPECT_FLOAT_EQ(t.offset, 0.5f);
  ASSERT_EQ(t.conditions.size(), 3u);
  EXPECT_EQ(t.conditions[1].mode, engine::ConditionMode::Equals);
  EXPECT_EQ(t.conditions[2].mode, engine::ConditionMode::IfNot);
  // The file names no mode for this condition; on a trigger that is read as If.
  EXPECT_EQ(base.anyStateTransitions.at(0).conditions.at(0).mode, engine::ConditionMode::If);
  EXPECT_FALSE(base.anyStateTransitions[0].canTransitionToSelf);

  const engine::AnimatorLayer& face = controller->layers[1];
  EXPECT_EQ(face.name, "Face");
  EXPECT_FLOAT_EQ(face.defaultWeight, 0.25f);
  // A state may do without a clip. That is no mistake, so the log must stay empty below.
  EXPECT_EQ(face.states[0].clip, nullptr);
  EXPECT_EQ(log.Lines().size(), 0u);
}

// One unusable file and the text its warning must contain. The suffix of the file name picks the
// loader, and the part before the first dot is the name to load.
struct MalformedCase {
  const char* file;
  const char* text;
  const char* problem;  // expected in the warning
};

TEST_F(AnimationLibraryTest, AMalformedFileWarnsOnceNamingFileAndProblemAndLoadsNothing) {
  // Where the expected text holds a path into the JSON, indexes count from zero:
  // tracks[0].keys[0][1] is the value in the first key of the first track. Type.controller.json
  // also has an empty layer list, yet its one warning must be about the parameter.
  const MalformedCase cases[] = {
      {"Broken.clip.json", R"({ "tracks": [ )", "not valid JSON"},
      {"Top.clip.json", R"([1, 2])", "expected an object, found array"},
      {"Prop.clip.json", R"({ "tracks": [ { "property": "position.w", "keys": [[0, 1]] } ] })",
       "tracks[0].property: unknown property 'position.w'"},
      {"NoKeys.clip.json", R"({ "tracks": [ { "property": "scale.x", "keys": [] } ] })",
       "tracks[0].keys: expected a list of at least one key"},
      {"BadKey.clip.json", R"({ "tracks": [ { "property": "scale.x", "keys": [[0, "big"]] } ] })",
       "tracks[0].keys[0][1]: expected a number, found string"},
      {"Negative.clip.json", R"({ "tracks": [ { "property": "scale.x", "keys": [[-1, 2]] } ] })",
       "must not be negative"},
      {"Pic.clip.json", R"({ "tracks": [ { "property": "picture", "keys": [[0, 4]] } ] })",
       "tracks[0].keys[0][1]: expected a string"},
      {"Late.clip.json", R"({ "length": 1, "events": [ { "time": 2, "function": "Mark" } ] })",
       "lies past the clip's length"},
      {"NoFn.clip.json", R"({ "events": [ { "time": 0 } ] })", "events[0].function: missing"},
      {"Arg.clip.json", R"({ "events": [ { "time": 0, "function": "F", "argument": [1] } ] })",
       "events[0].argument: an argument is a bool, a number or a string"},
      {"NoLayers.controller.json", R"({ "layers": [] })", "layers: expected a list"},
      {"To.controller.json",
       R"({ "layers": [ { "states": [ { "name": "A",
            "transitions": [ { "to": "B", "exitTime": 1 } ] } ] } ] })",
       "layers[0].states[0].transitions[0].to: no state named 'B'"},
      {"Param.controller.json",
       R"({ "layers": [ { "states": [ { "name": "A" } ],
            "anyState": [ { "to": "A", "conditions": [ { "parameter": "Jump" } ] } ] } ] })",
       "layers[0].anyState[0].conditions[0].parameter: no parameter named 'Jump'"},
      {"Mode.controller.json",
       R"({ "parameters": [ { "name": "Hit", "type": "trigger" } ],
            "layers": [ { "states": [ { "name": "A" } ], "anyState": [ { "to": "A",
              "conditions": [ { "parameter": "Hit", "mode": "greater", "threshold": 1 } ] } ] } ] })",
       "does not apply to the trigger parameter 'Hit'"},
      {"Never.controller.json",
       R"({ "layers": [ { "states": [ { "name": "A", "transitions": [ { "to": "A" } ] } ] } ] })",
       "a transition needs conditions, an exit time, or both"},
      {"Twice.controller.json",
       R"({ "layers": [ { "states": [ { "name": "A" }, { "name": "A" } ] } ] })",
       "a second state named 'A'"},
      {"Type.controller.json",
       R"({ "parameters": [ { "name": "P", "type": "double" } ], "layers": [] })",
       "parameters[0].type: unknown type 'double'"},
      {"Weight.controller.json",
       R"({ "layers": [ { "weight": 2, "states": [ { "name": "A" } ] } ] })",
       "layers[0].weight: must lie in 0..1"},
  };
  for (const MalformedCase& c : cases) {
    // Without this the warnings of earlier cases would be counted too, and the count of one below
    // could not hold.
    log.Clear();
    folder.Write(c.file, c.text);
    const std::string file(c.file);
    const bool isClip = file.ends_with(".clip.json");
    const std::string name = file.substr(0, file.find('.'));
    // The two loaders return different pointer types, so the result is reduced to whether anything
    // was loaded.
    const auto load = [&]() -> bool {
      return isClip ? library.LoadClip(name) != nullptr : library.LoadController(name) != nullptr;
    };
    EXPECT_FALSE(load()) << c.file;
    // The repeated load must fail as well but add no second warning: the failure is remembered,
    // not only a success.
    EXPECT_FALSE(load()) << c.file;
    // Has to be an ASSERT, as the next line takes the first warning and would read past an empty
    // list.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1) << c.file;
    const std::string warning = log.Lines(LogLevel::Warning)[0].message;
    EXPECT_NE(warning.find((folder.path() / c.file).string()), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.problem), std::string::npos) << c.file << ": " << warning;
  }
}

TEST_F(AnimationLibraryTest, MissingFilesAndStrayNamesLoadNothing) {
  EXPECT_EQ(library.LoadClip("Nowhere"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "not found"), 1);
  EXPECT_TRUE(log.Contains((folder.path() / "Nowhere.clip.json").string()));

  // A readable file outside the animation folder is never reached by name.
  testsupport::TempFolder outer;
  outer.Write("secret.clip.json", R"({ "length": 1 })");
  outer.Write("anim/ok.clip.json", R"({ "length": 1 })");
  // The root becomes the inner folder, which leaves secret.clip.json one level above it, within
  // reach only of a name that climbs out.
  library.SetRoot(outer.path() / "anim");
  // Shows that the new root works, so the failures below come from the form of the names: "./ok"
  // and "ok/" are refused although ok itself loads.
  ASSERT_NE(library.LoadClip("ok"), nullptr);
  log.Clear();
  for (const char* name : {"../secret", "/etc/passwd", "a//b", "a\\b", "./ok", "ok/", "", "c:x"}) {
    EXPECT_EQ(library.LoadClip(name), nullptr) << name;
    EXPECT_FALSE(AnimationLibrary::IsValidName(name)) << name;
  }
  // Eight names, eight refusals: each is reported as refused, not as a file that was not found.
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 8);
  EXPECT_TRUE(AnimationLibrary::IsValidName("Finger/Hit"));
}

TEST_F(AnimationLibraryTest, AControllerWithAMissingClipStillLoads) {
  folder.Write("Lonely.controller.json",
               R"({ "layers": [ { "states": [ { "name": "A", "clip": "Gone" } ] } ] })");
  auto controller = library.LoadController("Lonely");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->layers[0].states[0].clip, nullptr);
  // The name is kept beside the null clip, so the state still tells which clip it wanted.
  EXPECT_EQ(controller->layers[0].states[0].clipName, "Gone");
  // The log names both the missing file and the state that asked for it.
  EXPECT_TRUE(log.Contains("Gone.clip.json"));
  EXPECT_TRUE(log.Contains("state 'A': clip 'Gone' could not be loaded"));
}

TEST_F(AnimationLibraryTest, SetRootForgetsWhatWasLoaded) {
  folder.Write("A.clip.json", R"({ "length": 1 })");
  auto first = library.LoadClip("A");
  ASSERT_NE(first, nullptr);
  folder.Write("A.clip.json", R"({ "length": 3 })");
  EXPECT_EQ(library.LoadClip("A"), first);  // cached
  // Setting the same root again is enough to drop the cache; the folder need not differ.
  library.SetRoot(folder.path());
  auto second = library.LoadClip("A");
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->length, 3);
  EXPECT_FLOAT_EQ(first->length, 1);  // what was handed out stays usable

  // Text added in code takes the place of a file.
  ASSERT_NE(library.AddClip("A", R"({ "length": 7 })"), nullptr);
  EXPECT_FLOAT_EQ(library.LoadClip("A")->length, 7);
  // Text that does not parse adds nothing, and the warning uses the given name, as there is no
  // file to point to.
  EXPECT_EQ(library.AddClip("B", "{"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'B' is not valid JSON"), 1);
}

TEST_F(AnimationLibraryTest, LibrariesReadingTheSameTextShareItsParseAndReadChangesAfresh) {
  folder.Write("Idle.clip.json", R"({ "length": 1, "loop": true })");
  folder.Write("Fighter.controller.json",
               R"({ "layers": [ { "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })");
  auto controller = library.LoadController("Fighter");
  ASSERT_NE(controller, nullptr);
  // at() throws when a layer or state is missing, where plain indexing would read past the end.
  auto clipOf = [](const std::shared_ptr<engine::AnimatorController>& c) {
    return c->layers.at(0).states.at(0).clip;
  };

  AnimationLibrary second{folder.path()};  // another engine's
  // Equal text over equal clips gives the very same object in both libraries, so a change made to
  // it through one would show in the other.
  EXPECT_EQ(second.LoadController("Fighter"), controller);
  EXPECT_EQ(second.LoadClip("Idle"), clipOf(controller));

  // The clip's file changed: the same controller text is parsed again over the new clip.
  folder.Write("Idle.clip.json", R"({ "length": 2, "loop": true })");
  // The first two libraries have cached the old clip, so a third is needed to read the new file.
  AnimationLibrary third{folder.path()};
  auto changed = third.LoadController("Fighter");
  ASSERT_NE(changed, nullptr);
  EXPECT_NE(changed, controller);
  EXPECT_FLOAT_EQ(clipOf(changed)->length, 2);
  EXPECT_FLOAT_EQ(clipOf(controller)->length, 1);

  // A clip given in code takes the place of the file's in that library's controllers too.
  AnimationLibrary fourth{folder.path()};
  // The clip is added before the controller is loaded, so the state's Idle resolves to it and the
  // length is 5, not the 2 in the file.
  ASSERT_NE(fourth.AddClip("Idle", R"({ "length": 5 })"), nullptr);
  EXPECT_FLOAT_EQ(clipOf(fourth.LoadController("Fighter"))->length, 5);
  EXPECT_EQ(log.Lines().size(), 0u);
}

}  // namespace
