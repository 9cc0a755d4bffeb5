#include "engine/font.h"
#include "engine/input.h"
#include "platform/window.h"
#include "shell/error_message.h"
#include "shell/fatal_error.h"
#include "world/game_object.h"

namespace {

constexpr const char* kRadarPicture = "images/interface/radar.bmp";

// The word the local slot stores: the poll's keys, with a changed bit once set kept until the
// network sender clears it, the owner's index and the kind of word.
CommandWord LocalWord(const CommandWord& polled, const CommandWord& current, int32_t index, bool pressedWord) {
  CommandWord word = polled;
  if (current.Has0(CommandWord::kChanged)) word.Set0(CommandWord::kChanged, true);
  word.SetPlayer(static_cast<uint32_t>(index));
  word.Set0(CommandWord::kPressedWord, pressedWord);
  return word;
}

}  // namespace

int32_t CGameObject::LocalPlayerIndex() const { return static_cast<int32_t>(m_net.m_localIndex); }

void CGameObject::SwitchScreenModes() {
  try {
    // Every texture goes with the old device.
    m_textureManager.ReleaseAll();
    m_radarTexture = nullptr;

    const bool toFullscreen = m_windowed != 0;
    DI_ReleaseDevices();
    CGFX::Release();
    // The new device takes the window to full screen or back; a window comes back at (100, 100).
    InitDevices(toFullscreen);
    if (!toFullscreen && m_hWnd) m_hWnd->Place(100, 100, m_screenWidth, m_screenHeight);
    m_textureManager.SetDevice(m_device);

    LoadFonts(m_textureManager);
    // The radar is fetched again whenever a match is loaded, also under a menu, so a pause menu
    // or result screen over the match leaves it drawable.
    if (m_matchLoaded || !m_menu) m_radarTexture = m_textureManager.AddTexture(kRadarPicture);
    if (m_hWnd) m_hWnd->Show();
  } catch (ErrorMessage& message) {
    AppendErrorLine("(CGameObject::SwitchScreenModes) Unable to switch modes", message);
    ShowFatalError(m_hWnd, message);
  }
}

void CGameObject::ReadLocalInput() {
  const int32_t local = LocalPlayerIndex();
  PlayerSlot& slot = m_players[local];
  if (m_reacquireInput) {
    DI_ReleaseDevices();
    DI_BuildActionMap(m_hInstance, m_hWnd, m_inputGuid, m_windowed == 0);
    m_reacquireInput = 0;
  }
  const bool inGame = m_screenState == SCREEN_GAME;
  // Once the match is over the devices are no longer polled: the last poll's words repeat.
  if (inGame && !m_matchOver) {
    DI_ClearCommandPressed();
    DI_Update();
  }
  CommandWord held;
  CommandWord pressed;
  if (inGame) {
    DI_GetCommand(held);
    DI_GetCommandPressed(pressed);
  }
  slot.m_held = LocalWord(held, slot.m_held, local, false);
  slot.m_pressed = LocalWord(pressed, slot.m_pressed, local, true);
  slot.m_index = local;
}
