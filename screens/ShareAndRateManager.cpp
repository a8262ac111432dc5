/*
 * A press of Share starts a routine that waits for the frame to end and then takes one of three
 * ways: it stops when there are no platform services, uses the clipboard when there is no Java,
 * and otherwise builds an Android intent call by call through the Java bridge. Awake registers the
 * manager with its engine, so instance() answers for whichever engine is current.
 */
#include "screens/ShareAndRateManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/OperationTable.h"
#include "engine/core/Ref.h"
#include "engine/platform/PlatformServices.h"
#include "toolkit/services/Toast.h"

namespace {

// Held per engine instead of in a plain static, so two engines in one process do not share a
// manager.
struct ShareAndRateState {
  engine::Ref<ShareAndRateManager> instance;
};

}  // namespace

ShareAndRateManager* ShareAndRateManager::instance() {
  engine::Engine* current = engine::Engine::TryCurrent();
  return current ? current->PerEngine<ShareAndRateState>().instance.Get() : nullptr;
}

void ShareAndRateManager::Awake() {
  engine().PerEngine<ShareAndRateState>().instance = this;
}

void ShareAndRateManager::Operations(engine::OperationTable& ops) {
  ops.Add("Share", &ShareAndRateManager::Share);
  ops.Add("OnAndroidTextSharingClick", &ShareAndRateManager::OnAndroidTextSharingClick);
  ops.Add("OniOSTextSharingClick", &ShareAndRateManager::OniOSTextSharingClick);
  ops.Add("RateUs", &ShareAndRateManager::RateUs);
}

void ShareAndRateManager::Share() {
  StartRoutine(ShareRoutine());
}

engine::Routine ShareAndRateManager::ShareRoutine() {
  co_await engine::WaitForEndOfFrame();
  auto* services = engine().GetSystem<engine::PlatformServices>();
  if (!services) co_return;
  // ShareThroughJava and ShareToClipboard both use the services without testing them, so they are
  // called only after the check above.
  if (!services->java().available()) {
    ShareToClipboard();
    co_return;
  }
  try {
    ShareThroughJava();
  } catch (const engine::JavaError& error) {
    // The share sheet is the player's only feedback; a Java failure just ends this press.
    engine::Log::Warning(std::string("share: ") + error.what());
  }
}

// Call it only where Java is available. An error thrown before startActivity leaves the method at
// that point, so a half-filled intent is not launched.
void ShareAndRateManager::ShareThroughJava() {
  engine::JavaBridge& java = engine().GetSystem<engine::PlatformServices>()->java();
  const engine::JavaObject intent = java.NewObject(kIntentClass);
  java.CallMethod(intent, "setAction", {java.GetStaticField(kIntentClass, "ACTION_SEND")});
  java.CallMethod(intent, "setType", {"text/plain"});
  java.CallMethod(intent, "putExtra",
                  {java.GetStaticField(kIntentClass, "EXTRA_SUBJECT"), kShareSubject});
  java.CallMethod(intent, "putExtra",
                  {java.GetStaticField(kIntentClass, "EXTRA_TEXT"), kShareBody});
  const engine::JavaObject activity = java.GetStaticField(engine::JavaBridge::kPlayerClass,
                                                          engine::JavaBridge::kCurrentActivityField)
                                          .asObject();
  // The chooser wraps the send intent and is what gets started, so Android offers the list of apps
  // even where the player has a default one for text.
  const engine::JavaValue chooser =
      java.CallStatic(kIntentClass, "createChooser", {intent, kChooserTitle});
  java.CallMethod(activity, "startActivity", {chooser});
}

void ShareAndRateManager::ShareToClipboard() {
  auto* services = engine().GetSystem<engine::PlatformServices>();
  // A failed copy takes the same route as a successful one, so the press is answered either way.
  const bool copied = services->sharing().ShareText(kShareSubject, kShareBody);
  const std::string text = copied ? "Copied to the clipboard" : "Could not copy to the clipboard";
  if (!showNotice || !showNotice(text)) DIvade::Toast::Instance().ShowText(text);
}

void ShareAndRateManager::RateUs() {
  if (auto* services = engine().GetSystem<engine::PlatformServices>()) services->OpenStorePage();
}
