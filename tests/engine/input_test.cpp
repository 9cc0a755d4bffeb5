#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "engine/font.h"
#include "engine/gfx.h"
#include "engine/input.h"
#include "engine/key_bindings.h"
#include "engine/texture.h"
#include "fixtures/broken_files.h"
#include "fixtures/local_keys.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "fixtures/watchdog.h"
#include "platform/input.h"
#include "platform/window.h"
#include "shell/error_message.h"

namespace {

using CW = CommandWord;
namespace fs = std::filesystem;

const InputGuid kGuid{0x666FCCA3, 0x150E, 0x4514, {0xA9, 0xE2, 0xE2, 0x84, 0x49, 0xA7, 0xC4, 0x01}};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A real window on the offscreen driver, a private configuration folder, and the input layer
// built over both; events are pushed into SDL as the desktop would deliver them.
class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorvale-input-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_configHome = pattern;
    setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
    ASSERT_TRUE(m_window.Create("input test", 800, 600));
    DI_Init();
  }
  void TearDown() override {
    DI_ReleaseDevices();
    if (m_controllerIndex >= 0) SDL_JoystickDetachVirtual(m_controllerIndex);
    DI_Shutdown();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    m_window.Destroy();
    fs::remove_all(m_configHome);
  }

  void Build() {
    DI_BuildActionMap(nullptr, &m_window, kGuid, false);
    Focus(true);
  }

  void Focus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_window.Id();
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
  }

  void Key(SDL_Scancode key, bool down) { fixtures::PushKey(m_window, key, down); }

  void Tap(SDL_Scancode key) {
    Key(key, true);
    Key(key, false);
  }

  // A virtual game controller, attached before the map is built so that the map binds it.
  void AttachController() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    m_controllerIndex = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(m_controllerIndex, 0) << SDL_GetError();
    m_controllerId = SDL_JoystickGetDeviceInstanceID(m_controllerIndex);
  }

  void Button(SDL_GameControllerButton button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = m_controllerId;
    event.cbutton.button = static_cast<uint8_t>(button);
    SDL_PushEvent(&event);
  }

  void Axis(SDL_GameControllerAxis axis, int16_t value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = m_controllerId;
    event.caxis.axis = static_cast<uint8_t>(axis);
    event.caxis.value = value;
    SDL_PushEvent(&event);
  }

  void MouseTo(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = m_window.Id();
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
  }

  void MouseButton(bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = m_window.Id();
    event.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&event);
  }

  // One frame as the game reads it: pressed cleared, then a poll.
  void Poll() {
    DI_ClearCommandPressed();
    DI_Update();
    DI_GetCommand(m_held);
    DI_GetCommandPressed(m_pressed);
  }

  std::string BindingsPath() const { return DI_BindingsPath(kGuid); }

  // The configuration screen, with `person` giving it input from another thread once it is open,
  // as a person would after it showed.
  void Configure(const std::function<void()>& person, CGFX* gfx = nullptr) {
    const fixtures::Watchdog watchdog("the configuration screen", std::chrono::seconds(60));
    std::thread hand([&] {
      while (!platform::IsConfiguring()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      person();
    });
    DI_InputConfig(gfx);
    hand.join();
  }

  // On the configuration screen: down to the entry, Space to change it, the key, Enter keeps.
  void Rebind(int entry, SDL_Scancode key) {
    Configure([&] {
      for (int i = 0; i < entry; ++i) Tap(SDL_SCANCODE_DOWN);
      Tap(SDL_SCANCODE_SPACE);
      Tap(key);
      Tap(SDL_SCANCODE_RETURN);
    });
  }

  std::string m_configHome;
  platform::Window m_window;
  int m_controllerIndex = -1;
  SDL_JoystickID m_controllerId = -1;
  CommandWord m_held, m_pressed;
};

TEST_F(InputTest, PressHoldAndReleaseAcrossFrames) {
  Build();
  Key(SDL_SCANCODE_A, true);
  Poll();
  EXPECT_EQ(m_held.word0, CW::kValid | CW::kAttack);
  EXPECT_EQ(m_pressed.word0, CW::kValid | CW::kAttack);
  Poll();  // still held: attack stays only in the held word
  EXPECT_EQ(m_held.word0, CW::kValid | CW::kAttack);
  EXPECT_EQ(m_pressed.word0, 0u);
  Key(SDL_SCANCODE_A, false);
  Poll();  // the last of the seven keys went up: changed for this one poll
  EXPECT_EQ(m_held.word0, CW::kChanged);
  Poll();
  EXPECT_EQ(m_held.word0, 0u);
}

TEST_F(InputTest, DefaultKeysReachTheirBits) {
  Build();
  struct Case {
    SDL_Scancode key;
    uint32_t word0, word1;
  } cases[] = {
      {SDL_SCANCODE_LEFT, CW::kValid | CW::kLeft, 0},      {SDL_SCANCODE_RIGHT, CW::kValid | CW::kRight, 0},
      {SDL_SCANCODE_UP, CW::kValid | CW::kUp, 0},          {SDL_SCANCODE_DOWN, CW::kValid | CW::kDown, 0},
      {SDL_SCANCODE_S, CW::kValid | CW::kSpecial, 0},      {SDL_SCANCODE_D, CW::kValid | CW::kParry, 0},
      {SDL_SCANCODE_F, CW::kValid | CW::kUp, 0},
      {SDL_SCANCODE_ESCAPE, CW::kMenu, 0},  // menu alone never makes a word valid
      {SDL_SCANCODE_F2, 0, CW::kSwitchScreenMode},         {SDL_SCANCODE_RETURN, 0, CW::kAccept},
      {SDL_SCANCODE_F3, 0, 0},  // listed in the map, never acted on
      {SDL_SCANCODE_G, 0, 0},   // not in the map
  };
  for (const Case& c : cases) {
    Poll();  // from idle
    Key(c.key, true);
    Poll();
    EXPECT_EQ(m_pressed.word0, c.word0) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(m_pressed.word1, c.word1) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(m_held.word1, c.word1) << SDL_GetScancodeName(c.key);
    Key(c.key, false);
    Poll();
  }
}

TEST_F(InputTest, HeldWordBytesForLeftAttackAndAccept) {
  Build();
  Key(SDL_SCANCODE_LEFT, true);
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_RETURN, true);
  Poll();
  const std::array<uint8_t, 8> expected = {0x00, 0x00, 0x48, 0x01, 0x02, 0x00, 0x00, 0x00};
  EXPECT_EQ(m_held.ToBytes(), expected);
  EXPECT_EQ(m_pressed.ToBytes(), expected);
}

TEST_F(InputTest, TwoKeysOnOneActionShareItsBit) {
  Build();
  Key(SDL_SCANCODE_UP, true);
  Key(SDL_SCANCODE_F, true);
  Poll();
  EXPECT_TRUE(m_held.Has0(CW::kUp));
  Key(SDL_SCANCODE_UP, false);  // F is still down, but releasing either clears jump
  Poll();
  EXPECT_FALSE(m_held.Has0(CW::kUp));
  Key(SDL_SCANCODE_F, false);
  Poll();
  EXPECT_FALSE(m_held.Has0(CW::kUp));
}

TEST_F(InputTest, SeventeenEventsInOneFrameLoseTheLast) {
  Build();
  for (int i = 0; i < 8; ++i) Tap(SDL_SCANCODE_A);  // 16 events
  Key(SDL_SCANCODE_S, true);                          // the 17th
  Poll();
  EXPECT_TRUE(m_pressed.Has0(CW::kAttack));
  EXPECT_FALSE(m_held.Has0(CW::kAttack));
  EXPECT_FALSE(m_held.Has0(CW::kSpecial));
  Poll();  // lost, not late
  EXPECT_FALSE(m_held.Has0(CW::kSpecial));
}

TEST_F(InputTest, KeyRepeatIsNotAnotherPress) {
  Build();
  Key(SDL_SCANCODE_A, true);
  Poll();
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.repeat = 1;
  repeat.key.keysym.scancode = SDL_SCANCODE_A;
  SDL_PushEvent(&repeat);
  Poll();
  EXPECT_TRUE(m_held.Has0(CW::kAttack));
  EXPECT_FALSE(m_pressed.Has0(CW::kAttack));
}

TEST_F(InputTest, NothingArrivesWhileTheWindowIsInactive) {
  Build();
  Focus(false);
  Key(SDL_SCANCODE_A, true);
  Poll();
  EXPECT_EQ(m_held.word0 & CW::kSevenKeys, 0u);
  Key(SDL_SCANCODE_A, false);
  Focus(true);
  Key(SDL_SCANCODE_S, true);
  Poll();
  EXPECT_EQ(m_held.word0, CW::kValid | CW::kSpecial);
}

TEST_F(InputTest, ControllerButtonsAndAxes) {
  AttachController();
  Build();
  Button(SDL_CONTROLLER_BUTTON_X, true);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Poll();
  EXPECT_EQ(m_pressed.word0, CW::kValid | CW::kAttack | CW::kUp);
  Button(SDL_CONTROLLER_BUTTON_X, false);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  Button(SDL_CONTROLLER_BUTTON_START, true);
  Poll();
  EXPECT_EQ(m_held.word0, CW::kChanged | CW::kMenu);

  // Axis positions: raw 16056 is 49 of 100, 16384 is 50; up on the stick is negative raw.
  struct Case {
    SDL_GameControllerAxis axis;
    int16_t raw;
    uint32_t held;
  } cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 16056, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 16384, CW::kRight},
      {SDL_CONTROLLER_AXIS_LEFTX, -16384, CW::kLeft},
      {SDL_CONTROLLER_AXIS_LEFTX, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, -16384, CW::kUp},
      {SDL_CONTROLLER_AXIS_LEFTY, 16384, CW::kDown},
      {SDL_CONTROLLER_AXIS_LEFTY, 0, 0},
  };
  for (const Case& c : cases) {
    Axis(c.axis, c.raw);
    Poll();
    EXPECT_EQ(m_held.word0 & CW::kSevenKeys, c.held) << c.axis << " " << c.raw;
    EXPECT_EQ(m_pressed.word0 & CW::kSevenKeys, c.held) << c.axis << " " << c.raw;
  }
  // Every axis event beyond the dead zone presses again, even with the direction still held.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 26214);  // 80
  Poll();
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 29491);  // 90
  Poll();
  EXPECT_TRUE(m_pressed.Has0(CW::kRight));
}

TEST_F(InputTest, AControllerPluggedInDuringTheGameIsTakenUp) {
  Build();
  Poll();
  AttachController();
  Poll();  // the poll binds the devices anew, with the new controller
  Focus(true);
  Button(SDL_CONTROLLER_BUTTON_X, true);
  Poll();
  EXPECT_EQ(m_held.word0, CW::kValid | CW::kAttack);
}

TEST_F(InputTest, MouseCursorIsWhereThePointerIsAndClicksOncePerPress) {
  Build();
  // The window's mouse message and the poll both see each movement: the cursor is the pointer's
  // place, never the movement counted twice.
  for (const auto& [x, y] : {std::pair{400, 250}, std::pair{400, 416}}) {
    MouseTo(x, y);
    DI_SetMousePosition(x, y);
    Poll();
  }
  EXPECT_EQ(DI_GetMouseX(), 400);
  EXPECT_EQ(DI_GetMouseY(), 416);
  Poll();  // no movement, no change
  EXPECT_EQ(DI_GetMouseY(), 416);
  MouseTo(-5, 609);  // a pointer dragged past the window's edges
  Poll();
  EXPECT_EQ(DI_GetMouseX(), 0);
  EXPECT_EQ(DI_GetMouseY(), 600);

  // A window larger than the picture (full screen) stretches the picture over it.
  m_window.Place(0, 0, 1200, 720);
  MouseTo(600, 499);
  Poll();
  EXPECT_EQ(DI_GetMouseX(), 400);
  EXPECT_EQ(DI_GetMouseY(), 415);

  MouseButton(true);
  Poll();
  EXPECT_TRUE(DI_MouseClicked(0));
  Poll();
  EXPECT_FALSE(DI_MouseClicked(0));  // still held: once per press
  EXPECT_FALSE(DI_MouseClicked(3));
  MouseButton(false);
  Poll();
  MouseButton(true);
  MouseButton(false);  // a click between two frames still counts
  Poll();
  EXPECT_TRUE(DI_MouseClicked(0));
}

TEST_F(InputTest, MissingOrCorruptBindingsMeanDefaultsAndANote) {
  const std::string path = BindingsPath();
  EXPECT_EQ(path, m_configHome + "/quorvale/Quorvale_Keys_{666FCCA3-150E-4514-A9E2-E28449A7C401}.txt");
  testing::internal::CaptureStderr();
  Build();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("default keys"), std::string::npos);
  EXPECT_EQ(DI_GetBindingNames()[4], "key A");
  EXPECT_EQ(DI_GetBindingNames()[8], "axis leftx");

  const char* corrupt[] = {
      "",                                                               // no header
      "Quorvale_Keys {00000000-150E-4514-A9E2-E28449A7C401}\n",         // another map
      "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n4 Attack = key NoSuchKey\n",
      "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n4 Special = key G\n",
      "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n19 Attack = key G\n",
      "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n10 Attack = key G\n",  // a key on a button entry
      "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n4 Attack = key G\n4 Attack = key H\n",
      "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n\x01\xff garbage",
  };
  // The note written while the input is started again on what is at the path now.
  const auto restart = [this] {
    DI_Shutdown();
    DI_Init();
    testing::internal::CaptureStderr();
    Build();
    return testing::internal::GetCapturedStderr();
  };
  fs::create_directories(fs::path(path).parent_path());
  for (const char* text : corrupt) {
    std::ofstream(path, std::ios::binary) << text;
    const std::string note = restart();
    EXPECT_NE(note.find("cannot be read"), std::string::npos) << text;
    EXPECT_EQ(DI_GetBindingNames()[4], "key A") << text;
  }

  // A folder or a pipe where the file should be: refused at once, never waited on.
  for (const fixtures::Broken kind : {fixtures::Broken::Directory, fixtures::Broken::Fifo}) {
    fixtures::MakeBroken(path, kind);
    const fixtures::Watchdog watchdog(std::string("bindings as a ") + fixtures::BrokenName(kind), std::chrono::seconds(30));
    const std::string note = restart();
    EXPECT_NE(note.find("not a readable file of key bindings"), std::string::npos) << note;
    EXPECT_EQ(DI_GetBindingNames()[4], "key A");
  }
  fs::remove_all(path);
}

// A bindings file the map cannot take holds the user's other choices all the same: the keys
// chosen next do not replace it before it is kept beside it as "<name>.bad", which stderr says,
// and a later bad file beside the first as "<name>.bad.1", and so on. One that can be read is
// copied there; one that cannot (too large) is moved, and through a link it is the file the link
// names that moves aside and is written anew: the link stays.
TEST_F(InputTest, BindingsThatCannotBeReadAreKeptAsideBeforeNewKeysReplaceThem) {
  const std::string path = BindingsPath();
  const std::string folder = fs::path(path).parent_path();
  const std::string mine = m_configHome + "/mine/keys.txt";  // where the link of the last case leads
  const std::string header = "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n";
  const std::string tooLarge = header + "5 Special = key J\n" + std::string(std::size_t{1} << 20, '#');
  struct Case {
    const char* name;
    std::string text;
    std::string written;  // where the text stands and the new keys go
    std::string aside;
    int filesInFolder;
  };
  const Case cases[] = {
      {"a bad line", header + "4 Attack = key Spcae\n5 Special = key J\n6 Parry = key L\n", path, path + ".bad", 2},
      {"too large to read", tooLarge, path, path + ".bad.1", 3},
      {"again a bad line", header + "4 Attack = key Spcae\n", path, path + ".bad.2", 4},
      {"too large, through a link", tooLarge, mine, mine + ".bad", 4},
  };
  fs::create_directories(folder);
  fs::create_directories(fs::path(mine).parent_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.written != path) {
      fs::remove(path);
      fs::create_symlink(c.written, path);
    }
    std::ofstream(c.written, std::ios::binary) << c.text;
    DI_Shutdown();
    DI_Init();
    Build();
    EXPECT_EQ(DI_GetBindingNames()[5], "key S");  // the defaults
    testing::internal::CaptureStderr();
    Rebind(4, SDL_SCANCODE_G);
    const std::string note = testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("kept in " + c.aside), std::string::npos) << note;
    EXPECT_TRUE(ReadFile(c.aside) == c.text);
    EXPECT_NE(ReadFile(c.written).find("\n4 Attack = key G\n"), std::string::npos);
    EXPECT_EQ(fs::is_symlink(path), c.written != path);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), c.filesInFolder);
  }
  EXPECT_TRUE(ReadFile(path + ".bad").find("Spcae\n5 Special") != std::string::npos);  // the first kept
  EXPECT_TRUE(ReadFile(path + ".bad.1") == tooLarge);
  // Bindings the map takes are replaced without a copy.
  testing::internal::CaptureStderr();
  Rebind(5, SDL_SCANCODE_H);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find(".bad"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(mine).parent_path()), fs::directory_iterator()), 2);
}

// A link at the bindings path that leads round to itself, directly or through another link,
// names no file: the default keys, with a note that the path cannot be read rather than that no
// bindings were saved; before new keys are stored at the path the link is kept beside them as
// "<name>.bad", as it stood, and stderr says so.
TEST_F(InputTest, ALoopingLinkAtTheBindingsPathIsUnreadableAndKeptAside) {
  const std::string path = BindingsPath();
  const std::string folder = fs::path(path).parent_path();
  const std::string other = folder + "/other.txt";
  struct Case {
    const char* name;
    std::string target;
    std::string aside;
  };
  const Case cases[] = {
      {"a link to itself", path, path + ".bad"},
      {"a link to a link back to it", other, path + ".bad.1"},
  };
  fs::create_directories(folder);
  fs::create_symlink(path, other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    fs::create_symlink(c.target, path);
    DI_Shutdown();
    DI_Init();
    testing::internal::CaptureStderr();
    Build();
    const std::string loadNote = testing::internal::GetCapturedStderr();
    EXPECT_NE(loadNote.find("not a readable file of key bindings"), std::string::npos) << loadNote;
    EXPECT_EQ(loadNote.find("no saved key bindings"), std::string::npos) << loadNote;
    EXPECT_EQ(DI_GetBindingNames()[4], "key A");

    testing::internal::CaptureStderr();
    Rebind(4, SDL_SCANCODE_G);
    const std::string saveNote = testing::internal::GetCapturedStderr();
    EXPECT_NE(saveNote.find("kept in " + c.aside), std::string::npos) << saveNote;
    ASSERT_TRUE(fs::is_symlink(c.aside));
    EXPECT_EQ(fs::read_symlink(c.aside), c.target);
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_NE(ReadFile(path).find("\n4 Attack = key G\n"), std::string::npos);
  }
}

TEST_F(InputTest, HandWrittenBindingsWithCrLfAndOmittedEntriesLoad) {
  fs::create_directories(fs::path(BindingsPath()).parent_path());
  std::ofstream(BindingsPath(), std::ios::binary)
      << "# mine\r\nQuorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\r\n4 Attack = key J\r\n6 Parry = none\r\n";
  Build();
  const auto names = DI_GetBindingNames();
  EXPECT_EQ(names[4], "key J");
  EXPECT_EQ(names[6], "none");
  EXPECT_EQ(names[5], "key S");
  Key(SDL_SCANCODE_J, true);
  Key(SDL_SCANCODE_D, true);
  Poll();
  EXPECT_EQ(m_held.word0, CW::kValid | CW::kAttack);
}

TEST_F(InputTest, ConfigurationScreenRebindsSavesAndReloads) {
  Build();
  Rebind(4, SDL_SCANCODE_G);  // "Attack"
  EXPECT_EQ(DI_GetBindingNames()[4], "key G");
  const std::string saved = ReadFile(BindingsPath());
  EXPECT_NE(saved.find("\n4 Attack = key G\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\n8 Walk = axis leftx\n"), std::string::npos) << saved;

  // The new key works at once, the old one no longer does.
  Focus(true);
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_G, true);
  Poll();
  EXPECT_EQ(m_pressed.word0, CW::kValid | CW::kAttack);
  Key(SDL_SCANCODE_G, false);
  Poll();
  EXPECT_FALSE(m_held.Has0(CW::kAttack));

  // The next run reads them back.
  DI_Shutdown();
  DI_Init();
  Build();
  EXPECT_EQ(DI_GetBindingNames()[4], "key G");

  // A key taken from another action leaves that one unbound; Esc drops everything.
  Configure([&] {
    Tap(SDL_SCANCODE_SPACE);  // "Move Left"
    Tap(SDL_SCANCODE_G);
    Tap(SDL_SCANCODE_ESCAPE);
  });
  EXPECT_EQ(DI_GetBindingNames()[0], "key Left");
  EXPECT_EQ(DI_GetBindingNames()[4], "key G");
  Configure([&] {
    Tap(SDL_SCANCODE_SPACE);
    Tap(SDL_SCANCODE_G);
    Tap(SDL_SCANCODE_RETURN);
  });
  EXPECT_EQ(DI_GetBindingNames()[0], "key G");
  EXPECT_EQ(DI_GetBindingNames()[4], "none");
}

// Keys and clicks that came before the screen opened were the game's (the Enter or the click
// that opened it among them): the screen never acts on them as well.
TEST_F(InputTest, InputFromBeforeTheConfigurationScreenNeverReachesIt) {
  Build();
  Tap(SDL_SCANCODE_SPACE);
  Tap(SDL_SCANCODE_G);
  Tap(SDL_SCANCODE_RETURN);
  Configure([&] { Tap(SDL_SCANCODE_ESCAPE); });
  EXPECT_EQ(DI_GetBindingNames()[0], "key Left");
  EXPECT_FALSE(fs::exists(BindingsPath()));
}

TEST_F(InputTest, ConfigurationScreenBindsControllerButtons) {
  AttachController();
  Build();
  Configure([&] {
    for (int i = 0; i < 12; ++i) Tap(SDL_SCANCODE_DOWN);  // "Parry" of the controller
    Tap(SDL_SCANCODE_SPACE);
    Tap(SDL_SCANCODE_H);  // a key cannot drive a controller entry
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Tap(SDL_SCANCODE_RETURN);
  });
  EXPECT_EQ(DI_GetBindingNames()[12], "button rightshoulder");
  Focus(true);
  Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Poll();
  EXPECT_EQ(m_held.word0, CW::kValid | CW::kParry);
}

// Keys accepted where they cannot be stored (the disk is full, the configuration folder is a
// file, there is none) hold until the game ends: through every rebuild of the map the game
// makes, a screen-mode switch among them, and never with a note that the defaults are used.
// A stored file stays as it was, with nothing left beside it.
TEST_F(InputTest, AcceptedKeysThatCannotBeStoredHoldForTheWholeRun) {
  const char* home = getenv("HOME");
  const std::string savedHome = home ? home : "";
  rlimit fileSize{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &fileSize), 0);
  signal(SIGXFSZ, SIG_IGN);
  const std::string path = BindingsPath();
  const std::string stored = "Quorvale_Keys {666FCCA3-150E-4514-A9E2-E28449A7C401}\n4 Attack = key J\n";
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << stored;
  std::ofstream(m_configHome + "/plain file") << "not a folder";
  struct Case {
    const char* name;
    std::function<void()> place;
    std::string note;
  };
  const Case cases[] = {
      {"a disk too full for the whole file",
       [&] {
         // The file takes some 700 bytes; the note on stderr fits. The hard limit stays, so the
         // old limit can be had back.
         const rlimit small{512, fileSize.rlim_max};
         setrlimit(RLIMIT_FSIZE, &small);
       },
       "could not be stored at " + path + " (Writing failed: File too large)"},
      {"a file as the configuration folder",
       [&] { setenv("XDG_CONFIG_HOME", (m_configHome + "/plain file").c_str(), 1); },
       "could not be stored at " + m_configHome + "/plain file/quorvale/"},
      {"no configuration folder",
       [] {
         unsetenv("XDG_CONFIG_HOME");
         unsetenv("HOME");
       },
       "could not be stored: there is no configuration folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DI_Shutdown();
    DI_Init();
    Build();
    c.place();
    testing::internal::CaptureStderr();
    Rebind(4, SDL_SCANCODE_G);
    Poll();
    DI_ReleaseDevices();  // the menu's rebuild after the screen
    Build();
    DI_ReleaseDevices();  // a screen-mode switch starts the input again
    DI_Init();
    Build();
    const std::string note = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &fileSize);
    EXPECT_NE(note.find(c.note), std::string::npos) << note;
    EXPECT_NE(note.find("they hold until the game ends"), std::string::npos) << note;
    EXPECT_EQ(note.find("default keys"), std::string::npos) << note;
    EXPECT_EQ(DI_GetBindingNames()[4], "key G");
    Key(SDL_SCANCODE_G, true);
    Poll();
    EXPECT_EQ(m_held.word0, CW::kValid | CW::kAttack);
    Key(SDL_SCANCODE_G, false);
  }
  EXPECT_EQ(ReadFile(path), stored);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_configHome), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
  setenv("HOME", savedHome.c_str(), 1);
}

// A controller plugged in or pulled out rebinds the devices under the game's own map: the keys
// stay, and the next keys chosen are stored where the game reads them.
TEST_F(InputTest, AControllerComingOrGoingKeepsTheMapAndItsKeys) {
  Build();
  Rebind(4, SDL_SCANCODE_G);
  AttachController();
  Poll();
  Rebind(5, SDL_SCANCODE_H);  // "Special"
  const std::string saved = ReadFile(BindingsPath());
  EXPECT_NE(saved.find("\n4 Attack = key G\n5 Special = key H\n"), std::string::npos) << saved;
  EXPECT_FALSE(fs::exists(DI_BindingsPath(InputGuid{})));
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(BindingsPath()).parent_path()), fs::directory_iterator()), 1);

  ASSERT_EQ(SDL_JoystickDetachVirtual(m_controllerIndex), 0);
  m_controllerIndex = -1;
  Poll();
  DI_ReleaseDevices();  // the menu's rebuild with the game's identifier
  Build();
  EXPECT_EQ(DI_GetBindingNames()[4], "key G");
  EXPECT_EQ(DI_GetBindingNames()[5], "key H");
}

// The screen's texts drawn in the game's fixed-width font, whose characters are as wide as its
// size: in every row each column ends a character or more before the next begins, and the last
// ends inside the row's bar, also while a row waits for a key, a button or a stick.
TEST_F(InputTest, ConfigurationScreenColumnsStayApartInsideTheirRow) {
  Build();
  std::vector<platform::KeyConfigEntry> entries;
  const KeyBindings defaults = DefaultKeyBindings();
  for (int i = 0; i < kInputActionCount; ++i) {
    entries.push_back({InputActionTable[i].name, defaults[i], ControlKindOf(InputActionTable[i].semantic)});
  }
  struct Text {
    std::string text;
    int x, y, size;
  };
  std::vector<std::vector<Text>> frames(1);
  // Each frame shown leads to the next step: wait for a key on the first row, for a stick on
  // "Walk", for a button on the controller's "Attack", then cancel.
  const std::vector<std::vector<SDL_Scancode>> steps = {
      {SDL_SCANCODE_SPACE},
      {SDL_SCANCODE_H, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN,
       SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE},
      {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE},
      {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE},
  };
  platform::KeyConfigPainter painter;
  painter.beginFrame = [](uint32_t) {};
  painter.fillRect = [](int, int, int, int, uint32_t) {};
  painter.drawText = [&](const std::string& text, int x, int y, int size, uint32_t) {
    frames.back().push_back({text, x, y, size});
  };
  painter.endFrame = [&] {
    if (frames.size() <= steps.size()) {
      for (const SDL_Scancode key : steps[frames.size() - 1]) Tap(key);
    }
    frames.emplace_back();
  };
  const fixtures::Watchdog watchdog("the configuration screen", std::chrono::seconds(60));
  EXPECT_EQ(platform::RunKeyConfigScreen(&m_window, entries, &painter), platform::KeyConfigResult::Cancelled);
  ASSERT_GT(frames.size(), steps.size());

  constexpr int kBarRight = 770;
  for (size_t f = 0; f < frames.size(); ++f) {
    std::map<int, std::vector<Text>> rows;
    for (const Text& t : frames[f]) {
      if (t.y > 64 && t.y < 540) rows[t.y].push_back(t);  // below the title, above the help line
    }
    for (auto& [y, row] : rows) {
      std::sort(row.begin(), row.end(), [](const Text& a, const Text& b) { return a.x < b.x; });
      for (size_t i = 0; i < row.size(); ++i) {
        const int end = row[i].x + static_cast<int>(row[i].text.size()) * row[i].size;
        const int limit = i + 1 < row.size() ? row[i + 1].x - row[i].size : kBarRight;
        EXPECT_LE(end, limit) << "frame " << f << ": \"" << row[i].text << "\" at " << row[i].x << ", " << y;
      }
    }
  }
}

// With the game's device and fonts the screen is drawn on the back buffer in the bitmap font,
// whose glyphs here are white squares; the font settings are the caller's again afterwards.
TEST_F(InputTest, ConfigurationScreenDrawsWithTheGamesDeviceAndFont) {
  fixtures::TempDir dir;
  fixtures::ScopedChdir chdir(dir.Path());
  const auto white = [](int, int) { return fixtures::Rgba{255, 255, 255, 255}; };
  fixtures::WriteFile("images/interface/quorfont32.bmp", fixtures::MakeBmp24(512, 512, white));
  fixtures::WriteFile("images/interface/quorfont32alt.bmp", fixtures::MakeBmp24(512, 512, white));
  CGFX gfx;
  gfx.Create(&m_window, 800, 600, 32, false);
  CTextureManager textures;
  textures.SetDevice(gfx.m_device);
  ASSERT_TRUE(LoadFonts(textures));
  SetFontColor(0xFF123456);
  SelectFont(1);

  Build();
  Configure([&] { Tap(SDL_SCANCODE_ESCAPE); }, &gfx);
  const auto pixel = [&](int x, int y) { return gfx.m_device->ReadPixels(x, y, 1, 1).at(0); };
  EXPECT_EQ(pixel(20, 300), 0xFF101220u);  // the background
  EXPECT_EQ(pixel(50, 75), 0xFF3C4682u);   // the bar of the chosen first row
  EXPECT_EQ(pixel(72, 37), 0xFFFFD25Au);   // "Configure Keys" in gold
  EXPECT_EQ(pixel(65, 75), 0xFFFFFFFFu);   // "Move Left" in white
  EXPECT_EQ(pixel(268, 100), 0xFFA0A0AAu);  // "Keyboard" in grey
  EXPECT_EQ(g_fontColor, 0xFF123456u);
  EXPECT_EQ(g_fontSelection, 1);
  EXPECT_EQ(DI_GetBindingNames()[0], "key Left");

  ResetFont();
  g_fontNormal = g_fontAlternative = nullptr;  // they go with the manager
}

TEST_F(InputTest, ConfigurationWithoutAWindowThrows) {
  try {
    DI_InputConfig();
    FAIL() << "no error";
  } catch (const ErrorMessage& message) {
    EXPECT_STREQ(message.Text(), "(DI_InputConfig) Error Configuring Keys");
  }
}

}  // namespace
