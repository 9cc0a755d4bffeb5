// The game object's menu frame: keys and mouse into the overlay, the lobby records, the start of
// a match once everybody is ready, and the commands the screens leave.
#include "match/menus/menu_flow.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/input.h"
#include "match/net/wire.h"
#include "match/menus/menu.h"
#include "match/net/server_history.h"
#include "match/menus/screens.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "platform/window.h"
#include "world/character.h"
#include "world/game_object.h"
#include "world/roster/fighter_ids.h"

namespace {

constexpr uint32_t kLadderLives = 4;  // lives field: five lives each
constexpr uint32_t kVolumePeriodMs = 20;
// The fighters computer players take: the first ladder match and hosted games, later matches.
constexpr uint32_t kFirstBotFighters[] = {1, 4, 7};
constexpr const char* kConnecting = "Connecting\nto Server";
constexpr const char* kUnableToConnect = "Unable to\nConnect to\n  Server";

// Every colour of the lobby but the last is a tint.
constexpr int32_t kTints[kColourCount - 1][3] = {
    {255, 127, 127}, {127, 255, 127}, {127, 127, 255}, {255, 127, 255}, {255, 255, 127}, {127, 255, 255},
    {255, 127, 191}, {191, 255, 191}, {127, 191, 255}, {255, 191, 191}, {255, 191, 127}, {191, 127, 255},
};

// The multiplayer screen, reached from the main screen as a player would.
void ShowMultiplayerScreen(Menu& menu) {
  menu.SetMenu(MENU_MAIN);
  menu.SetMenu(MENU_MULTIPLAYER);
}

uint32_t Players(const CGameObject& game) { return game.m_net.MatchPlayers(); }

void ResetPlayers(CGameObject& game) {
  game.m_hud.Clear();
  for (PlayerSlot& slot : game.m_players) slot.Reset();
  for (uint32_t k = 0; k < game.m_numBots && k < std::size(game.m_ai); ++k) game.m_ai[k].Reset();
  game.m_numBots = 0;
  game.m_net.Leave();
  game.m_setup = MatchSetup{};  // a new set-up starts
}

// A computer player in the next slot, ready with the given fighter.
void AddBot(CGameObject& game, uint32_t fighter) {
  const uint32_t index = game.m_net.PlayerCount();
  game.AddAI(TypeId(FighterType::ElderTavin));
  PlayerSlot& slot = game.m_players[index % kPlayerSlots];
  game.m_hud.AddPlayer(slot);
  SetState(slot.m_state, state_field::kPlayer, index);
  SetState(slot.m_state, state_field::kType, MSG_PLAYER_STATE);
  SetState(slot.m_state, state_field::kFighter, fighter);
  SetState(slot.m_state, state_field::kReady, 1);
  slot.m_fighterId = FighterTypeOfChoice(fighter);
}

// The local player has chosen: ready, with the fighter; the next match's level follows slot 0.
void ChooseFighter(CGameObject& game) {
  PlayerSlot& local = game.m_players[game.m_net.LocalIndex() % kPlayerSlots];
  SetState(local.m_state, state_field::kReady, 1);
  local.m_fighterId = FighterTypeOfChoice(GetState(local.m_state, state_field::kFighter));
  game.m_setup.mapName = LevelNames[GetState(game.m_players[0].m_state, state_field::kMap)];
}

// Lives, kill limit, mode and colour of every fighter, from slot 0's settings.
void ApplyMatchSettings(CGameObject& game) {
  const PlayerState& settings = game.m_players[0].m_state;
  const uint32_t mode = GetState(settings, state_field::kMode);
  const uint32_t field = GetState(settings, state_field::kLives);
  for (uint32_t i = 0; i < Players(game); ++i) {
    PlayerSlot& slot = game.m_players[i];
    SetPlayerColor(static_cast<int8_t>(GetState(slot.m_state, state_field::kColor)), slot.m_character);
    const int32_t lives = mode == MODE_SERIAL_KILLER ? 1 : static_cast<int32_t>(field) + 1;
    slot.m_lives = lives;
    if (slot.m_character) slot.m_character->m_lives = lives;
    SetState(slot.m_state, state_field::kMode, mode);
    SetState(slot.m_state, state_field::kReady, 0);
    SetState(slot.m_state, state_field::kStart, 0);
  }
  // A kill race needs at least one kill to be won.
  game.m_match.m_killLimit = mode == MODE_SERIAL_KILLER ? std::max<uint32_t>(field, 1) : static_cast<uint32_t>(-1);
}

}  // namespace

void SetPlayerColor(int8_t color, CCharacter* character) {
  if (!character) return;
  if (color >= 0 && static_cast<uint32_t>(color) < std::size(kTints)) {
    character->SetTint(kTints[color][0], kTints[color][1], kTints[color][2]);
  } else {
    character->SetTint(255, 255, 255);
  }
}

// The lobby steps, on every machine of a network game (single-player ladders too). True when the
// match started and the menu is gone.
bool CGameObject::RunLobby() {
  Menu& menu = *m_menu;
  const uint32_t count = Players(*this);
  PlayerSlot& local = m_players[m_net.LocalIndex() % kPlayerSlots];
  SetState(local.m_state, state_field::kType, MSG_PLAYER_STATE);
  if (menu.m_menuId == MENU_FIGHTER_SELECT || menu.m_menuId == MENU_LOBBY) {
    SetState(local.m_state, state_field::kFighter, NearestFighterChoice(menu.m_selected));
    SetState(local.m_state, state_field::kPlayer, m_net.LocalIndex());
    menu.m_stats[0] = local.m_wins;
    menu.m_stats[1] = local.m_losses;
    menu.m_stats[2] = local.m_ties;
    menu.m_players = static_cast<int32_t>(count);
    menu.m_ready = 0;
    for (uint32_t i = 0; i < count; ++i) menu.m_ready += GetState(m_players[i].m_state, state_field::kReady) ? 1 : 0;
  }
  if (menu.m_menuId == MENU_LOBBY) m_net.UpdateLobby();
  // A player the lobby took just now counts: the match waits for its choice too.
  const uint32_t players = Players(*this);

  PlayerState& settings = m_players[0].m_state;
  SetState(settings, state_field::kStart, 1);
  for (uint32_t i = 0; i < players; ++i) {
    if (!GetState(m_players[i].m_state, state_field::kReady)) SetState(settings, state_field::kStart, 0);
  }
  while (m_setup.colorCount < players) {
    menu.m_screenMs = 0.0;  // a newcomer restarts the lobby's countdown
    const uint32_t slot = m_setup.colorCount++;
    const uint32_t colour = slot == 0 ? static_cast<uint32_t>(platform::Rand()) % kColourCount
                                      : (GetState(m_players[slot - 1].m_state, state_field::kColor) + 1) % kColourCount;
    SetState(m_players[slot].m_state, state_field::kColor, colour);
  }
  // A fighter beyond the roster would fail the load: the lobby drops such a record from the
  // network, and a slot that never heard a choice takes the first fighter.
  for (uint32_t i = 0; i < players; ++i) {
    const uint32_t choice = GetState(m_players[i].m_state, state_field::kFighter);
    m_players[i].m_fighterId = FighterTypeOfChoice(IsFighterChoice(choice) ? choice : 0);
  }

  // The result screen shows a match that is over: no match starts from it.
  if (menu.m_menuId == MENU_RESULT) return false;
  // No match can be under way without this side's player ready. A client enters only on its
  // host's word, a snapshot of the match the host started: its own view of the lobby may lag
  // behind the host's (a player who joined just now and is not heard of yet, a ready state taken
  // back and lost on its way), and a client that went by it would play alone. The host starts
  // once everybody is ready as it heard them, or when a client's words show it in the match.
  const bool seenUnderWay = GetState(local.m_state, state_field::kReady) && m_net.MatchSeenUnderWay();
  const bool everyoneReady = GetState(settings, state_field::kStart) != 0;
  if (!seenUnderWay && (m_net.Role() == ROLE_CLIENT || !everyoneReady)) return false;
  // A client's level is its host's, as the lobby last heard it (it may follow without a choice).
  if (m_setup.mapName.empty() || m_net.Role() == ROLE_CLIENT) {
    m_setup.mapName = LevelNames[GetState(settings, state_field::kMap)];
  }
  LoadGame(m_setup.mapName.c_str());
  ApplyMatchSettings(*this);
  m_menu.reset();
  return true;
}

void CGameObject::RunMenus() {
  if (!m_menu) {
    m_screenState = SCREEN_GAME;
    m_setup = m_setup.Kept();
    return;
  }
  if (m_reacquireInput) {
    DI_ReleaseDevices();
    DI_BuildActionMap(m_hInstance, m_hWnd, m_inputGuid, m_windowed == 0);
    m_reacquireInput = 0;
  }
  DI_ClearCommandPressed();
  DI_Update();
  CommandWord held;
  CommandWord pressed;
  DI_GetCommand(held);
  DI_GetCommandPressed(pressed);
  const uint32_t localIndex = m_net.LocalIndex() % kPlayerSlots;
  m_menu->m_players = 1;
  m_menu->m_ready = 0;

  const bool network = m_net.InNetworkGame();
  if (network && m_screenState == SCREEN_MENUS) {
    if (RunLobby()) return;
  } else {
    m_setup.colorCount = 0;
  }
  Menu& menu = *m_menu;
  PlayerSlot& local = m_players[localIndex];

  // Marks of the other players' choices on the lobby.
  menu.m_markCount = static_cast<uint8_t>(m_net.PlayerCount() - 1);
  uint8_t k = 0;
  for (uint32_t i = 0; i < Players(*this) && k < std::size(menu.m_marks); ++i) {
    if (i != localIndex) menu.m_marks[k++] = static_cast<uint8_t>(GetState(m_players[i].m_state, state_field::kFighter));
  }

  menu.m_activate = 0;
  menu.Update();
  if (!m_menu) return;
  menu.m_soundVolume = m_soundManager.m_soundVolume;
  menu.m_musicVolume = m_soundManager.m_musicVolume;

  if (pressed.Has1(CommandWord::kAccept)) {
    menu.m_activate = 1;
  } else if (menu.HandleMouse(DI_GetMouseX(), DI_GetMouseY(), DI_MouseClicked(0) ? 1 : 0)) {
    menu.m_activate = 1;
  }

  const bool ready = GetState(local.m_state, state_field::kReady) != 0;
  if (pressed.Has0(CommandWord::kMenu)) {
    if (ready && menu.m_menuId == MENU_LOBBY) {
      SetState(local.m_state, state_field::kReady, 0);  // the player takes the choice back
    } else if (menu.m_menuId == MENU_LOBBY) {
      SetState(local.m_state, state_field::kReady, 1);
      m_net.UpdateLobby();
      m_net.Leave();
      SetState(local.m_state, state_field::kReady, 0);
      menu.Back();
    } else {
      menu.Back();
    }
  }
  // Every press of a volume key steps once; a held key steps at every 20 ms mark after its press,
  // the first mark's step being the press's own, and a press let go before its first mark steps
  // once all the same. The frame of a press counts no mark: its time step lies before the press,
  // all the long wait of a menu at rest, and a mark in it would be one step too many.
  const auto stepVolume = [&](int32_t by) {
    if (menu.m_command == MENUCMD_SOUND_VOLUME) m_soundManager.SetSoundVolume(m_soundManager.m_soundVolume + by);
    if (menu.m_command == MENUCMD_MUSIC_VOLUME) m_soundManager.SetMusicVolume(m_soundManager.m_musicVolume + by);
  };
  Menu::VolumePresses& due = menu.m_volumePressesDue;
  const auto stepDue = [&] {
    stepVolume(static_cast<int32_t>(due.right) - static_cast<int32_t>(due.left));
    due = {};
  };
  bool sidePressed = false;
  if (!GetState(local.m_state, state_field::kReady)) {
    sidePressed = pressed.Has0(CommandWord::kLeft) || pressed.Has0(CommandWord::kRight);
    // Presses of earlier frames step before this frame's keys move on the menu.
    if (sidePressed) stepDue();
    if (pressed.Has0(CommandWord::kUp)) menu.MoveUp();
    if (pressed.Has0(CommandWord::kDown)) menu.MoveDown();
    if (pressed.Has0(CommandWord::kLeft)) menu.MoveLeft();
    if (pressed.Has0(CommandWord::kRight)) menu.MoveRight();
    if (sidePressed && (menu.m_command == MENUCMD_SOUND_VOLUME || menu.m_command == MENUCMD_MUSIC_VOLUME)) {
      // Several presses within one frame are one bit of the pressed word, and each steps.
      due.left = std::max(DI_TimesPressed(CommandWord::kLeft), pressed.Has0(CommandWord::kLeft) ? 1u : 0u);
      due.right = std::max(DI_TimesPressed(CommandWord::kRight), pressed.Has0(CommandWord::kRight) ? 1u : 0u);
    }
  }
  if (m_screenState == SCREEN_MENUS && pressed.Has1(CommandWord::kSwitchScreenMode)) SwitchScreenModes();

  const bool volumeHeld = held.Has0(CommandWord::kLeft) || held.Has0(CommandWord::kRight);
  if (!sidePressed && !volumeHeld) {
    stepDue();
  } else if (!sidePressed && PeriodElapsed(kVolumePeriodMs)) {
    if (due.left > 0 || due.right > 0) {
      stepDue();
    } else {
      stepVolume(menu.m_arg);
    }
  }

  if (!menu.m_activate) return;
  menu.SetAddress(m_net.m_localIP);
  menu.Select();
  CarryOutMenuCommand();
}

void CGameObject::CarryOutMenuCommand() {
  Menu& menu = *m_menu;
  PlayerSlot& local = m_players[m_net.LocalIndex() % kPlayerSlots];
  switch (menu.m_command) {
    case MENUCMD_ERROR:
      platform::ShowMessageBox(m_hWnd, "Menu is reporting an error", "");
      m_reacquireInput = 1;
      return;
    case MENUCMD_QUIT:
      if (m_hWnd) m_hWnd->PostClose();
      return;
    case MENUCMD_RESUME:
      m_menu.reset();
      return;
    case MENUCMD_MAIN_MENU:
      m_menu.reset();
      UnloadGame();
      m_menu = std::make_unique<Menu>(m_device, 1);
      ResetPlayers(*this);
      return;
    case MENUCMD_LADDER_FIGHTER: {
      const uint32_t fighter = NearestFighterChoice(menu.m_arg);
      ResetPlayers(*this);
      m_setup.bots = static_cast<uint8_t>(1 + (platform::Rand() & 1));
      m_setup.maxPlayers = static_cast<uint8_t>(m_setup.bots + 1);
      // The ladder is hosted here: the local player is slot 0.
      SetState(m_players[0].m_state, state_field::kFighter, fighter);
      menu.SetMenu(MENU_STORY);
      return;
    }
    case MENUCMD_START_LADDER: {
      m_net.BecomeServer(1, m_setup.maxPlayers);
      PlayerState& settings = m_players[0].m_state;
      SetState(settings, state_field::kMap, 0);
      SetState(settings, state_field::kLives, kLadderLives);
      for (uint32_t i = 0; i < m_setup.bots; ++i) {
        AddBot(*this, kFirstBotFighters[static_cast<uint32_t>(platform::Rand()) % 3]);
      }
      ChooseFighter(*this);
      return;
    }
    case MENUCMD_LOBBY_FIGHTER:
      SetState(local.m_state, state_field::kFighter, NearestFighterChoice(menu.m_arg));
      ChooseFighter(*this);
      return;
    case MENUCMD_JOIN: {
      ResetPlayers(*this);
      menu.SetMessage(kConnecting, 16, 384, 16);
      RenderScene(0, 0, 0);
      m_setup.serverAddress = menu.m_address;
      if (m_net.JoinServer(m_setup.serverAddress.c_str())) {
        AddServerHistory(m_setup.serverAddress.c_str());
        menu.SetMenu(MENU_LOBBY);
        m_setup.maxPlayers = kMaxMatchPlayers;
        m_setup.bots = 0;
      } else {
        menu.SetMessage(kUnableToConnect, 16, 384, 16);
      }
      return;
    }
    case MENUCMD_HOST: {
      ResetPlayers(*this);
      // A game of two to eight players, where computer players leave room for the host.
      m_setup.maxPlayers = static_cast<uint8_t>(std::clamp<int32_t>(menu.m_arg, 2, kMaxMatchPlayers));
      m_setup.bots = static_cast<uint8_t>(std::clamp<int32_t>(menu.m_argBots, 0, m_setup.maxPlayers - 1));
      m_setup.mapName = menu.m_level;
      menu.SetMenu(MENU_LOBBY);
      m_net.BecomeServer(0, m_setup.maxPlayers);
      local.m_fighterId = FighterTypeOfChoice(0);
      PlayerState& settings = m_players[0].m_state;
      SetState(settings, state_field::kLives, static_cast<uint32_t>(menu.m_argLives));
      const uint32_t digit = m_setup.mapName.size() > 3 ? static_cast<uint8_t>(m_setup.mapName[3]) : '1';
      SetState(settings, state_field::kMap, (digit - 1) % kLevelCount);
      SetState(settings, state_field::kMode, menu.m_argMode);
      for (uint32_t i = 0; i < m_setup.bots; ++i) {
        AddBot(*this, kFirstBotFighters[static_cast<uint32_t>(platform::Rand()) % 3]);
      }
      return;
    }
    case MENUCMD_MATCH_OVER:
      return AfterMatch();
    case MENUCMD_CONTROLS:
      if (IsWindowed()) {
        DI_InputConfig(this);
      } else {
        SwitchScreenModes();
        DI_InputConfig(this);
        SwitchScreenModes();
      }
      m_reacquireInput = 1;
      return;
    default:
      return;
  }
}

void CGameObject::AfterMatch() {
  PlayerSlot& first = m_players[0];
  if (m_net.IsSinglePlayer()) {
    m_menu.reset();
    if (first.m_losses > 0 || first.m_wins >= 8) {
      const bool lost = first.m_losses > 0;
      // The story is the character's: keep it before the match is unloaded.
      const std::string story = first.m_character ? first.m_character->m_endStory : "";
      UnloadGame();
      m_menu = std::make_unique<Menu>(m_device, lost ? 5 : 7);
      if (!lost) m_menu->SetMessage(story.c_str(), 32, 600, 32);
      m_screenState = SCREEN_MENUS;
      first.m_wins = first.m_losses = first.m_ties = 0;
      return;
    }
    SetupNextMatch();
    LoadGame(LevelNames[GetState(first.m_state, state_field::kMap)]);
    // Every ladder match starts as the first did: five lives each.
    ApplyMatchSettings(*this);
    m_screenState = SCREEN_GAME;
    return;
  }
  const bool ok = SetupNextMatch();
  // A client already shows the multiplayer screen: it joined its server again from there.
  if (m_menu->m_menuId != MENU_MULTIPLAYER) ShowMultiplayerScreen(*m_menu);
  if (ok) {
    m_menu->SetMenu(MENU_LOBBY_AGAIN);
  } else {
    m_menu->SetMessage(kUnableToConnect, 16, 384, 16);  // a client that cannot join again
  }
  m_screenState = SCREEN_MENUS;
}

bool CGameObject::SetupNextMatch() {
  const bool single = m_net.IsSinglePlayer();
  const NetRole role = m_net.Role();
  const std::string server = m_net.ServerAddress();
  const uint32_t maxPlayers = m_net.MaxPlayers();
  PlayerState settings = m_players[0].m_state;
  SetState(settings, state_field::kReady, 0);
  SetState(settings, state_field::kStart, 0);
  SetState(settings, state_field::kMap, (GetState(settings, state_field::kMap) + 1) % kLevelCount);
  const uint32_t bots = m_numBots;
  const uint32_t localIndex = m_net.LocalIndex() % kPlayerSlots;
  const PlayerSlot& local = m_players[localIndex];
  const uint8_t wins = local.m_wins, losses = local.m_losses, ties = local.m_ties;

  UnloadGame();

  if (role == ROLE_SERVER && single) {
    m_setup.bots = static_cast<uint8_t>(1 + platform::Rand() % 7);
    m_setup.maxPlayers = static_cast<uint8_t>(m_setup.bots + 1);
    m_players[0].m_state = settings;
    SetState(m_players[0].m_state, state_field::kColor, static_cast<uint32_t>(platform::Rand()) % kColourCount);
    m_players[0].m_fighterId = FighterTypeOfChoice(GetState(settings, state_field::kFighter));
    m_net.BecomeServer(1, m_setup.maxPlayers);
  } else if (role == ROLE_SERVER) {
    m_setup.bots = static_cast<uint8_t>(std::min<uint32_t>(bots, kMaxMatchPlayers - 1));
    m_setup.maxPlayers = static_cast<uint8_t>(std::clamp<uint32_t>(maxPlayers, 2, kMaxMatchPlayers));
    m_players[0].m_state = settings;
    m_net.BecomeServer(0, m_setup.maxPlayers);
  } else {
    m_setup.bots = 0;
    // The host may still show its result screen, where it takes no players: asked until it can.
    // Meanwhile the multiplayer screen says so, in place of a result table whose match is gone.
    if (m_menu) {
      ShowMultiplayerScreen(*m_menu);
      m_menu->SetMessage(kConnecting, 16, 384, 16);
      RenderScene(0, 0, 0);
    }
    if (!m_net.JoinServer(server.c_str(), ScreenTimeMs(MENU_RESULT))) return false;
  }
  PlayerSlot& again = m_players[m_net.LocalIndex() % kPlayerSlots];
  again.m_wins = wins;
  again.m_losses = losses;
  again.m_ties = ties;
  for (uint32_t i = 0; i < m_setup.bots && m_net.PlayerCount() < kMaxMatchPlayers; ++i) {
    AddBot(*this, platform::Rand() % 2 == 1 ? 2 : 1);
  }
  const uint32_t count = Players(*this);
  for (uint32_t i = 1; i < count; ++i) {
    SetState(m_players[i].m_state, state_field::kColor, (GetState(m_players[i - 1].m_state, state_field::kColor) + 1) % kColourCount);
  }
  for (uint32_t i = 0; i < count; ++i) {
    m_players[i].m_deaths = m_players[i].m_kills = m_players[i].m_suicides = 0;
  }
  m_setup.mapName = LevelNames[GetState(m_players[0].m_state, state_field::kMap)];
  return true;
}
