#pragma once
#include <cstdint>
#include <memory>

#include "engine/gfx.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/texture.h"
#include "fighters/ai/ai.h"
#include "match/quor_net.h"
#include "world/camera.h"
#include "world/hud/ingame_hud.h"
#include "world/level.h"
#include "world/match_state.h"
#include "world/physics.h"
#include "world/master_lists.h"
#include "world/particles/particle_generator.h"
#include "world/player_slot.h"
#include "world/roster/fighter_roster.h"
#include "world/screen_state.h"

class Menu;
struct PlayerScores;

// Player slot i plays the level's character i.
static_assert(kPlayerSlots == NUM_CHARACTERS);

// The game: owns every part of the running program for the whole run, and the state of the match
// being played (m_match).
class CGameObject : public CGFX {
 public:
  CGameObject();
  ~CGameObject();
  CGameObject(const CGameObject&) = delete;
  CGameObject& operator=(const CGameObject&) = delete;

  bool Init();
  bool InitDevices(bool fullscreen);
  bool InitD3D(bool fullscreen);
  bool InitDSound();
  bool Shutdown();

  // The menu frame (match/menus/menu_flow.cpp): the lobby steps of a network game, and the
  // command an activated entry left.
  void RunMenus();
  bool RunLobby();
  void CarryOutMenuCommand();
  void AfterMatch();
  // The next match of the same ladder or network game; false when a client cannot join again.
  bool SetupNextMatch();
  void RunGame();
  void RenderScene(uint32_t r, uint32_t g, uint32_t b);
  // The match frame and its rules (match/run_game.cpp); the mode arguments are not read: the
  // mode is player slot 0's.
  int32_t CheckForWinner(uint32_t mode);
  // The winner these scores (one per match player, in slot order) decide, -1 while they decide
  // none: in a kill race the first player at the kill limit; in survival the one player left when
  // every other is out, player 0 when nobody is left. A player is out when its fighter lies out
  // and, judging a client's final score table, when the table counts it out too.
  int32_t WinnerOn(const PlayerScores* scores, bool finalTable) const;
  void CreditKills(uint32_t mode);
  void ApplyPhysics();
  void DoCollisions();
  void CollideCharacters();
  // The pause menu over the running match; the result screen once the slow motion has run out.
  void OpenPauseMenu();
  void OpenResultScreen();
  // The network game's steps of the match frame (match/net/game_net.cpp): the server's snapshot
  // of every fighter and its final scores, and a client applying the server's records.
  void BuildSnapshotRecords();
  void SendFinalScores();
  // The server's slots take back the scores it sent at the decision.
  void TakeBackFinalScores();
  // A client applies the records received this frame, message by message; the first final score
  // table that decides its match by the server's rule ends it (TakeFinalScores).
  void ApplyServerSnapshot();
  // A client's final score table: taken whole, with the winner it decides, only after this match's
  // first snapshot and when it decides the match; any other changes nothing.
  void TakeFinalScores(const SnapshotRecord* records, uint32_t count);
  // Every computer player's command word into its slot (match/computer_players.cpp).
  void UpdateComputerPlayers();
  // The fighters' timed specials and the match sounds (match/timed_specials.cpp, match_sounds.cpp).
  void UpdateCharacterSpecials(CCharacter* character);
  void UpdateSound();
  // True when the player's pass called for a sound, whether or not its slot held one.
  bool PlayAnimationSounds(uint32_t index, CCharacter* character);

  // After a lost device: the device is made again in the same mode and the textures fetched again.
  void RestoreDevice();
  // Every holder of a texture of the device lets go of it before the device is made anew (a lost
  // device, a screen-mode switch), and fetches it again by name on the new device. The head-up
  // display and the radar are fetched only while a match is shown.
  void ReleaseDeviceTextures();
  void ReacquireDeviceTextures();

  // Match loading, screen modes, local input and computer players (game_object_match.cpp).
  // Loads the map and a character for every occupied player slot, and starts the match with a
  // fresh match state.
  void LoadGame(const char* map);
  // What LoadGame reads of the data files: the level and the occupied slots' fighters, bound to
  // their slots and placed at spawn points. Without a texture manager there are no sheets and the
  // fighters get no lives, as for a run on the data alone.
  void LoadMatchWorld(const char* map, CTextureManager* textures, CSoundManager* sounds);
  // Back to the menus without a match, leaving a fresh match state and the set-up's kept part.
  void UnloadGame();
  // A computer player of the given fighter in the next player slot.
  void AddAI(uint32_t fighterId);
  // The first free character of the level; null when all 64 are in use.
  CCharacter* GetUnusedCharacter();
  // Toggles between a window and full screen: every device made again, every texture fetched
  // again by name. A failure is shown and the game goes on.
  void SwitchScreenModes();
  // This machine's keys into the local player's slot, once per match frame.
  void ReadLocalInput();
  // The passes over the level: the world step, the background layers, drawing, and fetching
  // every texture again after the device was made anew.
  void UpdateWorld();
  void UpdateProjectiles();
  void UpdateFoodItems();
  void ScrollBackground();
  void UpdateParallax();
  void DrawBackground(SpriteBatch* sprite);
  void DrawLevel(SpriteBatch* sprite);
  void DrawProjectiles(SpriteBatch* sprite);
  void DrawFoodItems(SpriteBatch* sprite);
  void RebindTextures();

  // One step of the frame clock: the time step is the unsigned difference, capped at 1000 ms.
  void UpdateFrameTimer();
  // True when the last clock step lasted over P ms, or crossed a multiple of P.
  bool PeriodElapsed(uint32_t period) const;

  float m_gravity = 55.0f;
  int32_t m_screenWidth = 800;
  int32_t m_screenHeight = 600;
  uint32_t m_screenBpp = 32;
  uint8_t m_fullscreen = 0;
  uint32_t m_numBots = 0;
  platform::Window* m_hWnd = nullptr;
  void* m_hInstance = nullptr;
  uint8_t m_matchLoaded = 0;
  MasterLists m_masterLists;  // the projectile and food kinds
  CSoundManager m_soundManager;
  CTextureManager m_textureManager;
  CLevel m_level;  // the level of a match with its 64 characters
  CCamera m_camera;
  Ingame_HUD m_hud{4};  // one panel per player, 4 to a row
  ParticleGenerator m_particles;  // the pool of 3000 particles and the live emitters
  int32_t m_screenState = SCREEN_MENUS;
  uint8_t m_soundAvailable = 0;
  std::unique_ptr<Menu> m_menu;  // the menu shown, none while a match runs without one
  MatchState m_match;  // the match being played; a fresh one between matches
  MatchSetup m_setup;  // the menu flow's set-up of the next match
  uint8_t m_reacquireInput = 1;
  // The identifier under which the user's key bindings are stored; set by Init. The bindings
  // outlive every match.
  InputGuid m_inputGuid;
  static constexpr const char* kRadarPicture = "images/interface/radar.bmp";
  CTexture* m_radarTexture = nullptr;  // borrowed from the texture manager
  uint32_t m_lastTime = 0;
  uint32_t m_elapsedMs = 0;
  // Announcer and win sounds, borrowed from the sound manager's list.
  CSound* m_announcerSounds[kAnnouncerSoundSlots] = {};

  CPhysics m_physics;
  CQuorNet m_net{2, 0, JOIN_PORT, COMMAND_PORT, SNAPSHOT_PORT, PLAYER_STATE_PORT, JOIN_TIMEOUT_MS,
                SNAPSHOT_INTERVAL_MS, 5, 5, [this] { BuildSnapshotRecords(); }, m_players};
  // Computer-player controllers; the first m_numBots are in use.
  CAI m_ai[kPlayerSlots];
  // Every participant of a match, index = player index.
  PlayerSlot m_players[kPlayerSlots];

  // How often Shutdown released the device: a second shutdown finds none.
  int m_deviceReleases = 0;
};

// The one game object, made by main before the loop and destroyed after it.
extern CGameObject* g_game;
