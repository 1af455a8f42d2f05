// Simple vector pictures for the HUD, drawn with ImGui draw lists by picture name: the
// driving controls (pedals, arrows, signals, lights, seatbelt, horn, pause, camera ...),
// the cluster's dials and needles, frames, LEDs and the panels' rounded backs. They stand
// in for picture files, which the game does not ship.
#pragma once

#include <imgui.h>

#include <string>

namespace desktop {

// `min`/`max` in ImGui's pixels (origin top left); `angle` turns the picture round the
// box's centre, counter-clockwise in radians as the widget's transform turns it.
struct IconBox {
  ImVec2 min, max;
  float angle = 0;
};

// The name the icon table knows a picture or control by: "btn_" and "_icon" trimmed.
std::string IconName(const std::string& name);
// Whether there is a vector picture of that name.
bool HasIcon(const std::string& name);
// Draws it in `color`; false (nothing drawn) for a name it does not know.
bool DrawIcon(ImDrawList* dl, ImFont* font, const std::string& name, const IconBox& box,
              ImU32 color);

}  // namespace desktop
