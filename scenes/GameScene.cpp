#include "scenes/GameScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "match/ArenaManager.h"
#include "match/Bullet.h"
#include "match/BulletLook.h"
#include "match/BulletTrajectoryTracker.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerController.h"
#include "match/FingerPlayerInputController.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerController.h"
#include "match/FootPlayerInputController.h"
#include "match/GameConstants.h"
#include "match/GamePlayController.h"
#include "match/RenderManager.h"
#include "match/ShakeCamera.h"
#include "match/ToeBorder.h"
#include "scenes/FieldBorders.h"
#include "scenes/GameKeys.h"
#include "scenes/GamePanels.h"
#include "scenes/MagazineFit.h"
#include "scenes/NoticeBanner.h"
#include "scenes/PauseBanner.h"
#include "scenes/RenderManagerLinks.h"
#include "scenes/SceneBuild.h"
#include "screens/CountDownEnd.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using SceneBuild::Child;
using SceneBuild::Picture;

namespace {

// The view, in world units: 10.8 wide, 19.2 tall, centred on the origin.
constexpr float kHalfWidth = 5.4f;
constexpr float kHalfHeight = 9.6f;
constexpr Vec3 kFingerStart{0, -7.2f, 0};
// The toe stands on the field's top line, its front half in the field; the border zone lies in
// front of it, from where its bullets leave (1 unit below its middle) down 1.4 units.
constexpr Vec3 kFootPlace{0, 7.0f, 0};
constexpr float kToeBorderMiddle = 5.3f;
// Sits under the ammunition bar, whose canvas centre (290, 760) is world (2.9, 7.6). Starting at x
// = 1.2 also clears the foot's collider, which ends at x = 0.7.
constexpr Vec3 kMagazinePlace{1.2f, 7.3f, 0};
// The clip's own scale: its refill animation pops it from this size and back.
constexpr float kClipScale = 0.3f;

// Sorting orders, back to front.
constexpr int kOrderBackground = -100;
// The gaps between these orders leave room for small offsets: the aim arrow uses 5 + 1, the
// finger's indicator 10 - 1, the dizzy picture 10 + 2 and the countdown digit 100 + 1.
constexpr int kOrderZone = -50;
constexpr int kOrderCover = -10;
constexpr int kOrderAimLine = 5;
constexpr int kOrderFighter = 10;
constexpr int kOrderBullet = 20;
constexpr int kOrderEffects = 30;
constexpr int kOrderOverlay = 100;

// Gives null when the engine has no audio system, so the sound fields of the controllers may be
// empty.
std::shared_ptr<engine::AudioClip> Sound(engine::Engine& e, const char* name) {
  auto* audio = e.GetSystem<engine::Audio>();
  return audio ? audio->LoadClip(name) : nullptr;
}

// The picture is looked up by a name built from the size in hundredths: {1.6, 0.6} gives
// "cover_160x60". Rounding matters because 1.6f is not exactly 1.6, and cutting off the fraction
// could give 159. A cover of a new size needs a picture with the matching name.
GameObject& Cover(GameObject& parent, int index, Vec3 at, Vec2 size) {
  GameObject& cover = Child(parent, "Cover" + std::to_string(index), at);
  cover.tag = GameConstants::TAG_COVER;
  cover.AddComponent<engine::BoxCollider2D>().SetSize(size);
  // A whole bordered block per cover size (the content tool makes one for each).
  const std::string block = "cover_" + std::to_string(std::lround(size.x * 100)) + "x" +
                            std::to_string(std::lround(size.y * 100));
  Picture(cover, block, kOrderCover);
  return cover;
}

// Sets up a one-shot puff: the steady rate is zero, so all particles come from the burst, and
// nothing shows until something plays it. The cap of 64 leaves room for two overlapping bursts of
// the larger count used here, 2 × 28 = 56.
engine::ParticleSystem& Burst(GameObject& object, Color start, Color end, int count, float speed) {
  auto& particles = object.AddComponent<engine::ParticleSystem>();
  particles.playOnAwake = false;
  particles.looping = false;
  particles.duration = 0.5f;
  particles.emissionRate = 0;
  particles.burstCount = count;
  particles.startLifetime = 0.5f;
  particles.startSpeed = speed;
  particles.spreadAngle = 360;
  particles.startSize = 0.25f;
  particles.endSize = 0.02f;
  particles.startColor = start;
  particles.endColor = end;
  particles.maxParticles = 64;
  return particles;
}

GameObject& BuildBulletTemplate(GameObject& holder) {
  GameObject& bullet = Child(holder, "Bullet");
  bullet.tag = GameConstants::TAG_BULLET;
  Picture(bullet, "bullet_0", kOrderBullet);
  auto& body = bullet.AddComponent<engine::Rigidbody2D>();
  // The field is seen from above, so nothing may pull a bullet towards the bottom of the screen.
  body.SetGravityScale(0);
  body.SetFreezeRotation(true);
  // Asks for continuous collision checks. At the tuning panel's top speed of 20, a bullet covers
  // 0.4 units in a fiftieth of a second, more than its own width of 0.28, and could otherwise skip
  // past a contact.
  body.SetBullet(true);
  body.SetMass(1);
  auto& collider = bullet.AddComponent<engine::CircleCollider2D>();
  collider.SetRadius(0.14f);
  collider.SetMaterial({0, 1});  // rebounds from walls at the speed it came
  collider.SetEnabled(false);    // switched on when fired
  auto& trail = bullet.AddComponent<engine::ParticleSystem>();
  trail.playOnAwake = false;
  // With a life of 0.25 s this keeps about 40 × 0.25 = 10 particles alive, well under the cap of
  // 32.
  trail.emissionRate = 40;
  trail.startLifetime = 0.25f;
  trail.startSpeed = 0;
  trail.startSize = 0.18f;
  trail.endSize = 0.02f;
  trail.startColor = Color(1, 0.8f, 0.4f, 0.8f);
  trail.endColor = Color(1, 0.4f, 0.2f, 0);
  trail.maxParticles = 32;
  bullet.AddComponent<Bullet>();
  bullet.AddComponent<BulletLook>();  // after the Bullet: each loaded bullet shows its type
  return bullet;
}

// The parts of the foot the later steps wire up.
struct FootParts {
  // The members are references, so the struct can only be made once all its parts exist. Their
  // order must match the braced list that BuildFootBody returns.
  GameObject& object;
  engine::Animator& animator;
  engine::Transform& spawn;
  engine::Transform& indicator;
  BulletTrajectoryTracker& tracker;
};

// The finger's parts the controller is wired to.
struct FingerParts {
  GameObject& object;
  engine::Transform& model;
  engine::Animator& animator;
  engine::SpriteRenderer& deathIndicator;
  engine::ParticleSystem& slash;
  engine::ParticleSystem& contact;
  GameObject& dizzy;
};

// The camera looks along +z at the field.
void BuildCamera(engine::Engine& e, engine::Scene& scene) {
  GameObject& cameraObject = e.CreateObject("Main Camera", &scene);
  cameraObject.tag = "MainCamera";
  cameraObject.transform().SetPosition({0, 0, -10});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  // An orthographic size is half the visible height, so 9.6 shows 19.2 units. The width follows
  // from the window's shape and is 10.8 at 9:16.
  camera.orthographicSize = kHalfHeight;
  camera.backgroundColor = Color(0.08f, 0.09f, 0.13f, 1);
  cameraObject.AddComponent<ShakeCamera>();
}

// Background (chosen by the arena manager), the field's walls and the four covers.
GameObject& BuildArena(engine::Engine& e, engine::Scene& scene) {
  GameObject& arena = e.CreateObject("Arena", &scene);
  GameObject& background = Child(arena, "Background");
  auto& backgroundPicture = background.AddComponent<engine::SpriteRenderer>();
  backgroundPicture.sortingOrder = kOrderBackground;
  GameObject& arenaManagerObject = e.CreateObject("ArenaManager", &scene);
  arenaManagerObject.AddComponent<ArenaManager>().arenaBG = &backgroundPicture;

  fieldborders::Build(arena);

  // The line from the toe's spawn point to each bottom corner passes at least 0.15 units clear
  // of every cover, so no corner is out of the toe's reach.
  GameObject& covers = Child(arena, "Covers");
  Cover(covers, 0, {-1.9f, -3.0f, 0}, {1.2f, 0.6f});
  Cover(covers, 1, {1.9f, -3.0f, 0}, {1.2f, 0.6f});
  Cover(covers, 2, {-2.6f, 1.6f, 0}, {1.2f, 0.6f});
  Cover(covers, 3, {2.4f, 2.4f, 0}, {1.2f, 0.6f});
  return arena;
}

// Templates live under a hidden holder: copies are made from them, they never play.
GameObject& BuildTemplates(engine::Engine& e, engine::Scene& scene) {
  GameObject& templates = e.CreateObject("Templates", &scene);
  GameObject& bulletTemplate = BuildBulletTemplate(templates);
  // Switches off the holder and leaves the bullet's own active flag alone, so a copy placed
  // outside the holder is not kept hidden by it.
  templates.SetActive(false);
  return bulletTemplate;
}

// The foot (the toe) at the top: its body, its model, where bullets leave and the aim line.
FootParts BuildFootBody(engine::Engine& e, engine::Scene& scene) {
  GameObject& foot = e.CreateObject("FootPlayer", &scene);
  foot.tag = GameConstants::TAG_PLAYER_FOOT;
  foot.transform().SetPosition(kFootPlace);
  foot.AddComponent<engine::CircleCollider2D>().SetRadius(0.7f);
  foot.AddComponent<engine::AudioSource>().playOnAwake = false;
  GameObject& footModel = Child(foot, "Model");
  footModel.transform().SetLocalRotation(engine::Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
  auto& footAnimator = footModel.AddComponent<engine::Animator>();
  footAnimator.SetController("Foot");
  GameObject& footBody = Child(footModel, "Body");
  footBody.transform().SetLocalRotation(SceneBuild::FlatInField());
  Picture(footBody, "foot", kOrderFighter);

  GameObject& spawn = Child(foot, "BulletSpawn", {0, -1.0f, 0});
  GameObject& indicator = Child(foot, "AimIndicator");
  GameObject& arrow = Child(indicator, "Arrow", {0, 0, 1.2f});
  arrow.transform().SetLocalRotation(SceneBuild::FlatInField());
  Picture(arrow, "aim_indicator", kOrderAimLine + 1, Color(1, 1, 1, 0.9f));
  GameObject& aimLine = Child(indicator, "AimLine", {0, 0, 0.8f});
  // The line's length runs along the indicator's forward: local +y → forward (+z).
  aimLine.transform().SetLocalRotation(engine::Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
  auto& line = aimLine.AddComponent<engine::SpriteRenderer>();
  if (auto texture = engine::SpriteLibrary::Of(e).LoadTexture("aim_line"))
    line.SetSprite(engine::Sprite::Create(texture, {0.5f, 0}));
  line.SetDrawMode(engine::SpriteDrawMode::Tiled);
  line.SetSize({0.16f, 5.0f});
  line.sortingOrder = kOrderAimLine;
  line.color = Color(1, 1, 1, 0.85f);
  auto& tracker = aimLine.AddComponent<BulletTrajectoryTracker>();
  tracker.mSprite = &line;
  return {foot, footAnimator, spawn.transform(), indicator.transform(), tracker};
}

// The loaded rounds, in a row right of the toe under its ammunition bar, from x = 1.2 to at
// most 4.8 (the field's edge is at 5.4); the refill animation pops the clip.
GameObject& BuildMagazine(engine::Engine& e, engine::Scene& scene) {
  GameObject& magazine = e.CreateObject("Magazine", &scene);
  magazine.transform().SetPosition(kMagazinePlace);
  auto& fit = magazine.AddComponent<MagazineFit>();
  fit.span = 3.6f;
  // One step is 2 × 0.3 = 0.6 world units. Seven rounds take six steps, 3.6, which just fills the
  // span; the tuning panel's maximum of twelve would take 11 × 0.6 = 6.6.
  fit.step = 2 * kClipScale;  // the foot loads its rounds two clip units apart
  GameObject& clip = Child(magazine, "BulletClip");
  clip.transform().SetLocalScale({kClipScale, kClipScale, kClipScale});
  auto& refill = clip.AddComponent<engine::Animation>();
  refill.clip = "MagazineRefill";
  refill.playAutomatically = false;
  return clip;
}

// Runs after the magazine and the bullet template are built, since the controller is handed both.
FootPlayerController& ArmFoot(engine::Engine& e, const FootParts& parts, GameObject& bulletTemplate,
                              GameObject& clip) {
  GameObject& foot = parts.object;
  auto& footController = foot.AddComponent<FootPlayerController>();
  footController.mAnimator = &parts.animator;
  footController.bulletSpawnPosition = &parts.spawn;
  footController.bulletTemplate = &bulletTemplate;
  footController.bulletDirectionIndicator = &parts.indicator;
  footController.trajectoryTracker = &parts.tracker;
  footController.BulletClip = &clip;
  footController.noAmmoSound = Sound(e, "no_ammo");
  footController.replenishSound = Sound(e, "replenish");
  footController.throwSound = Sound(e, "throw");
  footController.DeathSound = Sound(e, "toe_death");
  foot.AddComponent<FootPlayerInputController>().SetEnabled(false);
  // Input and computer player both start disabled, so neither steers the foot until it is enabled.
  // The component must exist even when unused: LinkComputerPlayers and the character select panel
  // dereference it without a null check.
  foot.AddComponent<FootPlayerAI>().SetEnabled(false);
  return footController;
}

// The border zone in front of the foot: while the finger is inside, the foot cannot shoot.
void BuildToeBorder(engine::Engine& e, engine::Scene& scene, FootPlayerController& foot) {
  GameObject& zone = e.CreateObject("ToeBorder", &scene);
  zone.transform().SetPosition({0, kToeBorderMiddle, 0});
  auto& zoneCollider = zone.AddComponent<engine::BoxCollider2D>();
  zoneCollider.SetSize({2 * kHalfWidth, 1.4f});
  zoneCollider.SetTrigger(true);
  auto& zonePicture = Picture(zone, "border_zone", kOrderZone);
  zonePicture.SetDrawMode(engine::SpriteDrawMode::Tiled);
  zonePicture.SetSize({2 * kHalfWidth, 1.4f});
  zone.AddComponent<ToeBorder>().footPlayerController = &foot;
}

// The finger at the bottom: a body that only collides, its model, and its effects.
FingerParts BuildFingerBody(engine::Engine& e, engine::Scene& scene) {
  GameObject& finger = e.CreateObject("FingerPlayer", &scene);
  finger.tag = GameConstants::TAG_PLAYER_FINGER;
  finger.transform().SetPosition(kFingerStart);
  auto& fingerBody = finger.AddComponent<engine::Rigidbody2D>();
  fingerBody.SetGravityScale(0);
  fingerBody.SetFreezeRotation(true);
  // Running moves the transform; the body only collides. Heavy damping soaks up the pushes it
  // gets from contacts so it never drifts.
  fingerBody.SetDrag(30);
  finger.AddComponent<engine::CircleCollider2D>().SetRadius(0.45f);
  finger.AddComponent<engine::AudioSource>().playOnAwake = false;
  GameObject& fingerModel = Child(finger, "Model");
  fingerModel.transform().SetLocalRotation(engine::Quat::LookRotation({0, 1, 0}, {0, 0, 1}));
  auto& fingerAnimator = fingerModel.AddComponent<engine::Animator>();
  fingerAnimator.SetController("Finger");
  GameObject& fingerBodyPicture = Child(fingerModel, "Body");
  fingerBodyPicture.transform().SetLocalRotation(SceneBuild::FlatInField());
  Picture(fingerBodyPicture, "finger", kOrderFighter);
  GameObject& deathIndicator = Child(finger, "DeathIndicator");
  auto& indicatorPicture =
      Picture(deathIndicator, "finger_indicator", kOrderFighter - 1, Color(1, 1, 1, 0));
  GameObject& dizzy = Child(finger, "Dizzy", {0, 0.7f, 0});
  Picture(dizzy, "dizzy", kOrderFighter + 2);
  dizzy.SetActive(false);
  GameObject& slash = Child(finger, "Slash", {0, 0.6f, 0});
  auto& slashParticles = Burst(slash, Color(1, 1, 1, 1), Color(0.6f, 0.9f, 1, 0), 16, 6);
  GameObject& contact = Child(finger, "Contact", {0, 0.8f, 0});
  auto& contactParticles = Burst(contact, Color(1, 0.9f, 0.3f, 1), Color(1, 0.3f, 0.1f, 0), 28, 4);
  return {finger,         fingerModel.transform(), fingerAnimator, indicatorPicture,
          slashParticles, contactParticles,        dizzy};
}

FingerPlayerController& ArmFinger(engine::Engine& e, const FingerParts& parts) {
  GameObject& finger = parts.object;
  auto& fingerController = finger.AddComponent<FingerPlayerController>();
  // This is the model's transform, not the finger's own. Turning it leaves the collider and the
  // effects unturned, as they hang from the finger object itself.
  fingerController.mTransform = &parts.model;
  fingerController.mAnimator = &parts.animator;
  fingerController.playerDeathIndicator = &parts.deathIndicator;
  fingerController.slash = &parts.slash;
  fingerController.Contact = &parts.contact;
  fingerController.Dizzy = &parts.dizzy;
  fingerController.runSound = Sound(e, "run");
  fingerController.hitSound = Sound(e, "hit");
  fingerController.dieSound = Sound(e, "die");
  fingerController.KickSound = Sound(e, "kick");
  finger.AddComponent<FingerPlayerInputController>().SetEnabled(false);
  finger.AddComponent<FingerPlayerAI>().SetEnabled(false);
  return fingerController;
}

// Each computer player watches the other fighter.
void LinkComputerPlayers(GameObject& finger, GameObject& foot) {
  // Both fighters must be armed first: the lookups are dereferenced directly, and the computer
  // players are added in ArmFoot and ArmFinger.
  finger.GetComponent<FingerPlayerAI>()->Toe = &foot;
  foot.GetComponent<FootPlayerAI>()->Finger = &finger;
}

// Overlays: ready and the three results.
RenderManager& BuildOverlays(engine::Engine& e, engine::Scene& scene) {
  GameObject& overlays = e.CreateObject("Overlays", &scene);
  // All four pictures share one place and one sorting order, so they would overlap if shown
  // together.
  auto overlay = [&](const char* name, const char* sprite) -> GameObject& {
    GameObject& o = Child(overlays, name, {0, 1.5f, 0});
    Picture(o, sprite, kOrderOverlay);
    return o;
  };
  auto& render = overlays.AddComponent<RenderManager>();
  render.Ready_s = &overlay("Ready", "overlay_ready");
  render.Finger_Win = &overlay("FingerWin", "overlay_finger_win");
  render.Toe_Win = &overlay("ToeWin", "overlay_toe_win");
  render.Draw_s = &overlay("Draw", "overlay_draw");
  // Hides the group through its parent; the pictures' own active flags stay on. The RenderManager
  // sits on this same object, so it is inactive too until the parent is switched on.
  overlays.SetActive(false);
  return render;
}

// Countdown: its animation shows 3, 2, 1 and ends with the event that runs the callback.
CountDownEnd& BuildCountdown(engine::Engine& e, engine::Scene& scene) {
  GameObject& countdown = e.CreateObject("Countdown", &scene);
  auto& countdownAnimator = countdown.AddComponent<engine::Animator>();
  countdownAnimator.SetController("Countdown");
  GameObject& digit = Child(countdown, "Digit");
  Picture(digit, "count_3", kOrderOverlay + 1);
  // Hidden at first, so the 3 does not stand over the field before the countdown plays.
  digit.SetActive(false);
  auto& countdownEnd = countdown.AddComponent<CountDownEnd>();
  countdownEnd.countDownAnimator = &countdownAnimator;
  return countdownEnd;
}

GamePlayController& BuildMatchController(engine::Engine& e, engine::Scene& scene,
                                         FootPlayerController& foot, FingerPlayerController& finger,
                                         RenderManager& render, GameObject& arena) {
  GameObject& controllerObject = e.CreateObject("GamePlayController", &scene);
  auto& match = controllerObject.AddComponent<GamePlayController>();
  match.footPlayerController = &foot;
  match.fingerPlayerController = &finger;
  match.Render = &render;
  match.Arena = &arena;
  // Sits on the match object rather than on a panel, so switching panels does not stop the keys.
  controllerObject.AddComponent<GameKeys>();
  return match;
}

}  // namespace

void BuildGameScene(engine::Engine& e, engine::Scene& scene) {
  BuildCamera(e, scene);
  GameObject& arena = BuildArena(e, scene);
  GameObject& bulletTemplate = BuildTemplates(e, scene);
  const FootParts footParts = BuildFootBody(e, scene);
  GameObject& clip = BuildMagazine(e, scene);
  FootPlayerController& foot = ArmFoot(e, footParts, bulletTemplate, clip);
  BuildToeBorder(e, scene, foot);
  const FingerParts fingerParts = BuildFingerBody(e, scene);
  FingerPlayerController& finger = ArmFinger(e, fingerParts);
  LinkComputerPlayers(fingerParts.object, footParts.object);
  RenderManager& render = BuildOverlays(e, scene);
  LinkRenderManager(render, finger, foot);
  CountDownEnd& countdown = BuildCountdown(e, scene);
  GamePlayController& match = BuildMatchController(e, scene, foot, finger, render, arena);
  // Panels, the score board and the on-screen sticks.
  BuildGamePanels(e, {&match, &finger, &foot, &countdown});
  // Notices along the bottom edge, under every panel's lowest button; during play, where the
  // finger's health bar is there, in the band left of the toe between the field's top line
  // (canvas y 718) and the score strip (820), clear of the toe (x -70..70).
  NoticeBanner& notices = BuildNoticeBanner(e, -903);
  notices.playPanel = UIManager::Instance()->gameScreens[static_cast<size_t>(UIScreen::game)];
  notices.playPlace = {-310, 768};
  notices.playSize = {440, 92};
  BuildPauseBanner(e);
}
