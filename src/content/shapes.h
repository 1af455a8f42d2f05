// Simple meshes the content builders make models from: boxes, wedges and wheels.
#pragma once

#include "platform/math.h"
#include "platform/render.h"

namespace content {

// An axis-aligned box centred on the origin.
engine::MeshRef BoxMesh(const engine::Vec3& size, const std::string& name = "box");
// A wheel: a cylinder round the X axis, `radius` and `width`, with `segments` sides.
engine::MeshRef WheelMesh(float radius, float width, int segments = 16,
                          const std::string& name = "wheel");

engine::MaterialRef MakeMaterial(const std::string& name, const engine::Color& color,
                                 float reflection = 0, float emission = 0);

}  // namespace content
