/*
 * Fills, clears and checks a fighter's fixed text fields, projectile table and attack table. Texts
 * go into zero-filled arrays of fixed size, the projectile table is owned through a unique_ptr,
 * and every indexed access throws an ErrorMessage for an index outside its table.
 */
#include "world/character.h"

#include <algorithm>
#include <cstring>

#include "shell/error_message.h"

namespace {

template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  // The last byte always stays zero: a 70-character name in the 64-byte field keeps 63 characters
  // and a terminator.
  const std::size_t n = std::min(text.size(), N - 1);
  if (n > 0) std::memcpy(field, text.data(), n);
  // Zeroing the whole rest leaves no bytes of an older, longer text behind.
  std::memset(field + n, 0, N - n);
}

}  // namespace

std::string_view FixedText(const char* field, std::size_t size) {
  if (!field) return {};
  const void* end = std::memchr(field, 0, size);
  // Without a zero byte the whole field of size bytes is the text.
  return std::string_view(field, end ? static_cast<const char*>(end) - field : size);
}

CCharacter::CCharacter() = default;

CCharacter::~CCharacter() { FreeProjectiles(); }

void CCharacter::Init(const SpriteInit& sprite, const CharacterProfile& profile) {
  CSprite::Init(sprite);
  CopyText(m_name, profile.name);
  CopyText(m_style, profile.style);
  m_strength = profile.strength;
  m_speed = profile.speed;
  m_defense = profile.defense;
  m_favoriteFood = profile.favoriteFood;
  SetTexts(profile.bio, profile.endStory);
  AllocProjectiles(profile.numProjectiles);
  m_health = profile.health;
  m_energy = profile.energy;
  m_droppedFood = NO_DROPPED_FOOD;
}

void CCharacter::ClearWhole() {
  CSprite::ClearWhole();
  std::memset(m_name, 0, sizeof(m_name));
  m_strength = 0;
  m_speed = 0;
  m_defense = 0;
  std::memset(m_style, 0, sizeof(m_style));
  m_favoriteFood = 0;
  std::memset(m_bio, 0, sizeof(m_bio));
  std::memset(m_endStory, 0, sizeof(m_endStory));
  FreeProjectiles();
  for (AttackInfo& attack : m_attacks) attack = AttackInfo{0, 0, 0.0f, 0, 0};
  m_health = 0;
  m_energy = 0;
  m_playerIndex = 0;
  m_timer = 0;
  m_pushX = 0.0f;
  m_lives = 0;
  m_ateFavoriteFood = 0;
  m_ateFood = 0;
  m_ateBadFood = 0;
  m_tauntRequest = 0;
  m_soundFlagA = 0;
  std::fill(std::begin(m_soundArmed), std::end(m_soundArmed), 0);
  m_launchProjectile = nullptr;
  m_energyTime = 0;
  m_dodgeStartTime = 0;
  m_deathTime = 0;
  std::fill(std::begin(m_tauntTimes), std::end(m_tauntTimes), 0u);
  m_moveStartTime = 0;
  m_regenTime = 0;
  m_bodyBox = CollisionBox();
  m_forceX = 0.0f;
  m_forceY = 0.0f;
  // Here m_droppedFood becomes 0, not NO_DROPPED_FOOD as Init sets it, and m_damagedBy
  // NO_ATTACKER; m_matchEffects is left as it was.
  m_droppedFood = 0;
  m_dropNear = 0;
  m_dropSide = 0;
  m_damagedBy = NO_ATTACKER;
}

void CCharacter::SetTexts(std::string_view bio, std::string_view endStory) {
  CopyText(m_bio, bio);
  CopyText(m_endStory, endStory);
}

void CCharacter::AllocProjectiles(uint32_t n) {
  FreeProjectiles();
  // Slots start at 0. Even n = 0 gives a table, so every index then throws the bad-index message.
  m_numProjectiles = n;
  m_projectiles = std::make_unique<int32_t[]>(n);
}

void CCharacter::FreeProjectiles() {
  m_projectiles.reset();
  m_numProjectiles = 0;
}

void CCharacter::SetProjectile(uint32_t i, int32_t kind) {
  // The two messages tell a table never allocated, or freed, from an index past its end.
  if (!m_projectiles) throw MakeErrorMessage("(CCharacter::SetProjectile) ERROR BAD INDEX, THERE ARE NO PROJECTILES ALLOCATED");
  if (i >= m_numProjectiles) throw MakeErrorMessage("(CCharacter::SetProjectile) ERROR BAD INDEX");
  m_projectiles[i] = kind;
}

int32_t CCharacter::GetProjectile(uint32_t i) const {
  if (!m_projectiles || i >= m_numProjectiles) throw MakeErrorMessage("(CCharacter::GetProjectile) ERROR BAD INDEX");
  return m_projectiles[i];
}

void CCharacter::SetAttackInfo(uint32_t i, int32_t type, int32_t angle, float knockBack) {
  AttackInfo& attack = Attack(i);
  attack.type = type;
  attack.angle = angle;
  attack.knockBack = knockBack;
}

AttackInfo& CCharacter::Attack(uint32_t i) {
  // Both overloads throw with SetAttackInfo's name, whichever caller passed the index.
  if (i >= NUM_ATTACKS) throw MakeErrorMessage("(CCharacter::SetAttackInfo) ERROR BAD INDEX");
  return m_attacks[i];
}

const AttackInfo& CCharacter::Attack(uint32_t i) const {
  if (i >= NUM_ATTACKS) throw MakeErrorMessage("(CCharacter::SetAttackInfo) ERROR BAD INDEX");
  return m_attacks[i];
}
