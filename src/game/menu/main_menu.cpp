#include "game/menu/main_menu.h"

// Interim bodies: the menu's own work replaces them.

const char* PanelNameText(PanelName p) {
  switch (p) {
    case PanelName::Panel_Main: return "Panel_Main";
    case PanelName::Panel_About: return "Panel_About";
    case PanelName::Panel_Settings: return "Panel_Settings";
    case PanelName::Panel_Garage: return "Panel_Garage";
    case PanelName::Panel_Map: return "Panel_Map";
    case PanelName::Panel_FreeRide: return "Panel_FreeRide";
    case PanelName::Panel_Rate: return "Panel_Rate";
    case PanelName::Panel_Multiplayer: return "Panel_Multiplayer";
    case PanelName::Panel_Multiplayer_Map: return "Panel_Multiplayer_Map";
    case PanelName::Panel_Stats: return "Panel_Stats";
    case PanelName::Panel_Invite_Friend: return "Panel_Invite_Friend";
    case PanelName::Panel_BeforeQuit: return "Panel_BeforeQuit";
    case PanelName::Panel_GiftBox: return "Panel_GiftBox";
    case PanelName::Panel_Cloud: return "Panel_Cloud";
    case PanelName::Panel_Multiplayer_Rooms: return "Panel_Multiplayer_Rooms";
    case PanelName::Panel_FutureAd: return "Panel_FutureAd";
    case PanelName::Panel_Level: return "Panel_Level";
    case PanelName::Panel_Haulmark: return "Panel_Haulmark";
    case PanelName::Panel_ControllerMapping: return "Panel_ControllerMapping";
    case PanelName::Panel_GarageCustomization: return "Panel_GarageCustomization";
    case PanelName::Panel_Multiplayer_Create: return "Panel_Multiplayer_Create";
    case PanelName::Panel_Garage_for_Challenges: return "Panel_Garage_for_Challenges";
    case PanelName::Panel_Level_for_Challenges: return "Panel_Level_for_Challenges";
  }
  return "";
}

void MainMenu::SetPanel(PanelName p) { currentPanel = p; }
void MainMenu::Back() { currentPanel = PanelName::Panel_Main; }
void MainMenu::CloseOthers(PanelName) {}
void MainMenu::RefreshStats() {}
void MainMenu::RefreshLevels(int) {}
void MainMenu::UnselectLevelButtons() {}
void MainMenu::ChangeMap(bool) {}
void MainMenu::StartGame() {}
void MainMenu::DoAchievements() {}
void MainMenu::FindKeyNavigation(engine::GameObject&) {}
void MainMenu::CustomSetUp() {}
