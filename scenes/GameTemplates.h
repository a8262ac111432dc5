#pragma once

// Registers the object templates the catalogue names ("HitEffects/Impact0" …).
void RegisterGameTemplates();
