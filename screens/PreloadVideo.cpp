/*
 * Turns one panel object on when PlayVideo is invoked by name, and declares the fields set in the
 * scene.
 */
#include "screens/PreloadVideo.h"

#include "engine/video/VideoPlayer.h"

void PreloadVideo::PlayVideo() {
  panel->SetActive(true);
}

void PreloadVideo::Fields(engine::FieldVisitor& v) {
  v("panel", panel);
  v("VideoClips", VideoClips);
  v("ClipIndex", ClipIndex);
}

void PreloadVideo::Operations(engine::OperationTable& ops) {
  ops.Add("PlayVideo", &PreloadVideo::PlayVideo);
}
