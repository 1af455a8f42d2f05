// The desktop input device: SDL events pushed into SDL's queue, pumped as the window
// pumps them, and what the world sees at the next frame's input stage. Needs no display:
// SDL's event queue works without video.
#include "desktop/input_device.h"

// SDL by its folder: the desktop library keeps SDL's include path to itself.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "desktop/input_bindings.h"
#include "desktop/input_replay.h"
#include "engine/store/memory_store.h"
#include "platform/input_bindings.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace desktop {
namespace {

// Pushes synthetic SDL events through SDL's own queue and checks the input state and button
// callbacks they lead to after a world tick. The fixture joins a world and an input device, and
// each helper queues one event that nothing sees until Frame drains the queue into the device and
// ticks. A test therefore sets up its buttons, queues input, runs a frame and then reads the
// world's input or a button's counters. The gamepad fixture adds a virtual pad on top of the same
// path, and the last tests check the replay text parser on its own, with no world or device.
constexpr int kWidth = 1280, kHeight = 720;

// A button counting its presses, releases and clicks.
struct Counted {
  // Null until AddButton fills it in, so an entry made just by looking up a new name in the map
  // has no button to ask.
  engine::Button* button = nullptr;
  int presses = 0, releases = 0, clicks = 0;
};

class InputDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
    // SDL's queue belongs to the whole process, so events left by an earlier test would otherwise
    // arrive in this one's first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The size that fractions and top-left points are measured against: with a height of 720, a
    // mouse y of 610 becomes 110 from the bottom.
    world.Device().screen_width = kWidth;
    world.Device().screen_height = kHeight;
    world.SetInputSource(&device);
    // Controls are the buttons named "btn_" + the action, when shown.
    device.SetControlFinder([](engine::World& w, std::string_view control) {
      // An empty name means the action has no control to press now, and its key then counts as a
      // key alone.
      const std::string name = "btn_" + std::string(control);
      return w.Find(name) ? name : std::string();
    });
  }
  void TearDown() override {
    // The world was given the device's address, and the device, declared after the world, is
    // destroyed before it. The link is cut here first.
    world.SetInputSource(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  // A button in the screen rectangle (pixels, origin bottom left).
  Counted& AddButton(const std::string& name, float x, float y, float w = 100, float h = 100) {
    engine::GameObject& o = world.CreateObject(name);
    auto* b = o.AddComponent<engine::Button>();
    // With the pivot and the anchor both at the lower left, x and y are the button's lower left
    // corner: 1100, 20 with size 120 by 180 has its centre at 1160, 110.
    b->rect().pivot = {0, 0};
    b->rect().SetAnchoredSize({0, 0}, {w, h}, {x, y});
    // The callbacks below keep a reference to this entry. A std::map never moves its entries, so
    // the reference holds while more buttons are added; a vector that grows would break it.
    Counted& c = buttons[name];
    c.button = b;
    b->on_press.push_back([&c](const engine::PointerEvent&) { ++c.presses; });
    b->on_release.push_back([&c](const engine::PointerEvent&) { ++c.releases; });
    b->on_click.push_back([&c](const engine::PointerEvent&) { ++c.clicks; });
    return c;
  }

  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on error. A failed assertion leaves only this helper; the test records the failure and
  // runs on.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Fills in the scancode and the repeat flag only. The keycode and the state field stay zero, so
  // these tests tell a press from a release by the event's type.
  static void Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }
  // Window points from the top left, as SDL reports the mouse.
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button events are different members of SDL's event union with their own layouts,
    // so the point must be written through the one that fits the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // One touch device for all the fingers, so they differ by fingerId alone.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  // As the window does each frame: every queued event to the device, then the frame.
  void Frame(float dt = 0.02f) {
    // The queue is emptied before the tick, so whatever a test pushed counts as new in this very
    // frame. GetKeyDown and GetKeyUp are therefore checked right after the Frame that carried the
    // event.
    SDL_Event e;
    while (SDL_PollEvent(&e)) device.HandleEvent(e);
    world.Tick(dt);
  }

  engine::World world;
  InputDevice device;
  std::map<std::string, Counted> buttons;
};

TEST_F(InputDeviceTest, KeysReachTheGameByNameOnceAPress) {
  Key(SDL_SCANCODE_W, true);
  Frame();
  EXPECT_TRUE(world.Input().GetKeyDown("W"));
  EXPECT_TRUE(world.Input().GetKey("W"));
  // Held, and SDL's auto-repeat: no second press.
  Key(SDL_SCANCODE_W, true, true);
  Frame();
  EXPECT_FALSE(world.Input().GetKeyDown("W"));
  EXPECT_TRUE(world.Input().GetKey("W"));
  Key(SDL_SCANCODE_W, false);
  // Queued along with the release of W: one frame must report both changes.
  Key(SDL_SCANCODE_ESCAPE, true);
  Frame();
  EXPECT_TRUE(world.Input().GetKeyUp("W"));
  EXPECT_FALSE(world.Input().GetKey("W"));
  EXPECT_TRUE(world.Input().GetKeyDown("Escape"));
}

TEST_F(InputDeviceTest, EveryBoundKeyHoldsItsControlWhileDown) {
  // Buttons one pixel wide at x = 2, 4, 6 and so on never overlap, so a press on one can't be
  // counted by its neighbour.
  float x = 0;
  for (const KeyBinding& k : DesktopKeyLayout())
    if (!k.control.empty()) AddButton("btn_" + std::string(k.control), x += 2, 300, 1, 1);
  for (const KeyBinding& k : DesktopKeyLayout()) {
    if (k.control.empty()) continue;
    SCOPED_TRACE(std::string(k.key));
    // Takes the layout's name back through SDL, so a name SDL doesn't know fails here instead of
    // pushing an unknown key.
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(k.key).c_str());
    ASSERT_NE(code, SDL_SCANCODE_UNKNOWN);
    Counted& c = buttons["btn_" + std::string(k.control)];
    Key(code, true);
    Frame();
    // Exactly one also means that no two keys share a control: the second key's turn would find
    // two presses.
    EXPECT_EQ(c.presses, 1);
    EXPECT_TRUE(c.button->IsPressed());
    Key(code, false);
    Frame();
    EXPECT_EQ(c.releases, 1);
    EXPECT_EQ(c.clicks, 1) << "a key press lifts over its button, as a tap does";
    EXPECT_FALSE(c.button->IsPressed());
  }
}

TEST_F(InputDeviceTest, AKeyOfAHiddenControlIsOnlyAKey) {
  Counted& belt = AddButton("btn_seatbelt", 0, 0);
  belt.button->game_object().SetActive(false);
  Key(SDL_SCANCODE_B, true);
  Frame();
  EXPECT_TRUE(world.Input().GetKeyDown("B"));
  // Shown while the key is down: the press it missed is not made up.
  belt.button->game_object().SetActive(true);
  Key(SDL_SCANCODE_B, false);
  Frame();
  // Neither count can go below zero, so a sum of zero means that both are zero.
  EXPECT_EQ(belt.presses + belt.releases, 0);
  EXPECT_TRUE(world.Input().GetKeyUp("B"));
}

// The actions the fixed layout lists are the built-in bindings, key for key, so the help
// and the options screen's defaults say the same.
TEST_F(InputDeviceTest, TheFixedLayoutAndTheBuiltInBindingsAgree) {
  for (const engine::ActionBinding& b : engine::BuiltInBindings()) {
    SCOPED_TRACE(b.action);
    // A row for this action adds 1 when its key agrees and 100 when it doesn't. Only a single
    // agreeing row gives 1: a missing row gives 0, a doubled one 2, and a right one beside a wrong
    // one 101.
    int keys = 0, pads = 0;
    for (const KeyBinding& k : DesktopKeyLayout())
      if (k.control == b.action) keys += k.key == b.key ? 1 : 100;
    for (const PadButtonBinding& p : GamepadLayout())
      if (p.control == b.action) pads += p.button == b.pad ? 1 : 100;
    EXPECT_EQ(keys, b.key.empty() ? 0 : 1);
    EXPECT_EQ(pads, b.pad.empty() ? 0 : 1);
  }
}

TEST_F(InputDeviceTest, AStoredBindingReadAtStartMakesThatKeyPressTheAction) {
  engine::MemoryPreferenceStore store;
  // A stored binding is the action's name after "desktopkey_", with the key's name as its value.
  store.SetString("desktopkey_horn", "G");
  store.SetString("desktopkey_seatbelt", "Left Alt");
  store.SetString("desktopkey_camera", "g");  // SDL's name is "G": not a key name here
  device.UseBindingStore([&store] { return &store; });
  Counted& horn = AddButton("btn_horn", 0, 0, 10, 10);
  Counted& belt = AddButton("btn_seatbelt", 20, 0, 10, 10);
  Counted& camera = AddButton("btn_camera", 40, 0, 10, 10);
  const struct {
    SDL_Scancode code;
    Counted* pressed;  // null: no control
  } cases[] = {{SDL_SCANCODE_G, &horn},
               {SDL_SCANCODE_H, nullptr},  // the horn's old key is only a key now
               {SDL_SCANCODE_LALT, &belt},
               {SDL_SCANCODE_C, &camera}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    // The sum over all three buttons catches a press that lands on the wrong one as well: it may
    // grow by one only, and the expected button must be the one held.
    const int before = horn.presses + belt.presses + camera.presses;
    Key(c.code, true);
    Frame();
    EXPECT_TRUE(world.Input().GetKeyDown(SDL_GetScancodeName(c.code)));
    if (c.pressed) {
      EXPECT_TRUE(c.pressed->button->IsPressed());
    }
    EXPECT_EQ(horn.presses + belt.presses + camera.presses, before + (c.pressed ? 1 : 0));
    // Let go before the next case, so that each press starts with nothing held.
    Key(c.code, false);
    Frame();
  }
}

TEST_F(InputDeviceTest, ARebindTakesEffectAtOnceAndAListenTakesTheNextKey) {
  Counted& horn = AddButton("btn_horn", 0, 0, 10, 10);
  std::string heard;
  // The result comes through the callback when a key arrives, so it is only read after a Frame.
  device.Bindings().Listen("horn", engine::BindingDevice::Key,
                           [&heard](const engine::RebindResult& r) { heard = r.name; });
  Key(SDL_SCANCODE_J, true);
  Frame();
  // The key went to the listen, not the game, its release too.
  EXPECT_EQ(heard, "J");
  EXPECT_FALSE(world.Input().GetKeyDown("J"));
  Key(SDL_SCANCODE_J, false);
  Frame();
  EXPECT_FALSE(world.Input().GetKeyUp("J"));
  EXPECT_EQ(horn.presses, 0);
  // The same key a second time: the listen is over, so it now acts as the horn's key and reaches
  // the game too.
  Key(SDL_SCANCODE_J, true);
  Frame();
  EXPECT_EQ(horn.presses, 1);
  EXPECT_TRUE(world.Input().GetKeyDown("J"));
  Key(SDL_SCANCODE_J, false);
  Frame();
  // Escape while listening cancels and does not reach the game (the menu's back).
  device.Bindings().Listen("horn", engine::BindingDevice::Key, {});
  Key(SDL_SCANCODE_ESCAPE, true);
  Frame();
  EXPECT_FALSE(device.Bindings().Listening());
  EXPECT_FALSE(world.Input().GetKeyDown("Escape"));
  // The cancelled listen must leave the binding made by the first one in place.
  EXPECT_EQ(device.Bindings().ForName(engine::BindingDevice::Key, "J")->action, "horn");
}

TEST_F(InputDeviceTest, TheMouseIsFingerZeroOnTheButtonUnderIt) {
  Counted& gas = AddButton("btn_accelerate", 1100, 20, 120, 180);
  // The button's centre (1160, 110) is 610 points from the window's top.
  Mouse(SDL_MOUSEBUTTONDOWN, 1160, kHeight - 110);
  Frame();
  EXPECT_TRUE(gas.button->IsHeldBy(0));
  ASSERT_EQ(world.Input().touches.size(), 1u);
  // A copy, since the frames below change the list of touches.
  const engine::Touch t = world.Input().touches[0];
  EXPECT_EQ(t.finger_id, 0);
  EXPECT_EQ(t.phase, engine::Touch::Phase::Began);
  EXPECT_FLOAT_EQ(t.x, 1160);
  EXPECT_FLOAT_EQ(t.y, 110);
  Frame();
  EXPECT_EQ(world.Input().touches.at(0).phase, engine::Touch::Phase::Stationary);
  // In the world's terms this is (1170, 120), still inside the button, so the lift that follows
  // counts as a click.
  Mouse(SDL_MOUSEMOTION, 1170, kHeight - 100);
  Frame();
  EXPECT_EQ(world.Input().touches.at(0).phase, engine::Touch::Phase::Moved);
  Mouse(SDL_MOUSEBUTTONUP, 1170, kHeight - 100);
  Frame();
  EXPECT_EQ(gas.releases, 1);
  EXPECT_EQ(gas.clicks, 1);
  EXPECT_FALSE(gas.button->IsPressed());
  EXPECT_EQ(world.Input().touches.at(0).phase, engine::Touch::Phase::Ended);
  // An ended touch is listed for one frame and gone in the next.
  Frame();
  EXPECT_TRUE(world.Input().touches.empty());
  // Beside every button: a touch for the cameras, no press.
  Mouse(SDL_MOUSEBUTTONDOWN, 600, 300);
  Frame();
  EXPECT_EQ(gas.presses, 1);
  EXPECT_EQ(world.Input().touches.size(), 1u);
}

TEST_F(InputDeviceTest, TwoFingersHoldTwoControlsAtOnce) {
  Counted& left = AddButton("btn_steer_left", 20, 20, 140, 140);
  Counted& gas = AddButton("btn_accelerate", 1100, 20, 120, 180);
  // Fingers are in fractions of the window from the top left.
  Finger(SDL_FINGERDOWN, 501, 90.0f / kWidth, 1 - 90.0f / kHeight);
  Finger(SDL_FINGERDOWN, 502, 1160.0f / kWidth, 1 - 110.0f / kHeight);
  Frame();
  EXPECT_TRUE(left.button->IsPressed());
  EXPECT_TRUE(gas.button->IsPressed());
  ASSERT_EQ(world.Input().touches.size(), 2u);
  // SDL's own ids, 501 and 502, need not be kept. The touches must only differ from each other and
  // stay clear of 0.
  EXPECT_NE(world.Input().touches[0].finger_id, world.Input().touches[1].finger_id);
  EXPECT_GT(world.Input().touches[0].finger_id, 0) << "finger 0 is the mouse's";
  Finger(SDL_FINGERUP, 501, 90.0f / kWidth, 1 - 90.0f / kHeight);
  Frame();
  EXPECT_FALSE(left.button->IsPressed());
  EXPECT_TRUE(gas.button->IsPressed()) << "lifting one finger let go of the other's control";
  // A lift of a finger never seen going down is nobody's.
  Finger(SDL_FINGERUP, 999, 0.5f, 0.5f);
  Frame();
  EXPECT_TRUE(gas.button->IsPressed());
}

TEST_F(InputDeviceTest, ArrowKeysLeanTheTiltAndLetItBack) {
  Key(SDL_SCANCODE_LEFT, true);
  Frame(0.1f);
  const float first = world.Input().acceleration.x;
  EXPECT_LT(first, 0);
  EXPECT_GT(first, -1) << "the tilt leans gradually, not at once";
  // A single 0.1 s frame must not reach the full lean, but 1.1 s in all must, and further frames
  // may not go past -1. The later loops give each change of 1 one second.
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_FLOAT_EQ(world.Input().acceleration.x, -1);
  // Both arrows: they cancel.
  Key(SDL_SCANCODE_RIGHT, true);
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_FLOAT_EQ(world.Input().acceleration.x, 0);
  Key(SDL_SCANCODE_LEFT, false);
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_FLOAT_EQ(world.Input().acceleration.x, 1);
  Key(SDL_SCANCODE_RIGHT, false);
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_FLOAT_EQ(world.Input().acceleration.x, 0);
}

TEST_F(InputDeviceTest, LosingTheFocusLetsGoOfEverythingHeld) {
  Counted& horn = AddButton("btn_horn", 0, 600);
  Counted& gas = AddButton("btn_accelerate", 1100, 20, 120, 180);
  Key(SDL_SCANCODE_H, true);
  Key(SDL_SCANCODE_W, true);
  Mouse(SDL_MOUSEBUTTONDOWN, 1160, kHeight - 110);
  Frame();
  ASSERT_TRUE(horn.button->IsPressed());
  ASSERT_TRUE(gas.button->IsPressed());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  Frame();
  EXPECT_FALSE(horn.button->IsPressed());
  EXPECT_FALSE(gas.button->IsPressed());
  EXPECT_EQ(gas.clicks, 0) << "a cancelled touch is no tap";
  EXPECT_FALSE(world.Input().GetKey("W"));
  // Losing the focus counts as a release of the key, so the game sees the key go up and not just
  // vanish.
  EXPECT_TRUE(world.Input().GetKeyUp("W"));
  EXPECT_TRUE(device.HeldControls().empty());
  // The mouse coming back up over the button afterwards does nothing more.
  Mouse(SDL_MOUSEBUTTONUP, 1160, kHeight - 110);
  Frame();
  // The one release came from the cancel: it runs on_release but not on_click.
  EXPECT_EQ(gas.releases, 1);
}

// A virtual gamepad where SDL offers them (the joystick part needs no device).
class GamepadTest : public InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    // GTEST_SKIP in the base's SetUp returns from that function only, so the skip has to be
    // checked here before going on.
    if (IsSkipped()) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    pad_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (pad_index < 0) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
    joystick = SDL_JoystickOpen(pad_index);
    if (!joystick || !SDL_IsGameController(pad_index)) GTEST_SKIP() << "not seen as a gamepad";
    // A virtual axis starts at 0, the middle of its range, which would read as a trigger pulled
    // halfway.
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  }
  // Also runs after a skipped SetUp or a test that unplugged the pad itself, hence the guards. The
  // joystick is closed before it is detached, and the base shuts down the event subsystem last.
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (pad_index >= 0) SDL_JoystickDetachVirtual(pad_index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    InputDeviceTest::TearDown();
  }
  // Hides the base's Frame, which isn't virtual. The updates make SDL turn the values set on the
  // virtual pad into queued events, so they must come before the base drains the queue.
  void Frame() {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    InputDeviceTest::Frame();
  }
  // A virtual pad's triggers travel the whole joystick range, rest at the bottom.
  void Trigger(SDL_GameControllerAxis axis, float travel) {
    // Travel 0 gives -32768 and travel 1 gives 32767; 0.49 gives about -655, just below the
    // middle.
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(travel * 65535 - 32768));
  }
  int pad_index = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, ThePadSteersPullsThePedalsAndPressesItsControls) {
  Counted& gas = AddButton("btn_accelerate", 1100, 20);
  Counted& belt = AddButton("btn_seatbelt", 900, 20);
  Frame();
  Frame();
  ASSERT_EQ(device.GamepadCount(), 1);
  EXPECT_TRUE(world.Input().gamepad_connected);

  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.49f);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, 1);
  Frame();
  EXPECT_FLOAT_EQ(world.Input().GetAxis("Horizontal"), -1);
  EXPECT_NEAR(world.Input().GetAxis("Gas"), 0.49f, 0.01f);
  EXPECT_TRUE(gas.button->IsPressed()) << "the trigger holds the accelerator";
  EXPECT_EQ(belt.presses, 1);

  // A little lean is no steering; a trigger let go to its dead travel lets go.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 2000);
  // Neither 2000 of 32767, about 0.06 of the stick's way, nor 0.05 of the trigger's travel may
  // count as input.
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.05f);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_BACK, 0);
  Frame();
  EXPECT_FLOAT_EQ(world.Input().GetAxis("Horizontal"), 0);
  EXPECT_FALSE(gas.button->IsPressed());
  EXPECT_EQ(belt.clicks, 1);

  // Unplugged while the trigger holds the accelerator: it lets go.
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
  Frame();
  ASSERT_TRUE(gas.button->IsPressed());
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  SDL_JoystickDetachVirtual(pad_index);
  // Reset along with the joystick pointer so that TearDown doesn't close or detach the pad again.
  pad_index = -1;
  Frame();
  Frame();
  EXPECT_EQ(device.GamepadCount(), 0);
  EXPECT_FALSE(world.Input().gamepad_connected);
  EXPECT_FALSE(gas.button->IsPressed());
}

TEST(InputReplayParse, ReadsEveryKindOfStep) {
  const ParsedReplay r = ParseInputReplay(
      "# a drive\n"
      "0.5 key down Left Shift\n"
      "1 mouse down 100 200   # on the screen\n"
      "1 finger 2 move @btn_accelerate\n"
      "\n"
      "2.25 key up Left Shift\n",
      "drive.txt");
  ASSERT_TRUE(r.ok()) << r.error;
  // Six lines give four steps, as the comment line and the empty one make none. Two steps at the
  // same time, 1 s, are allowed.
  ASSERT_EQ(r.steps.size(), 4u);
  EXPECT_EQ(r.steps[0].key, "Left Shift");
  EXPECT_EQ(r.steps[0].line, 2);
  EXPECT_EQ(r.steps[1].device, ReplayStep::Device::Mouse);
  ASSERT_TRUE(r.steps[1].at.has_value());
  EXPECT_FLOAT_EQ(r.steps[1].at->y, 200);
  EXPECT_EQ(r.steps[2].finger, 2);
  EXPECT_EQ(r.steps[2].action, ReplayStep::Action::Move);
  EXPECT_EQ(r.steps[2].object, "btn_accelerate");
  EXPECT_DOUBLE_EQ(r.steps[3].t, 2.25);
}

TEST(InputReplayParse, AFaultyLineIsNamedAndNothingIsKept) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"soon key down W", "time in seconds"},
      {"-1 key down W", "time in seconds"},
      {"1 key press W", "down or up"},
      {"1 key move W", "down or up"},
      {"1 key down", "no name"},
      {"1 key down Wubble", "not a key name"},
      {"1 mouse down 10", "two window pixels"},
      {"1 mouse down -5 10", "two window pixels"},
      {"1 mouse tap 10 10", "down, up or move"},
      {"1 finger 0 down 10 10", "1 to 9"},
      {"1 finger 1.5 down 10 10", "1 to 9"},
      {"1 finger 1 down @btn extra", "after the object"},
      {"1 joystick down a", "key, mouse or finger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedReplay r = ParseInputReplay(std::string("0 key down W\n") + c.line, "r.txt");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("r.txt line 2: "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_TRUE(r.steps.empty());
  }
  // Each line is valid by itself; only the step back from 2 s to 1 s is refused.
  const ParsedReplay back = ParseInputReplay("2 key down W\n1 key up W\n", "r.txt");
  EXPECT_NE(back.error.find("line 2: the steps are not in time order"), std::string::npos)
      << back.error;
}

}  // namespace
}  // namespace desktop
