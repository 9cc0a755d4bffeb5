#include "world/game_object.h"

#include "match/menu.h"
#include "platform/clock.h"
#include "shell/error_message.h"

CGameObject* g_game = nullptr;

CGameObject::CGameObject() = default;

CGameObject::~CGameObject() { Shutdown(); }

bool CGameObject::Init() {
  m_inputGuid = InputGuid{0x666FCCA3, 0x150E, 0x4514, {0xA9, 0xE2, 0xE2, 0x84, 0x49, 0xA7, 0xC4, 0x01}};
  InitDevices(m_fullscreen != 0);
  m_lastTime = timeGetTime();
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
  return true;
}

bool CGameObject::InitDSound() { return true; }

bool CGameObject::Shutdown() {
  if (m_menu) {
    delete m_menu;
    m_menu = nullptr;
  }
  if (m_device) {
    CGFX::Release();
    ++m_deviceReleases;
  }
  DI_Shutdown();
  return true;
}

void CGameObject::RunMenus() {}

void CGameObject::RunGame() {}

void CGameObject::RenderScene(uint32_t r, uint32_t g, uint32_t b) {
  Clear(r, g, b);
  Flip();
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
