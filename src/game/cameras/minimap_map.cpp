/*
 * Copies each road's mesh under one parent that is squashed in height and lifted to the minimap's
 * level. The parent does the flattening, so the copies keep the roads' own positions and
 * rotations.
 */
#include "game/cameras/minimap_map.h"

#include "game/cameras/minimap.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render.h"

engine::Transform* BuildFlatMap(engine::World& world, const std::string& map_name) {
  engine::GameObject* roads = world.Find("Map" + map_name + "/Roads");
  if (!roads) {
    engine::log::Warning("Minimap: map " + map_name + " has no roads to draw");
    return nullptr;
  }
  engine::GameObject& flat = world.CreateObject("minimap_map" + map_name);
  flat.SetLayer(Minimap::kLayer);
  flat.transform().SetPosition({0, Minimap::kMapHeight, 0});
  // Hills would otherwise reach through the route line.
  flat.transform().SetLocalScale({1, 0.001f, 1});
  // One material is shared by all the copies, so a change to it recolours the whole map.
  auto look = std::make_shared<engine::Material>();
  look->name = "minimap road";
  look->shader = "Unlit/TransparentNoFog";
  look->color = engine::Color(0.85f, 0.85f, 0.85f, 1);
  for (engine::MeshRenderer* road : roads->GetComponentsInChildren<engine::MeshRenderer>()) {
    engine::GameObject& copy = world.CreateObject(road->game_object().Name(), &flat.transform());
    copy.SetLayer(Minimap::kLayer);
    const engine::Transform& t = road->transform();
    // The road's world position becomes a local one under the squashed parent: a road at height 50
    // ends up at 1000 + 50 * 0.001 = 1000.05, well below the route line.
    copy.transform().SetLocalPosition(t.Position());
    copy.transform().SetLocalRotation(t.Rotation());
    auto* r = copy.AddComponent<engine::MeshRenderer>();
    r->mesh = road->mesh;
    r->materials = {look};
    r->cast_shadows = false;
  }
  return &flat.transform();
}
