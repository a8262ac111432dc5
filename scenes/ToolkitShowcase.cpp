/*
 * Builds one demo screen entirely in code and answers its buttons. BuildToolkitShowcase makes the
 * camera and canvas, adds the component to the canvas object and hands it to the helpers, which
 * create the demos, store references in its fields and bind buttons to it. A button holds a target
 * and an operation name, so a click comes back through the names registered in Operations. Popups
 * take a second path: the component asks the PopupManager, and the text popup's answers return
 * through callbacks that write the answer label.
 */
#include "scenes/ToolkitShowcase.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/GameLook.h"
#include "toolkit/components/AutoTypeText.h"
#include "toolkit/components/FocusableText.h"
#include "toolkit/components/FrameLayoutGroup.h"
#include "toolkit/components/Gradient.h"
#include "toolkit/components/Outline.h"
#include "toolkit/components/PopupManager.h"
#include "toolkit/components/Slant.h"
#include "toolkit/components/TextCountToEffect.h"
#include "toolkit/components/TextTimer.h"

using engine::PersistentCall;
using engine::UiBuilder;
using engine::Vec2;
using GameLook::ButtonKind;

// Runs the first count without a press. The counter reference must be filled by then, which
// AddTextEffects does while the scene is built.
void ToolkitShowcase::Start() {
  CountAgain();
}

// Each callback carries its own copy of the answer label's reference and tests it before writing,
// so an answer that finds the reference empty changes nothing. Instance() is dereferenced at once:
// the manager that BuildPopups adds has to exist before a press.
void ToolkitShowcase::ShowTextPopup() {
  engine::Ref<engine::Text> answer = answerLabel;
  DIvade::PopupManager::Instance()->ShowPopup(
      "Save your progress?", "Your score is kept on this phone.NEWLINEYou can change it later.",
      true, "SAVE",
      [answer] {
        if (answer) answer->text = "You chose SAVE";
      },
      "LATER",
      [answer] {
        if (answer) answer->text = "You chose LATER";
      });
}

// Two forms of ShowImagePopup are used: one takes the address text, the other what the sprite
// library loads for "ui/title".
void ToolkitShowcase::ShowPicturePopup() {
  DIvade::PopupManager& popups = *DIvade::PopupManager::Instance();
  if (!pictureAddress.empty())
    popups.ShowImagePopup(pictureAddress);
  else
    popups.ShowImagePopup(engine::SpriteLibrary::Of(engine()).Load("ui/title"));
}

// The flag flips before it is passed on, so the label gets the new state: focused_ starts false,
// the first press sends true, the second false.
void ToolkitShowcase::ToggleFocus() {
  focused_ = !focused_;
  focusLabel->onFocus(focused_);
}

// Start and the COUNT AGAIN button both come through here, so the first count and each repeat take
// the same steps: reset, then count to 2500.
void ToolkitShowcase::CountAgain() {
  counter->Reset();
  counter->CountToTarget(2500);
}

// focused_ is not listed, so a visitor gets the address and the three references but not the focus
// state.
void ToolkitShowcase::Fields(engine::FieldVisitor& v) {
  v("pictureAddress", pictureAddress);
  v("answerLabel", answerLabel);
  v("focusLabel", focusLabel);
  v("counter", counter);
}

// These strings are the other half of the PersistentCall::To bindings in the helpers below.
// Renaming an operation here means renaming it there too; the compiler does not compare the two.
void ToolkitShowcase::Operations(engine::OperationTable& ops) {
  ops.Add("ShowTextPopup", &ToolkitShowcase::ShowTextPopup);
  ops.Add("ShowPicturePopup", &ToolkitShowcase::ShowPicturePopup);
  ops.Add("ToggleFocus", &ToolkitShowcase::ToggleFocus);
  ops.Add("CountAgain", &ToolkitShowcase::CountAgain);
}

namespace {

constexpr engine::Color kShowcaseBack{0.08f, 0.09f, 0.13f, 1};

// A small caption above a demo.
void Caption(engine::Transform& root, const char* name, const char* text, Vec2 at) {
  GameLook::Label(root, name, text, at, {480, 50}, 32, GameLook::kMuted);
}

// The text popup and the picture popup, hidden until asked for.
void BuildPopups(engine::Transform& root) {
  engine::GameObject& host = root.gameObject().engine().CreateObject("Popups", root);
  engine::RectTransform& hostRect = host.AddComponent<engine::RectTransform>();
  // Anchors at opposite corners with no extra size stretch the host over its whole parent, which
  // gives the backdrops under it the full screen to cover.
  hostRect.anchorMin = {0, 0};
  hostRect.anchorMax = {1, 1};
  hostRect.sizeDelta = {0, 0};
  // The zone collects references to the parts built below. The manager joins the same object only
  // after they are all filled in.
  auto& zone = host.AddComponent<DIvade::PopUpZone>();

  // Text popup: a dimmed backdrop over the whole screen and a card.
  engine::Image& textPanel =
      GameLook::Backdrop(host.transform(), "TextPanel", engine::Color(0.02f, 0.02f, 0.05f, 0.82f));
  zone.textPanel = engine::Ref<engine::GameObject>(&textPanel.gameObject());
  // The backdrop serves twice: its object is the panel and its image is the blur image. The card
  // and its contents are its descendants, so they show and hide with it.
  zone.blurImage = engine::Ref<engine::Image>(&textPanel);
  engine::Image& card =
      UiBuilder::CreateImage(textPanel.transform(), "Card", {0, 0}, {900, 760}, GameLook::kCard);
  engine::Transform& c = card.transform();
  zone.headerLabel =
      engine::Ref<engine::Text>(&GameLook::Label(c, "Header", "", {0, 250}, {800, 100}, 60));
  zone.infoLabel = engine::Ref<engine::Text>(
      &GameLook::Label(c, "Info", "", {0, 60}, {820, 200}, 40, GameLook::kMuted));
  zone.image = engine::Ref<engine::Image>(
      &UiBuilder::CreateImage(c, "Image", {0, 60}, {160, 160}, engine::Color::White()));
  // The two buttons stand 420 apart and are 380 wide, which leaves a gap of 40 between them. Their
  // captions start empty because the texts come with each ShowPopup call.
  auto& b1 = GameLook::Button(c, "Button1", "", {-210, -230}, {380, 150});
  auto& b2 = GameLook::Button(c, "Button2", "", {210, -230}, {380, 150}, ButtonKind::Secondary);
  zone.button1 = engine::Ref<engine::Button>(&b1);
  zone.button2 = engine::Ref<engine::Button>(&b2);
  // GameLook::Caption looks up a button's own text. It is not the local Caption above, which
  // creates a small label.
  zone.button1String = engine::Ref<engine::Text>(GameLook::Caption(b1));
  zone.button2String = engine::Ref<engine::Text>(GameLook::Caption(b2));
  auto& close = GameLook::Button(c, "Close", "X", {380, 310}, {110, 110}, ButtonKind::Secondary);
  zone.closeButton = engine::Ref<engine::Button>(&close);

  // Picture popup: the picture large on the dimmed screen; a tap on it closes it.
  engine::Image& imagePanel =
      GameLook::Backdrop(host.transform(), "ImagePanel", engine::Color(0.02f, 0.02f, 0.05f, 0.9f));
  zone.imagePanel = engine::Ref<engine::GameObject>(&imagePanel.gameObject());
  zone.fullImage = engine::Ref<engine::Image>(&UiBuilder::CreateImage(
      imagePanel.transform(), "FullImage", {0, 80}, {880, 477}, engine::Color::White()));
  auto& done = GameLook::Button(imagePanel.transform(), "ClosePicture", "CLOSE", {0, -420});
  imagePanel.gameObject().SetActive(false);

  auto& manager = host.AddComponent<DIvade::PopupManager>();
  // Only the two closing buttons are bound here. Button1 and Button2 get no calls, since their
  // actions arrive as callbacks with each ShowPopup.
  close.onClickCalls.push_back(PersistentCall::To(manager, "HidePopup"));
  done.onClickCalls.push_back(PersistentCall::To(manager, "HideImagePopup"));
}

// The scene's camera, behind the canvas.
void AddCamera(engine::Engine& engine, engine::Scene& scene) {
  engine::GameObject& camera = engine.CreateObject("Main Camera", &scene);
  camera.tag = "MainCamera";
  auto& view = camera.AddComponent<engine::Camera>();
  view.orthographicSize = 9.6f;
  view.backgroundColor = kShowcaseBack;
  camera.transform().SetPosition({0, 0, -10});
}

// The text effects: typing, counting, a timer and a focusable label with its button.
void AddTextEffects(engine::Transform& root, ToolkitShowcase& showcase) {
  Caption(root, "TypingCaption", "AutoTypeText", {-270, 740});
  engine::Text& typed =
      GameLook::Label(root, "Typed", "Typed one letter at a time", {0, 680}, {1000, 70}, 44);
  auto& typer = typed.gameObject().AddComponent<DIvade::AutoTypeText>();
  typer.letterPauseDuration = 0.06f;
  typer.playOnAwake = true;

  Caption(root, "CountCaption", "TextCountToEffect", {-270, 590});
  engine::Text& count =
      GameLook::Label(root, "Count", "0", {-270, 530}, {480, 80}, 60, GameLook::kAccent);
  // CountAgain works through this reference, and Start calls it, so it has to be set during the
  // build.
  showcase.counter = engine::Ref<DIvade::TextCountToEffect>(
      &count.gameObject().AddComponent<DIvade::TextCountToEffect>());
  Caption(root, "TimerCaption", "TextTimer", {270, 590});
  engine::Text& timer =
      GameLook::Label(root, "Timer", "0.0", {270, 530}, {480, 80}, 60, GameLook::kToe);
  timer.gameObject().AddComponent<DIvade::TextTimer>();

  Caption(root, "FocusCaption", "FocusableText", {-270, 440});
  engine::Text& focus = GameLook::Label(root, "Focus", "Focus me", {-270, 380}, {480, 80}, 52);
  showcase.focusLabel =
      engine::Ref<DIvade::FocusableText>(&focus.gameObject().AddComponent<DIvade::FocusableText>());
  auto& focusButton =
      GameLook::Button(root, "FocusButton", "FOCUS", {270, 380}, {360, 110}, ButtonKind::Secondary);
  focusButton.onClickCalls.push_back(PersistentCall::To(showcase, "ToggleFocus"));
}

// The mesh effects on UI graphics.
void AddMeshEffects(engine::Transform& root) {
  Caption(root, "OutlineCaption", "Outline", {-330, 270});
  Caption(root, "SlantCaption", "Slant", {0, 270});
  Caption(root, "GradientCaption", "Gradient", {330, 270});
  // The length of this text fixes the number of outline colours below: a fourth letter would need
  // 24 instead of 18.
  engine::Text& outlined =
      GameLook::Label(root, "Outlined", "OUT", {-330, 150}, {300, 150}, 96, GameLook::kPaper);
  auto& outline = outlined.gameObject().AddComponent<DIvade::Outline>();
  outline.SetEffectDistance({5, 5});
  // One colour per triangle-stream vertex of the text ("OUT": three glyph quads of six).
  outline.SetEffectColors(std::vector<engine::Color32>(18, engine::Color32(255, 120, 40, 255)));

  engine::Image& slanted =
      UiBuilder::CreateImage(root, "Slanted", {0, 150}, {220, 150}, GameLook::kFinger);
  auto& slant = slanted.gameObject().AddComponent<DIvade::Slant>();
  // The quad's stream: (0 bottom-left, 1 top-left, 2 top-right) and (2, 3 bottom-right, 0).
  const engine::Vec3 right{40, 0, 0};
  const engine::Vec3 left{-40, 0, 0};
  // One offset per stream vertex: bottom-left goes left, top-left and top-right go right, then
  // top-right right, bottom-right left and bottom-left left. A corner used by both triangles must
  // get the same offset twice, or the quad would split along its diagonal. The top edge moves by
  // 40 and the bottom by -40, a lean of 80 with the width still 220.
  slant.SetVertexPosition({left, right, right, right, left, left});

  engine::Image& graded =
      UiBuilder::CreateImage(root, "Graded", {330, 150}, {220, 150}, engine::Color::White());
  auto& gradient = graded.gameObject().AddComponent<DIvade::Gradient>();
  gradient.SetColors(engine::Color32(255, 200, 60, 255), engine::Color32(120, 40, 200, 255));
}

// A frame stack cycled by two buttons (set before the frames: adding a second frame makes
// them interactable).
void AddFrameStack(engine::Transform& root) {
  Caption(root, "FramesCaption", "FrameLayoutGroup", {0, 10});
  engine::RectTransform& frames = UiBuilder::CreateRect(root, "Frames", {0, -170}, {640, 300});
  auto& group = frames.gameObject().AddComponent<DIvade::FrameLayoutGroup>();
  auto& previous =
      GameLook::Button(root, "Previous", "<", {-420, -170}, {150, 150}, ButtonKind::Secondary);
  auto& next = GameLook::Button(root, "Next", ">", {420, -170}, {150, 150}, ButtonKind::Secondary);
  group.previousButton = engine::Ref<engine::Button>(&previous);
  group.nextButton = engine::Ref<engine::Button>(&next);
  // The names must match the group's own operation names, which begin with a small letter, unlike
  // those of ToolkitShowcase.
  previous.onClickCalls.push_back(PersistentCall::To(group, "previousChild"));
  next.onClickCalls.push_back(PersistentCall::To(group, "nextChild"));
  const engine::Color frameColors[] = {GameLook::kToe, GameLook::kFinger, GameLook::kAccent};
  const char* frameNames[] = {"Frame 1", "Frame 2", "Frame 3"};
  // Later frames are smaller and shifted right and down: frame 0 is 560 by 260 at (0, 0), frame 2
  // is 480 by 220 at (48, -32). They are created under the root, with positions relative to it,
  // and only then handed to the group.
  for (int i = 0; i < 3; ++i) {
    engine::Image& frame =
        UiBuilder::CreateImage(root, frameNames[i], {i * 24.0f, i * -16.0f},
                               {560 - i * 40.0f, 260 - i * 20.0f}, frameColors[i]);
    GameLook::Label(frame.transform(), "Text", frameNames[i], {}, {500, 120}, 64, GameLook::kInk);
    // The group takes the rectangle by reference, so this relies on CreateImage having given the
    // frame a RectTransform.
    group.addChild(*frame.gameObject().GetComponent<engine::RectTransform>());
  }
}

// The popups' openers and what the last answer was.
void AddPopupOpeners(engine::Transform& root, ToolkitShowcase& showcase) {
  engine::Text& answer =
      GameLook::Label(root, "Answer", "No answer yet", {0, -420}, {1000, 70}, 40, GameLook::kMuted);
  // The callbacks in ShowTextPopup write here; the starting text stays until one of them runs.
  showcase.answerLabel = engine::Ref<engine::Text>(&answer);
  auto& popup = GameLook::Button(root, "ShowPopup", "POPUP", {-250, -580}, {440, 150});
  popup.onClickCalls.push_back(PersistentCall::To(showcase, "ShowTextPopup"));
  auto& picture =
      GameLook::Button(root, "ShowPicture", "PICTURE", {250, -580}, {440, 150}, ButtonKind::Toe);
  picture.onClickCalls.push_back(PersistentCall::To(showcase, "ShowPicturePopup"));
  auto& recount = GameLook::Button(root, "CountAgain", "COUNT AGAIN", {0, -760}, {520, 120},
                                   ButtonKind::Secondary);
  recount.onClickCalls.push_back(PersistentCall::To(showcase, "CountAgain"));
}

}  // namespace

void BuildToolkitShowcase(engine::Engine& engine, engine::Scene& scene) {
  AddCamera(engine, scene);
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine, "Showcase");
  engine::Transform& root = canvas.transform();
  // Added before the demos are built, because the helpers store references in it and name it as
  // the target of their buttons.
  auto& showcase = canvas.gameObject().AddComponent<ToolkitShowcase>();
  GameLook::Label(root, "Title", "DIvade toolkit", {0, 860}, {1000, 110}, 72);
  AddTextEffects(root, showcase);
  AddMeshEffects(root);
  AddFrameStack(root);
  AddPopupOpeners(root, showcase);
  // Built last so that the popups come after the demos among the root's children and are drawn
  // over them.
  BuildPopups(root);
}
