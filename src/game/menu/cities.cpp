/*
 * Keeps one city lit in the picker and stores the pick as the room's map. A clicked button hands
 * its id to the shared Cities, which writes the name and turns its buttons off; the button then
 * lights itself.
 */
#include "game/menu/cities.h"

#include <array>
#include <string>

#include "game/profile/level.h"

namespace {
// The position in this list is the city id, so reordering it would give stored ids other names.
constexpr std::array<std::string_view, 15> kCities = {
    "Albuquerque", "Chicago",   "Denver",    "Los Angeles", "Mexico City",
    "Miami",       "Minneapolis", "Montreal", "Nashville",  "New York",
    "San Antonio", "San Francisco", "Seattle", "Vancouver",  "Winnipeg"};
}  // namespace

std::string_view Cities::CityName(int id) {
  if (id < 0 || id >= static_cast<int>(kCities.size())) return {};
  return kCities[id];
}

void Cities::SetCity(int id) {
  // An id outside the list is still kept here, while the label keeps its old text.
  curr_city = id;
  const std::string_view name = CityName(id);
  if (val_city && !name.empty()) val_city->text = std::string(name);
}

void Cities::RefreshCities() {
  for (auto& c : cities)
    if (c) c->TurnOff();
}

void Cities::OnStart() {
  RefreshCities();
  if (val_city) val_city->text = "SELECT A CITY";
}

void Btn_City::TurnOn() {
  if (cities) {
    cities->SetCity(id);
    // This can turn off the clicked button too, so its own images are set afterwards.
    cities->RefreshCities();
  }
  if (img_off) img_off->SetActive(false);
  if (img_on) img_on->SetActive(true);
  Level::SetMultiplayerMap(std::to_string(id));
}

void Btn_City::TurnOff() {
  if (img_off) img_off->SetActive(true);
  if (img_on) img_on->SetActive(false);
}

void Btn_City::OnCreate() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  const engine::Ref<Btn_City> self(this);
  button->on_click.push_back([self](const engine::PointerEvent&) {
    if (self) self->TurnOn();
  });
}
