/*
 * Loads vehicles, language tables and maps from one data folder and registers them with the world,
 * next to the scenes and templates that need no file from it. No step returns early: faults from
 * the catalog, the language folder and the maps gather in one report, so a caller learns of
 * trouble only by reading it.
 */
#include "content/game_content.h"

#include <algorithm>

#include "content/gameplay_scene.h"
#include "content/map_scenes.h"
#include "content/menu_scenes.h"
#include "content/traffic_car_models.h"
#include "content/traffic_people_models.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_templates.h"

namespace content {

ContentReport RegisterGameContent(engine::World& world, const std::string& data_dir) {
  ContentReport report;
  const VehicleCatalog catalog = LoadVehicleCatalog(data_dir + "/vehicles.json");
  report.faults.insert(report.faults.end(), catalog.errors.begin(), catalog.errors.end());
  RegisterVehicleTemplates(world, catalog);
  // Zero tables is the only language fault reported here.
  if (world.Texts().LoadFolder(data_dir + "/lang") == 0)
    report.faults.push_back(data_dir + "/lang: no language table could be read");
  RegisterGameplayScene(world);
  RegisterMainMenuScene(world);
  RegisterFlowScenes(world);
  RegisterTrafficCarTemplates(world);
  RegisterTrafficPeopleTemplates(world);
  MapFolder maps = ReadMapFolder(data_dir + "/maps");
  report.faults.insert(report.faults.end(), maps.faults.begin(), maps.faults.end());
  for (const MapSpec& map : maps.maps) {
    RegisterMapScenes(world, map);
    report.maps.push_back(map.id);
  }
  std::sort(report.maps.begin(), report.maps.end());
  return report;
}

}  // namespace content
