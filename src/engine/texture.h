#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "platform/graphics.h"

// One picture of the game: a texture made from an image file with magenta transparent,
// with the sizes of the source image and the file name it came from.
class CTexture {
 public:
  CTexture() = default;
  ~CTexture() { Release(); }
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // Loads the file onto the device, dropping any texture held before. Throws an error message
  // when there is no device, the name is 64 characters or longer, or the file cannot be loaded.
  void Create(platform::Renderer* device, const std::string& fileName);
  void Release();

  platform::Texture* m_texture = nullptr;  // owned; null while none is loaded
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::string m_fileName;
};

// Hands out the texture of a file name, loading it on the first request. The elements keep
// their addresses until ReleaseAll empties the list; holders keep the name and ask again.
class CTextureManager {
 public:
  CTextureManager() = default;
  ~CTextureManager() { ReleaseAll(); }
  CTextureManager(const CTextureManager&) = delete;
  CTextureManager& operator=(const CTextureManager&) = delete;

  CTexture* AddTexture(const std::string& fileName);
  void ReleaseAll();
  // Textures are made on this device from now on (null: none).
  void SetDevice(platform::Renderer* device) {
    m_device = device;
    m_hasDevice = device ? 1 : 0;
  }

  platform::Renderer* m_device = nullptr;
  std::list<CTexture> m_textures;
  uint8_t m_hasDevice = 0;
};
