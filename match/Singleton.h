#pragma once

#include "toolkit/components/Singleton.h"

// Base of the game scene's managers: the toolkit's scene singleton in its global form (silent
// when nothing is found; a duplicate is removed only when something used Instance() first).
template <class T>
using Singleton = DIvade::SceneSingleton<T, DIvade::SingletonForm::Global>;
