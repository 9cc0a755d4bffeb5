// The projectiles' view of the one game object: the launch callback of the characters and the
// behaviours stored in live projectiles take only the sprite, and reach the game through here.
#include "shell/error_message.h"
#include "world/game_object.h"
#include "world/projectiles/projectiles.h"

ProjectileWorld CurrentProjectileWorld() {
  if (!g_game) throw MakeErrorMessage("(CurrentProjectileWorld) No game is running");
  ProjectileWorld world;
  world.masters = &g_game->m_masterLists;
  world.level = &g_game->m_level;
  world.physics = &g_game->m_physics;
  world.particles = &g_game->m_particles;
  world.dt = g_game->m_elapsedMs;
  return world;
}
