// quillrun-sim vehicle-test: drives one catalogue vehicle on the flat test track and
// reports its acceleration, top speed, braking distance and gear changes.
#pragma once

namespace app {

int RunVehicleTest(int vehicle_id, bool json);

}  // namespace app
