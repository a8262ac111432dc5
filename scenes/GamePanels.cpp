#include "scenes/GamePanels.h"

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Joystick.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "engine/video/VideoPlayer.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerController.h"
#include "match/FingerPlayerInputController.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerController.h"
#include "match/FootPlayerInputController.h"
#include "match/GameConstants.h"
#include "match/GameData.h"
#include "match/GamePlayController.h"
#include "scenes/ArenaSelectionPanel.h"
#include "scenes/DifficultyChoice.h"
#include "scenes/GameLook.h"
#include "scenes/JoystickView.h"
#include "scenes/NoticeBanner.h"
#include "scenes/SideChoice.h"
#include "screens/ArenaSelectionScreen.h"
#include "screens/CountDownEnd.h"
#include "screens/GameOverScreen.h"
#include "screens/GameScreen.h"
#include "screens/HomeScreen.h"
#include "screens/PreloadVideo.h"
#include "screens/ShareAndRateManager.h"
#include "screens/Splash.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

using engine::Color;
using engine::PersistentCall;
using engine::RectTransform;
using engine::UiBuilder;
using engine::Vec2;
using GameLook::ButtonKind;

namespace {

// The canvas is 1080 × 1920 units; positions are centre offsets, y up.
constexpr float kTop = 960;
constexpr float kBottom = -960;

RectTransform& Panel(engine::Transform& canvas, const char* name) {
  RectTransform& panel = UiBuilder::CreateRect(canvas, name);
  panel.anchorMin = {0, 0};
  panel.anchorMax = {1, 1};
  panel.sizeDelta = {0, 0};
  return panel;
}

void Calls(engine::Button& button, engine::Component& target, const char* operation,
           engine::OpArg argument = {}) {
  button.onClickCalls.push_back(PersistentCall::To(target, operation, argument));
}

void Calls(engine::Slider& slider, engine::Component& target, const char* operation) {
  slider.onValueChangedCalls.push_back(PersistentCall::To(target, operation));
}

void Calls(engine::Toggle& toggle, engine::Component& target, const char* operation) {
  toggle.onValueChangedCalls.push_back(PersistentCall::To(target, operation));
}

// A stick's touch area with its base and knob pictures.
engine::Joystick& Stick(engine::Transform& parent, const char* name, Vec2 position, Vec2 size,
                        Vec2 rest, Color tint) {
  RectTransform& area = UiBuilder::CreateRect(parent, name, position, size);
  auto& stick = area.gameObject().AddComponent<engine::Joystick>();
  auto base = engine::SpriteLibrary::Of(parent.engine()).Load("joystick_base");
  auto knob = engine::SpriteLibrary::Of(parent.engine()).Load("joystick_knob");
  engine::Image& baseImage =
      UiBuilder::CreateImage(area.transform(), "Base", rest, {260, 260}, tint, base);
  engine::Image& knobImage =
      UiBuilder::CreateImage(area.transform(), "Knob", rest, {130, 130}, tint, knob);
  baseImage.raycastTarget = false;
  knobImage.raycastTarget = false;
  auto& view = area.gameObject().AddComponent<JoystickView>();
  view.joystick = &stick;
  view.area = &area;
  view.base = &baseImage;
  view.knob = &knobImage;
  view.restPosition = rest;
  return stick;
}

// A bar's caption, centred over the bar at `position` of `size` with 3 canvas units between.
void BarCaption(RectTransform& panel, const char* name, const char* text, Vec2 position, Vec2 size,
                Color color) {
  constexpr float kHeight = 40;
  const float y = position.y + size.y / 2 + 3 + kHeight / 2;
  GameLook::Label(panel.transform(), name, text, {position.x, y}, {size.x, kHeight}, 30, color);
}

// The score board: a strip across the top with both scores and the clock.
void BuildScoreBoard(RectTransform& scoreBoard, GameScreen& screen) {
  engine::Image& strip = UiBuilder::CreateImage(scoreBoard.transform(), "Strip", {0, kTop - 70},
                                                {1080, 140}, Color(0.03f, 0.04f, 0.07f, 0.8f));
  strip.raycastTarget = false;
  GameLook::Label(scoreBoard.transform(), "ToeCaption", "TOE", {-250, kTop - 40}, {200, 50}, 32,
                  GameLook::kToe);
  GameLook::Label(scoreBoard.transform(), "FingerCaption", "FINGER", {250, kTop - 40}, {200, 50},
                  32, GameLook::kFinger);
  screen.footScoreLabel = &GameLook::Label(scoreBoard.transform(), "FootScore", "0",
                                           {-250, kTop - 95}, {200, 80}, 70, GameLook::kToe);
  screen.fingerScoreLabel = &GameLook::Label(scoreBoard.transform(), "FingerScore", "0",
                                             {250, kTop - 95}, {200, 80}, 70, GameLook::kFinger);
  engine::Text& timer =
      GameLook::Label(scoreBoard.transform(), "Timer", "1:00", {0, kTop - 70}, {260, 110}, 84);
  timer.fontStyle = engine::FontStyle::Bold;
  screen.gameTimerLabel = &timer;
}

// The foot's ammunition right of the toe, clear of it: a caption, the bar, and under the bar
// the row of loaded rounds (in the field, world x 1.2 to 4.8). The finger's health at the
// bottom, captioned the same way and clear of the finger's stick beside it.
void BuildBars(RectTransform& panel, GameScreen& screen) {
  BarCaption(panel, "FootAmmoCaption", "TOE AMMO", {290, kTop - 200}, {400, 30}, GameLook::kToe);
  screen.footPlayerAmmoBar =
      &GameLook::Bar(panel.transform(), "FootAmmo", {290, kTop - 200}, {400, 30}, GameLook::kToe);
  BarCaption(panel, "FingerHealthCaption", "FINGER HEALTH", {0, kBottom + 50}, {560, 40},
             GameLook::kFinger);
  screen.fingerPlayerHealthBar = &GameLook::Bar(panel.transform(), "FingerHealth",
                                                {0, kBottom + 50}, {560, 40}, GameLook::kFinger);
}

// HOME and AGAIN in the top corners.
void BuildHudButtons(RectTransform& panel, GameScreen& screen) {
  auto& home = GameLook::Button(panel.transform(), "Home", "HOME", {-445, kTop - 70}, {170, 90},
                                ButtonKind::Secondary);
  Calls(home, screen, "OnHomePressed");
  // As wide as HOME, mirrored, so its caption has room inside the face.
  auto& restart = GameLook::Button(panel.transform(), "Restart", "AGAIN", {445, kTop - 70},
                                   {170, 90}, ButtonKind::Secondary);
  Calls(restart, screen, "OnRestartPressed");
}

// The foot's control area: a press here aims (swipe or stick), lifting it fires. It is a UI
// control so the shot is told apart from presses elsewhere; clear, so the field shows as it is
// (the border zone's stripes already mark the toe's end of the field).
void BuildToeControl(RectTransform& panel, const GamePanelLinks& links) {
  engine::Image& toeArea = UiBuilder::CreateImage(panel.transform(), "ToeInputUI", {0, 420},
                                                  {1080, 720}, Color(1, 1, 1, 0));
  links.match->ToeInputUI = &toeArea.gameObject();
  engine::Joystick& aim =
      Stick(toeArea.transform(), "FootJoystick", {}, {1080, 720}, {0, -200}, GameLook::kToe);
  aim.horizontalAxisName = FootPlayerInputController::kHorizontal;
  aim.axesToUse = engine::Joystick::AxisOption::OnlyHorizontal;
  aim.movementRange = 160;
  auto* aimView = aim.gameObject().GetComponent<JoystickView>();
  aimView->hideWhileSwiping = true;
  aimView->computerPlayer = links.foot->GetComponent<FootPlayerAI>();
}

// The finger's stick over the lower part of the field; it rests bottom left, clear of the
// finger's own starting place.
engine::Joystick& BuildFingerStick(RectTransform& panel, const GamePanelLinks& links) {
  engine::Joystick& run = Stick(panel.transform(), "FingerJoystick", {0, -470}, {1080, 900},
                                {-330, -290}, GameLook::kFinger);
  run.horizontalAxisName = FingerPlayerInputController::kHorizontal;
  run.verticalAxisName = FingerPlayerInputController::kVertical;
  run.movementRange = 120;
  run.gameObject().GetComponent<JoystickView>()->computerPlayer =
      links.finger->GetComponent<FingerPlayerAI>();
  return run;
}

engine::Joystick& BuildHud(RectTransform& panel, RectTransform& scoreBoard,
                           const GamePanelLinks& links) {
  auto& screen = panel.gameObject().AddComponent<GameScreen>();
  BuildScoreBoard(scoreBoard, screen);
  BuildBars(panel, screen);
  BuildHudButtons(panel, screen);
  BuildToeControl(panel, links);
  return BuildFingerStick(panel, links);
}

HomeScreen& BuildHome(RectTransform& panel, engine::Joystick& stick, const GamePanelLinks& links) {
  // Opaque: the waiting panel and the field under it would show through the rows.
  GameLook::Backdrop(panel.transform(), "Backdrop", GameLook::kOpaqueBackdrop);
  auto& home = panel.gameObject().AddComponent<HomeScreen>();
  home.joystick = &stick;
  engine::Text& title = GameLook::Label(panel.transform(), "Title", "TUNING", {0, 840}, {900, 120},
                                        80, GameLook::kAccent);
  title.fontStyle = engine::FontStyle::Bold;
  GameLook::Label(panel.transform(), "Hint", "Changes last until the game is closed.", {0, 760},
                  {900, 60}, 34, GameLook::kMuted);

  const auto row = [&](const char* name, const char* caption, float y, float low, float high,
                       float start, bool whole, const char* handler, engine::Ref<engine::Slider>& s,
                       engine::Ref<engine::Text>& label) {
    auto made = GameLook::Slider(panel.transform(), name, caption, y, low, high, start, whole);
    s = made.slider;
    label = made.value;
    Calls(*made.slider, home, handler);
  };
  float y = 640;
  constexpr float kStep = 115;
  row("ShootInterval", "Shot interval (s)", y, 0.1f, 2, 0.1f, false, "OnShootIntervalChanged",
      home.bulletShootIntervalSlider, home.bulletShootIntervalValueLabel);
  row("ShootSpeed", "Bullet speed", y -= kStep, 3, 20, 3, false, "OnBulletSpeedChanged",
      home.bulletShootSpeedSlider, home.bulletShootSpeedValueLabel);
  row("Damage", "Damage per hit", y -= kStep, 0.05f, 1, 0.05f, false, "OnBulletDamageChanged",
      home.bulletDamageSlider, home.bulletDamageValueLabel);
  row("Lifetime", "Bullet lifetime (s)", y -= kStep, 0.5f, 5, 0.5f, false,
      "OnBulletLifetimeChanged", home.bulletLifetimeSlider, home.bulletLifetimeValueLabel);
  auto& continuous =
      GameLook::Switch(panel.transform(), "Continuous", "Continuous fire", y -= kStep, false);
  home.isShootingContinuousToggle = &continuous;
  Calls(continuous, home, "OnContinuousShootingChanged");
  row("Rounds", "Magazine rounds", y -= kStep, 1, 12, 1, true, "OnBulletRoundsChanged",
      home.bulletRoundsSlider, home.bulletRoundsLabel);
  row("Replenish", "Refill time (s)", y -= kStep, 0.2f, 5, 0.2f, false,
      "OnBulletReplenishmentTimeChanged", home.bulletReplenishmentTimeSlider,
      home.bulletReplenishmentTimeLabel);
  auto& swipe = GameLook::Switch(panel.transform(), "Swipe", "Swipe to shoot", y -= kStep, true);
  home.swipeToShootToggle = &swipe;
  Calls(swipe, home, "OnSwipeToShootChanged");
  row("JoystickRange", "Stick range (px)", y -= kStep, 40, 300, 40, true, "OnJoystickRangeChanged",
      home.joystickRangeSlider, home.joyStickRangeLabel);

  auto& arenas = GameLook::Button(panel.transform(), "Arenas", "ARENAS", {-230, -600}, {420, 150},
                                  ButtonKind::Secondary);
  Calls(arenas, home, "ShowArenaSelectionScreen", true);
  auto& play = GameLook::Button(panel.transform(), "Play", "PLAY", {230, -600}, {420, 150});
  Calls(play, home, "OnPlayButtonPressed");
  auto& back = GameLook::Button(panel.transform(), "Back", "BACK", {0, -800}, {420, 120},
                                ButtonKind::Secondary);
  Calls(back, *links.match, "GoHome");

  ArenaSelectionPanel selection = BuildArenaSelectionPanel(panel);
  home.arenaSelectionScreen = selection.screen;
  if (selection.closeButton) Calls(*selection.closeButton, home, "ShowArenaSelectionScreen", false);
  return home;
}

// The result videos are 512 × 512; under the stage's floor line (rows 408..415) lie 96 rows of
// dark floor with nothing on it, left out so the box ends with the picture.
constexpr float kVideoKeptRows = 416.0f / 512.0f;
constexpr Vec2 kVideoBox{740, 740 * kVideoKeptRows};

// A result object: its panel holds the result's video, playing in a loop while shown.
PreloadVideo& Result(engine::Transform& parent, const char* name,
                     const std::shared_ptr<engine::VideoClip>& clip) {
  RectTransform& holder = UiBuilder::CreateRect(parent, name, {0, -120}, kVideoBox);
  auto& preload = holder.gameObject().AddComponent<PreloadVideo>();
  RectTransform& panel = UiBuilder::CreateRect(holder.transform(), "VideoPanel", {}, kVideoBox);
  engine::Image& frame = UiBuilder::CreateImage(panel.transform(), "Frame", {},
                                                kVideoBox + Vec2{24, 24}, GameLook::kCard);
  frame.raycastTarget = false;
  RectTransform& screenRect = UiBuilder::CreateRect(panel.transform(), "Video", {}, kVideoBox);
  auto& picture = screenRect.gameObject().AddComponent<engine::RawImage>();
  picture.raycastTarget = false;
  picture.uvRect = {0, 1 - kVideoKeptRows, 1, kVideoKeptRows};  // from the bottom left
  auto& player = screenRect.gameObject().AddComponent<engine::VideoPlayer>();
  player.clip = clip;
  player.isLooping = true;
  player.surface = &picture;
  panel.gameObject().SetActive(false);
  preload.panel = &panel.gameObject();
  return preload;
}

void BuildGameOver(engine::Engine& e, RectTransform& panel) {
  // Opaque: the field, the fighters and the result overlay stay behind it; the video names the
  // winner.
  GameLook::Backdrop(panel.transform(), "Backdrop", GameLook::kOpaqueBackdrop);
  auto& screen = panel.gameObject().AddComponent<GameOverScreen>();
  engine::Text& title = GameLook::Label(panel.transform(), "Title", "GAME OVER", {0, 810},
                                        {900, 140}, 100, GameLook::kPaper);
  title.fontStyle = engine::FontStyle::Bold;
  engine::Text& result = GameLook::Label(panel.transform(), "PlayerResult", "", {0, 690},
                                         {900, 100}, 72, GameLook::kAccent);
  result.fontStyle = engine::FontStyle::Bold;
  screen.playerResultLabel = &result;
  GameLook::Label(panel.transform(), "ToeCaption", "TOE", {-220, 570}, {300, 60}, 40,
                  GameLook::kToe);
  GameLook::Label(panel.transform(), "FingerCaption", "FINGER", {220, 570}, {300, 60}, 40,
                  GameLook::kFinger);
  screen.footScoreLabel = &GameLook::Label(panel.transform(), "FootScore", "0", {-220, 460},
                                           {300, 140}, 130, GameLook::kToe);
  screen.fingerScoreLabel = &GameLook::Label(panel.transform(), "FingerScore", "0", {220, 460},
                                             {300, 140}, 130, GameLook::kFinger);
  GameLook::Label(panel.transform(), "Colon", ":", {0, 460}, {100, 140}, 110);

  auto data = GameData::Instance();
  screen.FingerWin = &Result(panel.transform(), "FingerWin", data->FingerWin);
  screen.ToeWin = &Result(panel.transform(), "ToeWin", data->ToeWin);
  screen.Draw = &Result(panel.transform(), "Draw", data->Draw);

  // Share a result, or rate the game, between the video and the way on; the manager is the
  // panel's own, since the menu's stays in the menu scene.
  auto& shareAndRate = panel.gameObject().AddComponent<ShareAndRateManager>();
  shareAndRate.showNotice = [&e](const std::string& text) { return NoticeBanner::Show(e, text); };
  GameLook::AddShareAndRate(panel.transform(), shareAndRate, -570, {420, 110}, 250);

  auto& home = GameLook::Button(panel.transform(), "Home", "HOME", {-250, -760}, {420, 150},
                                ButtonKind::Secondary);
  Calls(home, screen, "homeAd");
  auto& restart =
      GameLook::Button(panel.transform(), "Restart", "PLAY AGAIN", {250, -760}, {420, 150});
  GameLook::Caption(restart)->fontSize = 50;
  Calls(restart, screen, "restartAd");

  auto& sound = panel.gameObject().AddComponent<engine::AudioSource>();
  sound.playOnAwake = false;
  if (auto* audio = e.GetSystem<engine::Audio>()) sound.clip = audio->LoadClip("game_over");
}

// The way from a waiting panel to the home panel's tuning and arenas: above the finger's
// starting place (world y -7.2, its picture reaching up to about -6.6), so it hides nothing.
void TuningEntry(RectTransform& panel, UIManager& ui, float y) {
  auto& tuning = GameLook::Button(panel.transform(), "Tuning", "TUNING & ARENAS", {0, y},
                                  {620, 120}, ButtonKind::Secondary);
  Calls(tuning, ui, "ShowScreen", static_cast<int>(UIScreen::home));
}

void BuildCharacterSelect(RectTransform& panel, UIManager& ui, SideChoice& sides) {
  // Top to bottom between the toe's zone (down to y 520) and the finger's starting place (its
  // picture up to about -660): nothing here hides a fighter. The covers show through the dimmed
  // field (two at y 130..270, two at -330..-270, 180..340 off the middle): every control either
  // clears a cover or hides it whole, so none peeks out from behind one.
  GameLook::Backdrop(panel.transform(), "Backdrop", Color(0.06f, 0.07f, 0.11f, 0.75f));
  engine::Text& title =
      // Inside the field's frame (about 960 wide).
      GameLook::Label(panel.transform(), "Title", "CHOOSE YOUR SIDE", {0, 420}, {900, 110}, 70);
  title.fontStyle = engine::FontStyle::Bold;
  // Over both upper covers.
  auto& finger = GameLook::Button(panel.transform(), "Finger", "FINGER", {0, 200}, {700, 180},
                                  ButtonKind::Finger);
  Calls(finger, sides, "ChooseFinger");
  GameLook::Label(panel.transform(), "FingerHint", "Run, dodge, touch the toe", {0, 72}, {900, 60},
                  38, GameLook::kMuted);
  auto& toe =
      GameLook::Button(panel.transform(), "Toe", "TOE", {0, -90}, {700, 180}, ButtonKind::Toe);
  Calls(toe, sides, "ChooseToe");
  // How the toe shoots, as the two-player panel says it.
  GameLook::Label(panel.transform(), "ToeHint", "Drag to aim, let go to shoot", {0, -218},
                  {900, 60}, 38, GameLook::kMuted);
  // Well under the lower covers, its caption between them.
  DifficultyChoice::Build(panel.transform(), {0, -420}, *sides.foot->GetComponent<FootPlayerAI>(),
                          *sides.finger->GetComponent<FingerPlayerAI>());
  TuningEntry(panel, ui, -560);
}

void BuildTapHere(RectTransform& panel, UIManager& ui, SideChoice& sides) {
  engine::Image& backdrop =
      GameLook::Backdrop(panel.transform(), "Backdrop", Color(0.06f, 0.07f, 0.11f, 0.75f));
  // While the players get ready, a tap anywhere else on the panel leaves a spark where it landed.
  engine::Image& mark =
      UiBuilder::CreateImage(panel.transform(), "SplashMark", {}, {110, 110}, GameLook::kAccent,
                             engine::SpriteLibrary::Of(panel.engine()).Load("spark"));
  mark.raycastTarget = false;
  mark.gameObject().SetActive(false);
  auto& splash = backdrop.gameObject().AddComponent<Splash>();
  splash.image = &mark.gameObject();
  auto& tapArea = backdrop.gameObject().AddComponent<engine::Button>();
  tapArea.colorTint = false;
  Calls(tapArea, splash, "clicked");
  // Each side's caption over its button. The toe's sits under the toe's aim chevron (down to
  // y 540 while it rests) and its button above the upper covers (from 270); the finger's button
  // hides the lower covers whole (-330..-270).
  GameLook::Label(panel.transform(), "ToeCaption", "TOE", {0, 495}, {600, 80}, 64, GameLook::kToe);
  auto& toe = GameLook::Button(panel.transform(), "ToeTap", "TAP WHEN READY", {0, 365}, {760, 170},
                               ButtonKind::Toe);
  Calls(toe, sides, "TapToe");
  GameLook::Label(panel.transform(), "FingerCaption", "FINGER", {0, -190}, {600, 90}, 64,
                  GameLook::kFinger);
  auto& finger = GameLook::Button(panel.transform(), "FingerTap", "TAP WHEN READY", {0, -360},
                                  {760, 200}, ButtonKind::Finger);
  Calls(finger, sides, "TapFinger");
  // Under the upper covers (down to 130).
  GameLook::Label(panel.transform(), "Hint", "Finger: arrows or WASD  -  Toe: drag and let go",
                  {0, 90}, {1000, 60}, 34, GameLook::kMuted);
  sides.fingerTap = &finger;
  sides.toeTap = &toe;
  TuningEntry(panel, ui, -570);
}

}  // namespace

UIManager& BuildGamePanels(engine::Engine& e, const GamePanelLinks& links) {
  engine::Canvas& canvas = UiBuilder::CreateCanvas(e, "Canvas");
  engine::Transform& root = canvas.transform();
  auto& ui = canvas.gameObject().AddComponent<UIManager>();
  auto& sides = links.match->gameObject().AddComponent<SideChoice>();
  sides.finger = links.finger;
  sides.foot = links.foot;

  // Panels in UIScreen order; later siblings draw over earlier ones.
  // The score board first, so the game panel's buttons draw over its strip.
  RectTransform& scoreBoard = Panel(root, "ScoreBoard");
  RectTransform& home = Panel(root, "Home");
  RectTransform& game = Panel(root, "Game");
  RectTransform& gameOver = Panel(root, "GameOver");
  RectTransform& select = Panel(root, "CharacterSelect");
  RectTransform& tap = Panel(root, "TapHere");
  // Home draws over the others: it opens from the waiting panels.
  home.transform().SetAsLastSibling();

  engine::Joystick& stick = BuildHud(game, scoreBoard, links);
  BuildHome(home, stick, links);
  BuildGameOver(e, gameOver);
  BuildCharacterSelect(select, ui, sides);
  BuildTapHere(tap, ui, sides);

  for (RectTransform* panel : {&home, &game, &gameOver, &select, &tap}) {
    panel->gameObject().SetActive(false);
  }
  ui.gameScreens = {&home.gameObject(), &game.gameObject(), &gameOver.gameObject(),
                    &select.gameObject(), &tap.gameObject()};
  scoreBoard.gameObject().SetActive(false);
  ui.ScoreBoard = &scoreBoard.gameObject();
  ui.countdownTimer = links.countdown;
  return ui;
}
