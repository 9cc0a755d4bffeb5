#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Window;

// One control of a device: a key (physical, by scancode), a controller button or a controller
// axis. Axes report -100 to 100 with right and up positive; triggers 0 to 100.
enum class ControlKind : uint8_t { None, Key, Button, Axis };

struct Control {
  ControlKind kind = ControlKind::None;
  int32_t code = 0;  // scancode, button or axis number of the backend
  bool operator==(const Control&) const = default;
};

// A few controls by name, for the default bindings.
Control KeyControl(const char* keyName);  // "Left", "A", "F2", "Return", "Escape", ...
Control ButtonControl(const char* buttonName);  // "a", "x", "start", ...
Control AxisControl(const char* axisName);  // "leftx", "lefty", ...

// Readable names that ParseControl turns back into the same control: "key Left",
// "button x", "axis leftx", "none".
std::string ControlName(const Control& control);
bool ParseControl(const std::string& text, Control& control);

// One buffered event of a bound device: the application value of the binding that fired and the
// control's new value (a key or button: 128 down, 0 up; an axis: its position).
struct InputEvent {
  uint32_t appData = 0;
  int32_t value = 0;
};

// Events a device buffers between two reads; later ones are lost.
constexpr int kInputQueueEvents = 16;

enum class DeviceClass { Keyboard, Controller };

struct DeviceBinding {
  Control control;
  uint32_t appData = 0;
};

struct InputDeviceInfo {
  int id = 0;
  DeviceClass deviceClass = DeviceClass::Keyboard;
  std::string name;
};

// Starts the controller backend and begins watching the event stream; once per process is enough.
bool StartInput();
void StopInput();

// The keyboard first, then every attached game controller.
std::vector<InputDeviceInfo> EnumerateInputDevices();

// Binds a device to the window with its control-to-action table and starts its event queue.
// The device delivers nothing while the window does not have the input focus.
bool BindInputDevice(int id, Window* window, const std::vector<DeviceBinding>& bindings);
// Unbinds every device and closes the controllers; their queues are dropped.
void ReleaseInputDevices();

// Takes up to max buffered events of a bound device; returns how many.
int ReadInputEvents(int id, InputEvent* events, int max);

// The mouse: where the pointer is, in 800 x 600 screen units (placed once it has been seen over
// the window), and the buttons (left, right, middle) down now or pressed since the last read.
// False while the window is inactive.
struct MouseReading {
  bool placed = false;
  int32_t x = 0;
  int32_t y = 0;
  bool buttons[3] = {false, false, false};
};
bool BindMouse(Window* window);
bool ReadMouse(MouseReading& reading);

// True once after a game controller was plugged in or one of the bound ones went away.
bool InputDevicesChanged();

// Lets pending system events reach the device queues.
void PumpInput();

// The key configuration screen over the window: the entries listed with
// their controls; Up and Down choose, Space or a click picks one for the next key, button or axis;
// Enter keeps the changes, Esc drops them.
struct KeyConfigEntry {
  std::string action;
  Control control;
  ControlKind accepts = ControlKind::Key;  // what may be bound to the entry
};
enum class KeyConfigResult { Kept, Cancelled, Failed };
// How the screen draws itself in 800 x 600 screen units, colours as 0xRRGGBB: the game hands in
// its own device and font; without a painter the platform draws with a font of the system.
struct KeyConfigPainter {
  std::function<void(uint32_t background)> beginFrame;
  std::function<void(int x, int y, int width, int height, uint32_t colour)> fillRect;
  // (x, y) is the top-left of the text; size is the height the game's font draws it at.
  std::function<void(const std::string& text, int x, int y, int size, uint32_t colour)> drawText;
  std::function<void()> endFrame;  // shows the frame
};
KeyConfigResult RunKeyConfigScreen(Window* window, std::vector<KeyConfigEntry>& entries,
                                   const KeyConfigPainter* painter = nullptr);

// While the configuration screen runs, key, mouse and controller events go to it and not to the
// queues. Those still waiting when it opens, in the queues and in the system's event queue, came
// before the screen (the key or click that opened it among them) and are dropped.
void SetConfiguring(bool configuring);
bool IsConfiguring();

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config; empty when neither is known.
std::string UserConfigDir();

}  // namespace platform
