#include <utility>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "match/GameMode.h"
#include "scenes/GameLook.h"
#include "scenes/GameScene.h"
#include "scenes/IdleMotion.h"
#include "scenes/MenuKeys.h"
#include "scenes/NoticeBanner.h"
#include "scenes/OnlineMenu.h"
#include "scenes/PauseBanner.h"
#include "scenes/SoundDeviceNotice.h"
#include "scenes/SoundSwitchTruth.h"
#include "scenes/SwapFaces.h"
#include "screens/AdsManager.h"
#include "screens/AppsFlyerObject.h"
#include "screens/ShareAndRateManager.h"

using engine::PersistentCall;

namespace {

// The sound switch's faces, wide enough for the icon and "SOUND: OFF" side by side.
constexpr engine::Vec2 kSoundSize{600, 130};

using GameLook::ButtonKind;

// The camera behind the menu's canvas.
void AddMenuCamera(engine::Engine& engine, engine::Scene& scene) {
  engine::GameObject& camera = engine.CreateObject("Main Camera", &scene);
  camera.tag = "MainCamera";
  auto& view = camera.AddComponent<engine::Camera>();
  view.orthographicSize = 9.6f;
  view.backgroundColor = engine::Color(0.08f, 0.09f, 0.13f, 1);
  camera.transform().SetPosition({0, 0, -10});
}

// The game's mode, and the phone services: the adverts' holder (it survives), attribution,
// sharing and rating.
struct MenuServices {
  GameMode& mode;
  ShareAndRateManager& shareAndRate;
};
MenuServices AddModeAndServices(engine::Engine& engine, engine::Scene& scene) {
  engine::GameObject& modeObject = engine.CreateObject("GameMode", &scene);
  auto& mode = modeObject.AddComponent<GameMode>();
  mode.Audio = true;
  mode.vsAI = true;
  engine.CreateObject("AdsManager", &scene).AddComponent<AdsManager>();
  engine::GameObject& services = engine.CreateObject("PhoneServices", &scene);
  services.AddComponent<AppsFlyerObject>();
  auto& shareAndRate = services.AddComponent<ShareAndRateManager>();
  shareAndRate.showNotice = [&engine](const std::string& text) {
    return NoticeBanner::Show(engine, text);
  };
  return {mode, shareAndRate};
}

// The title, which breathes, and the two fighters idling beside the subtitle, out of step.
void AddTitle(engine::Engine& engine, engine::Transform& root) {
  engine::Image& title =
      engine::UiBuilder::CreateImage(root, "Title", {0, 560}, {880, 477}, engine::Color::White(),
                                     engine::SpriteLibrary::Of(engine).Load("ui/title"));
  title.raycastTarget = false;
  title.gameObject().AddComponent<IdleMotion>().breathe = 0.025f;
  GameLook::Label(root, "Subtitle", "finger  vs  toe", {0, 270}, {900, 90}, 50, GameLook::kMuted);
  struct Idler {
    const char* name;
    const char* sprite;
    float x, tilt, phase;
  };
  for (const Idler& f :
       {Idler{"Finger", "finger", -370, 6, 0}, Idler{"Toe", "foot", 370, -6, 0.4f}}) {
    engine::Image& fighter =
        engine::UiBuilder::CreateImage(root, f.name, {f.x, 280}, {170, 170}, engine::Color::White(),
                                       engine::SpriteLibrary::Of(engine).Load(f.sprite));
    fighter.raycastTarget = false;
    auto& idle = fighter.gameObject().AddComponent<IdleMotion>();
    idle.bob = 14;
    idle.tilt = f.tilt;
    idle.period = 1.6f;
    idle.phase = f.phase;
  }
}

// The three ways to play, each with its hint; gives the ONLINE button, which the online panel
// opens from.
engine::Button& AddModeButtons(engine::Transform& root, GameMode& mode) {
  auto& solo = GameLook::Button(root, "PlayerVsAi", "1 PLAYER", {0, 120}, {720, 160});
  solo.onClickCalls.push_back(PersistentCall::To(mode, "PlayerVsAi"));
  GameLook::Label(root, "PlayerVsAiHint", "against the computer", {0, 10}, {900, 56}, 36,
                  GameLook::kMuted);
  auto& duo = GameLook::Button(root, "PlayerVsPlayer", "2 PLAYERS", {0, -110}, {720, 160},
                               ButtonKind::Finger);
  duo.onClickCalls.push_back(PersistentCall::To(mode, "PlayerVsPlayer"));
  GameLook::Label(root, "PlayerVsPlayerHint", "on one screen", {0, -220}, {900, 56}, 36,
                  GameLook::kMuted);
  auto& online = GameLook::Button(root, "Online", "ONLINE", {0, -340}, {720, 160}, ButtonKind::Toe);
  GameLook::Label(root, "OnlineHint", "with a friend on another device", {0, -450}, {900, 56}, 36,
                  GameLook::kMuted);
  return online;
}

// The sound switch: two faces, one showing at a time. The face shown while sound is on
// (audioOff) turns it off, and the other turns it back on.
void AddSoundSwitch(engine::Engine& engine, engine::Transform& root, GameMode& mode) {
  engine::RectTransform& sound =
      engine::UiBuilder::CreateRect(root, "Sound", {0, -670}, {kSoundSize.x, kSoundSize.y});
  auto& off = GameLook::Button(sound.transform(), "audioOff", "SOUND: ON", {}, kSoundSize,
                               ButtonKind::Secondary);
  off.onClickCalls.push_back(PersistentCall::To(mode, "AudioOff"));
  auto& on = GameLook::Button(sound.transform(), "audioOn", "SOUND: OFF", {}, kSoundSize,
                              ButtonKind::Secondary);
  on.onClickCalls.push_back(PersistentCall::To(mode, "AudioOn"));
  // Each face shows the sound as it is now.
  for (auto [face, icon] : {std::pair{&off, "ui/sound_on"}, std::pair{&on, "ui/sound_off"}}) {
    engine::Image& picture = engine::UiBuilder::CreateImage(
        face->transform(), "Icon", {-kSoundSize.x / 2 + 90, 4}, {92, 92}, engine::Color::White(),
        engine::SpriteLibrary::Of(engine).Load(icon));
    picture.raycastTarget = false;
    // Both faces' captions in one size, clear of the icon by a third of its width.
    engine::Text* caption = GameLook::Caption(*face);
    caption->fontSize = 44;
    caption->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition = {60, 6};
  }
  auto& offSwap = off.gameObject().AddComponent<SwapFaces>();
  offSwap.show = &on.gameObject();
  offSwap.hide = &off.gameObject();
  off.onClickCalls.push_back(PersistentCall::To(offSwap, "Swap"));
  auto& onSwap = on.gameObject().AddComponent<SwapFaces>();
  onSwap.show = &off.gameObject();
  onSwap.hide = &on.gameObject();
  on.onClickCalls.push_back(PersistentCall::To(onSwap, "Swap"));
  mode.audioOn = &on.gameObject();
  mode.audioOff = &off.gameObject();
  // Without a device the switch reads OFF, and says why on the same face.
  engine::Text& noDevice = GameLook::Label(on.transform(), "NoSoundDevice", "no sound device",
                                           {60, -34}, {420, 36}, 26, GameLook::kMuted);
  noDevice.gameObject().SetActive(false);
  auto& truth = sound.gameObject().AddComponent<SoundSwitchTruth>();
  truth.onFace = &off.gameObject();
  truth.offFace = &on.gameObject();
  truth.noDevice = &noDevice.gameObject();
}

}  // namespace

void BuildMainMenu(engine::Engine& engine, engine::Scene& scene) {
  AddMenuCamera(engine, scene);
  const MenuServices services = AddModeAndServices(engine, scene);
  GameMode& mode = services.mode;
  engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(engine, "MainMenu");
  engine::Transform& root = canvas.transform();
  canvas.gameObject().AddComponent<MenuKeys>();
  AddTitle(engine, root);
  engine::Button& online = AddModeButtons(root, mode);
  AddSoundSwitch(engine, root, mode);
  // Share and rate side by side under the sound switch, as wide as it together.
  GameLook::AddShareAndRate(root, services.shareAndRate, -815, {290, 110}, 155);
  if (engine::Platform::kCanQuit)
    GameLook::Label(root, "Keys", "Esc quits", {0, -915}, {900, 50}, 30, GameLook::kMuted);
  // Over the whole menu while it shows, under the notices.
  OnlineMenu& onlineMenu = BuildOnlinePanel(root, canvas.gameObject());
  online.onClickCalls.push_back(PersistentCall::To(onlineMenu, "Open"));
  // Notices between the modes' hints and the sound switch, where no button is.
  BuildNoticeBanner(engine, -545);
  SoundDeviceNotice::AddOnce(engine);
  BuildPauseBanner(engine);
}
