#pragma once

#include "engine/core/Component.h"

// A placeholder developers put in a scene to try compression settings out; it does nothing when
// created, when first run or on any frame.
class TestCompression : public engine::Component {};
