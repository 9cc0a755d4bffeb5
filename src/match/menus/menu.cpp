/*
 * Runs menu screens as a chain, where each Menu may own a popup Menu. Movement, selection, typing
 * and mouse clicks reach the deepest popup, while Update, MsUntilTimedChange and ReloadMenuGFX
 * walk the whole chain. A screen holds items (links, actions and text entries), pictures tied to
 * items by index, a history used by Back, and a timed item that fires once the screen time reaches
 * m_autoMs. Each update the view scrolls to keep the selected item's picture on the page.
 */
#include "match/menus/menu.h"

#include <algorithm>
#include <cmath>

#include "engine/font.h"
#include "platform/clock.h"
#include "shell/error_message.h"

namespace {

// These are the page sizes the view can show before it has to scroll.
constexpr float kPageWidth = 800.0f;
constexpr float kPageHeight = 552.0f;

// One axis of the view following the selected picture.
void Follow(float p, float& v, float dt, float speed, float page) {
  // For example, with p=900, v=0 and a page of 800, the picture lies more than a page ahead. v
  // then grows by dt*speed each frame until p-v is no more than 800.
  if (p - v < 0.0f) {
    v -= dt * speed;
  } else if (p - v > page) {
    v += dt * speed;
  } else if (p >= 0.0f && p < page) {
    // The picture lies on the first page: glide back to it and stop there.
    if (v > 0.0f) {
      v = std::max(0.0f, v - dt * speed);
    } else if (v < 0.0f) {
      v = std::min(0.0f, v + dt * speed);
    }
  }
}

}  // namespace

// Each filter lists the characters a text entry may take; unlisted filters accept any character.
bool FilterAccepts(InputFilter filter, int ch) {
  switch (filter) {
    case FILTER_ADDRESS:
      return (ch >= '0' && ch <= '9') || ch == '.';
    case FILTER_PLAYERS:
      return ch >= '2' && ch <= '8';
    case FILTER_BOTS:
      return ch >= '0' && ch <= '7';
    case FILTER_DIGITS:
      return ch >= '0' && ch <= '9';
    default:
      return true;
  }
}

void MenuGraphics::Set(const char* fileName, CTextureManager* textures, uint8_t item, uint16_t x, uint16_t y,
                       uint8_t frames, const char* name) {
  m_name = name ? name : "";
  m_item = item;
  CTexture* texture = nullptr;
  // With no file name or no texture manager, the picture is built with zero size. Its hit box then
  // comes from the item text alone.
  if (fileName && textures) {
    try {
      texture = textures->AddTexture(fileName);
    } catch (ErrorMessage& message) {
      AppendErrorLine("(MenuGraphics::Set) Error Loading CTexture", message);
      // The load error is rethrown after a line is added to it, so the caller still sees the
      // failure.
      throw;
    }
  }
  const uint32_t w = texture ? texture->m_width : 0;
  const uint32_t h = texture ? texture->m_height : 0;
  // A frame count of 0 is treated as 1 so that h / n never divides by zero. Frames are stacked
  // vertically: a texture 256 high with 2 frames gives cells 128 high.
  const uint32_t n = frames == 0 ? 1 : frames;
  m_picture = std::make_unique<DisplayInfo>();
  m_picture->Init(n, static_cast<float>(x), static_cast<float>(y), 1.0f, w, h / n, KIND_NONE, false);
  m_picture->SetCurrentFrame(0);
  m_picture->m_texture = texture;
  if (texture) m_picture->SetTextureName(texture->m_fileName.c_str());
  m_scale = 1.0f;
}

Menu::Menu(platform::Renderer* device, uint8_t startMode) : m_device(device) {
  m_textures.SetDevice(device);
  m_lastTime = timeGetTime();
  static constexpr MenuId kFirstScreens[] = {MENU_INTRO1,  MENU_MAIN,      MENU_PAUSE,     MENU_LEVEL_POPUP,
                                             MENU_RESULT,  MENU_GAME_OVER, MENU_MODE_POPUP, MENU_LADDER_END};
  // A startMode past the table opens the first intro screen.
  SetMenu(startMode < std::size(kFirstScreens) ? kFirstScreens[startMode] : MENU_INTRO1);
}

Menu::~Menu() {
  // The popup chain is released before this screen's items and graphics are cleared.
  m_popup.reset();
  ClearScreen(MENU_NONE);
}

Menu& Menu::Deepest() {
  Menu* m = this;
  while (m->m_popup) m = m->m_popup.get();
  return *m;
}

const Menu& Menu::Deepest() const {
  const Menu* m = this;
  while (m->m_popup) m = m->m_popup.get();
  return *m;
}

void Menu::ClearScreen(MenuId id) {
  m_items.clear();
  m_itemCount = 0;
  m_labelCount = 0;
  // Coming back to a screen further down the history forgets everything after it.
  const auto first = std::find(m_history.begin(), m_history.end(), id);
  // For example, with a history of [A, B, C], clearing for B leaves [A, B].
  if (first != m_history.end() && first + 1 < m_history.end()) m_history.erase(first + 1, m_history.end());
  FreeGraphics();
}

bool Menu::FreeGraphics() {
  m_graphics.clear();
  m_textures.ReleaseAll();
  m_highlight = nullptr;
  m_cursor = nullptr;
  m_panel = nullptr;
  return true;
}

void Menu::AddLink(uint32_t index, const char* text, MenuId target) {
  // Items must already exist at this index; an index past the end is ignored.
  if (index >= m_items.size()) return;
  MenuItem& item = m_items[index];
  item.kind = ITEM_LINK;
  item.text = text ? text : "";
  item.link = target;
}

void Menu::AddAction(uint32_t index, const char* text, MenuActionFn action) {
  if (index >= m_items.size()) return;
  MenuItem& item = m_items[index];
  item.kind = ITEM_ACTION;
  item.text = text ? text : "";
  item.action = action;
}

void Menu::AddTextGraphic(uint32_t picture, const char* name, uint8_t item, int32_t x, int32_t y, bool centre) {
  if (m_items.empty() || picture >= m_graphics.size()) return;
  if (centre && item < m_items.size()) {
    // Centring moves x left by half of the item text's width.
    x -= static_cast<int32_t>(GetTextHalfWidth(m_items[item].text.c_str(), m_items[item].textSize));
  }
  m_graphics[picture].Set(nullptr, nullptr, item, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 1, name);
}

void Menu::SetMessage(const char* text, int32_t x, int32_t y, uint8_t size) {
  // Passing null hides the message.
  m_hasMessage = text != nullptr;
  m_message = text ? text : "";
  m_messageX = x;
  m_messageY = y;
  m_messageSize = size;
}

void Menu::SetAddress(const char* text) {
  // The buffer is zeroed first and at most size-1 characters are copied, so it always ends in a
  // zero.
  std::fill(std::begin(m_address), std::end(m_address), '\0');
  if (!text) return;
  for (size_t i = 0; i < sizeof m_address - 1 && text[i]; ++i) m_address[i] = text[i];
}

void Menu::Update() {
  // Each menu in the chain updates its own time and view, starting with the outermost.
  for (Menu* m = this; m; m = m->m_popup.get()) m->UpdateOne();
}

uint32_t Menu::MsUntilTimedChange() const {
  const uint32_t now = timeGetTime();
  double soonest = kNothingTimed;
  for (const Menu* m = this; m; m = m->m_popup.get()) {
    // Screens with no timer, or whose timer has already run out, are skipped.
    if (m->m_autoMs == 0.0 || m->m_screenMs >= m->m_autoMs) continue;
    // The screen time goes on from the last update, as the next one counts it.
    double left = m->m_autoMs - m->m_screenMs - static_cast<uint32_t>(now - m->m_lastTime);
    // The countdown shows the whole seconds left: one less from the first millisecond under them.
    if (m->m_showCountdown && left > 0.0) left = std::floor(left - std::floor(left * 0.001) * 1000.0) + 1.0;
    // For example, with 2345.6 ms left and a countdown shown, the count is floor(345.6)+1=346 ms
    // until the shown 2 turns into 1.
    soonest = std::min(soonest, std::max(0.0, std::ceil(left)));
  }
  return static_cast<uint32_t>(soonest);
}

void Menu::UpdateOne() {
  const uint32_t now = timeGetTime();
  // The subtraction is unsigned, so the difference stays right when the millisecond clock wraps.
  m_frameMs = now - m_lastTime;
  m_lastTime = now;
  const float dt = static_cast<float>(m_frameMs);
  // The scroll speeds are in pixels per millisecond.
  m_viewX += dt * m_scrollX;
  m_viewY += dt * m_scrollY;
  // Only the first picture of the selected item is followed.
  for (const MenuGraphics& g : m_graphics) {
    if (g.m_item != m_selected || !g.m_picture) continue;
    Follow(g.m_picture->m_pos.x, m_viewX, dt, m_followSpeedX, kPageWidth);
    Follow(g.m_picture->m_pos.y, m_viewY, dt, m_followSpeedY, kPageHeight);
    break;
  }
  if (m_screenMs < m_autoMs) m_timedFired = 0;  // a restarted screen time arms it again
  m_screenMs += dt;
  if (m_autoMs != 0.0 && m_screenMs >= m_autoMs) {
    // A timed link changes the screen; a timed action runs only while it is armed.
    if (m_timedItem.kind == ITEM_LINK) {
      SetMenu(m_timedItem.link);
    } else if (m_timedItem.kind != ITEM_NONE && m_timedItem.action && !m_timedFired) {
      // Once: firing on every later frame would choose again whatever the player took back.
      m_timedItem.action(*this);
      m_activate = 1;
      m_timedFired = 1;
    }
  }
}

void Menu::Step(int32_t delta) {
  // The selection wraps only once. For example, with 5 items, selected 4 and delta 2 gives 6,
  // which becomes 1.
  m_selected = static_cast<int16_t>(m_selected + delta);
  if (m_selected < 0) {
    m_selected = static_cast<int16_t>(m_selected + m_itemCount);
  } else if (m_selected >= m_itemCount) {
    m_selected = static_cast<int16_t>(m_selected - m_itemCount);
  }
}

namespace {

bool IsFighterGrid(MenuId id) { return id == MENU_FIGHTER_SELECT || id == MENU_LOBBY; }

}  // namespace

void Menu::MoveUp() {
  if (m_popup) return m_popup->MoveUp();
  // On the two-row fighter grid, up only moves from the bottom row (odd index) and down only from
  // the top row (even index). Left only moves past the first column and right only before the last
  // one; otherwise Step(0) keeps the selection.
  if (IsFighterGrid(m_menuId)) return Step(m_selected % 2 == 1 ? m_stepUp : 0);
  Step(m_stepUp);
}

void Menu::MoveDown() {
  if (m_popup) return m_popup->MoveDown();
  if (IsFighterGrid(m_menuId)) return Step(m_selected % 2 == 0 ? m_stepDown : 0);
  Step(m_stepDown);
}

void Menu::MoveLeft() {
  if (m_popup) return m_popup->MoveLeft();
  if (IsFighterGrid(m_menuId)) return Step(m_selected > 1 ? m_stepLeft : 0);
  // An item with its own left handler takes the key itself, for instance to change a value, and
  // the selection stays put.
  if (!m_items.empty() && m_selected >= 0 && static_cast<size_t>(m_selected) < m_items.size() &&
      m_items[m_selected].onLeft) {
    m_items[m_selected].onLeft(*this, -1);
    return Step(0);
  }
  Step(m_stepLeft);
}

void Menu::MoveRight() {
  if (m_popup) return m_popup->MoveRight();
  if (IsFighterGrid(m_menuId)) return Step(m_selected < m_itemCount - 2 ? m_stepRight : 0);
  if (!m_items.empty() && m_selected >= 0 && static_cast<size_t>(m_selected) < m_items.size() &&
      m_items[m_selected].onRight) {
    m_items[m_selected].onRight(*this, 1);
    return Step(0);
  }
  Step(m_stepRight);
}

void Menu::Select() {
  if (m_items.empty()) return;
  if (m_popup) {
    m_popup->Select();
    const Menu& popup = *m_popup;
    // The popup's choice is copied into this screen's selected item, with the shown text cut to 63
    // characters, and then the popup is closed.
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_items.size() && popup.m_selected >= 0 &&
        static_cast<size_t>(popup.m_selected) < popup.m_items.size()) {
      const MenuItem& chosen = popup.m_items[popup.m_selected];
      MenuItem& item = m_items[m_selected];
      item.text = chosen.text;
      item.displayText = chosen.displayText.substr(0, 63);
    }
    Back();
    return;
  }
  if (!m_selectEnabled) {
    // While selection is switched off, Select does nothing except clear the command.
    m_command = MENUCMD_NONE;
    return;
  }
  if (m_selected < 0 || m_selected >= m_itemCount) {
    // A selection outside the items reports MENUCMD_ERROR instead of indexing out of range.
    m_command = MENUCMD_ERROR;
    return;
  }
  const MenuItem& item = m_items[m_selected];
  if (item.kind == ITEM_LINK) {
    m_command = MENUCMD_CHANGED;
    SetMenu(item.link);
    return;
  }
  m_command = MENUCMD_NONE;
  if (item.action) item.action(*this);
}

void Menu::Back() {
  if (m_popup) {
    m_popup.reset();
    return;
  }
  if (m_historyBack && !m_history.empty()) {
    const MenuId previous = m_history.back();
    m_history.pop_back();
    SetMenu(previous);
    if (!m_history.empty()) m_history.pop_back();
    return;
  }
  if (m_wayBack != MENU_NONE) {
    const MenuId wayBack = m_wayBack;
    if (!m_history.empty()) m_history.pop_back();
    // Going back to the multiplayer screen makes the newest remaining history entry the main menu.
    if (wayBack == MENU_MULTIPLAYER && !m_history.empty()) m_history.back() = MENU_MAIN;
    SetMenu(wayBack);
    if (!m_history.empty()) m_history.pop_back();
  }
}

bool PictureHitBox(const Menu& menu, const MenuGraphics& picture, HitBox& out) {
  if (picture.m_item >= menu.m_itemCount || picture.m_item >= menu.m_items.size() || !picture.m_picture) return false;
  const MenuItem& item = menu.m_items[picture.m_item];
  const DisplayInfo& p = *picture.m_picture;
  // The text size is approximated as characters times text size, and the box is at least as large
  // as the picture cell.
  int32_t w = static_cast<int32_t>(item.text.size()) * item.textSize;
  int32_t h = item.text.empty() ? 0 : item.textSize;
  w = std::max(w, static_cast<int32_t>(p.m_cellWidth));
  h = std::max(h, static_cast<int32_t>(p.m_cellHeight));
  int32_t left = static_cast<int32_t>(p.m_pos.x);
  int32_t top = static_cast<int32_t>(p.m_pos.y);
  if (picture.m_scale != 1.0f && p.m_texture) {
    // A shrunken image is drawn scaled about its cell's centre: it answers only where it shows.
    const float cw = static_cast<float>(p.m_cellWidth);
    const float ch = static_cast<float>(p.m_cellHeight);
    // For example, a 128-pixel cell at scale 0.5 moves the box in by 32 on each side, leaving 64
    // by 64.
    left += static_cast<int32_t>(cw * (1.0f - picture.m_scale) / 2.0f);
    top += static_cast<int32_t>(ch * (1.0f - picture.m_scale) / 2.0f);
    w = static_cast<int32_t>(cw * picture.m_scale);
    h = static_cast<int32_t>(ch * picture.m_scale);
  }
  out = {left, top, left + w, top + h};
  return true;
}

bool Menu::HandleMouse(int16_t x, int16_t y, uint8_t clicked) {
  // The mouse position is shifted by each menu's view offset in the chain, turning screen
  // coordinates into page coordinates.
  int32_t px = x;
  int32_t py = y;
  for (const Menu* m = this; m; m = m->m_popup.get()) {
    px += static_cast<int32_t>(m->m_viewX);
    py += static_cast<int32_t>(m->m_viewY);
  }
  Menu& target = Deepest();
  for (const MenuGraphics& g : target.m_graphics) {
    HitBox box;
    if (!PictureHitBox(target, g, box)) continue;
    // Edges do not count, nothing is selected without a click, and the first picture that matches
    // wins.
    if (px > box.left && px < box.right && py > box.top && py < box.bottom && clicked) {
      target.m_command = MENUCMD_MOUSE;
      target.m_selected = g.m_item;
      return true;
    }
  }
  return false;
}

void Menu::InsertChar(int ch) {
  Menu& m = Deepest();
  if (m.m_items.empty() || m.m_selected < 0 || m.m_selected >= m.m_itemCount) return;
  MenuItem& item = m.m_items[m.m_selected];
  if (!item.editable || item.kind != ITEM_TEXT_ENTRY || !FilterAccepts(item.filter, ch)) return;
  // A maxLength of zero or less allows one character. For example, with maxLength 3, typing 4 into
  // "123" gives "124".
  const size_t most = item.maxLength > 0 ? static_cast<size_t>(item.maxLength) : 1;
  // A full entry has its last character replaced.
  if (item.text.size() >= most) item.text.resize(most - 1);
  item.text.push_back(static_cast<char>(ch));
}

void Menu::DeleteChar() {
  Menu& m = Deepest();
  if (m.m_items.empty() || m.m_selected < 0 || m.m_selected >= m.m_itemCount) return;
  MenuItem& item = m.m_items[m.m_selected];
  // Deleting from an empty or non-editable entry does nothing.
  if (!item.editable || item.kind != ITEM_TEXT_ENTRY || item.text.empty()) return;
  item.text.pop_back();
}

void Menu::OpenPopup(int32_t x, int32_t y, uint8_t startMode) {
  // The popup is a new Menu opened at startMode. Its pictures are moved by the distance from this
  // menu's origin to x and y.
  m_popup = std::make_unique<Menu>(m_device, startMode);
  for (MenuGraphics& g : m_popup->m_graphics) {
    if (!g.m_picture) continue;
    g.m_picture->m_pos.x += static_cast<float>(x - m_originX);
    g.m_picture->m_pos.y += static_cast<float>(y - m_originY);
  }
  m_popup->m_originX = x;
  m_popup->m_originY = y;
}

void Menu::ReloadMenuGFX(platform::Renderer* device) {
  for (Menu* m = this; m; m = m->m_popup.get()) {
    m->m_device = device;
    m->m_textures.SetDevice(device);
    m->FreeGraphics();
    try {
      m->LoadMenuGFX(m->m_menuId);
    } catch (ErrorMessage& message) {
      // A failed reload is rethrown, and any popups further down the chain are not reloaded.
      AppendErrorLine("(Menu::LoadMenuGFX) Couldn't reload a menu image", message);
      throw;
    }
  }
}
