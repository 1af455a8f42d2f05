// Placing the wheel models from the wheels' state: the model holder moves with the
// suspension, turns with the steering and rolls. The rim below it keeps its own local
// rotation, which turns the wheels of one side round to face outwards.
#include "engine/vehicle/vehicle_runtime.h"
#include "platform/game_object.h"

namespace engine {

void VehicleRuntime::PlaceWheelModels() const {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const WheelLink& link = wheels[i];
    VehicleWheel* w = link.ref.get();
    if (!w || !w->model_holder || !w->model_holder->IsAlive()) continue;
    const btWheelInfo& info = vehicle->getWheelInfo(static_cast<int>(i));
    const float length = w->Grounded() ? info.m_raycastInfo.m_suspensionLength : link.travel;
    Transform& holder = w->model_holder->transform();
    holder.SetLocalPosition({0, link.built_travel - length, 0});
    // Rolling forwards turns the top of the wheel towards -Z: negative round +X.
    holder.SetLocalRotation(Quat::AxisAngle(Vec3::Up(), -w->SteerAngle()) *
                            Quat::AxisAngle(Vec3::Right(), -w->Rotation()));
  }
}

}  // namespace engine
