#include "engine/input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/font.h"
#include "engine/gfx.h"
#include "engine/key_bindings.h"
#include "engine/texture.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/image.h"
#include "platform/input.h"
#include "shell/error_message.h"

namespace {

bool g_inputStarted = false;
std::vector<int> g_inputDevices;
bool g_mouseDevice = false;
InputActionFormat g_actionFormat;
platform::InputEvent g_inputEvents[16];
platform::Window* g_inputWindow = nullptr;
void* g_inputInstance = nullptr;
bool g_inputFullscreen = false;
CommandWord g_commandHeld = kIdleCommand;
// What went down since the frame last cleared it: the command bits, and how many times each bit
// of the first word did (two taps within one poll are two presses, one bit).
struct Presses {
  CommandWord word;
  std::array<uint8_t, 32> times0{};

  void Count0(uint32_t bits) {
    for (uint32_t i = 0; i < times0.size(); ++i) {
      if ((bits >> i & 1u) && times0[i] < UINT8_MAX) ++times0[i];
    }
  }
};
Presses g_commandPressed;
int32_t g_mouseX = 0;
int32_t g_mouseY = 0;
uint32_t g_mouseButtons[3] = {0, 0, 0};
constexpr uint8_t g_axisDeadZone = 50;
int32_t g_walkAxis = 0;
int32_t g_dodgeAxis = 0;

// A bindings file is a few lines a person can read; anything far larger is not one.
constexpr std::size_t kMaxBindingsBytes = 1 << 20;

KeyBindings g_bindings;
bool g_bindingsLoaded = false;

// The user's bindings, or the defaults with a note on stderr saying why.
KeyBindings LoadBindings(const InputActionFormat& format) {
  const std::string path = DI_BindingsPath(format.guid);
  if (path.empty()) {
    std::fprintf(stderr, "Quorvale: no configuration folder (neither XDG_CONFIG_HOME nor HOME is set); "
                         "the default keys are used.\n");
    return DefaultKeyBindings();
  }
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes, kMaxBindingsBytes, platform::PathOrigin::User)) {
    // Only nothing at the path is no bindings: a link that loops, or one that cannot be looked
    // through, stands where the user's file should be.
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
      std::fprintf(stderr, "Quorvale: no saved key bindings at %s; the default keys are used.\n", path.c_str());
    } else {
      const std::string why = error ? " (" + error.message() + ")" : std::string();
      std::fprintf(stderr, "Quorvale: %s is not a readable file of key bindings%s; the default keys are used.\n",
                   path.c_str(), why.c_str());
    }
    return DefaultKeyBindings();
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  KeyBindings bindings;
  std::string reason;
  if (!ParseKeyBindings(in, format, bindings, reason)) {
    std::fprintf(stderr, "Quorvale: the key bindings in %s cannot be read (%s); the default keys are used.\n",
                 path.c_str(), reason.c_str());
    return DefaultKeyBindings();
  }
  return bindings;
}

// The first name beside `file` with nothing at it: "<file>.bad", then "<file>.bad.1" and on, so
// that a bad file kept earlier stays. Empty when there is none.
std::string FreeAsideName(const std::string& file) {
  for (int n = 0; n < 1000; ++n) {
    const std::string name = file + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
    std::error_code error;
    if (std::filesystem::symlink_status(name, error).type() == std::filesystem::file_type::not_found) return name;
  }
  return std::string();
}

// A file at the path that this map cannot take (a bad line, unreadable) still holds the user's
// own choices: before new bindings replace it, it is kept beside them as "<name>.bad" (or
// "<name>.bad.N" beside earlier ones), and a note on stderr says so. One that cannot be read is
// moved aside, through a link the file it names, beside itself, so the new bindings are written
// through the link; a link that loops names no file and is moved aside itself. False when it is
// there and cannot be kept: nothing may replace it then.
bool KeepBadBindingsAside(const std::string& path, const InputActionFormat& format) {
  std::vector<uint8_t> bytes;
  const platform::ReadResult read =
      platform::ReadRegularFile(path, bytes, kMaxBindingsBytes, platform::PathOrigin::User);
  // Nothing there, or a folder or pipe, which the writer refuses on its own.
  if (read == platform::ReadResult::Missing || read == platform::ReadResult::NotRegular) return true;
  if (read == platform::ReadResult::Ok) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    KeyBindings parsed;
    std::string reason;
    if (ParseKeyBindings(in, format, parsed, reason)) return true;
  }
  // Copied while the bytes can be read, so a link at the path still names the user's file.
  std::string file = path;
  const bool followed = read == platform::ReadResult::Ok || platform::FollowLinks(file);
  const int followError = followed ? 0 : errno;
  // A link that loops names no file to keep: the link itself is moved aside, as it stands.
  const bool loops = followError == ELOOP;
  if (loops) file = path;
  const std::string aside = followed || loops ? FreeAsideName(file) : std::string();
  std::string reason = followed || loops ? "no free name" : platform::ErrorText(followError);
  bool kept = false;
  if (!aside.empty() && read == platform::ReadResult::Ok) {
    kept = platform::WriteWholeFile(aside, bytes, &reason) == platform::WriteResult::Ok;
  } else if (!aside.empty()) {
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    kept = !error;
    reason = error.message();
  }
  if (!kept) {
    std::fprintf(stderr, "Quorvale: the key bindings in %s cannot be read, nor kept in %s (%s); they are not "
                 "replaced, and the new ones hold until the game ends.\n",
                 path.c_str(), aside.empty() ? (file + ".bad").c_str() : aside.c_str(), reason.c_str());
    return false;
  }
  if (loops) {
    std::fprintf(stderr, "Quorvale: %s is a link that leads round to itself, to no file; the link is kept in %s.\n",
                 path.c_str(), aside.c_str());
  } else {
    std::fprintf(stderr, "Quorvale: the key bindings in %s cannot be read; they are kept in %s.\n", path.c_str(),
                 aside.c_str());
  }
  return true;
}

// Stores the bindings whole or not at all; when they cannot be, a note on stderr says why.
void SaveBindings(const InputActionFormat& format, const KeyBindings& bindings) {
  const std::string path = DI_BindingsPath(format.guid);
  if (path.empty()) {
    std::fprintf(stderr, "Quorvale: the key bindings could not be stored: there is no configuration folder "
                         "(neither XDG_CONFIG_HOME nor HOME is set); they hold until the game ends.\n");
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (!KeepBadBindingsAside(path, format)) return;
  std::ostringstream text;
  WriteKeyBindings(text, format, bindings);
  const std::string written = text.str();
  std::string reason;
  if (platform::WriteWholeFile(path, std::vector<uint8_t>(written.begin(), written.end()), &reason) !=
      platform::WriteResult::Ok) {
    std::fprintf(stderr, "Quorvale: the key bindings could not be stored at %s (%s); they hold until the game ends.\n",
                 path.c_str(), reason.c_str());
  }
}

// The bit each key action owns in the command words.
struct KeyBit {
  uint32_t action;
  uint32_t bit;
  bool secondWord;
};
constexpr KeyBit kKeyBits[] = {
    {INPUT_MOVE_LEFT, CommandWord::kLeft, false},
    {INPUT_MOVE_RIGHT, CommandWord::kRight, false},
    {INPUT_JUMP, CommandWord::kUp, false},
    {INPUT_DUCK, CommandWord::kDown, false},
    {INPUT_ATTACK, CommandWord::kAttack, false},
    {INPUT_SPECIAL, CommandWord::kSpecial, false},
    {INPUT_PARRY, CommandWord::kParry, false},
    {INPUT_MENU, CommandWord::kMenu, false},
    {INPUT_SWITCH_SCREEN_MODE, CommandWord::kSwitchScreenMode, true},
    {INPUT_ACCEPT, CommandWord::kAccept, true},
};

// A key going down sets its bit in the held word, and in the pressed word when it was not held;
// going up clears it in the held word, whichever of the action's keys it was.
void SetKey(const KeyBit& key, int32_t value) {
  uint32_t& held = key.secondWord ? g_commandHeld.word1 : g_commandHeld.word0;
  uint32_t& pressed = key.secondWord ? g_commandPressed.word.word1 : g_commandPressed.word.word0;
  if (value > 0) {
    if (!(held & key.bit)) {
      pressed |= key.bit;
      if (!key.secondWord) g_commandPressed.Count0(key.bit);
    }
    held |= key.bit;
  } else {
    held &= ~key.bit;
  }
}

// An axis clears both of its directions and sets the one beyond the dead zone in both words.
// A direction counts as a press when the stick enters it.
void SetAxis(uint32_t positiveBit, uint32_t negativeBit, int32_t value) {
  const uint32_t heldBefore = g_commandHeld.word0;
  g_commandHeld.Set0(positiveBit | negativeBit, false);
  uint32_t direction = 0;
  if (value >= g_axisDeadZone) {
    direction = positiveBit;
  } else if (value <= -static_cast<int32_t>(g_axisDeadZone)) {
    direction = negativeBit;
  }
  if (direction == 0) return;
  g_commandHeld.Set0(direction, true);
  g_commandPressed.word.Set0(direction, true);
  if (!(heldBefore & direction)) g_commandPressed.Count0(direction);
}

void Dispatch(const platform::InputEvent& event) {
  if (event.appData == INPUT_WALK) {
    SetAxis(CommandWord::kRight, CommandWord::kLeft, event.value);
    g_walkAxis = event.value;
  } else if (event.appData == INPUT_DODGE) {
    SetAxis(CommandWord::kUp, CommandWord::kDown, event.value);
    g_dodgeAxis = event.value;
  } else {
    // 11 and 13 own no bit.
    for (const KeyBit& key : kKeyBits) {
      if (key.action == event.appData) SetKey(key, event.value);
    }
  }
}

// Valid means one of the seven keys is in the word; changed marks the poll at which it fell idle.
void UpdateValidity(CommandWord& word) {
  word.Set0(CommandWord::kChanged, false);
  if (word.word0 & CommandWord::kSevenKeys) {
    word.Set0(CommandWord::kValid, true);
  } else if (word.Has0(CommandWord::kValid)) {
    word.Set0(CommandWord::kChanged, true);
    word.Set0(CommandWord::kValid, false);
  }
}

void BindDevices() {
  for (const platform::InputDeviceInfo& device : platform::EnumerateInputDevices()) {
    const bool keyboard = device.deviceClass == platform::DeviceClass::Keyboard;
    std::vector<platform::DeviceBinding> map;
    for (int i = 0; i < kInputActionCount; ++i) {
      // Keys go to the keyboard, axes and buttons to each controller.
      const bool fits = (InputActionTable[i].semantic == InputSemantic::Key) == keyboard;
      if (fits && g_bindings[i].kind != platform::ControlKind::None) {
        map.push_back({g_bindings[i], InputActionTable[i].code});
      }
    }
    // A device that none of the map's actions reach is not kept.
    if (map.empty()) continue;
    if (platform::BindInputDevice(device.id, g_inputWindow, map)) g_inputDevices.push_back(device.id);
  }
}

}  // namespace

std::string InputGuid::ToString() const {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return text;
}

std::string DI_BindingsPath(const InputGuid& guid) {
  const std::string folder = platform::UserConfigDir();
  if (folder.empty()) return {};
  return folder + "/quorvale/" + g_actionFormat.name + "_" + guid.ToString() + ".txt";
}

void DI_Init() {
  // The bindings are kept: a screen-mode switch starts the input again within the same run.
  g_inputStarted = platform::StartInput();
  std::fill(std::begin(g_inputEvents), std::end(g_inputEvents), platform::InputEvent{});
}

bool DI_BuildActionMap(void* instance, platform::Window* window, const InputGuid& guid, bool fullscreen) {
  try {
    if (!g_inputDevices.empty() || g_mouseDevice) DI_ReleaseDevices();
    g_inputInstance = instance;
    g_inputWindow = window;
    g_inputFullscreen = fullscreen;
    // Callers may pass the map's own identifier: it is copied before the format is filled anew.
    const InputGuid wanted = guid;
    const bool sameMap = g_bindingsLoaded && g_actionFormat.guid.ToString() == wanted.ToString();
    g_actionFormat = InputActionFormat{};
    g_actionFormat.guid = wanted;
    if (!sameMap) {
      g_bindings = LoadBindings(g_actionFormat);
      g_bindingsLoaded = true;
    }
    if (!g_inputStarted) return false;
    BindDevices();
  } catch (...) {
    return false;
  }
  g_commandHeld = kIdleCommand;
  g_commandPressed = Presses{kIdleCommand};
  g_mouseDevice = platform::BindMouse(window);
  return g_mouseDevice;
}

void DI_ReleaseDevices() {
  platform::ReleaseInputDevices();
  g_mouseDevice = false;
  g_inputDevices.clear();
  g_commandHeld = kIdleCommand;
  g_commandPressed = Presses{};
}

void DI_Shutdown() {
  DI_ReleaseDevices();
  platform::StopInput();
  g_inputStarted = false;
  g_inputWindow = nullptr;
  // The next run begins again from the stored bindings.
  g_bindingsLoaded = false;
}

void DI_Update() {
  platform::PumpInput();
  // A controller plugged in or pulled out is taken up by binding the devices anew.
  if (platform::InputDevicesChanged() && (!g_inputDevices.empty() || g_mouseDevice)) {
    DI_BuildActionMap(g_inputInstance, g_inputWindow, g_actionFormat.guid, g_inputFullscreen);
  }
  platform::MouseReading mouse;
  if (g_mouseDevice && platform::ReadMouse(mouse)) {
    for (int i = 0; i < 3; ++i) {
      if (!mouse.buttons[i]) {
        g_mouseButtons[i] = 0;
      } else if (g_mouseButtons[i] == 0) {
        g_mouseButtons[i] = 1;
      }
    }
    // The cursor is where the pointer is. The window's mouse messages set it to the same place,
    // so a movement seen by both is never counted twice.
    if (mouse.placed) {
      g_mouseX = std::clamp(mouse.x, 0, 800);
      g_mouseY = std::clamp(mouse.y, 0, 600);
    }
  }
  for (const int device : g_inputDevices) {
    const int count = platform::ReadInputEvents(device, g_inputEvents, g_actionFormat.bufferSize);
    for (int i = 0; i < count; ++i) Dispatch(g_inputEvents[i]);
  }
  UpdateValidity(g_commandHeld);
  UpdateValidity(g_commandPressed.word);
}

void DI_ClearCommandPressed() { g_commandPressed = Presses{}; }

void DI_GetCommand(CommandWord& out) {
  g_commandHeld.SetKind(0);
  out = g_commandHeld;
}

void DI_GetCommandPressed(CommandWord& out) {
  g_commandPressed.word.SetKind(0);
  out = g_commandPressed.word;
}

uint32_t DI_TimesPressed(uint32_t word0Bits) {
  uint32_t times = 0;
  for (uint32_t i = 0; i < g_commandPressed.times0.size(); ++i) {
    if (word0Bits >> i & 1u) times += g_commandPressed.times0[i];
  }
  return times;
}

int16_t DI_GetMouseX() { return static_cast<int16_t>(g_mouseX); }

int16_t DI_GetMouseY() { return static_cast<int16_t>(g_mouseY); }

bool DI_MouseClicked(uint32_t button) {
  if (button >= 3 || g_mouseButtons[button] != 1) return false;
  g_mouseButtons[button] = 2;
  return true;
}

void DI_SetMousePosition(int x, int y) {
  // The window already reports positions in the 800 x 600 screen space, in a window and in
  // full screen alike, so the cursor is put exactly where the pointer is.
  g_mouseX = std::clamp(x, 0, 800);
  g_mouseY = std::clamp(y, 0, 600);
}

namespace {

// The configuration screen in the game's look: the bitmap font and plain bars on the back
// buffer, shown by the device's flip. Null when the device or the font is not there yet.
class GameScreenPainter {
 public:
  static std::unique_ptr<GameScreenPainter> Make(CGFX* gfx) {
    if (!gfx || !gfx->m_device || !gfx->m_device->IsCreated()) return nullptr;
    if (!g_fontNormal || !g_fontAlternative || !g_fontNormal->m_texture || !g_fontNormal->m_texture->IsAlive()) {
      return nullptr;
    }
    // The bars are one white texel stretched and tinted.
    const platform::Image white{1, 1, {255, 255, 255, 255}};
    std::unique_ptr<platform::Texture> texel = gfx->m_device->CreateTexture(white);
    if (!texel) return nullptr;
    return std::unique_ptr<GameScreenPainter>(new GameScreenPainter(*gfx, std::move(texel)));
  }
  ~GameScreenPainter() {
    g_fontColor = m_savedColor;
    g_fontSelection = m_savedSelection;
    g_fontWrap = m_savedWrap;
  }

  platform::KeyConfigPainter Callbacks() {
    platform::KeyConfigPainter painter;
    painter.beginFrame = [this](uint32_t background) {
      m_gfx.Clear(background >> 16 & 0xFF, background >> 8 & 0xFF, background & 0xFF);
      m_sprite.Begin();
    };
    painter.fillRect = [this](int x, int y, int width, int height, uint32_t colour) {
      m_sprite.SetTransform(Transform2D::Scaling(static_cast<float>(width), static_cast<float>(height)) *
                            Transform2D::Translation(static_cast<float>(x), static_cast<float>(y)));
      m_sprite.Draw(m_texel.get(), nullptr, nullptr, nullptr, 0xFF000000u | colour);
    };
    painter.drawText = [this](const std::string& text, int x, int y, int size, uint32_t colour) {
      SetFontColor(0xFF000000u | colour);
      DrawFontText(&m_sprite, text.c_str(), static_cast<uint8_t>(size), x, y, 0);
    };
    painter.endFrame = [this] {
      m_sprite.End();
      // A lost device is left to the game's loop, which makes it again after the screen.
      m_gfx.Flip();
    };
    return painter;
  }

 private:
  GameScreenPainter(CGFX& gfx, std::unique_ptr<platform::Texture> texel)
      : m_gfx(gfx), m_sprite(gfx.m_device), m_texel(std::move(texel)) {
    SelectFont(0);
    SetFontWrap(-1);
  }

  CGFX& m_gfx;
  SpriteBatch m_sprite;
  std::unique_ptr<platform::Texture> m_texel;
  ColorARGB m_savedColor = g_fontColor;
  int32_t m_savedSelection = g_fontSelection;
  int32_t m_savedWrap = g_fontWrap;
};

}  // namespace

void DI_InputConfig(CGFX* gfx) {
  if (!g_inputStarted || !g_inputWindow) throw MakeErrorMessage("(DI_InputConfig) Error Configuring Keys");
  if (!g_bindingsLoaded) {
    g_bindings = LoadBindings(g_actionFormat);
    g_bindingsLoaded = true;
  }
  std::vector<platform::KeyConfigEntry> entries;
  for (int i = 0; i < kInputActionCount; ++i) {
    entries.push_back({InputActionTable[i].name, g_bindings[i], ControlKindOf(InputActionTable[i].semantic)});
  }
  platform::KeyConfigResult result;
  if (std::unique_ptr<GameScreenPainter> game = GameScreenPainter::Make(gfx)) {
    const platform::KeyConfigPainter painter = game->Callbacks();
    result = platform::RunKeyConfigScreen(g_inputWindow, entries, &painter);
  } else {
    result = platform::RunKeyConfigScreen(g_inputWindow, entries);
  }
  if (result == platform::KeyConfigResult::Failed) throw MakeErrorMessage("(DI_InputConfig) Error Configuring Keys");
  if (result != platform::KeyConfigResult::Kept) return;
  for (int i = 0; i < kInputActionCount; ++i) g_bindings[i] = entries[i].control;
  SaveBindings(g_actionFormat, g_bindings);
  // The devices take the new bindings at once.
  if (!g_inputDevices.empty() || g_mouseDevice) {
    DI_BuildActionMap(g_inputInstance, g_inputWindow, g_actionFormat.guid, g_inputFullscreen);
  }
}

std::array<std::string, kInputActionCount> DI_GetBindingNames() {
  std::array<std::string, kInputActionCount> names;
  for (int i = 0; i < kInputActionCount; ++i) names[i] = platform::ControlName(g_bindings[i]);
  return names;
}
