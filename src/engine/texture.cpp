#include "engine/texture.h"

#include "platform/file_read.h"
#include "platform/image.h"
#include "shell/error_message.h"

namespace {

constexpr std::size_t kMaxFileName = 63;

// The first line as the device reported it; the second names the file and what is wrong.
[[noreturn]] void ThrowLoadError(const char* text, const std::string& fileName, const std::string& reason) {
  throw MakeErrorMessage(text, fileName + ": " + reason);
}

}  // namespace

void CTexture::Create(platform::Renderer* device, const std::string& fileName) {
  if (!device) throw MakeErrorMessage("(CTexture::Create) Unable to create Texture: The device needs to be initialized");
  Release();
  if (fileName.size() > kMaxFileName) {
    throw MakeErrorMessage("(CTexture::Create) Texture filename is too long: " + fileName);
  }
  m_fileName = fileName;
  // A picture that cannot be read is headed as every data file is: "File Not Found", or "File Not
  // Readable" for one that is there, the file on a line of its own and what stands in its place
  // (a folder, a file too large) on the next.
  std::vector<uint8_t> bytes;
  if (const platform::ReadResult problem = platform::ReadRegularFile(fileName, bytes);
      problem != platform::ReadResult::Ok) {
    std::string lines = fileName;
    if (const std::string detail = platform::ReadFailureDetail(problem); !detail.empty()) lines += "\n" + detail;
    throw MakeErrorMessage(platform::NotReadHeading("(CTexture::Create) File Not Found", problem), lines);
  }
  platform::Image image;
  const platform::ImageResult result = platform::DecodeImage(bytes.data(), bytes.size(), image);
  const std::string reason = platform::ImageFailureDetail(result);
  switch (result) {
    case platform::ImageResult::Ok:
      break;
    case platform::ImageResult::NotFound:  // not given by a decode: the file is read above
    case platform::ImageResult::InvalidData:
    case platform::ImageResult::CutShort:
      ThrowLoadError("(CTexture::Create) CreateTextureFromFileEx FAILED__The data is invalid.", fileName, reason);
    case platform::ImageResult::TooLarge:
      ThrowLoadError("(CTexture::Create) CreateTextureFromFileEx FAILED__Direct3D could not allocate sufficient "
                     "memory to complete the call.",
                     fileName, reason);
  }
  platform::ApplyColorKey(image, 255, 0, 255);
  auto texture = device->CreateTexture(image);
  if (!texture) {
    ThrowLoadError("(CTexture::Create) CreateTextureFromFileEx FAILED__Microsoft® Direct3D® does not have enough "
                   "display memory to perform the operation.",
                   fileName,
                   "The device cannot hold a texture of " + std::to_string(image.width) + " x " +
                       std::to_string(image.height) + " pixels");
  }
  m_texture = texture.release();
  m_width = static_cast<uint32_t>(image.width);
  m_height = static_cast<uint32_t>(image.height);
}

void CTexture::Release() {
  delete m_texture;
  m_texture = nullptr;
}

CTexture* CTextureManager::AddTexture(const std::string& fileName) {
  if (!m_hasDevice) {
    throw MakeErrorMessage("(CTextureManager::AddTexture) In order to create a texture we must have a device");
  }
  for (CTexture& texture : m_textures) {
    if (texture.m_fileName == fileName) return &texture;
  }
  CTexture& texture = m_textures.emplace_back();
  texture.Create(m_device, fileName);
  return &texture;
}

void CTextureManager::ReleaseAll() {
  for (CTexture& texture : m_textures) texture.Release();
  m_textures.clear();
}
