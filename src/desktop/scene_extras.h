// The scene's drawn things that are not meshes, turned into flat triangles per camera
// view: 3D lines a fixed number of pixels wide (the minimap's route), TextMesh text in
// the block font (number plates, speed signs) and particle emitters as soft billboards
// (exhaust smoke, wheel spray, flames, sparks). Worked out on the CPU so tests can read
// what a camera would draw; the GL renderer only uploads and draws the batches.
#pragma once

#include <string>
#include <vector>

#include "desktop/frame_plan.h"
#include "platform/line_renderer.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/world.h"

namespace desktop {

// Height of a TextMesh glyph at character size 1, in metres: plate-sized letters.
inline constexpr float kTextGlyphHeight = 0.1f;
// Most billboards one emitter shows, however many particles it simulates.
inline constexpr int kMaxBillboardsPerEmitter = 24;

// World units per screen pixel at `distance` from the view's eye.
float WorldPerPixel(const CameraView& view, float distance);

// The strip of `line` as `view` sees it: `width` pixels wide, facing the camera, with
// filled joins and end caps. Empty for fewer than two points or no width.
FlatBatch LineStrip(const engine::LineRenderer& line, const CameraView& view);
// The text laid out in the plane of `model` (x to the right, y up, read from local +z),
// centred on its origin, `glyph_height` world units tall before the model's scale.
FlatBatch TextQuads(const std::string& text, const Mat4& model, float glyph_height,
                    const engine::Color& color);
// Up to kMaxBillboardsPerEmitter camera-facing quads round `origin`, rising and fading
// over `lifetime`; `kind` is the emitter's object name (its look: smoke, flame, ...).
FlatBatch Billboards(const std::string& kind, const engine::Vec3& origin, float live_particles,
                     float lifetime, double time, const CameraView& view);

// Fills the view's flat batches from the world's lines, texts and emitters that its
// camera sees (mask, view distances). Particles move by their emitter's own simulated
// time, so those that run on during a pause keep moving on screen.
void AddSceneExtras(engine::World& world, CameraView& view);

}  // namespace desktop
