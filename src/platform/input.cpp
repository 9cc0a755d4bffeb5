/*
 * Turns SDL keyboard, controller and mouse events into per-device queues of bound action values,
 * plus a mouse snapshot, for the game to read. An SDL event watch receives each event as it is
 * pushed and updates the shared state under g_mutex. Keys go to every bound keyboard device and
 * controller events go to the bound controller with the matching instance; focus changes and
 * controller hot-plug update shared flags. StartInput must come before BindInputDevice or
 * BindMouse, which record the window whose focus gates delivery. ReadInputEvents and ReadMouse
 * then drain what the watch collected, and SetConfiguring pauses delivery.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/window.h"

namespace platform {

// Unknown names give the None control, which ParseControl counts as a failure.
Control KeyControl(const char* keyName) {
  const SDL_Scancode code = SDL_GetScancodeFromName(keyName);
  if (code == SDL_SCANCODE_UNKNOWN) return {};
  return {ControlKind::Key, static_cast<int32_t>(code)};
}

Control ButtonControl(const char* buttonName) {
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(buttonName);
  if (button == SDL_CONTROLLER_BUTTON_INVALID) return {};
  return {ControlKind::Button, static_cast<int32_t>(button)};
}

Control AxisControl(const char* axisName) {
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(axisName);
  if (axis == SDL_CONTROLLER_AXIS_INVALID) return {};
  return {ControlKind::Axis, static_cast<int32_t>(axis)};
}

// Buttons or axes without a backend name become "none", which ParseControl reads back as no
// control at all.
std::string ControlName(const Control& control) {
  switch (control.kind) {
    case ControlKind::Key: {
      const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(control.code));
      // A key whose name does not lead back to it is written by number.
      if (name && *name && SDL_GetScancodeFromName(name) == control.code) return std::string("key ") + name;
      return "key #" + std::to_string(control.code);
    }
    case ControlKind::Button: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(control.code));
      return name ? std::string("button ") + name : "none";
    }
    case ControlKind::Axis: {
      const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(control.code));
      return name ? std::string("axis ") + name : "none";
    }
    default:
      return "none";
  }
}

// Splits at the first space into kind and name, and leaves control untouched on any failure.
// Example: "key #4" gives strtol 4 with end at the terminator; 0 < 4 < SDL_NUM_SCANCODES, so the
// result is Key with code 4.
bool ParseControl(const std::string& text, Control& control) {
  if (text == "none") {
    control = {};
    return true;
  }
  const size_t space = text.find(' ');
  // Rejecting a space in the last position guarantees a non-empty name, so name[0] below is valid.
  if (space == std::string::npos || space + 1 >= text.size()) return false;
  const std::string kind = text.substr(0, space);
  const std::string name = text.substr(space + 1);
  Control parsed;
  if (kind == "key") {
    if (name[0] == '#') {
      char* end = nullptr;
      const long code = std::strtol(name.c_str() + 1, &end, 10);
      // Code 0, the unknown scancode, is refused, and so is a bare "#".
      if (name.size() < 2 || *end != '\0' || code <= 0 || code >= SDL_NUM_SCANCODES) return false;
      parsed = {ControlKind::Key, static_cast<int32_t>(code)};
    } else {
      parsed = KeyControl(name.c_str());
    }
  } else if (kind == "button") {
    parsed = ButtonControl(name.c_str());
  } else if (kind == "axis") {
    parsed = AxisControl(name.c_str());
  } else {
    return false;
  }
  // Names the backend does not know come back as None.
  if (parsed.kind == ControlKind::None) return false;
  control = parsed;
  return true;
}

namespace {

// Id 0 is the keyboard; id n > 0 is the controller at joystick index n - 1. Instance is that
// controller's joystick instance id, which its events carry. lastAxis keeps the last scaled value
// of each axis so that repeats can be dropped.
struct Device {
  int id = 0;
  DeviceClass deviceClass = DeviceClass::Keyboard;
  SDL_GameController* controller = nullptr;
  SDL_JoystickID instance = -1;
  std::vector<DeviceBinding> bindings;
  std::deque<InputEvent> queue;
  int32_t lastAxis[SDL_CONTROLLER_AXIS_MAX] = {};
  bool bound = false;
};

// The down flags follow the buttons; pressedSinceRead keeps a press until ReadMouse takes it.
struct MouseTracker {
  bool bound = false;
  bool havePosition = false;
  int32_t x = 0, y = 0;  // pointer in screen units at the latest motion
  bool down[3] = {false, false, false};
  bool pressedSinceRead[3] = {false, false, false};
};

// Written by the event watch (which runs wherever events are pushed) and read by the game.
std::mutex g_mutex;
bool g_started = false;
std::vector<std::unique_ptr<Device>> g_devices;
// Set by the latest BindInputDevice or BindMouse; 0 until then, so nothing is delivered before a
// bind.
uint32_t g_boundWindowId = 0;
uint32_t g_focusedWindowId = 0;
MouseTracker g_mouse;
bool g_configuring = false;
// Set by the watch and cleared by InputDevicesChanged or ReleaseInputDevices.
bool g_devicesChanged = false;

bool WindowActive() { return g_boundWindowId != 0 && g_focusedWindowId == g_boundWindowId; }

// Each binding whose control matches queues one event, so a control bound to two actions queues
// two.
void Enqueue(Device& device, const Control& control, int32_t value) {
  for (const DeviceBinding& binding : device.bindings) {
    if (binding.control != control) continue;
    // A full buffer loses what comes later, as a real device buffer does.
    if (static_cast<int>(device.queue.size()) < kInputQueueEvents) device.queue.push_back({binding.appData, value});
  }
}

Device* ControllerByInstance(SDL_JoystickID instance) {
  for (auto& device : g_devices) {
    if (device->bound && device->deviceClass == DeviceClass::Controller && device->instance == instance) {
      return device.get();
    }
  }
  return nullptr;
}

// Example: a raw value of 16384 gives 1638400 / 32767 = 50; on lefty this becomes -50. Raw -32768
// truncates to -100, and the clamp bounds any other result.
int32_t ScaleAxis(int axis, int32_t raw) {
  int32_t value = raw * 100 / 32767;
  // Up is positive, as on the action map's vertical axes.
  if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) value = -value;
  return std::clamp(value, -100, 100);
}

// Indices match MouseReading.buttons; other buttons give -1 and are ignored.
int MouseButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// Focus and hot-plug events are handled even while configuring. Key, controller and mouse events
// reach the queues only when not configuring and the bound window has the focus.
int SDLCALL WatchEvents(void*, SDL_Event* event) {
  std::lock_guard lock(g_mutex);
  if (event->type == SDL_WINDOWEVENT) {
    if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      g_focusedWindowId = event->window.windowID;
    } else if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST && g_focusedWindowId == event->window.windowID) {
      g_focusedWindowId = 0;
      // Leaving the foreground drops what was buffered, and the mouse's buttons with it.
      for (auto& device : g_devices) device->queue.clear();
      // Keeps the binding but clears position, held buttons and pending presses.
      g_mouse = MouseTracker{g_mouse.bound, false};
    }
    return 1;
  }
  if (event->type == SDL_CONTROLLERDEVICEADDED) {
    // A controller already bound (or announced at start-up before the binding) is no news.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(event->cdevice.which);
    if (!g_devices.empty() && !ControllerByInstance(instance)) g_devicesChanged = true;
    return 1;
  }
  if (event->type == SDL_CONTROLLERDEVICEREMOVED) {
    // A removal event carries the instance id directly, while an added event carries a device
    // index that must first be turned into an instance id.
    if (ControllerByInstance(event->cdevice.which)) g_devicesChanged = true;
    return 1;
  }
  // Events dropped here are not queued later.
  if (g_configuring || !WindowActive()) return 1;
  switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event->key.repeat) break;  // a held key reports once
      const Control control{ControlKind::Key, static_cast<int32_t>(event->key.keysym.scancode)};
      const int32_t value = event->type == SDL_KEYDOWN ? 128 : 0;
      for (auto& device : g_devices) {
        if (device->bound && device->deviceClass == DeviceClass::Keyboard) Enqueue(*device, control, value);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Device* device = ControllerByInstance(event->cbutton.which)) {
        Enqueue(*device, {ControlKind::Button, event->cbutton.button},
                event->type == SDL_CONTROLLERBUTTONDOWN ? 128 : 0);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Device* device = ControllerByInstance(event->caxis.which)) {
        const int axis = event->caxis.axis;
        // Keeps the lastAxis index in range.
        if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) break;
        const int32_t value = ScaleAxis(axis, event->caxis.value);
        // Noise below one step of the -100..100 range is not an event.
        if (value == device->lastAxis[axis]) break;
        device->lastAxis[axis] = value;
        Enqueue(*device, {ControlKind::Axis, axis}, value);
      }
      break;
    case SDL_MOUSEMOTION:
      if (g_mouse.bound) {
        g_mouse.x = event->motion.x;
        g_mouse.y = event->motion.y;
        // Stores the position in the 800 x 600 units that MouseReading reports.
        ClientToPicture(SDL_GetWindowFromID(event->motion.windowID), 800, 600, g_mouse.x, g_mouse.y);
        g_mouse.havePosition = true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (const int index = MouseButtonIndex(event->button.button); g_mouse.bound && index >= 0) {
        g_mouse.down[index] = event->type == SDL_MOUSEBUTTONDOWN;
        // A release clears only the down flag, so a press stays visible until the next read.
        if (g_mouse.down[index]) g_mouse.pressedSinceRead[index] = true;
      }
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace

// Only a failure of the events subsystem fails the call. Controller support may be missing, which
// EnumerateInputDevices and StopInput check with SDL_WasInit.
bool StartInput() {
  if (g_started) return true;
  // Stops SDL from installing its own handlers for termination signals.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without controllers the keyboard and mouse still work.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_AddEventWatch(WatchEvents, nullptr);
  g_started = true;
  return true;
}

// Devices are released while the controller subsystem is still up, so their controllers close
// before it quits.
void StopInput() {
  if (!g_started) return;
  ReleaseInputDevices();
  SDL_DelEventWatch(WatchEvents, nullptr);
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  g_started = false;
}

// Non-controller joysticks are skipped but still use an index, so controller ids can have gaps.
// The id 1 + index is what BindInputDevice turns back into a joystick index.
std::vector<InputDeviceInfo> EnumerateInputDevices() {
  std::vector<InputDeviceInfo> devices;
  devices.push_back({0, DeviceClass::Keyboard, "Keyboard"});
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return devices;
  SDL_JoystickUpdate();
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (!SDL_IsGameController(index)) continue;
    const char* name = SDL_GameControllerNameForIndex(index);
    devices.push_back({1 + index, DeviceClass::Controller, name ? name : "Game controller"});
  }
  return devices;
}

// The device is built outside the lock, so a failed controller open leaves the shared state
// unchanged.
bool BindInputDevice(int id, Window* window, const std::vector<DeviceBinding>& bindings) {
  if (!g_started || !window || !window->Handle() || id < 0) return false;
  auto device = std::make_unique<Device>();
  device->id = id;
  device->bindings = bindings;
  if (id > 0) {
    if (!SDL_IsGameController(id - 1)) return false;
    device->deviceClass = DeviceClass::Controller;
    device->controller = SDL_GameControllerOpen(id - 1);
    if (!device->controller) return false;
    device->instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(device->controller));
  }
  device->bound = true;
  std::lock_guard lock(g_mutex);
  g_boundWindowId = window->Id();
  // A window that already has the focus sends no later focus-gained event, so the focus is read
  // now.
  if (SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_INPUT_FOCUS) g_focusedWindowId = g_boundWindowId;
  g_devices.push_back(std::move(device));
  return true;
}

// Devices are moved out under the lock and their controllers closed afterwards, outside it. Once
// the swap is done, the watch can no longer reach a controller being closed.
void ReleaseInputDevices() {
  std::vector<std::unique_ptr<Device>> released;
  {
    std::lock_guard lock(g_mutex);
    released.swap(g_devices);
    g_mouse = MouseTracker{};
  }
  for (auto& device : released) {
    if (device->controller) SDL_GameControllerClose(device->controller);
  }
  std::lock_guard lock(g_mutex);
  g_devicesChanged = false;
}

// Events come out in arrival order from the first bound device with this id; an unknown id gives
// 0.
int ReadInputEvents(int id, InputEvent* events, int max) {
  std::lock_guard lock(g_mutex);
  for (auto& device : g_devices) {
    if (device->id != id || !device->bound) continue;
    int count = 0;
    while (count < max && !device->queue.empty()) {
      events[count++] = device->queue.front();
      device->queue.pop_front();
    }
    return count;
  }
  return 0;
}

bool BindMouse(Window* window) {
  if (!g_started || !window || !window->Handle()) return false;
  std::lock_guard lock(g_mutex);
  // A fresh tracker means a new bind starts with no position and no buttons.
  g_mouse = MouseTracker{};
  g_mouse.bound = true;
  g_boundWindowId = window->Id();
  if (SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_INPUT_FOCUS) g_focusedWindowId = g_boundWindowId;
  return true;
}

bool ReadMouse(MouseReading& reading) {
  std::lock_guard lock(g_mutex);
  // Cleared first, so a false result leaves the default reading.
  reading = MouseReading{};
  if (!g_mouse.bound || !WindowActive()) return false;
  reading.placed = g_mouse.havePosition;
  reading.x = g_mouse.x;
  reading.y = g_mouse.y;
  for (int i = 0; i < 3; ++i) {
    // A click that began and ended between two reads still counts as down once.
    reading.buttons[i] = g_mouse.down[i] || g_mouse.pressedSinceRead[i];
    g_mouse.pressedSinceRead[i] = false;
  }
  return true;
}

// Reading clears the flag, so each change is reported once.
bool InputDevicesChanged() {
  std::lock_guard lock(g_mutex);
  const bool changed = g_devicesChanged;
  g_devicesChanged = false;
  return changed;
}

// Nothing is pumped here until the video subsystem has been started.
void PumpInput() {
  if (g_started && SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
}

void SetConfiguring(bool configuring) {
  std::lock_guard lock(g_mutex);
  g_configuring = configuring;
  // Only entering the configuring state drops anything; leaving it just lets events flow again.
  if (configuring) {
    for (auto& device : g_devices) device->queue.clear();
    // The game takes input as soon as the system has it, while its frame loop takes the same
    // events out of the system's queue one a pass: what the game has acted on may still wait there.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    // Controller device added and removed events lie past SDL_CONTROLLERBUTTONUP, so hot-plug
    // notices survive the flush.
    SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
  }
}

bool IsConfiguring() {
  std::lock_guard lock(g_mutex);
  return g_configuring;
}

std::string UserConfigDir() {
  // A relative XDG_CONFIG_HOME is ignored. Example: with it unset and HOME set to /h, the result
  // is "/h/.config".
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
  return {};
}

}  // namespace platform
