/*
 * Codes for the screen being shown: the menus, a match, or the menu opened during a match.
 */
#pragma once
#include <cstdint>

enum ScreenState : int32_t { SCREEN_MENUS = 1, SCREEN_GAME = 2, SCREEN_GAME_MENU = 3 };
