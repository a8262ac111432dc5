#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "match/GameMode.h"
#include "scenes/GameScene.h"
#include "scenes/MenuKeys.h"
#include "scenes/SceneKit.h"

void BuildMainMenu(engine::Engine& engine, engine::Scene& scene) {
  engine::GameObject& camera = engine.CreateObject("Main Camera", &scene);
  camera.tag = "MainCamera";
  auto& view = camera.AddComponent<engine::Camera>();
  view.orthographicSize = 9.6f;
  view.backgroundColor = engine::Color(0.08f, 0.09f, 0.13f, 1);
  camera.transform().SetPosition({0, 0, -10});

  engine::GameObject& menu = engine.CreateObject("MainMenu", &scene);
  engine::GameObject& title = scenekit::Child(menu, "Title", {0, 4, 0});
  scenekit::Picture(title, "overlay_ready", 10);

  engine::GameObject& sound = scenekit::Child(menu, "Sound", {0, -6, 0});
  engine::GameObject& on = scenekit::Child(sound, "audioOn");
  engine::GameObject& off = scenekit::Child(sound, "audioOff");

  engine::GameObject& modeObject = engine.CreateObject("GameMode", &scene);
  auto& mode = modeObject.AddComponent<GameMode>();
  mode.Audio = true;
  mode.vsAI = true;
  mode.audioOn = &on;
  mode.audioOff = &off;
  menu.AddComponent<MenuKeys>();
}
