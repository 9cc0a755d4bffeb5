#pragma once

// The menu overlay. Until the menus are built it only takes typed characters.
class Menu {
 public:
  void DeleteChar() {}
  void InsertChar(int) {}
};
