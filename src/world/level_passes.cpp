// The passes of the game object that walk the level once a frame: the world step, the drift of
// the background layers, the drawing of the background and of every drawable, and fetching every
// texture of the level again after the device was made anew.
#include <cmath>

#include "world/collision.h"
#include "world/game_object.h"

namespace {

constexpr int32_t kBackgroundTint = 200;
constexpr float kTileDrift = -0.2f;   // tiles drift against the camera at a fifth of its speed
constexpr float kFarDrift = -0.125f;

bool Visible(const CCamera& camera, DisplayInfo& d) {
  return camera.IsVisible(d.m_pos, &d.m_drawOffset, d.GetCellWidth(), d.GetCellHeight());
}

}  // namespace

void CGameObject::UpdateWorld() {
  const uint32_t dt = m_elapsedMs;
  for (CSprite& object : m_level.m_objects) object.Update(dt);
  for (DisplayInfo& decoration : m_level.m_decorations) decoration.Animate(dt);
  UpdateProjectiles();
  UpdateFoodItems();
  m_particles.Update(dt);
}

void CGameObject::UpdateProjectiles() {
  // Behaviours may launch further projectiles while the list is walked: a std::list keeps every
  // element in place, and an element appended now is reached later in this same walk.
  auto& list = m_level.m_projectiles;
  for (auto it = list.begin(); it != list.end();) {
    CSprite& p = *it;
    if (p.m_behavior) p.m_behavior(&p);
    if (!p.m_expired && p.GetLifetime() != 0 && m_level.IsInside(p)) {
      ++it;
    } else {
      p.StopEmitters();
      it = list.erase(it);
    }
  }
}

void CGameObject::UpdateFoodItems() {
  auto& list = m_level.m_foodItems;
  for (auto it = list.begin(); it != list.end();) {
    CSprite& item = *it;
    item.Update(m_elapsedMs);
    // A falling item lands as a fighter does, however long the frame, and stops there.
    if (!item.m_expired && item.GetLifetime() != 0 && ResolveLevelContacts(item, m_level.m_objects)) {
      item.m_velocity[1] = 0.0f;
    }
    if (!item.m_expired && item.GetLifetime() != 0 && m_level.IsInside(item)) {
      ++it;
    } else {
      it = list.erase(it);
    }
  }
}

void CGameObject::ScrollBackground() {
  DisplayInfo& tiles = m_level.m_tileLayer;
  const float cw = static_cast<float>(tiles.GetCellWidth());
  const float ch = static_cast<float>(tiles.GetCellHeight());
  if (m_camera.m_movedX) {
    tiles.m_pos.x += kTileDrift * m_camera.m_velocityX;
    if (tiles.m_pos.x < -cw || tiles.m_pos.x > cw) tiles.m_pos.x = 0.0f;
  }
  if (m_camera.m_movedY) {
    tiles.m_pos.y += kTileDrift * m_camera.m_velocityY;
    if (tiles.m_pos.y < -ch || tiles.m_pos.y > ch) tiles.m_pos.y = 0.0f;
  }
}

void CGameObject::UpdateParallax() { m_level.m_farLayer.m_pos.x = m_camera.m_viewMin.x * kFarDrift; }

void CGameObject::DrawBackground(SpriteBatch* sprite) {
  DisplayInfo& tiles = m_level.m_tileLayer;
  if (!tiles.GetTexture()) return;
  const uint32_t cw = tiles.GetCellWidth();
  const uint32_t ch = tiles.GetCellHeight();
  if (cw == 0 || ch == 0) return;
  const auto columns = static_cast<int32_t>(m_camera.m_viewWidth / static_cast<float>(cw) + 3.0f);
  const auto rows = static_cast<int32_t>(m_camera.m_viewHeight / static_cast<float>(ch) + 3.0f);
  const float ox = tiles.m_pos.x;
  const float oy = tiles.m_pos.y;
  tiles.SetTint(kBackgroundTint, kBackgroundTint, kBackgroundTint);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      tiles.SetDrawOffset(ox - static_cast<float>(cw) + static_cast<float>(c * static_cast<int32_t>(cw)),
                          oy - static_cast<float>(ch) + static_cast<float>(r * static_cast<int32_t>(ch)), 0.0f);
      tiles.Draw(sprite, 1.0f, 1.0f, 0.0f);
    }
  }
}

void CGameObject::DrawLevel(SpriteBatch* sprite) {
  for (CSprite& object : m_level.m_objects) {
    if (object.m_kind != KIND_NONE && Visible(m_camera, object)) object.Draw(sprite, 1.0f, 1.0f, 0.0f);
  }
  for (DisplayInfo& decoration : m_level.m_decorations) {
    if (decoration.m_kind != KIND_NONE && Visible(m_camera, decoration)) decoration.Draw(sprite, 1.0f, 1.0f, 0.0f);
  }
  for (CCharacter& c : m_level.m_characters) {
    if (c.m_kind != KIND_NONE && c.GetTexture() && Visible(m_camera, c)) c.Draw(sprite, 1.0f, 1.0f, 0.0f);
  }
  // Particles lie above the characters and below the live items.
  m_particles.Render(sprite, m_camera);
  DrawProjectiles(sprite);
  DrawFoodItems(sprite);
}

void CGameObject::DrawProjectiles(SpriteBatch* sprite) {
  for (CSprite& p : m_level.m_projectiles) {
    if (p.m_kind != KIND_NONE && Visible(m_camera, p)) p.Draw(sprite, 1.0f, 1.0f, p.m_rotation);
  }
}

void CGameObject::DrawFoodItems(SpriteBatch* sprite) {
  for (CSprite& item : m_level.m_foodItems) {
    if (item.m_kind != KIND_NONE && !item.m_expired && Visible(m_camera, item)) item.Draw(sprite, 1.0f, 1.0f, 0.0f);
  }
}

void CGameObject::RebindTextures() {
  CTextureManager* textures = &m_textureManager;
  // A drawable fetches its sheet by its stored name; a failed fetch leaves the name as it was.
  const auto rebind = [textures](DisplayInfo& d) {
    if (d.m_textureName[0] != '\0') {
      BindSheet(d, d.m_textureName, textures);
    } else {
      d.m_texture = nullptr;
    }
  };
  if (m_level.m_tileLayer.m_kind != KIND_NONE) rebind(m_level.m_tileLayer);
  if (m_level.m_farLayer.m_kind != KIND_NONE) rebind(m_level.m_farLayer);
  for (CSprite& object : m_level.m_objects) rebind(object);
  for (DisplayInfo& decoration : m_level.m_decorations) rebind(decoration);
  for (CCharacter& c : m_level.m_characters) {
    if (c.m_kind != KIND_NONE) rebind(c);
  }
  m_masterLists.RebindMasterListTextures(textures);
  // Live items take their kind's master sheet; an item whose kind has no master (a food kind
  // launched as a projectile finds its master among the foods) fetches by its own name.
  const auto fromMaster = [this, &rebind](CSprite& item) {
    if (const CSprite* master = m_masterLists.FindMaster(item.m_kind)) {
      item.m_texture = master->m_texture;
      if (master->m_texture) item.SetTextureName(master->m_textureName);
    } else {
      rebind(item);
    }
  };
  for (CSprite& p : m_level.m_projectiles) fromMaster(p);
  for (CSprite& f : m_level.m_foodItems) fromMaster(f);
}
