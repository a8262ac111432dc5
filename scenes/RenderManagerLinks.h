#pragma once

class FingerPlayerController;
class FootPlayerController;
class RenderManager;

// Links the result overlays' manager to the fighters it is shown over: each fighter's model, to
// play its animation states by name (`Finger`, `Toe`), the toe's magazine of loaded rounds
// (`toeLife`: what the toe has left to fight with) and a soft shadow under each fighter
// (`FingerShadow`, `FootShadow`), made here. The fighters must be armed first.
void LinkRenderManager(RenderManager& render, FingerPlayerController& finger,
                       FootPlayerController& foot);
