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
  MenuId id;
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

constexpr ScreenSettings kScreens[] = {
    {MENU_INTRO1, false, false, MENU_NONE, 2000, ITEM_LINK, MENU_INTRO2, nullptr, 0, false},
    {MENU_INTRO2, false, false, MENU_NONE, 2000, ITEM_LINK, MENU_INTRO3, nullptr, 0, false},
    {MENU_INTRO3, true, false, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false},
    {MENU_MAIN, true, false, MENU_NONE, 30000, ITEM_LINK, MENU_MAIN, nullptr, 0, false},
    {MENU_FIGHTER_SELECT, true, true, MENU_NONE, 60000, ITEM_ACTION, MENU_NONE, MenuActionLadderFighter, 0, true},
    {MENU_LOBBY, true, true, MENU_NONE, 60000, ITEM_ACTION, MENU_NONE, MenuActionLadderFighter, 0, true},
    {MENU_LOBBY_AGAIN, true, false, MENU_MULTIPLAYER, 60000, ITEM_ACTION, MENU_NONE, MenuActionLadderFighter, 0,
     true},
    {MENU_STORY, true, true, MENU_NONE, 90000, ITEM_ACTION, MENU_NONE, MenuActionStartLadder, 0.025f, false},
    {MENU_OPTIONS, true, true, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false},
    {MENU_CREDITS, true, true, MENU_NONE, 60000, ITEM_LINK, MENU_MAIN, nullptr, 0.05f, false},
    {MENU_MULTIPLAYER, true, true, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false},
    {MENU_HOST, true, true, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false},
    {MENU_RESULT, true, false, MENU_NONE, 10000, ITEM_ACTION, MENU_NONE, MenuActionMatchOver, 0, false},
    {MENU_GAME_OVER, true, false, MENU_NONE, 10000, ITEM_LINK, MENU_MAIN, nullptr, 0, false},
    {MENU_LADDER_END, true, false, MENU_NONE, 60000, ITEM_LINK, MENU_MAIN, nullptr, 0.025f, false},
    {MENU_PAUSE, true, false, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false},
    {MENU_CLOSE, false, false, MENU_NONE, 1, ITEM_ACTION, MENU_NONE, MenuActionResume, 0, false},
    {MENU_LEVEL_POPUP, true, true, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false},
    {MENU_MODE_POPUP, true, true, MENU_NONE, 0, ITEM_NONE, MENU_NONE, nullptr, 0, false},
};

const ScreenSettings* SettingsOf(MenuId id) {
  for (const ScreenSettings& s : kScreens) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

}  // namespace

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

  if (id > MENU_MODE_POPUP || id < 0) throw MakeErrorMessage("(Menu::SetMenu) Error has occurred within Menu");
  if (const ScreenSettings* s = SettingsOf(id)) {
    m_selectEnabled = s->selecting ? 1 : 0;
    m_historyBack = s->historyBack ? 1 : 0;
    m_wayBack = s->wayBack;
    if (s->autoMs != 0.0) {
      m_autoMs = s->autoMs;
      m_timedItem.kind = s->timedKind;
      m_timedItem.link = s->timedLink;
      m_timedItem.action = s->timedAction;
    }
    m_scrollY = s->scrollY;
    m_showCountdown = s->countdown ? 1 : 0;
    BuildEntries(id);
  }
  m_menuId = id == MENU_LOBBY_AGAIN ? MENU_LOBBY : id;
  if (!m_selectEnabled && m_autoMs == 0.0) throw MakeErrorMessage("(Menu::SetMenu) Entered a Menu with no way out");
  // The lobby shown again after a network match is the lobby: its pictures are the lobby's.
  LoadMenuGFX(m_menuId);
}

void Menu::BuildEntries(MenuId id) {
  switch (id) {
    case MENU_FIGHTER_SELECT:
    case MENU_LOBBY:
    case MENU_LOBBY_AGAIN:
      return BuildFighterEntries(*this, id);
    case MENU_MULTIPLAYER:
    case MENU_HOST:
    case MENU_LEVEL_POPUP:
    case MENU_MODE_POPUP:
      return BuildNetworkEntries(*this, id);
    case MENU_RESULT:
      return BuildResultEntries(*this);
    default:
      return BuildTitleEntries(*this, id);
  }
}

bool Menu::LoadMenuGFX(MenuId id) {
  try {
    m_cursor = Picture(kCursorPicture);
    m_highlight = nullptr;
    m_itemColor = kOpaqueWhite;
    m_panel = nullptr;
    m_graphics.clear();
    switch (id) {
      case MENU_FIGHTER_SELECT:
      case MENU_LOBBY:
        LoadFighterPictures(*this);
        break;
      case MENU_MULTIPLAYER:
      case MENU_HOST:
      case MENU_LEVEL_POPUP:
      case MENU_MODE_POPUP:
        LoadNetworkPictures(*this, id);
        break;
      case MENU_RESULT:
        LoadResultPictures(*this);
        break;
      case MENU_INTRO1:
      case MENU_INTRO2:
      case MENU_INTRO3:
      case MENU_MAIN:
      case MENU_STORY:
      case MENU_OPTIONS:
      case MENU_CREDITS:
      case MENU_GAME_OVER:
      case MENU_LADDER_END:
      case MENU_PAUSE:
      case MENU_CLOSE:
        LoadTitlePictures(*this, id);
        break;
      default:
        throw MakeErrorMessage("(Menu::LoadMenuGFX) Went to a menu that doesn't exist");
    }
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
  switch (m_menuId) {
    case MENU_FIGHTER_SELECT:
    case MENU_LOBBY:
      return DrawFighterPanel(*this, sprite);
    case MENU_OPTIONS:
      return DrawOptionsPanel(*this, sprite);
    case MENU_RESULT:
      return DrawResultPanel(*this, sprite);
    default:
      return;
  }
}
