#include "game/menu/vehicle_chooser.h"

// Interim bodies: the showroom's own work replaces them.
ShowroomVehicle* VehicleChooser::showroom_vehicle() const { return nullptr; }
void VehicleChooser::ChangeVehicle(bool) {}
void VehicleChooser::ChangeVehicleForChallenges(bool) {}
void VehicleChooser::SelectVehicle() {}
void VehicleChooser::UnlockWithCoins() {}
void VehicleChooser::UnlockWithXP() {}
void VehicleChooser::SkipDeliveryTime() {}
void VehicleChooser::SkipDeliveryCoins() {}
void VehicleChooser::FbSharedToUnlock() {}
void VehicleChooser::ChangeVehiclePrice() {}
void VehicleChooser::UpdateGUIPurchasedVehicle() {}
void VehicleChooser::UpdateLicensePlate() {}
void VehicleChooser::ShowTuningList(int) {}
void VehicleChooser::ColorPriceRefresh(int, int) {}
void VehicleChooser::WheelPriceRefresh(int, int) {}
void VehicleChooser::WindowPriceRefresh(int) {}
void VehicleChooser::PurchaseColor() {}
void VehicleChooser::PurchaseColorXP() {}
void VehicleChooser::PurchaseWheel() {}
void VehicleChooser::PurchaseWheelXP() {}
void VehicleChooser::PurchaseWindowsXP() {}
