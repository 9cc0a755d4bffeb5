// Entering a screen: its settings, entries and pictures, and the panels of the screens that
// have one.
#include <string>
#include <vector>

#include "match/menus/menu_actions.h"
#include "match/menus/screens.h"
#include "platform/file_read.h"
#include "shell/error_message.h"

namespace {

constexpr const char* kCursorPicture = "images/interface/MenuCursor.png";

// How a screen behaves: whether entries can be activated, where the menu key leads, what runs by
// itself after a time, how it scrolls.
struct ScreenSettings {
  bool selecting;
  bool historyBack;
  MenuId wayBack;
  double autoMs;  // 0: nothing runs by itself
  MenuItemKind timedKind;
  MenuId timedLink;
  MenuActionFn timedAction;
  float scrollY;
  bool countdown;
};

// One screen: its settings, who builds its entries and its pictures, and what its panel draws.
struct Screen {
  MenuId id;
  ScreenSettings settings;
  void (*build)(Menu& menu, MenuId id);
  void (*pictures)(Menu& menu, MenuId id);  // none: the screen has no pictures of its own
  void (*panel)(Menu& menu, SpriteBatch* sprite);  // none: no panel
};

// The result and fighter screens look the same whatever their id.
void ResultEntries(Menu& menu, MenuId) { BuildResultEntries(menu); }
void FighterPictures(Menu& menu, MenuId) { LoadFighterPictures(menu); }
void ResultPictures(Menu& menu, MenuId) { LoadResultPictures(menu); }

constexpr ScreenSettings kStill{true, true, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false};
constexpr ScreenSettings kFighterChoice{true, true, MENU_NONE, 60000, ITEM_ACTION, MENU_NONE, MenuActionLadderFighter,
                                        0, true};

constexpr Screen kScreens[] = {
    {MENU_INTRO1, {false, false, MENU_NONE, 2000, ITEM_LINK, MENU_INTRO2, nullptr, 0, false}, BuildTitleEntries,
     LoadTitlePictures, nullptr},
    {MENU_INTRO2, {false, false, MENU_NONE, 2000, ITEM_LINK, MENU_INTRO3, nullptr, 0, false}, BuildTitleEntries,
     LoadTitlePictures, nullptr},
    {MENU_INTRO3, {true, false, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false}, BuildTitleEntries,
     LoadTitlePictures, nullptr},
    {MENU_MAIN, {true, false, MENU_NONE, 30000, ITEM_LINK, MENU_MAIN, nullptr, 0, false}, BuildTitleEntries,
     LoadTitlePictures, nullptr},
    {MENU_FIGHTER_SELECT, kFighterChoice, BuildFighterEntries, FighterPictures, DrawFighterPanel},
    {MENU_LOBBY, kFighterChoice, BuildFighterEntries, FighterPictures, DrawFighterPanel},
    // Entered as the lobby: SetMenu shows it under the lobby's id, with the lobby's pictures.
    {MENU_LOBBY_AGAIN, {true, false, MENU_MULTIPLAYER, 60000, ITEM_ACTION, MENU_NONE, MenuActionLadderFighter, 0, true},
     BuildFighterEntries, nullptr, nullptr},
    {MENU_STORY, {true, true, MENU_NONE, 90000, ITEM_ACTION, MENU_NONE, MenuActionStartLadder, 0.025f, false},
     BuildTitleEntries, LoadTitlePictures, nullptr},
    {MENU_OPTIONS, kStill, BuildTitleEntries, LoadTitlePictures, DrawOptionsPanel},
    {MENU_CREDITS, {true, true, MENU_NONE, 60000, ITEM_LINK, MENU_MAIN, nullptr, 0.05f, false}, BuildTitleEntries,
     LoadTitlePictures, nullptr},
    {MENU_MULTIPLAYER, kStill, BuildNetworkEntries, LoadNetworkPictures, nullptr},
    {MENU_HOST, kStill, BuildNetworkEntries, LoadNetworkPictures, nullptr},
    {MENU_RESULT, {true, false, MENU_NONE, 10000, ITEM_ACTION, MENU_NONE, MenuActionMatchOver, 0, false},
     ResultEntries, ResultPictures, DrawResultPanel},
    {MENU_GAME_OVER, {true, false, MENU_NONE, 10000, ITEM_LINK, MENU_MAIN, nullptr, 0, false}, BuildTitleEntries,
     LoadTitlePictures, nullptr},
    {MENU_LADDER_END, {true, false, MENU_NONE, 60000, ITEM_LINK, MENU_MAIN, nullptr, 0.025f, false},
     BuildTitleEntries, LoadTitlePictures, nullptr},
    {MENU_PAUSE, {true, false, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false}, BuildTitleEntries,
     LoadTitlePictures, nullptr},
    {MENU_CLOSE, {false, false, MENU_NONE, 1, ITEM_ACTION, MENU_NONE, MenuActionResume, 0, false},
     BuildTitleEntries, LoadTitlePictures, nullptr},
    {MENU_LEVEL_POPUP, kStill, BuildNetworkEntries, LoadNetworkPictures, nullptr},
    {MENU_MODE_POPUP, kStill, BuildNetworkEntries, LoadNetworkPictures, nullptr},
};

// The numbers up to the last screen's are screens; those without a row build nothing and have no
// pictures.
constexpr MenuId LastScreen() {
  MenuId last = kScreens[0].id;
  for (const Screen& s : kScreens) last = s.id > last ? s.id : last;
  return last;
}

constexpr bool EveryScreenOnceAndBuilt() {
  for (const Screen& a : kScreens) {
    if (a.id < 0 || a.id >= MENU_NONE || !a.build) return false;
    int rows = 0;
    for (const Screen& b : kScreens) rows += a.id == b.id ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(EveryScreenOnceAndBuilt(), "every screen has one row, and the row builds its entries");

const Screen* ScreenOf(MenuId id) {
  for (const Screen& s : kScreens) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

}  // namespace

uint32_t ScreenTimeMs(MenuId id) {
  const Screen* screen = ScreenOf(id);
  return screen ? static_cast<uint32_t>(screen->settings.autoMs) : 0;
}

void MakeEntries(Menu& menu, uint8_t items, uint8_t labels) {
  menu.m_items.assign(static_cast<size_t>(items) + labels, MenuItem{});
  menu.m_itemCount = items;
  menu.m_labelCount = labels;
}

void MakePictures(Menu& menu, uint32_t count) { menu.m_graphics.resize(count); }

uint8_t NoEntry(const Menu& menu) { return static_cast<uint8_t>(menu.EntryCount()); }

std::string LoadTextFile(const char* fileName) {
  // The text is at most 65535 characters; carriage returns do not count, so twice that and more
  // is read, and the rest of a longer file never is.
  constexpr std::size_t kMaxChars = 65535;
  constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  std::vector<uint8_t> bytes;
  if (platform::ReadFileStart(fileName, bytes, kMaxBytes) != platform::ReadResult::Ok) return "Error Loading Credits";
  std::string text;
  // Read as text: carriage returns are dropped, a zero ends the text.
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != 0 && text.size() < kMaxChars; ++i) {
    if (bytes[i] != '\r') text.push_back(static_cast<char>(bytes[i]));
  }
  return text;
}

void Menu::SetMenu(MenuId id) {
  m_timedItem = MenuItem{};
  m_screenMs = 0.0;
  m_autoMs = 0.0;
  m_timedFired = 0;
  m_labelCount = 0;
  m_selectEnabled = 1;
  m_historyBack = 1;
  m_stepUp = -1;
  m_stepDown = 1;
  m_stepLeft = 0;
  m_stepRight = 0;
  m_selected = 0;
  SetMessage(nullptr, 0, 0, 32);
  m_followSpeedX = m_followSpeedY = 0.1f;
  m_viewX = m_viewY = 0.0f;
  m_scrollX = m_scrollY = 0.0f;
  m_showCountdown = 0;
  m_wayBack = MENU_NONE;
  m_messageWrap = -1;

  ClearScreen(id);
  m_history.push_back(m_menuId);

  if (id > LastScreen() || id < 0) throw MakeErrorMessage("(Menu::SetMenu) Error has occurred within Menu");
  if (const Screen* screen = ScreenOf(id)) {
    const ScreenSettings& s = screen->settings;
    m_selectEnabled = s.selecting ? 1 : 0;
    m_historyBack = s.historyBack ? 1 : 0;
    m_wayBack = s.wayBack;
    if (s.autoMs != 0.0) {
      m_autoMs = s.autoMs;
      m_timedItem.kind = s.timedKind;
      m_timedItem.link = s.timedLink;
      m_timedItem.action = s.timedAction;
    }
    m_scrollY = s.scrollY;
    m_showCountdown = s.countdown ? 1 : 0;
    screen->build(*this, id);
  }
  m_menuId = id == MENU_LOBBY_AGAIN ? MENU_LOBBY : id;
  if (!m_selectEnabled && m_autoMs == 0.0) throw MakeErrorMessage("(Menu::SetMenu) Entered a Menu with no way out");
  // The lobby shown again after a network match is the lobby: its pictures are the lobby's.
  LoadMenuGFX(m_menuId);
}

bool Menu::LoadMenuGFX(MenuId id) {
  try {
    m_cursor = Picture(kCursorPicture);
    m_highlight = nullptr;
    m_itemColor = kOpaqueWhite;
    m_panel = nullptr;
    m_graphics.clear();
    const Screen* screen = ScreenOf(id);
    if (!screen || !screen->pictures) throw MakeErrorMessage("(Menu::LoadMenuGFX) Went to a menu that doesn't exist");
    screen->pictures(*this, id);
    if (m_originX != 0 || m_originY != 0) {
      for (MenuGraphics& g : m_graphics) {
        if (!g.m_picture) continue;
        g.m_picture->m_pos.x += static_cast<float>(m_originX);
        g.m_picture->m_pos.y += static_cast<float>(m_originY);
      }
    }
  } catch (ErrorMessage& message) {
    AppendErrorLine("(Menu::LoadMenuGFX) Couldn't load a menu image", message);
    throw;
  }
  return true;
}

void Menu::DrawPanel(SpriteBatch* sprite) {
  const Screen* screen = ScreenOf(m_menuId);
  if (screen && screen->panel) screen->panel(*this, sprite);
}
