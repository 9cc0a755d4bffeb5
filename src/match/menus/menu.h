#pragma once
// The menu overlay: one object that shows one menu screen at a time, moves a selection over its
// entries with the direction keys or the mouse, takes typed characters into text entries, opens
// pop-up lists, and leaves a command for the menu flow when an entry is activated. Screen
// contents live in the screen files beside this one; the flow in menu_flow.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx.h"
#include "engine/texture.h"
#include "world/display_info.h"

// The screens. 11, 13 and 14 are no screens.
enum MenuId : int32_t {
  MENU_INTRO1 = 0,
  MENU_INTRO2 = 1,
  MENU_INTRO3 = 2,
  MENU_MAIN = 3,
  MENU_FIGHTER_SELECT = 4,
  MENU_LOBBY = 5,
  MENU_LOBBY_AGAIN = 6,  // the lobby whose way back leads to the multiplayer screen
  MENU_STORY = 7,
  MENU_OPTIONS = 8,
  MENU_CREDITS = 9,
  MENU_MULTIPLAYER = 10,
  MENU_HOST = 12,
  MENU_RESULT = 15,
  MENU_GAME_OVER = 16,
  MENU_LADDER_END = 17,
  MENU_PAUSE = 18,
  MENU_CLOSE = 19,
  MENU_LEVEL_POPUP = 20,
  MENU_MODE_POPUP = 21,
  MENU_NONE = 23,
};

// What an activation leaves for the menu flow.
enum MenuCommand : int32_t {
  MENUCMD_NONE = 0,
  MENUCMD_ERROR = 1,
  MENUCMD_CHANGED = 2,
  MENUCMD_QUIT = 3,
  MENUCMD_RESUME = 4,
  MENUCMD_MAIN_MENU = 5,
  MENUCMD_LADDER_FIGHTER = 6,
  MENUCMD_LOBBY_FIGHTER = 7,
  MENUCMD_START_LADDER = 8,
  MENUCMD_JOIN = 9,
  MENUCMD_HOST = 10,
  MENUCMD_MATCH_OVER = 11,
  MENUCMD_MOUSE = 12,
  MENUCMD_CONTROLS = 13,
  MENUCMD_SOUND_VOLUME = 14,
  MENUCMD_MUSIC_VOLUME = 15,
};

enum MenuItemKind : int32_t { ITEM_LINK = 0, ITEM_ACTION = 1, ITEM_TEXT_ENTRY = 2, ITEM_NONE = 3 };

// Which characters a text entry accepts.
enum InputFilter : int32_t { FILTER_ANY = 0, FILTER_ADDRESS = 1, FILTER_PLAYERS = 2, FILTER_BOTS = 3, FILTER_DIGITS = 4 };
bool FilterAccepts(InputFilter filter, int ch);

class Menu;
using MenuActionFn = void (*)(Menu&);
using MenuStepFn = void (*)(Menu&, int32_t step);

// One entry of a screen. An empty text is no text.
struct MenuItem {
  MenuItemKind kind = ITEM_NONE;
  std::string text;
  std::string displayText;  // drawn in place of the text when not empty (a level's display name)
  uint8_t textSize = 32;
  int8_t maxLength = 15;
  InputFilter filter = FILTER_ANY;
  uint8_t editable = 1;
  MenuId link = MENU_NONE;         // the screen a link enters
  MenuActionFn action = nullptr;   // what an action or text entry runs
  MenuStepFn onLeft = nullptr;
  MenuStepFn onRight = nullptr;
};

// One picture of a screen: an image (frames stacked vertically, frame 0 on top) or only the
// place of its entry's text.
struct MenuGraphics {
  // Loads the image through the manager when a name and a manager are given.
  void Set(const char* fileName, CTextureManager* textures, uint8_t item, uint16_t x, uint16_t y, uint8_t frames,
           const char* name);

  const char* m_name = "";
  uint8_t m_item = 0;  // the entry whose text it carries; beyond the entries: none
  float m_scale = 1.0f;
  std::unique_ptr<DisplayInfo> m_picture;
};

class Menu {
 public:
  // Start modes: 0 intro, 1 main menu, 2 pause, 3 level pop-up, 4 result, 5 game over, 6 mode
  // pop-up, 7 ladder end; anything else the intro.
  Menu(platform::Renderer* device, uint8_t startMode);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // Per frame, on the root menu.
  void Update();
  // Milliseconds from now until time alone changes the menu or one of its pop-ups: its timed
  // item falls due, or a countdown on it goes down a second. kNothingTimed when none is ahead.
  static constexpr uint32_t kNothingTimed = UINT32_MAX;
  uint32_t MsUntilTimedChange() const;
  void MoveUp();
  void MoveDown();
  void MoveLeft();
  void MoveRight();
  bool HandleMouse(int16_t x, int16_t y, uint8_t clicked);
  void Select();
  void Back();
  void DrawContents(SpriteBatch* sprite);
  void DrawHighlights(SpriteBatch* sprite);
  void DrawCursor(SpriteBatch* sprite, int32_t x, int32_t y);
  // Typed characters, on the last pop-up of the chain.
  void InsertChar(int ch);
  void DeleteChar();

  // Building screens.
  void SetMenu(MenuId id);
  bool LoadMenuGFX(MenuId id);
  void AddLink(uint32_t index, const char* text, MenuId target);
  void AddAction(uint32_t index, const char* text, MenuActionFn action);
  void AddTextGraphic(uint32_t picture, const char* name, uint8_t item, int32_t x, int32_t y, bool centre);
  void SetMessage(const char* text, int32_t x, int32_t y, uint8_t size);
  void SetAddress(const char* text);
  void ClearScreen(MenuId id);
  bool FreeGraphics();
  void OpenPopup(int32_t x, int32_t y, uint8_t startMode);
  void ReloadMenuGFX(platform::Renderer* device);

  // Where the screen's images come from; without a device (tests of the match frame) there are
  // none and pictures only place their entries' texts.
  CTextureManager* Textures() { return m_device ? &m_textures : nullptr; }
  CTexture* Picture(const char* fileName) { return m_device ? m_textures.AddTexture(fileName) : nullptr; }
  // The last menu of the pop-up chain (this one when none is open).
  Menu& Deepest();
  const Menu& Deepest() const;
  // The entry array in use: the selectable entries, then the labels.
  uint32_t EntryCount() const { return static_cast<uint32_t>(m_itemCount) + m_labelCount; }

  std::vector<MenuId> m_history;
  MenuId m_menuId = MENU_NONE;
  MenuId m_wayBack = MENU_NONE;
  std::vector<MenuItem> m_items;
  uint8_t m_itemCount = 0;
  uint8_t m_labelCount = 0;
  int16_t m_selected = 0;
  MenuItem m_timedItem;
  platform::Renderer* m_device = nullptr;
  std::vector<MenuGraphics> m_graphics;
  CTextureManager m_textures;
  CTexture* m_highlight = nullptr;
  ColorARGB m_itemColor = kOpaqueWhite;
  std::string m_message;
  bool m_hasMessage = false;
  int32_t m_messageX = 0;
  int32_t m_messageY = 0;
  int32_t m_messageWrap = -1;
  uint8_t m_messageSize = 32;
  uint8_t m_showCountdown = 0;
  int32_t m_countdownX = 0;
  int32_t m_countdownY = 0;
  CTexture* m_cursor = nullptr;
  CTexture* m_panel = nullptr;
  uint32_t m_frameMs = 0;
  uint32_t m_lastTime = 0;
  uint8_t m_selectEnabled = 1;
  uint8_t m_historyBack = 1;
  double m_screenMs = 0.0;
  double m_autoMs = 0.0;
  uint8_t m_timedFired = 0;  // the timed action ran since the screen time last passed its time
  int8_t m_stepLeft = 0;
  int8_t m_stepRight = 0;
  int8_t m_stepUp = -1;
  int8_t m_stepDown = 1;
  int32_t m_originX = 0;
  int32_t m_originY = 0;
  float m_viewX = 0.0f;
  float m_viewY = 0.0f;
  float m_followSpeedX = 0.1f;
  float m_followSpeedY = 0.1f;
  float m_scrollX = 0.0f;
  float m_scrollY = 0.0f;
  std::unique_ptr<Menu> m_popup;
  MenuCommand m_command = MENUCMD_NONE;
  int32_t m_arg = 0;
  int32_t m_argBots = 0;
  int32_t m_argLives = 0;
  uint32_t m_argMode = 0;
  // Lobby: wins, losses, ties of the local player. Result screen: [1] the winner's row, [2] the
  // local player's row.
  int32_t m_stats[3] = {};
  int32_t m_players = 0;
  int32_t m_ready = 0;
  int32_t m_soundVolume = 0;
  int32_t m_musicVolume = 0;
  // Presses of the volume keys that have not stepped yet: each steps once, even when let go
  // before a mark, Right up and Left down.
  struct VolumePresses {
    uint32_t left = 0;
    uint32_t right = 0;
  };
  VolumePresses m_volumePressesDue;
  char m_address[16] = {};
  char m_level[16] = {};
  uint8_t m_markCount = 0;
  uint8_t m_marks[7] = {};
  uint8_t m_activate = 0;
  // The result table of a finished match: the players' byte counters as they stand.
  struct ResultRow {
    uint8_t kills = 0;
    uint8_t deaths = 0;
    uint8_t suicides = 0;
  };
  int8_t m_rowCount = 0;
  const char* m_rowNames[8] = {};
  ResultRow m_rows[8] = {};

 private:
  void UpdateOne();
  void Step(int32_t delta);
  void DrawOne(SpriteBatch* sprite, float offsetX, float offsetY);
  void HighlightOne(SpriteBatch* sprite, float offsetX, float offsetY);
  void DrawPanel(SpriteBatch* sprite);
};

// Where a picture reacts to the mouse: its text box or image cell, for a shrunken image the part
// it is drawn on. False for a picture of no selectable entry.
struct HitBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
bool PictureHitBox(const Menu& menu, const MenuGraphics& picture, HitBox& out);
