/*
 * Builds a popup out of real widgets and drives its manager through show calls, hide calls and
 * button presses. A show call fills the zone's labels and buttons at once, but the text panel
 * itself appears only after a short delay, so tests advance time before expecting it. Picture
 * popups use a second panel and take either a ready sprite or an address, here served by a
 * loopback server. The fixture's zone and manager are the state that the tests inspect.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiBuilder.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PngBytes.h"
#include "toolkit/components/PopupManager.h"

namespace {

using DIvade::PopupManager;
using DIvade::PopUpZone;
using engine::UiBuilder;
using namespace std::chrono_literals;

class PopupTest : public uitest::UiFixture {
 protected:
  PopupTest() {
    engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
    engine::Transform& root = canvas.transform();
    engine::GameObject& host = engine().CreateObject("Popups", root);
    zone = &host.AddComponent<PopUpZone>();
    engine::Image& text = UiBuilder::CreateImage(host.transform(), "TextPanel", {0, 0}, {800, 900});
    engine::Image& picture =
        UiBuilder::CreateImage(host.transform(), "ImagePanel", {0, 0}, {1000, 1000});
    picture.gameObject().SetActive(false);
    zone->textPanel = engine::Ref<engine::GameObject>(&text.gameObject());
    zone->imagePanel = engine::Ref<engine::GameObject>(&picture.gameObject());
    engine::Transform& t = text.transform();
    // The labels and the small image start with content, so a reset that left any of it behind
    // would show.
    zone->headerLabel = engine::Ref<engine::Text>(
        &UiBuilder::CreateText(t, "Header", "old header", {0, 350}, {700, 100}));
    zone->infoLabel = engine::Ref<engine::Text>(
        &UiBuilder::CreateText(t, "Info", "old info", {0, 100}, {700, 300}));
    zone->image = engine::Ref<engine::Image>(
        &UiBuilder::CreateImage(t, "Small", {0, -100}, {100, 100}, engine::Color::White(),
                                engine::Sprite::Create(engine::Texture::Solid({1, 2, 3}))));
    button1 = &UiBuilder::CreateButton(t, "Button1", "one", {-200, -350}, {300, 120});
    button2 = &UiBuilder::CreateButton(t, "Button2", "two", {200, -350}, {300, 120});
    zone->button1 = engine::Ref<engine::Button>(button1);
    zone->button2 = engine::Ref<engine::Button>(button2);
    zone->button1String =
        engine::Ref<engine::Text>(button1->gameObject().GetComponentInChildren<engine::Text>());
    zone->button2String =
        engine::Ref<engine::Text>(button2->gameObject().GetComponentInChildren<engine::Text>());
    zone->closeButton = engine::Ref<engine::Button>(
        &UiBuilder::CreateButton(t, "Close", "X", {350, 400}, {100, 100}));
    zone->fullImage = engine::Ref<engine::Image>(
        &UiBuilder::CreateImage(picture.transform(), "Full", {0, 0}, {900, 900}));
    // Starts hidden so the tests can tell which picture form turns it on.
    zone->fullImage->gameObject().SetActive(false);
    // Added last, once the zone's references are set: enabling the manager hides the text panel
    // through them and takes the zone found on the same object.
    manager = &host.AddComponent<PopupManager>();
  }

  // Reads the object's own flag and ignores its parents, so a part can count as shown while its
  // panel is still hidden.
  bool Shown(const engine::Component& c) const { return c.gameObject().activeSelf(); }
  bool TextPanelShown() const { return zone->textPanel->activeSelf(); }

  PopUpZone* zone = nullptr;
  PopupManager* manager = nullptr;
  engine::Button* button1 = nullptr;
  engine::Button* button2 = nullptr;
};

TEST_F(PopupTest, EnablingHidesTheTextPanelAndResetClearsEveryPart) {
  EXPECT_FALSE(TextPanelShown());
  EXPECT_EQ(manager->zone(), zone);
  zone->ResetZoneState();
  EXPECT_EQ(zone->headerLabel->text, "");
  EXPECT_FALSE(Shown(*zone->headerLabel));
  EXPECT_EQ(zone->infoLabel->text, "");
  EXPECT_FALSE(Shown(*zone->infoLabel));
  EXPECT_EQ(zone->image->sprite, nullptr);
  EXPECT_FALSE(Shown(*zone->image));
  EXPECT_FALSE(Shown(*button1));
  EXPECT_FALSE(Shown(*button2));
  EXPECT_FALSE(Shown(*zone->closeButton));
}

TEST_F(PopupTest, TheFullFormFillsThePartsAndShowsThePanelATenthOfASecondLater) {
  int first = 0;
  int second = 0;
  // The third argument is false, which hides the close button and forbids closing. The literal
  // NEWLINE in the text becomes a line break.
  manager->ShowPopup(
      "Header", "lineNEWLINEbreak", false,
      engine::Sprite::Create(engine::Texture::Solid({9, 9, 9})), "Yes", [&] { ++first; }, "",
      [&] { ++second; });
  EXPECT_EQ(zone->headerLabel->text, "Header");
  EXPECT_TRUE(Shown(*zone->headerLabel));
  EXPECT_EQ(zone->infoLabel->text, "line\nbreak");
  EXPECT_TRUE(Shown(*zone->infoLabel));
  EXPECT_FALSE(Shown(*zone->closeButton));
  EXPECT_FALSE(manager->closingAllowed());
  EXPECT_EQ(zone->button1String->text, "Yes");
  EXPECT_TRUE(Shown(*button1));
  EXPECT_EQ(zone->button2String->text, "");  // an empty caption still shows its button
  EXPECT_TRUE(Shown(*button2));
  EXPECT_EQ(zone->image->sprite, nullptr);  // the picture argument is not shown
  EXPECT_FALSE(Shown(*zone->image));

  EXPECT_FALSE(TextPanelShown());
  RunFrames(5);  // 0.083 s
  EXPECT_FALSE(TextPanelShown());
  // The sixth frame brings the elapsed time to 6 / 60 = 0.1 s, the delay before the panel appears.
  RunFrames(1);
  EXPECT_TRUE(TextPanelShown());

  button2->Press();
  EXPECT_FALSE(TextPanelShown());
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
}

TEST_F(PopupTest, ShortFormsAndAbsentCaptions) {
  // Without the flag the close button is shown. The null info text hides its label, and with no
  // captions given both buttons stay hidden.
  manager->ShowPopup("Only a header", nullptr);
  EXPECT_TRUE(Shown(*zone->headerLabel));
  EXPECT_FALSE(Shown(*zone->infoLabel));
  EXPECT_TRUE(Shown(*zone->closeButton));
  EXPECT_TRUE(manager->closingAllowed());
  EXPECT_FALSE(Shown(*button1));
  EXPECT_FALSE(Shown(*button2));

  const char* noHeader = nullptr;  // null means absent, as std::nullopt does
  manager->ShowPopup(noHeader, "info", nullptr, {}, "Two", {});
  EXPECT_FALSE(Shown(*zone->headerLabel));
  EXPECT_TRUE(Shown(*zone->infoLabel));
  EXPECT_TRUE(Shown(*zone->closeButton));
  EXPECT_FALSE(Shown(*button1));
  EXPECT_TRUE(Shown(*button2));

  // A missing caption hides its button; a caption without a callback keeps it.
  manager->ShowPopup("H", "I", false, "One", {}, std::nullopt, {});
  EXPECT_FALSE(Shown(*zone->closeButton));
  EXPECT_TRUE(Shown(*button1));
  EXPECT_FALSE(Shown(*button2));
  // Lets the 0.1 s delay run out so the panel is up and the press has something to hide.
  RunSeconds(0.2f);
  button1->Press();  // no callback: only hides
  EXPECT_FALSE(TextPanelShown());
}

TEST_F(PopupTest, ANewPopupReplacesTheCallbacksAndHidingWithinTheDelayDoesNotCancelIt) {
  std::vector<std::string> ran;
  manager->ShowPopup("A", "a", "1", [&] { ran.push_back("first"); }, std::nullopt, {});
  manager->ShowPopup("B", "b", "1", {}, "2", [&] { ran.push_back("second"); });
  RunSeconds(0.2f);
  button1->Press();
  EXPECT_TRUE(ran.empty());  // the earlier callback was replaced by the absent one
  manager->ShowPopup("C", "c", "1", [&] { ran.push_back("third"); }, std::nullopt, {});
  RunFrames(1);
  // Hides after one frame, about 0.017 s into the delay. The pending show is not dropped, and the
  // 0.15 s that follow carry the time to about 0.167 s, past the 0.1 s mark.
  manager->HidePopup();
  EXPECT_FALSE(TextPanelShown());
  RunSeconds(0.15f);
  EXPECT_TRUE(TextPanelShown());  // the delayed show still came
  button1->Press();
  EXPECT_EQ(ran, std::vector<std::string>{"third"});

  // Disabling detaches the buttons.
  manager->ShowPopup("D", "d", "1", [&] { ran.push_back("fourth"); }, std::nullopt, {});
  manager->SetEnabled(false);
  // The count stays at 1, from the third popup, because this press no longer runs the callback.
  button1->Press();
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(PopupTest, PicturePopupFromASpriteOrALoopbackAddress) {
  auto sprite = engine::Sprite::Create(engine::Texture::Solid({5, 6, 7}));
  manager->ShowImagePopup(sprite);
  EXPECT_TRUE(zone->imagePanel->activeSelf());
  EXPECT_EQ(zone->fullImage->sprite, sprite);
  EXPECT_FALSE(Shown(*zone->fullImage));  // its own visibility is left alone
  manager->HideImagePopup();
  EXPECT_FALSE(zone->imagePanel->activeSelf());

  testsupport::LoopbackHttpServer server;
  // The string form treats these values, like a missing address, as no picture: it neither opens
  // the panel nor sends a request.
  for (const char* skipped : {"NA", " ", ""}) manager->ShowImagePopup(std::string(skipped));
  manager->ShowImagePopup(std::nullopt);
  RunFrames(3);
  EXPECT_FALSE(zone->imagePanel->activeSelf());
  EXPECT_EQ(server.TotalRequests(), 0);

  // Three by two pixels at four bytes each, 24 bytes in all. Unequal sides would reveal a swapped
  // width and height.
  const std::string png = testsupport::PngBytes(3, 2, std::vector<uint8_t>(3 * 2 * 4, 200));
  ASSERT_FALSE(png.empty());
  server.Serve("/pic.png", {200, png, {{"Content-Type", "image/png"}}});
  manager->ShowImagePopup(server.Url("/pic.png"));
  // The download ends at no fixed frame, so the wait is for the panel itself, which must already
  // have its picture when it opens.
  ASSERT_TRUE(DriveUntil([&] { return zone->imagePanel->activeSelf(); }));
  ASSERT_TRUE(zone->fullImage->sprite);
  EXPECT_FLOAT_EQ(zone->fullImage->sprite->rect().width, 3);
  EXPECT_FLOAT_EQ(zone->fullImage->sprite->rect().height, 2);
  // Unlike the sprite form, the download form also turns the picture object on.
  EXPECT_TRUE(Shown(*zone->fullImage));

  // A failed download still shows the popup, with what the fetch gave (no picture), no error.
  manager->HideImagePopup();
  // Counted beforehand so that only errors from this download matter.
  const int errors = log().Count(engine::LogLevel::Error);
  manager->ShowImagePopup(server.Url("/missing.png"));
  ASSERT_TRUE(DriveUntil([&] { return zone->imagePanel->activeSelf(); }));
  // The picture from the earlier download must be gone, not left over.
  EXPECT_EQ(zone->fullImage->sprite, nullptr);
  EXPECT_EQ(log().Count(engine::LogLevel::Error), errors);
}

}  // namespace
