#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "world/sprite.h"

struct MatchEffects;

constexpr uint32_t NUM_ATTACKS = 13;  // fighter states 0 to 12
constexpr uint32_t CHARACTER_NAME_SIZE = 64;
constexpr uint32_t CHARACTER_STYLE_SIZE = 64;
constexpr uint32_t CHARACTER_TEXT_SIZE = 8192;
constexpr int32_t FULL_HEALTH = 200;
constexpr int32_t FULL_ENERGY = 100;
constexpr int32_t NO_DROPPED_FOOD = 666;

// One attack of a fighter. Entries 0 to 6 are the normal attacks, 8 to 12 the special attacks.
struct AttackInfo {
  int32_t type = 2;   // a NormalAttackType once loaded; 2 as constructed
  int32_t angle = 0;  // whole degrees, the index into the sine and cosine tables
  float knockBack = 0.0f;
  int32_t rawDamage = 0;
  int32_t energyCost = 0;
};

// Launches a projectile of an object kind for its owner; x, y, vx, vy matter to a few kinds only.
using LaunchProjectileFn = void (*)(int32_t kind, CSprite* owner, float x, float y, float vx, float vy);

// The stats and texts of a fighter as its loader hands them over.
struct CharacterProfile {
  std::string_view name;
  int32_t strength = 0;
  int32_t speed = 0;
  int32_t defense = 0;
  std::string_view style;
  int32_t favoriteFood = KIND_NONE;
  std::string_view bio;
  std::string_view endStory;
  uint32_t numProjectiles = 0;
  int32_t health = FULL_HEALTH;
  int32_t energy = FULL_ENERGY;
};

// A text field read from a file: at most `size` bytes, up to the first zero byte.
std::string_view FixedText(const char* field, std::size_t size);

// A sprite that is a fighter. Characters are never copied.
class CCharacter : public CSprite {
 public:
  CCharacter();
  ~CCharacter();
  CCharacter(const CCharacter&) = delete;
  CCharacter& operator=(const CCharacter&) = delete;

  void Init(const SpriteInit& sprite, const CharacterProfile& profile);
  // Every field 0 (the timer and attack types too), no tables, empty slots. The embedded state
  // machine is left alone.
  void ClearWhole();
  void SetTexts(std::string_view bio, std::string_view endStory);

  void AllocProjectiles(uint32_t n);
  void FreeProjectiles();
  void SetProjectile(uint32_t i, int32_t kind);
  int32_t GetProjectile(uint32_t i) const;
  uint32_t GetNumProjectiles() const { return m_numProjectiles; }

  void SetAttackInfo(uint32_t i, int32_t type, int32_t angle, float knockBack);
  // Entry i of the attack table; an index of 13 or more throws like SetAttackInfo.
  AttackInfo& Attack(uint32_t i);
  const AttackInfo& Attack(uint32_t i) const;

  int32_t GetStrength() const { return m_strength; }
  int32_t GetDefense() const { return m_defense; }
  uint32_t GetPlayerIndex() const { return m_playerIndex; }
  void SetPlayerIndex(uint32_t index) { m_playerIndex = index; }

  char m_name[CHARACTER_NAME_SIZE] = {};
  int32_t m_strength = 0;
  int32_t m_speed = 0;
  int32_t m_defense = 0;
  char m_style[CHARACTER_STYLE_SIZE] = {};
  int32_t m_favoriteFood = KIND_NONE;
  char m_bio[CHARACTER_TEXT_SIZE] = {};
  char m_endStory[CHARACTER_TEXT_SIZE] = {};
  std::unique_ptr<int32_t[]> m_projectiles;
  uint32_t m_numProjectiles = 0;
  AttackInfo m_attacks[NUM_ATTACKS];
  int32_t m_health = FULL_HEALTH;
  int32_t m_energy = FULL_ENERGY;
  uint32_t m_playerIndex = 0;
  int32_t m_timer = 400;
  float m_pushX = 0.0f;
  int32_t m_lives = 0;
  uint8_t m_ateFavoriteFood = 0;
  uint8_t m_ateFood = 0;
  uint8_t m_ateBadFood = 0;
  uint32_t m_tauntRequest = 0;
  uint8_t m_soundFlagA = 0;
  uint8_t m_soundArmed[3] = {};
  LaunchProjectileFn m_launchProjectile = nullptr;
  // The match's effects, set by the game when it loads the fighter; none: no effect is felt or made.
  MatchEffects* m_matchEffects = nullptr;
  uint32_t m_energyTime = 0;
  uint32_t m_dodgeStartTime = 0;
  uint32_t m_deathTime = 0;
  uint32_t m_tauntTimes[3] = {};
  uint32_t m_moveStartTime = 0;
  uint32_t m_regenTime = 0;
  CollisionBox m_bodyBox;
  float m_forceX = 0.0f;
  float m_forceY = 0.0f;
  int32_t m_droppedFood = NO_DROPPED_FOOD;
  // How the last drop was placed (blocked sideways; pushed right), kept for the clients, which
  // place the item by the same rule once the contact record is long gone.
  uint8_t m_dropNear = 0;
  uint8_t m_dropSide = 0;
  // Whose doing the last loss of health was, and so whose the death is: the attacker of the blow
  // that put the fighter in Damaged (the hit record is gone by the next sprite update), the
  // fighter's own index for a cost paid with health, a parry's drain or a hazard, NO_ATTACKER for
  // nobody.
  int32_t m_damagedBy = NO_ATTACKER;
};
