/*
 * Hands the carousel geometry to a field visitor, with the size curve spelled out as a nested
 * record so that its keys can be visited one by one.
 */
#include "toolkit/carousel/ConfigCurve.h"

namespace DIvade::UI::Carousel {

namespace {

// The curve as a record of its keys and wrap modes; the engine's curve carries no field list.
void VisitCurve(engine::FieldVisitor& v, const char* name, engine::Curve& curve) {
  v.BeginRecord(name);
  // The visitor gets the present key count and two callbacks: one changes the count, the other
  // visits the key at an index, which must be below the count then in force.
  engine::FieldVisitor::ListAccess keys{curve.keys.size(),
                                        [&curve](size_t n) { curve.keys.resize(n); },
                                        [&curve](engine::FieldVisitor& element, size_t i) {
                                          // Fetched by index on each call, since a resize can move
                                          // the keys in memory.
                                          engine::Keyframe& k = curve.keys[i];
                                          element.BeginRecord("");
                                          element("time", k.time);
                                          element("value", k.value);
                                          element("inTangent", k.inTangent);
                                          element("outTangent", k.outTangent);
                                          element.EndRecord();
                                        }};
  v.VisitList("keys", keys);
  v("preWrap", curve.preWrap);
  v("postWrap", curve.postWrap);
  v.EndRecord();
}

}  // namespace

void ConfigCurve::Fields(engine::FieldVisitor& v) {
  VisitCurve(v, "curve", curve);
  v("widthParticion", widthParticion);
}

}  // namespace DIvade::UI::Carousel
