// The showroom screens of the main menu: the turntable with the vehicle chooser, the
// career and challenge control sets over the 3D showroom, their delivery and
// not-enough notices, and the customisation panel with paint swatches, rims, the tint
// switch and the plate editor. Laid out on a 1280x720 reference canvas; every clickable
// control carries one MainMenu_Buttons flag (the challenge arrows call the chooser
// themselves: the menu has no flag for them).
#include <algorithm>
#include <string>

#include "content/menu_layouts.h"
#include "content/menu_scene_builder.h"
#include "content/shapes.h"
#include "content/vehicle_model_parts.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_buttons.h"
#include "game/menu/showroom_vehicle.h"
#include "game/menu/text_input.h"
#include "game/menu/ui_car_color.h"
#include "game/menu/ui_car_wheel.h"
#include "game/menu/vehicle_chooser.h"
#include "game/profile/level.h"
#include "game/vehicle/vehicle_paints.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;

// Anchors are fractions of the parent box with y running upwards, so kBottom has y 0 and kTop has
// y 1. Layout::Put tests these values to decide which way a position counts.
constexpr Vec2 kBottom{0.5f, 0}, kCenter{0.5f, 0.5f}, kLeft{0, 0.5f}, kRight{1, 0.5f},
    kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1};

// Draw order, all over the see-through back of the showroom's panels (which takes the
// touches that miss everything): the camera drag area under the controls, the notices
// over them.
constexpr int kDepthDrag = menu_ui::kDepthPanels + 1, kDepthControls = menu_ui::kDepthPanels + 5,
              kDepthNotice = menu_ui::kDepthPanels + 15;

const engine::Color kPanelBack(0.05f, 0.07f, 0.1f, 0.85f);
const engine::Color kButtonBack(0.16f, 0.42f, 0.78f, 1);

// Prices of one paint and one rim (the window tint's are the chooser's).
constexpr int kPaintCoins = 15, kPaintXp = 1500, kRimCoins = 30, kRimXp = 3000;
// Paint ids run from 1 to this number. The swatch grid holds two rows of 15, so 29 leaves one cell
// free; a 31st paint would need a third row and a taller list.
constexpr int kPaints = 29;
// Rim models are looked up from 0 up to the first missing one, at most this many.
constexpr int kMaxRims = 64;

// Where a box sits in its parent. The position counts inwards from a top or right anchor, and
// otherwise to the right and upwards, so a centred box at {0, 20} stands 20 above the middle.
struct Place {
  Vec2 anchor = kCenter;
  Vec2 size{100, 100};
  Vec2 position{0, 0};
};

// Makes the boxes, labels and buttons the builders below are put together from. It only borrows
// the world and the menu and lives for the length of one build, so nothing it makes may keep a
// reference to it.
class Layout {
 public:
  Layout(engine::World& w, MainMenu& menu) : w_(w), menu_(menu) {}

  // Labels and menu buttons start here too, so they always have a RectTransform, which ValueIn
  // later reads and moves.
  GameObject& Box(GameObject& parent, const std::string& name, const Place& at) {
    GameObject& o = w_.CreateObject(name, &parent.transform());
    Put(*o.AddComponent<engine::RectTransform>(), at);
    return o;
  }
  // Works on a new box as well as on one already placed; ValueIn uses it a second time to move a
  // caption.
  static void Put(engine::RectTransform& r, const Place& at) {
    // The pivot at the anchor keeps a corner-anchored box `position` in from its corner.
    r.pivot = at.anchor;
    // Flips the sign for right and top anchors, so callers write positive insets at every corner.
    // The plate box at kTopRight with {20, 110} gets {-20, -110}: 20 in from the right edge and
    // 110 down from the top.
    const float sx = at.anchor.x > 0.5f ? -1.0f : 1.0f;
    const float sy = at.anchor.y > 0.5f ? -1.0f : 1.0f;
    r.SetAnchoredSize(at.anchor, at.size, {at.position.x * sx, at.position.y * sy});
  }
  // The label is drawn one step above ordinary controls. A caller that puts it on something
  // higher, such as a notice, must raise the depth on the returned label.
  engine::Label* Text(GameObject& parent, const std::string& name, const Place& at,
                      const std::string& text, int font_size = 22) {
    auto* l = Box(parent, name, at).AddComponent<engine::Label>();
    l->text = text;
    l->font_size = font_size;
    l->depth = kDepthControls + 1;
    return l;
  }
  // Leaves the text empty and sets only the key, for wording that is looked up; figures and other
  // literal strings go through Text.
  engine::Label* Caption(GameObject& parent, const std::string& name, const Place& at,
                         const std::string& key, int font_size = 22) {
    engine::Label* l = Text(parent, name, at, "", font_size);
    l->key = key;
    return l;
  }
  // The sprite goes on the object itself, not on a child, so it covers exactly that box. The depth
  // must be below that of the box's contents or it would cover them.
  engine::Sprite* Back(GameObject& o, const engine::Color& color, int depth) {
    auto* s = o.AddComponent<engine::Sprite>();
    s->picture = "panel";
    s->color = color;
    s->depth = depth;
    return s;
  }
  // A button of the menu: one flag of its MainMenu_Buttons set, a caption by key.
  GameObject& MenuButton(GameObject& parent, const std::string& name, const Place& at,
                         bool MainMenu_Buttons::*flag, const std::string& caption_key,
                         int depth = kDepthControls) {
    // The flag is a pointer to member, so one function serves every menu action. Whatever acts on
    // the button finds out what it does from that flag alone.
    GameObject& o = Box(parent, name, at);
    auto* b = o.AddComponent<engine::Button>();
    b->color = kButtonBack;
    b->depth = depth;
    auto* mb = o.AddComponent<MainMenu_Buttons>();
    // menu_ is a reference, so this is the address of the menu itself and stays good after the
    // Layout is gone.
    mb->mainMenu = &menu_;
    mb->*flag = true;
    // An empty key gives a button with no caption, as the camera drag area needs. The child's name
    // "caption" matters, because ValueIn finds it by that name.
    if (!caption_key.empty()) {
      engine::Label* c = Caption(o, "caption", {kCenter, at.size, {0, 0}}, caption_key, 20);
      // Follows the button's own depth, so a button raised onto a notice keeps its caption in
      // front of its face.
      c->depth = depth + 1;
    }
    return o;
  }
  // A value label inside a button, under its caption, which moves up to make room.
  engine::Label* ValueIn(GameObject& button, const std::string& name) {
    // Takes the button's size back from its offsets and halves the height: a 200x90 button gives
    // 200x45 for the caption and the same for the value.
    const auto* r = button.GetComponent<engine::RectTransform>();
    const Vec2 size{r->offset_max.x - r->offset_min.x, (r->offset_max.y - r->offset_min.y) * 0.5f};
    // The caption has to exist by now, so ValueIn is called after MenuButton. With no child of
    // that name nothing moves, and the value still takes the lower half.
    for (engine::Transform* t : button.transform().Children())
      if (t->game_object().Name() == "caption")
        Put(*t->game_object().GetComponent<engine::RectTransform>(), {kTop, size, {0, 4}});
    engine::Label* l = Text(button, name, {kBottom, size, {0, 4}}, "", 22);
    // Text gives the depth for ordinary controls; this ties the value to its own button instead,
    // level with the caption.
    if (const auto* b = button.GetComponent<engine::Button>()) l->depth = b->depth + 1;
    return l;
  }

  engine::World& w_;
  MainMenu& menu_;
};

// The notice that a vehicle is on its way: its countdown and the two ways to skip it.
void BuildDeliveryNotice(Layout& l, GameObject& notice, const std::string& suffix,
                         VehicleChooser& chooser, bool for_challenges) {
  // Layers from back to front: the panel at kDepthNotice, then the title, time and buttons one
  // step up, then the button captions two steps up.
  l.Back(notice, kPanelBack, kDepthNotice);
  l.Caption(notice, "title" + suffix, {kTop, {560, 50}, {0, 20}}, "delivery_title", 28)->depth =
      kDepthNotice + 1;
  // The string is only the starting text. The label is stored in the chooser's field for the
  // career or the challenge set, so each notice has its own countdown label.
  engine::Label* left =
      l.Text(notice, "val_delivery_time1" + suffix, {kCenter, {300, 60}, {0, 30}}, "30:00", 40);
  left->depth = kDepthNotice + 1;
  (for_challenges ? chooser.val_delivery_time1_for_challenges : chooser.val_delivery_time1) = left;
  // Two buttons 240 wide, centred 130 to either side of the middle, cover -250 to -10 and 10 to
  // 250, which leaves a gap of 20 inside the 620 wide notice.
  l.MenuButton(notice, "btn_skip_coins" + suffix, {kBottom, {240, 70}, {-130, 30}},
               &MainMenu_Buttons::coins_skiptime, "delivery_skip_coins", kDepthNotice + 1);
  // The chooser's field takes the Button component and not the object, hence the GetComponent when
  // it is stored.
  GameObject& ad =
      l.MenuButton(notice, "btn_watchadskiptime" + suffix, {kBottom, {240, 70}, {130, 30}},
                   &MainMenu_Buttons::watchad_skiptime, "delivery_skip_video", kDepthNotice + 1);
  (for_challenges ? chooser.btn_watchadskiptime_for_challenges : chooser.btn_watchadskiptime) =
      ad.GetComponent<engine::Button>();
  l.MenuButton(notice, "btn_close_deliverytime" + suffix, {kTopRight, {60, 60}, {10, 10}},
               &MainMenu_Buttons::close_deliverytime, "notice_close", kDepthNotice + 1);
}

// Fills the career, challenge and customisation notices alike. The suffix only keeps their object
// names apart; all of them close through the same flag.
void BuildNotEnoughNotice(Layout& l, GameObject& notice, const std::string& suffix) {
  l.Back(notice, kPanelBack, kDepthNotice);
  l.Caption(notice, "title" + suffix, {kTop, {520, 50}, {0, 20}}, "not_enough_title", 28)->depth =
      kDepthNotice + 1;
  l.Caption(notice, "text" + suffix, {kCenter, {520, 60}, {0, 10}}, "not_enough_text")->depth =
      kDepthNotice + 1;
  l.MenuButton(notice, "btn_close_notenough" + suffix, {kBottom, {200, 70}, {0, 25}},
               &MainMenu_Buttons::close_notenough, "notice_close", kDepthNotice + 1);
}

// The menu's notice container: the one the menu scene made, or a new one in `parent`.
GameObject& Notice(Layout& l, engine::Ref<GameObject>& field, GameObject& parent,
                   const std::string& name, Vec2 size) {
  // The field is a reference into the menu, so a new container is stored there at once. When one
  // exists already, the parent, name and size given here are ignored. The callers add their
  // contents in both cases, so the screens are to be built once per menu.
  if (!field) field = &l.Box(parent, name, {kCenter, size, {0, 0}});
  // Hidden in both cases, whatever state an existing container was in.
  field->SetActive(false);
  return *field;
}

// The arrows beside the turntable, low enough to leave the figures above the left one.
const Place kArrow[2] = {{kLeft, {90, 120}, {20, -50}}, {kRight, {90, 120}, {20, -50}}};

// The two members must agree: the suffix goes into object names, while the flag picks the chooser
// and menu fields. A mismatch would give one set's names to controls stored in the other set's
// fields.
struct ShowroomSet {
  std::string suffix;  // "" for the career set, "_for_challenges" for its twin
  bool for_challenges = false;
};

// One set of showroom controls over the 3D view: arrows, figures, badges, prices,
// purchases, select, delivery and the slot-kind containers.
void BuildShowroomSet(Layout& l, GameObject& body, VehicleChooser& c, const ShowroomSet& set) {
  // Both sets share most of their button flags. The differences are the arrows, the select button,
  // the camera area and the customise button, the last two being for the career only.
  const std::string& s = set.suffix;
  const bool ch = set.for_challenges;
  MainMenu& menu = l.menu_;

  l.MenuButton(body, "btn_garage_back" + s, {kTopLeft, {110, 60}, {20, 20}},
               &MainMenu_Buttons::back, "showroom_back");

  // The arrows: the career ones go through the menu, the challenge ones call the chooser.
  if (!ch) {
    l.MenuButton(body, "btn_prev_veh", kArrow[0], &MainMenu_Buttons::prev_veh, "showroom_prev");
    l.MenuButton(body, "btn_next_veh", kArrow[1], &MainMenu_Buttons::next_veh, "showroom_next");
  } else {
    // One value does three jobs: it picks the name and caption, indexes kArrow (0 left, 1 right)
    // and is the direction handed to the chooser on a click.
    for (const bool right : {false, true}) {
      GameObject& o =
          l.Box(body, right ? "btn_next_veh_for_challenges" : "btn_prev_veh_for_challenges",
                kArrow[right ? 1 : 0]);
      auto* b = o.AddComponent<engine::Button>();
      b->color = kButtonBack;
      b->depth = kDepthControls;
      // The handler outlives this function, so it captures a Ref and the direction by value and
      // not the parameters l and c. The check makes a click do nothing once the Ref is empty.
      b->on_click.push_back(
          [chooser = engine::Ref<VehicleChooser>(&c), right](const engine::PointerEvent&) {
            if (VehicleChooser* v = chooser.get()) v->ChangeVehicleForChallenges(right);
          });
      l.Caption(o, "caption", {kCenter, {90, 40}, {0, 0}},
                right ? "showroom_next" : "showroom_prev");
    }
  }

  // Figures.
  GameObject& info = l.Box(body, "container_info" + s, {kTopLeft, {300, 190}, {20, 100}});
  // One step under the controls, so the figures, at one step over them, are drawn on top.
  l.Back(info, kPanelBack, kDepthControls - 1);
  // Each row names its label field in both sets by pointer to member, so one loop fills either
  // set. A new figure needs one row here and a field for each set.
  struct Figure {
    const char* key;
    const char* name;
    engine::Ref<engine::Label> VehicleChooser::*career;
    engine::Ref<engine::Label> VehicleChooser::*twin;
  };
  const Figure figures[] = {
      {"showroom_horsepower", "val_horsepower", &VehicleChooser::val_horsepower,
       &VehicleChooser::val_horsepower_for_challenges},
      {"showroom_torque", "val_torque", &VehicleChooser::val_torque,
       &VehicleChooser::val_torque_for_challenges},
      {"showroom_weight", "val_weight", &VehicleChooser::val_weight,
       &VehicleChooser::val_weight_for_challenges},
      {"showroom_traction", "val_traction", &VehicleChooser::val_traction,
       &VehicleChooser::val_traction_for_challenges},
  };
  // Rows start at 15 and step by 42, giving 15, 57, 99 and 141. The last one ends at 177 inside
  // the 190 high box, so a fifth row would need a taller box.
  float y = 15;
  for (const Figure& f : figures) {
    // The set's suffix goes last, as in val_torque_caption_for_challenges. The caption covers 10
    // to 140 and its value 150 to 290 of the 300 wide box, so the two never touch.
    engine::Label* caption = l.Caption(info, std::string(f.name) + "_caption" + s,
                                       {kTopLeft, {130, 36}, {10, y}}, f.key, 20);
    caption->alignment = engine::TextAlignment::Left;
    engine::Label* value =
        l.Text(info, std::string(f.name) + s, {kTopRight, {140, 36}, {10, y}}, "", 22);
    value->alignment = engine::TextAlignment::Right;
    // Picks the field of this set and stores the label in it; the value's text is left empty here.
    c.*(ch ? f.twin : f.career) = value;
    y += 42;
  }

  // Badges.
  GameObject& fresh = l.Box(body, "new_icon" + s, {kTopRight, {150, 50}, {20, 100}});
  l.Back(fresh, engine::Color(0.9f, 0.2f, 0.2f), kDepthControls);
  l.Caption(fresh, "caption", {kCenter, {150, 50}, {0, 0}}, "showroom_new");
  GameObject& cabrio = l.Box(body, "cabrio_icon" + s, {kTopRight, {150, 50}, {20, 160}});
  l.Back(cabrio, engine::Color(0.2f, 0.6f, 0.9f), kDepthControls);
  l.Caption(cabrio, "caption", {kCenter, {150, 50}, {0, 0}}, "showroom_convertible");
  (ch ? c.new_icon_for_challenges : c.new_icon) = &fresh;
  (ch ? c.cabrio_icon_for_challenges : c.cabrio_icon) = &cabrio;

  // The slot-kind containers.
  if (!ch) {
    GameObject& cam = l.Box(body, "container_camera", {kCenter, {760, 330}, {0, 20}});
    GameObject& drag = l.MenuButton(cam, "btn_camera_drag", {kCenter, {760, 330}, {0, 0}},
                                    &MainMenu_Buttons::restrict_cam, "", kDepthDrag);
    // The button must stay to take the drags, so its colour is made clear instead of the button
    // being left out.
    drag.GetComponent<engine::Button>()->color = engine::Color::Clear();
    c.container_camera = &cam;
  }
  // Built hidden, like the promo box below; the chooser gets both containers and can show them by
  // slot kind.
  GameObject& classics = l.Box(body, "container_classics" + s, {kTop, {500, 60}, {0, 30}});
  l.Caption(classics, "coming_soon_text" + s, {kCenter, {500, 60}, {0, 0}}, "coming_soon", 32);
  classics.SetActive(false);
  GameObject& promo = l.Box(body, "container_ad" + s, {kCenter, {640, 300}, {0, 0}});
  l.Back(promo, kPanelBack, kDepthControls);
  l.Caption(promo, "promo_title" + s, {kTop, {600, 60}, {0, 30}}, "showroom_promo_title", 30);
  l.Caption(promo, "promo_text" + s, {kCenter, {600, 80}, {0, -20}}, "showroom_promo_text");
  promo.SetActive(false);
  (ch ? c.container_classics_for_challenges : c.container_classics) = &classics;
  (ch ? c.container_ad_for_challenges : c.container_ad) = &promo;

  // The bottom bar: purchases, sharing, selection and delivery.
  GameObject& bottom = l.Box(body, "container_bottom" + s, {kBottom, {1240, 110}, {0, 15}});
  (ch ? c.container_bottom_for_challenges : c.container_bottom) = &bottom;
  // On the 1240 wide bar the purchase and share buttons are 220 apart, which leaves gaps of 20
  // between buttons 200 wide.
  const Vec2 button{200, 90};
  GameObject& coins = l.MenuButton(bottom, "btn_purchase" + s, {kCenter, button, {-500, 0}},
                                   &MainMenu_Buttons::unlock_veh, "showroom_buy_coins");
  GameObject& xp = l.MenuButton(bottom, "btn_purchase_xp" + s, {kCenter, button, {-280, 0}},
                                &MainMenu_Buttons::unlock_veh_xp, "showroom_buy_xp");
  GameObject& share = l.MenuButton(bottom, "btn_share_unlock" + s, {kCenter, button, {-60, 0}},
                                   &MainMenu_Buttons::share_to_unlock, "showroom_share_unlock");
  GameObject& select = l.MenuButton(
      bottom, ch ? "btn_select_vehicle_for_challenges" : "btn_select", {kCenter, button, {200, 0}},
      ch ? &MainMenu_Buttons::vehicle_selected_for_challenges : &MainMenu_Buttons::vehicle_selected,
      "showroom_select");
  // Stands in the same place as the select button, so only one of the two should be active at a
  // time.
  GameObject& delivery = l.MenuButton(bottom, "btn_deliverytime" + s, {kCenter, button, {200, 0}},
                                      &MainMenu_Buttons::delivery_time, "showroom_delivery");
  // Each call also moves that button's caption up, so these come after the buttons are made.
  engine::Label* coin_price = l.ValueIn(coins, "val_coinstounlock" + s);
  engine::Label* xp_price = l.ValueIn(xp, "val_xptounlock" + s);
  engine::Label* left = l.ValueIn(delivery, "val_delivery_time0" + s);
  // Centred on the XP button and 300 wide, it reaches over parts of the coin and share buttons
  // too, so it is meant to stand in their place and not beside them.
  engine::Label* soon =
      l.Caption(bottom, "txt_comingsoon" + s, {kCenter, {300, 40}, {-280, 0}}, "coming_soon");
  if (!ch) {
    l.MenuButton(bottom, "btn_customize", {kCenter, button, {440, 0}},
                 &MainMenu_Buttons::customize_car, "showroom_customize");
    // Without these assignments the chooser would have no hold on the controls. A new control
    // needs a line in both branches.
    c.btn_purchase = &coins;
    c.btn_purchase_xp = &xp;
    c.btn_share_unlock = &share;
    c.btn_select = &select;
    c.btn_deliverytime = &delivery;
    c.val_coinstounlock = coin_price;
    c.val_xptounlock = xp_price;
    c.val_delivery_time0 = left;
    c.txt_comingsoon = &soon->game_object();
  } else {
    c.btn_purchase_for_challenges = &coins;
    c.btn_purchase_xp_for_challenges = &xp;
    c.btn_share_unlock_for_challenges = &share;
    c.btn_select_vehicle_for_challenges = &select;
    c.btn_deliverytime_for_challenges = &delivery;
    c.val_coinstounlock_for_challenges = coin_price;
    c.val_xptounlock_for_challenges = xp_price;
    c.val_delivery_time0_for_challenges = left;
    c.txt_comingsoon_for_challenges = &soon->game_object();
  }

  // The notices of this set.
  GameObject& wait =
      Notice(l, ch ? menu.container_deliverytime_for_challenges : menu.container_deliverytime, body,
             "container_deliverytime" + s, {620, 300});
  BuildDeliveryNotice(l, wait, s, c, ch);
  GameObject& short_of = Notice(
      l, ch ? menu.container_notenough_coins_for_challenges : menu.container_notenough_coins, body,
      ch ? "container_notenough_coins_for_challenges" : "container_notenough_coins", {580, 260});
  BuildNotEnoughNotice(l, short_of, s);
}

// A priced item's two purchase buttons with their price labels.
void PriceButtons(Layout& l, GameObject& list, const std::string& what,
                  bool MainMenu_Buttons::*coins_flag, bool MainMenu_Buttons::*xp_flag,
                  engine::Ref<GameObject>& btn, engine::Ref<GameObject>& btn_xp,
                  engine::Ref<engine::Label>& val, engine::Ref<engine::Label>& val_xp) {
  // The word in `what` goes into the names, so "color" gives btn_color_price and
  // val_color_price_xp. The four Ref parameters are the chooser's own fields and are filled in
  // here.
  GameObject& coins = l.MenuButton(list, "btn_" + what + "_price", {kBottom, {220, 80}, {-130, 10}},
                                   coins_flag, "custom_buy_coins");
  GameObject& xp = l.MenuButton(list, "btn_" + what + "_price_xp", {kBottom, {220, 80}, {130, 10}},
                                xp_flag, "custom_buy_xp");
  val = l.ValueIn(coins, "val_" + what + "_price");
  val_xp = l.ValueIn(xp, "val_" + what + "_price_xp");
  // Hidden only after the labels are in; the chooser's references let the buttons be shown later.
  coins.SetActive(false);
  xp.SetActive(false);
  btn = &coins;
  btn_xp = &xp;
}

// Three buttons on the left lead to three lists that share the bottom of the screen. All three
// lists start hidden and are handed to the chooser; the plate editor is left showing.
void BuildCustomisation(Layout& l, GameObject& body, VehicleChooser& c) {
  MainMenu& menu = l.menu_;
  l.MenuButton(body, "btn_customization_back", {kTopLeft, {110, 60}, {20, 20}},
               &MainMenu_Buttons::back, "showroom_back");
  l.MenuButton(body, "btn_customize_paint", {kTopLeft, {160, 70}, {20, 110}},
               &MainMenu_Buttons::customize_paint, "custom_paint");
  l.MenuButton(body, "btn_customize_wheels", {kTopLeft, {160, 70}, {20, 190}},
               &MainMenu_Buttons::customize_wheels, "custom_wheels");
  l.MenuButton(body, "btn_customize_windows", {kTopLeft, {160, 70}, {20, 270}},
               &MainMenu_Buttons::customize_windows, "custom_windows");

  // The lists run wide along the bottom, under the vehicle: every swatch in two rows
  // above the purchase buttons.
  const Place list_place{kBottom, {1100, 240}, {0, 10}};

  // Paint: one swatch per colour of the palette.
  GameObject& paints = l.Box(body, "container_color", list_place);
  l.Back(paints, kPanelBack, kDepthControls - 1);
  // Counted from the bottom of the 240 high list, the swatches cover 100 to 230 and the purchase
  // buttons 10 to 90, so they stay clear of each other.
  GameObject& swatches = l.Box(paints, "swatches", {kTop, {1050, 130}, {0, 10}});
  // 15 cells of 70 fill the width of 1050 and two rows of 65 fill the height of 130. The cell
  // size, the row length and the box have to be changed together.
  auto* grid = swatches.AddComponent<engine::Grid>();
  grid->cell_size = {70, 65};
  grid->max_per_line = 15;
  // Paint ids start at 1, unlike rim ids, which start at 0.
  for (int id = 1; id <= kPaints; ++id) {
    GameObject& o = l.Box(swatches, "color_" + std::to_string(id), {kCenter, {58, 55}, {0, 0}});
    o.AddComponent<engine::Button>()->depth = kDepthControls;
    auto* swatch = o.AddComponent<UICarColor>();
    swatch->main_menu = &menu;
    // Every swatch carries its own id and prices, so the one pair of purchase buttons below can
    // serve the whole palette.
    swatch->color_id = id;
    swatch->price_coins = kPaintCoins;
    swatch->price_xp = kPaintXp;
    // The chip is 8 smaller than its button both ways, which leaves a border of 4 all round.
    GameObject& chip = l.Box(o, "sprite", {kCenter, {50, 47}, {0, 0}});
    swatch->sprite = chip.AddComponent<engine::Sprite>();
    swatch->sprite->depth = kDepthControls + 1;
    swatch->sprite->color = VehiclePaints::GetColorByID(id);
  }
  PriceButtons(l, paints, "color", &MainMenu_Buttons::apply_color_coins,
               &MainMenu_Buttons::apply_color, c.btn_color_price, c.btn_color_price_xp,
               c.val_color_price, c.val_color_price_xp);
  paints.SetActive(false);
  c.container_color = &paints;

  // Rims: every rim model there is.
  GameObject& rims = l.Box(body, "container_wheels", list_place);
  l.Back(rims, kPanelBack, kDepthControls - 1);
  int rim_count = 0;
  // With wheel0, wheel1 and wheel3 present the count is 2 and wheel3 is not offered, so rim
  // numbers must have no gaps. The rim templates must be registered before this runs.
  while (rim_count < kMaxRims && l.w_.HasTemplate("Wheels/wheel" + std::to_string(rim_count)))
    ++rim_count;
  // As wide as its rims, so a short row stands in the middle of the list.
  const float row_width = std::min(1050.0f, 87.0f * static_cast<float>(std::max(rim_count, 1)));
  // Five rims give a row 435 wide, and from 13 on the width stays at 1050. With no rims the count
  // is taken as 1, so the row never has zero width.
  GameObject& rim_row = l.Box(rims, "rims", {kTop, {row_width, 130}, {0, 10}});
  auto* rim_grid = rim_row.AddComponent<engine::Grid>();
  rim_grid->cell_size = {87, 120};
  rim_grid->max_per_line = 12;
  for (int id = 0; id < rim_count; ++id) {
    GameObject& o = l.Box(rim_row, "wheel_" + std::to_string(id), {kCenter, {80, 110}, {0, 0}});
    o.AddComponent<engine::Button>()->depth = kDepthControls;
    auto* rim = o.AddComponent<UICarWheel>();
    rim->main_menu = &menu;
    // The same zero-based id is used for the template, the picture and the chooser's choice; only
    // the number shown to the player is one higher.
    rim->wheel_id = id;
    rim->price_coins = kRimCoins;
    rim->price_xp = kRimXp;
    rim->bg_sprite = l.Box(o, "bg", {kCenter, {76, 106}, {0, 0}}).AddComponent<engine::Sprite>();
    // Three layers: the button, its picture one step up, and the number two steps up so the
    // picture does not hide it.
    rim->bg_sprite->depth = kDepthControls + 1;
    rim->bg_sprite->picture = "rim" + std::to_string(id);
    l.Text(o, "number", {kCenter, {80, 40}, {0, 0}}, std::to_string(id + 1), 28)->depth =
        kDepthControls + 2;
  }
  PriceButtons(l, rims, "wheel", &MainMenu_Buttons::apply_wheels_coins,
               &MainMenu_Buttons::apply_wheels, c.btn_wheel_price, c.btn_wheel_price_xp,
               c.val_wheel_price, c.val_wheel_price_xp);
  rims.SetActive(false);
  c.container_wheels = &rims;

  // Windows: the switch shows the previewed state; the price is for that state.
  GameObject& windows = l.Box(body, "container_windows", {kBottom, {520, 240}, {0, 10}});
  l.Back(windows, kPanelBack, kDepthControls - 1);
  l.Caption(windows, "windows_title", {kTop, {400, 44}, {0, 12}}, "custom_windows", 26);
  // Both switches have the same place and the same flag: a press asks for the other state and does
  // not say which. Just one may be active, and the "off" one is shown first.
  GameObject& on = l.MenuButton(windows, "btn_toggle_on", {kCenter, {220, 70}, {0, 10}},
                                &MainMenu_Buttons::toggle_windows, "custom_tint_on");
  GameObject& off = l.MenuButton(windows, "btn_toggle_off", {kCenter, {220, 70}, {0, 10}},
                                 &MainMenu_Buttons::toggle_windows, "custom_tint_off");
  on.SetActive(false);
  // The tint is sold for XP only, so this is a single button and PriceButtons is not used.
  GameObject& buy = l.MenuButton(windows, "btn_windows_price_xp", {kBottom, {220, 80}, {0, 10}},
                                 &MainMenu_Buttons::apply_windows, "custom_buy_xp");
  c.val_windows_price_xp = l.ValueIn(buy, "val_windows_price_xp");
  buy.SetActive(false);
  windows.SetActive(false);
  c.btn_toggle_on = &on;
  c.btn_toggle_off = &off;
  c.btn_windows_price_xp = &buy;
  c.container_windows = &windows;

  // The plate editor.
  GameObject& plate = l.Box(body, "container_plate", {kTopRight, {300, 130}, {20, 110}});
  l.Back(plate, kPanelBack, kDepthControls - 1);
  l.Caption(plate, "plate_title", {kTop, {280, 40}, {0, 8}}, "custom_plate");
  GameObject& input = l.Box(plate, "plate_input", {kBottom, {260, 60}, {0, 15}});
  // Two types share this name: engine::TextInput is the edit field itself, and the plain TextInput
  // added below is the game's component that ties it to the menu.
  auto* field = input.AddComponent<engine::TextInput>();
  field->depth = kDepthControls;
  field->max_length = 16;
  field->placeholder = "PLAYER";
  // Starts with the plate text already stored, so the player edits the present plate; the
  // placeholder is for an empty field.
  field->SetText(Level::GetLicensePlateText());
  input.AddComponent<TextInput>()->main_menu = &menu;

  // The customisation panel has a notice of its own, because those of the showroom sets are
  // normally children of their own panels.
  GameObject& short_of =
      Notice(l, menu.container_notenough_coins2, body, "container_notenough_coins2", {580, 260});
  BuildNotEnoughNotice(l, short_of, "2");
}

// Fits a showroom model with its ShowroomVehicle from what the model template carries.
void FitModel(GameObject& model) {
  // A model without these figures is left as it is and gets no ShowroomVehicle, so users of a
  // fitted model must allow for that.
  const auto* figures = model.GetComponent<ShowroomFigures>();
  if (!figures) return;
  // Adds a new component on every call, so a model should be fitted once.
  auto* sv = model.AddComponent<ShowroomVehicle>();
  sv->veh_id = figures->veh_id;
  sv->hp = figures->hp;
  sv->torque = figures->torque;
  sv->weight = figures->weight;
  sv->traction = figures->traction;
  sv->initial_color = figures->initial_color;
  sv->initial_wheel = figures->initial_wheel;
  sv->mesh_paint_color = figures->mesh_paint_color;
  // The new component's list starts empty, so copying one by one keeps the order and doubles
  // nothing.
  for (engine::MeshRenderer* r : figures->other_mesh_paint_color)
    sv->other_mesh_paint_color.push_back(r);
  sv->numberplate_text = figures->numberplate_text;
  sv->wheels_f = figures->wheels_f;
  sv->wheels_r = figures->wheels_r;
  sv->glass_mat = figures->glass_mat;
}

}  // namespace

// Builds the turntable and chooser first, then the three panels, since the panel builders store
// their controls in the chooser's fields. The bodies passed in must belong to the same menu, which
// also receives the notices.
void BuildShowroomScreens(engine::World& world, MainMenu& menu, engine::GameObject& garage_body,
                          engine::GameObject& challenges_garage_body,
                          engine::GameObject& customization_body) {
  Layout l(world, menu);

  // The turntable: models stand on it, with a soft shadow under them.
  GameObject& showroom = world.CreateObject("Showroom");
  GameObject& spawn = world.CreateObject("vehicle_spawn_pos", &showroom.transform());
  // A child of the spawn point, so the shadow stays under the vehicle if the point is moved.
  GameObject& shadow = world.CreateObject("shadow_plane", &spawn.transform());
  auto* shadow_mesh = shadow.AddComponent<engine::MeshRenderer>();
  // A box only 0.01 high serves as the plane, 6 wide and 8 long, and it casts no shadow of its
  // own.
  shadow_mesh->mesh = BoxMesh({6, 0.01f, 8}, "shadow_plane");
  shadow_mesh->materials.push_back(MakeMaterial("shadow", engine::Color(0, 0, 0, 0.5f)));
  shadow_mesh->cast_shadows = false;

  // The chooser starts with the scene, so its model stands ready behind the menu.
  auto* chooser = showroom.AddComponent<VehicleChooser>();
  chooser->mainMenu = &menu;
  chooser->vehicle_spawn_pos = &spawn.transform();
  // The chooser gets FitModel as a callback, so this file decides how a bare template becomes a
  // showroom vehicle.
  chooser->fit_model = FitModel;
  menu.vehChooser = chooser;

  // Both sets drive the same chooser and differ only in which of its fields they fill, so there is
  // one turntable for the career and the challenges.
  BuildShowroomSet(l, garage_body, *chooser, {"", false});
  BuildShowroomSet(l, challenges_garage_body, *chooser, {"_for_challenges", true});
  BuildCustomisation(l, customization_body, *chooser);
}

}  // namespace content
