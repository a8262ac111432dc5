#pragma once

namespace engine {

// Sine, cosine and arc tangents of our own, in plain arithmetic, so that every build computes the
// same bits: the C libraries of the desktop and of the browser build round these differently
// (each within an ulp or so), and a match must play alike on both. Double precision throughout,
// accurate to about an ulp; the float forms are the double results rounded once. Arguments in
// radians; beyond ±2^20 the reduction first takes the remainder of a whole turn.
double Sin(double x);
double Cos(double x);
// atan2's quadrants and signed zeros; both zero gives ±0 or ±π as atan2 does.
double Atan2(double y, double x);
// Inputs outside [-1, 1] give NaN.
double Acos(double x);
// sqrt(x² + y²) (no overflow guard: for the field's sizes).
double Hypot(double x, double y);

float Sin(float x);
float Cos(float x);
float Atan2(float y, float x);
float Acos(float x);

}  // namespace engine
