#include <string>

#include "engine/font.h"
#include "engine/input.h"
#include "fighters/fighter_type.h"
#include "fighters/move_set_template.h"
#include "platform/random.h"
#include "platform/window.h"
#include "shell/error_message.h"
#include "shell/fatal_error.h"
#include "world/game_object.h"
#include "world/projectiles/projectiles.h"

namespace {

// A tint component: a random byte with its low four bits set (15 to 255 in steps of 16).
int32_t RandomTintComponent() { return (platform::Rand() | 0x0F) & 0xFF; }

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

void CGameObject::LoadGame(const char* map) {
  // Fighter ids may come from the network: every occupied slot must name a fighter before
  // anything is loaded, so no slot is ever bound to a character that was not loaded.
  for (uint32_t i = 0; i < kPlayerSlots; ++i) {
    const uint32_t id = m_players[i].m_fighterId;
    if (id != PlayerSlot::kEmptyFighter && !IsFighterType(id)) {
      throw MakeErrorMessage("(CGameObject::LoadGame) Unknown fighter " + std::to_string(id) + " for player " +
                             std::to_string(i));
    }
  }

  // Nothing of the last match carries into this one: its state, its specials under way.
  m_match = {};
  m_screenState = SCREEN_GAME;
  ForgetSharedMoves();

  LoadMatchWorld(map, &m_textureManager, &m_soundManager);
  for (uint32_t i = 0; i < kPlayerSlots; ++i) {
    if (m_players[i].m_fighterId != PlayerSlot::kEmptyFighter) m_hud.AddPlayer(m_players[i]);
  }

  m_camera.SetBounds(0.0f, 0.0f, static_cast<float>(m_level.m_height), static_cast<float>(m_level.m_width));
  const CCharacter* local = m_players[m_net.LocalIndex() % kPlayerSlots].m_character;
  const Vec3 centre = local ? Vec3{local->m_pos.x, local->m_pos.y, local->m_pos.z} : Vec3{};
  m_camera.SetView(centre, static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight));
  m_camera.m_scrollStep = 1;
  m_camera.SetMargins(200.0f, 190.0f);
  m_particles.SetTextureManager(&m_textureManager);

  // The last unload released every texture: the master kinds fetch theirs again by name.
  m_masterLists.RebindMasterListTextures(&m_textureManager);
  m_hud.LoadTextures(m_textureManager);
  m_radarTexture = m_textureManager.AddTexture(kRadarPicture);
  m_matchLoaded = 1;
}

void CGameObject::LoadMatchWorld(const char* map, CTextureManager* textures, CSoundManager* sounds) {
  m_masterLists.LoadLevel(m_level, map, textures, sounds);
  for (uint32_t k = 0; k < m_numBots; ++k) m_ai[k].SetLevel(&m_level);
  for (uint32_t i = 0; i < kPlayerSlots; ++i) {
    PlayerSlot& slot = m_players[i];
    if (slot.m_fighterId == PlayerSlot::kEmptyFighter) continue;
    CCharacter& ch = m_level.m_characters[i];
    m_masterLists.LoadCharacter(ch, static_cast<int32_t>(slot.m_fighterId), textures, sounds, CreateProjectile);
    // A sheet shorter than the fighter's moves would have them show frames that do not exist. The
    // count is the player file's, which its collision file matches: both are named.
    const uint32_t needed = MoveSetFrameCount(static_cast<uint32_t>(ch.m_kind));
    if (ch.m_numFrames < needed) {
      const std::string name = FighterName(static_cast<int32_t>(slot.m_fighterId));
      throw MakeErrorMessage("(CGameObject::LoadGame) The sheet of fighter " + std::to_string(ch.m_kind) + " has " +
                                 std::to_string(ch.m_numFrames) + " frames; the fighter's moves need " +
                                 std::to_string(needed),
                             PlayerDataPath(name) + " and " + CollisionPath(name));
    }
    slot.m_character = &ch;
    ch.m_matchEffects = &m_match.m_effects;
    ch.m_machine.BuildForType(static_cast<uint32_t>(ch.m_kind), &slot);
    const Vec3 spawn = m_level.GetRandomSpawnLocation(ch.m_kind);
    ch.SetPosition(spawn.x, spawn.y, spawn.z);
    ch.ClearEmitterSlots();
  }
}

void CGameObject::UnloadGame() {
  m_setup = m_setup.Kept();
  m_match = {};
  m_net.Leave();
  for (uint32_t k = 0; k < m_numBots; ++k) m_ai[k].Reset();
  m_numBots = 0;
  m_hud.Clear();
  m_particles.Reset();
  m_level.Clear();
  m_textureManager.ReleaseAll();
  m_hud.ReleaseTextures();
  for (PlayerSlot& slot : m_players) slot.Reset();
  m_radarTexture = nullptr;
  LoadFonts(m_textureManager);  // the font textures went with the others
  m_matchLoaded = 0;
  m_screenState = SCREEN_MENUS;
}

void CGameObject::AddAI(uint32_t fighterId) {
  const uint32_t n = m_net.PlayerCount();
  if (n >= kMaxMatchPlayers || m_numBots >= kPlayerSlots) {
    throw MakeErrorMessage("CGameObject::AddAI no free player slot: " + std::to_string(n) + " players already");
  }
  CCharacter* ch = GetUnusedCharacter();
  if (!ch) throw MakeErrorMessage("CGameObject::AddAI GetUnusedCharacter failed");
  const int32_t blue = RandomTintComponent();
  const int32_t green = RandomTintComponent();
  const int32_t red = RandomTintComponent();
  ch->SetTint(red, green, blue);
  PlayerSlot& slot = m_players[n];
  slot.m_character = ch;
  slot.m_index = static_cast<int32_t>(n);
  CAI& ai = m_ai[m_numBots];
  ai.m_playerIndex = n;
  ai.Init(&m_level);
  ai.SetPhysics(&m_physics);
  ai.SetFighter(1.0f, fighterId);
  // Every controller in use, the new one included, even in a match without a human player.
  for (uint32_t k = 0; k <= m_numBots; ++k) m_ai[k].LinkSlots(m_players);
  m_net.AddComputerPlayer();
  m_numBots += 1;
}

CCharacter* CGameObject::GetUnusedCharacter() {
  for (CCharacter& ch : m_level.m_characters) {
    if (ch.m_kind == KIND_NONE) return &ch;
  }
  return nullptr;
}

void CGameObject::SwitchScreenModes() {
  try {
    ReleaseDeviceTextures();
    const bool toFullscreen = m_windowed != 0;
    DI_ReleaseDevices();
    CGFX::Release();
    // The new device takes the window to full screen or back; a window comes back at (100, 100).
    InitDevices(toFullscreen);
    if (!toFullscreen && m_hWnd) m_hWnd->Place(100, 100, m_screenWidth, m_screenHeight);
    ReacquireDeviceTextures();
    if (m_hWnd) m_hWnd->Show();
  } catch (ErrorMessage& message) {
    AppendErrorLine("(CGameObject::SwitchScreenModes) Unable to switch modes", message);
    ShowFatalError(m_hWnd, message);
  }
}

void CGameObject::ReadLocalInput() {
  const int32_t local = static_cast<int32_t>(m_net.LocalIndex() % kPlayerSlots);
  PlayerSlot& slot = m_players[local];
  if (m_reacquireInput) {
    DI_ReleaseDevices();
    DI_BuildActionMap(m_hInstance, m_hWnd, m_inputGuid, m_windowed == 0);
    m_reacquireInput = 0;
  }
  const bool inGame = m_screenState == SCREEN_GAME;
  // Once the match is over the devices are no longer polled: the last poll's words repeat.
  if (inGame && !m_match.m_matchOver) {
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
