/*
 * Builds the achievements, leaderboard, saved-game, dialog and busy screens out of plain widgets
 * at run time. A show call goes through NewPanel, which drops the panel of the same name, hangs a
 * new one under the shared root and records it in panels_; labels, lists and buttons are then
 * added on top. Buttons either remove their own panel by name or, on the saved-game screen, hand a
 * number to the caller's callback. The depth passed to the helpers keeps a panel's widgets
 * together in the stack.
 */
#include "engine/services/services_screens.h"

#include "platform/ui.h"

namespace engine {
namespace {

// Over the HUD and the house banner (900), which the player must not see through a
// screen they opened; under an ad card (1000), which covers everything while it runs.
constexpr int kPanelDepth = 950;
// Widgets reach at most two above their panel's depth, so the steps between these values must stay
// larger than that: an achievements button caption is at 952, still below a dialog's backdrop at
// 970.
constexpr int kDialogDepth = 970;
constexpr int kBusyDepth = 990;
const Color kBackdrop{0.05f, 0.06f, 0.09f, 0.92f};
const Color kButton{0.20f, 0.45f, 0.85f, 1.0f};

// Sits one above the panel's depth, or the backdrop at the same depth could cover the text.
Label& AddLabel(World& world, GameObject& parent, const std::string& name, const std::string& text,
                Vec2 anchor, Vec2 size, int depth, int font_size = 24) {
  GameObject& object = world.CreateObject(name, &parent.transform());
  auto* label = object.AddComponent<Label>();
  label->text = text;
  label->font_size = font_size;
  label->depth = depth + 1;
  label->rect().SetAnchoredSize(anchor, size);
  return *label;
}

// The caption is a child stretched over the button and one depth above its face: for a panel at
// 950 the face is at 951 and the text at 952. The button is returned so that the caller can attach
// its click handler.
Button& AddButton(World& world, GameObject& parent, const std::string& name,
                  const std::string& text, Vec2 anchor, Vec2 size, int depth) {
  GameObject& object = world.CreateObject(name, &parent.transform());
  auto* button = object.AddComponent<Button>();
  button->color = kButton;
  button->depth = depth + 1;
  button->rect().SetAnchoredSize(anchor, size);
  GameObject& caption = world.CreateObject(name + "Label", &object.transform());
  auto* label = caption.AddComponent<Label>();
  label->text = text;
  label->depth = depth + 2;
  label->rect().Stretch();
  return *button;
}

TextList& AddList(World& world, GameObject& parent, const std::string& name,
                  const std::vector<std::string>& lines, int depth) {
  GameObject& object = world.CreateObject(name, &parent.transform());
  auto* list = object.AddComponent<TextList>();
  list->depth = depth + 1;
  // Set before the lines go in, and one larger than their number: 3 lines give 4, and an empty
  // list gives 1 rather than 0.
  list->max_lines = static_cast<int>(lines.size()) + 1;
  list->rect().anchor_min = {0.1f, 0.2f};
  list->rect().anchor_max = {0.9f, 0.8f};
  for (const std::string& line : lines) list->Add(line);
  return *list;
}

}  // namespace

// Made on first use, so a game that opens none of these screens never gets the object.
GameObject& ServicesScreens::Root() {
  if (!root_) {
    GameObject& root = world_.CreateObject("GameServicesScreens");
    world_.MarkPersistent(root);
    root.AddComponent<RectTransform>()->Stretch();
    root_ = &root;
  }
  return *root_;
}

// An unknown name does nothing, so callers need not check whether the panel is open.
void ServicesScreens::Remove(const std::string& name) {
  const auto it = panels_.find(name);
  if (it == panels_.end()) return;
  // The entry can outlive its object, so the reference is tested before destroying; the entry is
  // erased either way.
  if (GameObject* old = it->second.get()) world_.DestroyImmediate(*old);
  panels_.erase(it);
}

GameObject& ServicesScreens::NewPanel(const std::string& name, int depth) {
  Remove(name);
  GameObject& panel = world_.CreateObject(name, &Root().transform());
  auto* backdrop = panel.AddComponent<Sprite>();
  backdrop->color = kBackdrop;
  backdrop->depth = depth;
  backdrop->raycast_target = true;
  backdrop->rect().Stretch();
  // Remove finds the panel through this entry, so it must use the same name as the object's
  // handlers do.
  panels_[name] = &panel;
  return panel;
}

void ServicesScreens::ShowAchievements(const std::vector<std::string>& lines) {
  GameObject& panel = NewPanel("GameServicesAchievements", kPanelDepth);
  AddLabel(world_, panel, "AchievementsTitle", "Achievements", {0.5f, 0.9f}, {600, 50}, kPanelDepth,
           32);
  AddList(world_, panel, "AchievementsList", lines, kPanelDepth);
  AddButton(world_, panel, "AchievementsClose", "Close", {0.5f, 0.1f}, {220, 60}, kPanelDepth)
      .on_click.push_back([this](const PointerEvent&) { Remove("GameServicesAchievements"); });
}

void ServicesScreens::ShowLeaderboards(const std::string& title,
                                       const std::vector<std::string>& lines) {
  GameObject& panel = NewPanel("GameServicesLeaderboards", kPanelDepth);
  AddLabel(world_, panel, "LeaderboardsTitle", title, {0.5f, 0.9f}, {600, 50}, kPanelDepth, 32);
  AddList(world_, panel, "LeaderboardsList", lines, kPanelDepth);
  // The handler captures this object, which therefore has to live as long as the panel can be
  // clicked.
  AddButton(world_, panel, "LeaderboardsClose", "Close", {0.5f, 0.1f}, {220, 60}, kPanelDepth)
      .on_click.push_back([this](const PointerEvent&) { Remove("GameServicesLeaderboards"); });
}

// No choice closes this panel, not even Close: the handlers just report, and the panel stays until
// HideSelection or the next ShowSelection.
void ServicesScreens::ShowSelection(const std::string& title,
                                    const std::vector<std::string>& entries,
                                    std::function<void(int)> choose) {
  GameObject& panel = NewPanel("GameServicesSavedGames", kPanelDepth);
  AddLabel(world_, panel, "SavedGamesTitle", title, {0.5f, 0.92f}, {600, 50}, kPanelDepth, 32);
  GameObject& slots = world_.CreateObject("SavedGamesSlots", &panel.transform());
  auto* grid = slots.AddComponent<Grid>();
  grid->depth = kPanelDepth;
  grid->max_per_line = 1;
  grid->cell_size = {760, 56};
  grid->rect().anchor_min = {0.1f, 0.22f};
  grid->rect().anchor_max = {0.9f, 0.85f};
  // Object names count from 1 but the callback gets the index from 0, so pressing
  // "SavedGamesSlot3" calls choose(2).
  for (std::size_t i = 0; i < entries.size(); ++i) {
    AddButton(world_, slots, "SavedGamesSlot" + std::to_string(i + 1), entries[i], {0, 1},
              {740, 50}, kPanelDepth)
        .on_click.push_back([choose, i](const PointerEvent&) { choose(static_cast<int>(i)); });
  }
  // Comes after the loop so that the layout takes in all the slot buttons.
  grid->Reposition();
  AddButton(world_, panel, "SavedGamesNew", "New save", {0.35f, 0.1f}, {220, 60}, kPanelDepth)
      .on_click.push_back([choose](const PointerEvent&) { choose(-1); });
  AddButton(world_, panel, "SavedGamesClose", "Close", {0.65f, 0.1f}, {220, 60}, kPanelDepth)
      .on_click.push_back([choose](const PointerEvent&) { choose(-2); });
}

void ServicesScreens::HideSelection() { Remove("GameServicesSavedGames"); }

void ServicesScreens::ShowDialog(const std::string& title, const std::string& text) {
  GameObject& panel = NewPanel("GameServicesDialog", kDialogDepth);
  AddLabel(world_, panel, "DialogTitle", title, {0.5f, 0.62f}, {700, 50}, kDialogDepth, 32);
  AddLabel(world_, panel, "DialogText", text, {0.5f, 0.5f}, {900, 80}, kDialogDepth);
  AddButton(world_, panel, "DialogOk", "OK", {0.5f, 0.35f}, {200, 60}, kDialogDepth)
      .on_click.push_back([this](const PointerEvent&) { Remove("GameServicesDialog"); });
}

// Calls are not counted: after two calls with true, a single false removes the panel.
void ServicesScreens::SetBusy(bool busy) {
  if (!busy) {
    Remove("GameServicesBusy");
    return;
  }
  // count comes first because operator[] would insert an empty entry. An entry whose object is
  // gone falls through and gets a new panel.
  if (panels_.count("GameServicesBusy") && panels_["GameServicesBusy"]) return;
  GameObject& panel = NewPanel("GameServicesBusy", kBusyDepth);
  AddLabel(world_, panel, "BusyText", "Please wait...", {0.5f, 0.5f}, {400, 60}, kBusyDepth);
}

}  // namespace engine
