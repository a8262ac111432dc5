#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/anim/AnimatedAppearance.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempFolder.h"

namespace animtest {

// Records the animation events that reach it, with the frame they came in.
class EventRecorder final : public engine::Component {
 public:
  struct Call {
    std::string operation;
    engine::OpArg argument;
    int64_t frame;
  };
  std::vector<Call> calls;

  // Ties the text name in a clip's event to a method. Each method records the same text again, so
  // the two must change together or Count and Frames will miss the calls.
  void Operations(engine::OperationTable& table) override {
    table.Add("Mark", &EventRecorder::Mark);
    table.Add("MarkInt", &EventRecorder::MarkInt);
    table.Add("MarkFloat", &EventRecorder::MarkFloat);
    table.Add("MarkString", &EventRecorder::MarkString);
  }
  void Mark() { Record("Mark", {}); }
  void MarkInt(int v) { Record("MarkInt", v); }
  void MarkFloat(float v) { Record("MarkFloat", v); }
  void MarkString(const std::string& v) { Record("MarkString", v); }

  int Count(std::string_view operation) const {
    int n = 0;
    for (const Call& c : calls) n += c.operation == operation ? 1 : 0;
    return n;
  }
  // Gives one entry per call in the order received, so two calls within one frame show that
  // frame's number twice.
  std::vector<int64_t> Frames(std::string_view operation) const {
    std::vector<int64_t> frames;
    for (const Call& c : calls)
      if (c.operation == operation) frames.push_back(c.frame);
    return frames;
  }

 private:
  void Record(const char* operation, engine::OpArg argument) {
    calls.push_back({operation, std::move(argument), engine().time().frameCount});
  }
};

// Stands in for the picture renderer: remembers what animation gave it.
class FakePicture final : public engine::Component, public engine::AnimatedAppearance {
 public:
  engine::Color color = engine::Color::White();
  bool visible = true;
  std::string picture = "rest";
  // Counts calls to SetPicture, also those that set the name already held, so a repeated write can
  // be told from a single one.
  int pictureChanges = 0;

  engine::Color GetColor() const override { return color; }
  void SetColor(engine::Color c) override { color = c; }
  bool IsVisible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  std::string GetPicture() const override { return picture; }
  void SetPicture(const std::string& name) override {
    picture = name;
    ++pictureChanges;
  }
};

// A headless engine whose animators read from a temporary folder.
class AnimFixture : public testsupport::HeadlessFixture {
 protected:
  AnimFixture() : library_(engine().AddSystem<engine::AnimationLibrary>(folder_.path())) {}

  engine::AnimationLibrary& library() { return library_; }
  const testsupport::TempFolder& folder() const { return folder_; }

  // Parses into the library; fails the test when the text is rejected.
  void AddClip(std::string_view name, std::string_view json) {
    // A failed ASSERT leaves only this helper, so the calling test runs on without the clip unless
    // it checks for the failure itself.
    ASSERT_NE(library_.AddClip(name, json), nullptr) << name;
  }
  void AddController(std::string_view name, std::string_view json) {
    ASSERT_NE(library_.AddController(name, json), nullptr) << name;
  }

  // Must stay above library_: members are built in the order they are declared, and the
  // initialiser of library_ already asks this folder for its path.
  testsupport::TempFolder folder_;
  engine::AnimationLibrary& library_;
};

}  // namespace animtest
