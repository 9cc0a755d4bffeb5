#include "world/game_object.h"

#include "engine/font.h"
#include "match/menus/menu.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/error_message.h"
#include "shell/fatal_error.h"
#include "world/roster/fighter_roster.h"

CGameObject* g_game = nullptr;

CGameObject::CGameObject() {
  m_physics.SetGravity(0.0f, m_gravity * 0.55f);
  m_physics.m_effects = &m_match.m_effects;
}

CGameObject::~CGameObject() { Shutdown(); }

bool CGameObject::Init() {
  m_inputGuid = InputGuid{0x666FCCA3, 0x150E, 0x4514, {0xA9, 0xE2, 0xE2, 0x84, 0x49, 0xA7, 0xC4, 0x01}};
  InitDevices(m_fullscreen != 0);
  m_textureManager.SetDevice(m_device);
  m_masterLists.LoadProjectileKinds(&m_textureManager);
  m_masterLists.LoadFoodKinds(&m_textureManager);
  LoadFonts(m_textureManager);
  m_menu = std::make_unique<Menu>(m_device, 0);  // the intro pages, which lead on to the main menu
  m_lastTime = timeGetTime();
  for (int i = 0; i < kAnnouncerSoundSlots; ++i) m_announcerSounds[i] = m_soundManager.AddSound(AnnouncerSoundFile(i));
  return true;
}

bool CGameObject::InitDevices(bool fullscreen) {
  InitD3D(fullscreen);
  DI_Init();
  DI_BuildActionMap(m_hInstance, m_hWnd, m_inputGuid, m_windowed == 0);
  m_soundAvailable = InitDSound() ? 1 : 0;
  return true;
}

bool CGameObject::InitD3D(bool fullscreen) {
  try {
    Create(m_hWnd, static_cast<int16_t>(m_screenWidth), static_cast<int16_t>(m_screenHeight), m_screenBpp,
           fullscreen);
  } catch (ErrorMessage& message) {
    AppendErrorLine("(CGameObject::InitD3D) Error", message);
    throw;
  }
  if (m_menu) {
    try {
      m_menu->ReloadMenuGFX(m_device);
    } catch (ErrorMessage& message) {
      AppendErrorLine("(CGameObject::InitD3D) Error", message);
      throw;
    }
  }
  return true;
}

bool CGameObject::InitDSound() {
  try {
    m_soundManager.Init();
    return true;
  } catch (const ErrorMessage&) {
  } catch (const ResultCode&) {
  }
  platform::ShowMessageBox(nullptr,
                           "(CGameObject::InitDSound) Error: Unable to Initialize Sound. Make Sure Sound "
                           "Card/Drivers Have Been Installed",
                           "Error");
  return false;
}

bool CGameObject::Shutdown() {
  m_particles.Reset();
  m_setup = MatchSetup{};
  m_textureManager.ReleaseAll();
  ReleaseFonts();
  m_menu.reset();
  if (m_device) {
    CGFX::Release();
    m_soundManager.ReleaseSounds();
    for (CSound*& sound : m_announcerSounds) sound = nullptr;
    ++m_deviceReleases;
  }
  DI_Shutdown();
  return true;
}

void CGameObject::RestoreDevice() {
  try {
    ReleaseDeviceTextures();
    const bool fullscreen = !IsWindowed();
    CGFX::Release();
    InitD3D(fullscreen);
    ReacquireDeviceTextures();
  } catch (ErrorMessage& message) {
    AppendErrorLine("(CGameObject::RestoreDevice) Unable to restore the device", message);
    ShowFatalError(m_hWnd, message);
  }
}

namespace {

// The head-up display and the radar serve a match: while one is shown, also under a pause menu
// or the result screen.
bool MatchShown(const CGameObject& game) { return game.m_matchLoaded || !game.m_menu; }

// Everything that holds a texture of the game's device: how it lets go before the device goes,
// and how it fetches its textures again, by name, on the new one. The texture manager comes
// first: the others fetch through it.
struct TextureHolder {
  void (*release)(CGameObject& game);
  void (*reacquire)(CGameObject& game);
};

constexpr TextureHolder kTextureHolders[] = {
    {[](CGameObject& g) { g.m_textureManager.ReleaseAll(); },
     [](CGameObject& g) { g.m_textureManager.SetDevice(g.m_device); }},
    {[](CGameObject&) { ReleaseFonts(); }, [](CGameObject& g) { LoadFonts(g.m_textureManager); }},
    // The level's layers, objects, characters, master kinds and live items.
    {[](CGameObject& g) { g.m_level.m_farLayer.m_texture = nullptr; }, [](CGameObject& g) { g.RebindTextures(); }},
    {[](CGameObject& g) { g.m_particles.ReleaseTextures(); }, [](CGameObject& g) { g.m_particles.RebindTextures(); }},
    {[](CGameObject& g) { g.m_hud.ReleaseTextures(); },
     [](CGameObject& g) { if (MatchShown(g)) g.m_hud.LoadTextures(g.m_textureManager); }},
    {[](CGameObject& g) { g.m_radarTexture = nullptr; },
     [](CGameObject& g) { if (MatchShown(g)) g.m_radarTexture = g.m_textureManager.AddTexture(g.kRadarPicture); }},
    // A root menu fetches its pictures again as the new device is made (InitD3D).
    {[](CGameObject& g) { if (g.m_menu) g.m_menu->FreeGraphics(); }, [](CGameObject&) {}},
};

}  // namespace

void CGameObject::ReleaseDeviceTextures() {
  for (const TextureHolder& holder : kTextureHolders) holder.release(*this);
}

void CGameObject::ReacquireDeviceTextures() {
  for (const TextureHolder& holder : kTextureHolders) holder.reacquire(*this);
}

void CGameObject::UpdateFrameTimer() {
  const uint32_t now = timeGetTime();
  m_elapsedMs = now - m_lastTime;
  m_lastTime = now;
  if (m_elapsedMs > 1000) m_elapsedMs = 1000;
}

bool CGameObject::PeriodElapsed(uint32_t period) const {
  if (period == 0) return false;
  if (m_elapsedMs > period) return true;
  return (m_lastTime % period) < ((m_lastTime - m_elapsedMs) % period);
}
