/*
 * Builds plain-coloured triangles on the CPU for lines, texts and particle emitters.
 * AddSceneExtras walks the world's components, skips those that are disabled, empty or culled for
 * the camera, and gives the rest to LineStrip, TextQuads or Billboards, which each return one
 * batch made of quads. Lines and texts go to the view's opaque list and particles to the
 * transparent one, which is sorted by distance at the end, once all emitters are in.
 */
#include "desktop/scene_extras.h"

#include <algorithm>
#include <cmath>

#include "desktop/block_font.h"
#include "desktop/view_culling.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace desktop {
namespace {

using engine::Color;
using engine::Vec3;

// Splits the quad into the triangles a-b-c and a-c-d, so the corners must come in order round its
// edge; with two neighbours swapped it would fold over itself.
void Quad(std::vector<Vec3>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  out.insert(out.end(), {a, b, c, a, c, d});
}

// A small fixed hash, so every particle keeps its own drift from frame to frame.
float Hash01(int i, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

struct ParticleLook {
  Color color;
  float size;  // metres, when born
  float grow;  // extra size at the end of its life
  float rise;  // metres risen over its life
  float spread;
};

// Matches parts of the name, case included, and the first hit wins: a name with both "flame" and
// "spark" in it looks like a flame.
ParticleLook LookOf(const std::string& kind) {
  if (kind.find("flame") != std::string::npos) return {{1, 0.55f, 0.1f, 0.85f}, 0.15f, 0.1f, 0.1f, 0.05f};
  if (kind.find("spark") != std::string::npos) return {{1, 0.9f, 0.4f, 0.9f}, 0.05f, 0, 0.3f, 0.4f};
  if (kind.find("spray") != std::string::npos || kind.find("water") != std::string::npos)
    return {{0.85f, 0.9f, 0.95f, 0.35f}, 0.25f, 0.6f, 0.4f, 0.6f};
  if (kind.find("crash") != std::string::npos || kind.find("debris") != std::string::npos)
    return {{0.45f, 0.42f, 0.4f, 0.6f}, 0.2f, 0.3f, 0.8f, 0.8f};
  // Exhaust smoke and anything else: a grey puff.
  return {{0.55f, 0.55f, 0.58f, 0.4f}, 0.2f, 0.7f, 0.9f, 0.3f};
}

// Follows the camera pointer unchecked; AddSceneExtras returns early when there is none.
bool Sees(const CameraView& view, const engine::GameObject& o, const Vec3& centre, float radius) {
  return WithinView(*view.camera, view.eye, o.Layer(), centre, radius);
}

}  // namespace

// The view is 2 * distance * tan(fov / 2) units high at that distance, shared out over the pixel
// rows: 60 degrees, 10 units and 1080 rows give 11.55 / 1080, about 0.0107. The clamps keep the
// tangent finite and the result above zero.
float WorldPerPixel(const CameraView& view, float distance) {
  const float fov = std::clamp(view.camera ? view.camera->field_of_view : 60.0f, 1.0f, 179.0f);
  const float visible = 2 * std::max(distance, 1e-3f) * std::tan(fov * 0.5f * engine::kDegToRad);
  return visible / static_cast<float>(std::max(1, view.height));
}

FlatBatch LineStrip(const engine::LineRenderer& line, const CameraView& view) {
  FlatBatch batch;
  batch.kind = FlatBatch::Kind::Line;
  batch.color = line.material ? line.material->color : Color::White();
  const std::vector<Vec3>& p = line.points;
  // The negated test refuses a width that is not a number as well as zero and negative ones.
  if (p.size() < 2 || !(line.width > 0)) return batch;
  // Worked out for each end by itself, so a segment running away from the eye widens in the world
  // and keeps its pixel width on screen.
  const auto half_width_at = [&](const Vec3& at) {
    return 0.5f * line.width * WorldPerPixel(view, engine::Distance(view.eye, at));
  };
  // The side of a segment: across it and across the view ray, so the strip faces the eye.
  const auto side_of = [&](const Vec3& a, const Vec3& b) {
    const Vec3 along = b - a;
    Vec3 side = Cross(along, view.eye - (a + b) * 0.5f);
    const float length = side.Length();
    // A segment pointing straight at the eye has no side; a zero vector flattens its quad instead
    // of dividing by almost nothing.
    return length > 1e-6f ? side * (1 / length) : Vec3{};
  };
  // Repeated points at the start are passed over, so that the start cap lands on the first segment
  // that has a direction.
  std::size_t first = 0;
  while (first + 1 < p.size() && engine::Distance(p[first], p[first + 1]) < 1e-5f) ++first;
  for (std::size_t i = first; i + 1 < p.size(); ++i) {
    Vec3 a = p[i], b = p[i + 1];
    const float length = engine::Distance(a, b);
    if (length < 1e-5f) continue;
    const Vec3 dir = (b - a) * (1 / length);
    // Cap lengths are pixels like the width, so each is converted at the distance of its own end.
    // Inner ends are not lengthened.
    if (line.end_cap_length > 0) {
      if (i == first) a = a - dir * (line.end_cap_length * WorldPerPixel(view, engine::Distance(view.eye, a)));
      if (i + 2 == p.size())
        b = b + dir * (line.end_cap_length * WorldPerPixel(view, engine::Distance(view.eye, b)));
    }
    const Vec3 side = side_of(a, b);
    const Vec3 sa = side * half_width_at(a), sb = side * half_width_at(b);
    Quad(batch.vertices, a - sa, b - sb, b + sb, a + sa);
    // A square over each inner corner fills the wedge the two segments leave open.
    if (line.continuous && i + 2 < p.size()) {
      const float h = half_width_at(b);
      const Vec3 across = side * h, ahead = dir * h;
      Quad(batch.vertices, b - across - ahead, b + across - ahead, b + across + ahead,
           b - across + ahead);
    }
  }
  return batch;
}

FlatBatch TextQuads(const std::string& text, const Mat4& model, float glyph_height,
                    const Color& color) {
  FlatBatch batch;
  batch.kind = FlatBatch::Kind::Text;
  batch.color = color;
  if (text.empty() || !(glyph_height > 0)) return batch;
  const float cell = glyph_height / kGlyphRows;
  const float advance = cell * (kGlyphColumns + 1);
  // Every glyph is followed by one empty column; the gap after the last is taken off, so the
  // visible text is what gets centred.
  const float width = advance * static_cast<float>(text.size()) - cell;
  float x0 = -width * 0.5f;
  const float top = glyph_height * 0.5f;
  for (const char c : text) {
    const Glyph& g = GlyphFor(c);
    for (int row = 0; row < kGlyphRows; ++row)
      for (int col = 0; col < kGlyphColumns; ++col) {
        // Bit 0x10 is the leftmost column of a glyph row, and each column to the right tests the
        // next lower bit.
        if (!(g[static_cast<std::size_t>(row)] & (0x10 >> col))) continue;
        const float x = x0 + cell * static_cast<float>(col);
        const float y = top - cell * static_cast<float>(row + 1);
        Quad(batch.vertices, model.TransformPoint({x, y, 0}),
             model.TransformPoint({x + cell, y, 0}), model.TransformPoint({x + cell, y + cell, 0}),
             model.TransformPoint({x, y + cell, 0}));
      }
    x0 += advance;
  }
  return batch;
}

FlatBatch Billboards(const std::string& kind, const Vec3& origin, float live_particles,
                     float lifetime, double time, const CameraView& view) {
  FlatBatch batch;
  batch.kind = FlatBatch::Kind::Particles;
  const ParticleLook look = LookOf(kind);
  batch.color = look.color;
  // Rounded up, so 0.2 live particles still show one billboard, while 30.5 are cut to the limit of
  // 24.
  const int count = std::min(kMaxBillboardsPerEmitter,
                             static_cast<int>(std::ceil(std::max(0.0f, live_particles))));
  if (count <= 0 || !view.camera) return batch;
  const engine::Transform& eye = view.camera->transform();
  const Vec3 right = eye.Right(), up = eye.Up();
  const double life = std::max(0.05f, lifetime);
  for (int i = 0; i < count; ++i) {
    // Each billboard is one particle at its own point of its life, so the cloud moves.
    const double phase = time / life + Hash01(i, 1);
    // Only the fraction of the phase counts: at time 5 with a lifetime of 2 and an offset of 0.25
    // the phase is 2.75 and the age 0.75. When the age wraps to 0 the particle starts again at the
    // origin with the same drift. The subtraction is done in double, before the cast, to keep the
    // fraction exact at large times.
    const float age = static_cast<float>(phase - std::floor(phase));
    const Vec3 drift{(Hash01(i, 2) - 0.5f) * look.spread, 0, (Hash01(i, 3) - 0.5f) * look.spread};
    const Vec3 at = origin + drift * age + Vec3{0, look.rise * age, 0};
    const float half = 0.5f * (look.size + look.grow * age);
    const Vec3 r = right * half, u = up * half;
    Quad(batch.vertices, at - r - u, at + r - u, at + r + u, at - r + u);
  }
  // One distance stands for the whole cloud; AddSceneExtras sorts by it.
  batch.distance = engine::Distance(view.eye, origin);
  return batch;
}

void AddSceneExtras(engine::World& world, CameraView& view) {
  if (!view.camera) return;
  for (engine::LineRenderer* line : world.FindObjectsOfType<engine::LineRenderer>()) {
    if (!line->enabled() || line->points.size() < 2) continue;
    // The box round all points yields the sphere for the view test: its centre and half its
    // diagonal, which leaves no point outside.
    Vec3 lo = line->points[0], hi = lo;
    for (const Vec3& v : line->points) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    if (!Sees(view, line->game_object(), (lo + hi) * 0.5f, (hi - lo).Length() * 0.5f)) continue;
    FlatBatch b = LineStrip(*line, view);
    if (!b.vertices.empty()) view.flat_opaque.push_back(std::move(b));
  }
  for (engine::TextMesh* text : world.FindObjectsOfType<engine::TextMesh>()) {
    if (!text->enabled() || text->text.empty()) continue;
    const engine::Transform& t = text->transform();
    const float height = kTextGlyphHeight * text->character_size;
    // Ten characters of height 0.1 at scale 1 give a radius of 0.1 * (1 + 9) = 1. The z scale does
    // not matter, since the glyphs lie at z = 0.
    const float radius = height * (1 + 0.9f * static_cast<float>(text->text.size())) *
                         std::max({std::fabs(t.LossyScale().x), std::fabs(t.LossyScale().y), 1e-3f});
    if (!Sees(view, text->game_object(), t.Position(), radius)) continue;
    FlatBatch b = TextQuads(text->text, Mat4::FromTRS(t.Position(), t.Rotation(), t.LossyScale()),
                            height, text->color);
    if (!b.vertices.empty()) view.flat_opaque.push_back(std::move(b));
  }
  for (engine::ParticleEmitter* e : world.FindObjectsOfType<engine::ParticleEmitter>()) {
    if (!e->enabled() || !(e->LiveParticles() > 0)) continue;
    const Vec3 at = e->transform().Position();
    if (!Sees(view, e->game_object(), at, 1.5f)) continue;
    FlatBatch b =
        Billboards(e->game_object().Name(), at, e->LiveParticles(), e->lifetime,
                   e->SimulatedTime(), view);
    if (!b.vertices.empty()) view.flat_transparent.push_back(std::move(b));
  }
  // Farthest emitter first, so that nearer clouds can blend over those behind. The order holds
  // between batches; the quads within one stay in loop order.
  std::sort(view.flat_transparent.begin(), view.flat_transparent.end(),
            [](const FlatBatch& a, const FlatBatch& b) { return a.distance > b.distance; });
}

}  // namespace desktop
