#pragma once
// The input layer: keyboards, game controllers and the mouse turned into this machine's two
// command words (keys held now, keys that went down since the last clear) and a cursor in the
// 800 x 600 screen space. Free functions over the layer's own state, all on the main thread.
#include <array>
#include <cstdint>
#include <string>

#include "world/command_word.h"

class CGFX;

namespace platform {
class Window;
}

// The identifier under which an action map's bindings are stored.
struct InputGuid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  // "{666FCCA3-150E-4514-A9E2-E28449A7C401}"
  std::string ToString() const;
};

// The application code of each action, which the poll dispatches on (11 is not used).
enum InputAction : uint32_t {
  INPUT_MOVE_LEFT = 0,
  INPUT_MOVE_RIGHT = 1,
  INPUT_JUMP = 2,
  INPUT_DUCK = 3,
  INPUT_WALK = 4,
  INPUT_DODGE = 5,
  INPUT_ATTACK = 6,
  INPUT_SPECIAL = 7,
  INPUT_PARRY = 8,
  INPUT_MENU = 9,
  INPUT_SWITCH_SCREEN_MODE = 10,
  INPUT_ACCEPT = 12,
  INPUT_DEBUG_ADD_AI = 13,
};

// What kind of control an entry of the action map binds, and so which device carries it.
enum class InputSemantic : uint8_t { Key, ControllerAxis, ControllerButton };

struct InputActionEntry {
  uint32_t code;            // InputAction
  InputSemantic semantic;
  const char* defaultControl;  // key name, or controller axis or button name
  const char* name;
};

constexpr int kInputActionCount = 19;

// The action map of the hand-to-hand fighting genre, in its fixed order.
inline constexpr InputActionEntry InputActionTable[kInputActionCount] = {
    {INPUT_MOVE_LEFT, InputSemantic::Key, "Left", "Move Left"},
    {INPUT_MOVE_RIGHT, InputSemantic::Key, "Right", "Move Right"},
    {INPUT_JUMP, InputSemantic::Key, "Up", "Jump"},
    {INPUT_DUCK, InputSemantic::Key, "Down", "Duck"},
    {INPUT_ATTACK, InputSemantic::Key, "A", "Attack"},
    {INPUT_SPECIAL, InputSemantic::Key, "S", "Special"},
    {INPUT_PARRY, InputSemantic::Key, "D", "Parry"},
    {INPUT_JUMP, InputSemantic::Key, "F", "Jump"},
    {INPUT_WALK, InputSemantic::ControllerAxis, "leftx", "Walk"},       // lateral
    {INPUT_DODGE, InputSemantic::ControllerAxis, "lefty", "Dodge"},     // up and down
    {INPUT_ATTACK, InputSemantic::ControllerButton, "x", "Attack"},     // punch
    {INPUT_SPECIAL, InputSemantic::ControllerButton, "y", "Special"},   // special 1
    {INPUT_PARRY, InputSemantic::ControllerButton, "b", "Parry"},       // block
    {INPUT_JUMP, InputSemantic::ControllerButton, "a", "Jump"},
    {INPUT_MENU, InputSemantic::ControllerButton, "start", "Menu"},
    {INPUT_MENU, InputSemantic::Key, "Escape", "Menu"},
    {INPUT_SWITCH_SCREEN_MODE, InputSemantic::Key, "F2", "SwitchScreenMode"},
    {INPUT_ACCEPT, InputSemantic::Key, "Return", "Accept"},
    {INPUT_DEBUG_ADD_AI, InputSemantic::Key, "F3", "Debug_AddAI"},  // listed, never acted on
};

// The action map as a whole: its name, identifier and buffer and axis settings.
struct InputActionFormat {
  const char* name = "Quorvale_Keys";
  InputGuid guid;
  int bufferSize = 16;
  int axisMin = -100;
  int axisMax = 100;
};

// The idle held word: valid and changed set, second word 0.
inline constexpr CommandWord kIdleCommand{CommandWord::kValid | CommandWord::kChanged, 0};

void DI_Init();
// Binds the keyboard and every game controller to the action map and the window, and sets up the
// mouse. False when anything went wrong on the way or the mouse could not be set up.
bool DI_BuildActionMap(void* instance, platform::Window* window, const InputGuid& guid, bool fullscreen);
void DI_ReleaseDevices();
void DI_Shutdown();
// Reads the mouse and up to 16 buffered events of every device into the command words.
void DI_Update();
void DI_ClearCommandPressed();
void DI_GetCommand(CommandWord& out);
void DI_GetCommandPressed(CommandWord& out);
// How many times the keys (or stick directions) of these first-word bits went down since the
// pressed word was last cleared.
uint32_t DI_TimesPressed(uint32_t word0Bits);
int16_t DI_GetMouseX();
int16_t DI_GetMouseY();
// True once per press of a mouse button (0 to 2).
bool DI_MouseClicked(uint32_t button);
// The cursor from the window's mouse position.
void DI_SetMousePosition(int x, int y);
// Opens the key configuration screen; throws "(DI_InputConfig) Error Configuring Keys" when it
// cannot run. Kept bindings are stored for the user and take effect at once; when they cannot be
// stored a note on stderr says why, and they hold until DI_Shutdown all the same. With the game's
// device and its fonts loaded the screen is drawn through them, else by the platform alone.
void DI_InputConfig(CGFX* gfx = nullptr);

// The bindings of the action map entries as the layer uses them, by readable control name.
std::array<std::string, kInputActionCount> DI_GetBindingNames();
// Where the bindings of the map with this identifier are stored for the user; empty when the
// user has no configuration folder.
std::string DI_BindingsPath(const InputGuid& guid);
