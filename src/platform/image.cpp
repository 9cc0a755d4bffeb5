#include "platform/image.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace platform {

namespace {

bool SizeAllowed(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

uint32_t U16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// One channel of a bit-field pixel: where it sits and how wide it is.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t Get(uint32_t pixel) const {
    if (!mask) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return static_cast<uint8_t>((uint64_t{v} * 255 + max / 2) / max);
  }
};

// Uncompressed and bit-field BMPs of 1, 4, 8, 16, 24 and 32 bits; run-length BMPs are refused.
ImageResult DecodeBmp(const uint8_t* data, std::size_t size, Image& out) {
  if (size < 14 + 12) return ImageResult::InvalidData;
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  if (headerSize < 12 || 14 + uint64_t{headerSize} > size) return ImageResult::InvalidData;
  const uint8_t* h = data + 14;
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = 0, colorsUsed = 0;
  uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
  std::size_t paletteStart = 14 + headerSize;
  int paletteEntrySize = 4;
  if (headerSize == 12) {
    width = U16(h + 4);
    height = static_cast<int16_t>(U16(h + 6));
    bpp = U16(h + 10);
    paletteEntrySize = 3;
  } else {
    if (headerSize < 40) return ImageResult::InvalidData;
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    bpp = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
    if (compression == 3 || compression == 6) {  // bit fields, with or without alpha
      const int masks = compression == 6 ? 4 : 3;
      const uint8_t* m = h + 40;
      if (headerSize == 40) {
        if (paletteStart + 4 * masks > size) return ImageResult::InvalidData;
        paletteStart += 4 * masks;
      } else if (headerSize < 40 + 4u * masks) {
        return ImageResult::InvalidData;
      }
      rMask = U32(m);
      gMask = U32(m + 4);
      bMask = U32(m + 8);
      if (masks == 4 || headerSize >= 56) aMask = U32(m + 12);
    } else if (compression != 0) {
      return ImageResult::InvalidData;
    }
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return ImageResult::InvalidData;
  if (!SizeAllowed(width, height)) return ImageResult::TooLarge;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return ImageResult::InvalidData;
  if ((compression == 3 || compression == 6) && bpp != 16 && bpp != 32) return ImageResult::InvalidData;

  uint8_t palette[256][3] = {};
  if (bpp <= 8) {
    uint32_t count = colorsUsed ? colorsUsed : (1u << bpp);
    if (count > 256) count = 256;
    if (paletteStart + uint64_t{count} * paletteEntrySize > size) return ImageResult::InvalidData;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + paletteStart + i * paletteEntrySize;
      palette[i][0] = e[2];
      palette[i][1] = e[1];
      palette[i][2] = e[0];
    }
  } else if (compression == 0 && bpp == 16) {
    rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
  } else if (compression == 0) {
    rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;  // the fourth byte of 32-bit pixels is unused
  }
  const Channel r(rMask), g(gMask), b(bMask), a(aMask);

  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  if (pixelOffset > size || rowBytes * height > size - pixelOffset) return ImageResult::InvalidData;

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.assign(static_cast<std::size_t>(width * height * 4), 0);
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = data + pixelOffset + rowBytes * (topDown ? y : height - 1 - y);
    uint8_t* dst = out.rgba.data() + y * width * 4;
    for (int64_t x = 0; x < width; ++x, dst += 4) {
      if (bpp <= 8) {
        const uint64_t bit = x * bpp;
        const uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        std::memcpy(dst, palette[index], 3);
        dst[3] = 255;
        continue;
      }
      uint32_t pixel = 0;
      if (bpp == 16) pixel = U16(row + x * 2);
      else if (bpp == 24) pixel = uint32_t{row[x * 3]} | uint32_t{row[x * 3 + 1]} << 8 | uint32_t{row[x * 3 + 2]} << 16;
      else pixel = U32(row + x * 4);
      dst[0] = r.Get(pixel);
      dst[1] = g.Get(pixel);
      dst[2] = b.Get(pixel);
      dst[3] = aMask ? a.Get(pixel) : 255;
    }
  }
  return ImageResult::Ok;
}

ImageResult DecodePng(const uint8_t* data, std::size_t size, Image& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return ImageResult::InvalidData;
  if (!SizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return ImageResult::TooLarge;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return ImageResult::InvalidData;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return ImageResult::Ok;
}

// libjpeg reports fatal errors by calling error_exit, which must not return: jump back.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Warnings stay quiet, but a file that ends before its picture does is broken, not whole:
// libjpeg would pad it with grey and call it decoded. So is one whose scans refine what no scan
// before them gave (no encoder writes that; it lets a few bytes stand for a whole picture).
void JpegWarning(j_common_ptr info, int level) {
  if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_BOGUS_PROGRESSION))
    JpegErrorExit(info);
}

// The 8 x 8 blocks of the picture, over all its components.
uint64_t JpegBlocks(const jpeg_decompress_struct& info) {
  uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i)
    blocks += uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
  return blocks;
}

// Whether the file is large enough for the picture its header asks for. A Huffman-coded block
// takes at least one bit (its DC code), so a file holds at most 8 blocks a byte; arithmetic
// coding can take less, and is given 64. A header asking for more is a broken file, refused
// before the long decode it would cost (a few hundred bytes asking for 4096 x 4096 pixels).
bool JpegLargeEnough(const jpeg_decompress_struct& info, std::size_t size) {
  const uint64_t blocksPerByte = info.arith_code ? 64 : 8;
  return JpegBlocks(info) <= uint64_t{size} * blocksPerByte;
}

// A broken progressive file can ask for endless scans; no real picture has this many.
void JpegProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > 200) JpegErrorExit(info);
}

ImageResult DecodeJpeg(const uint8_t* data, std::size_t size, Image& out) {
  jpeg_decompress_struct info;
  JpegError error;
  jpeg_progress_mgr progress;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = JpegWarning;
  // Only objects made before this point live across the jump; the result goes through `out`.
  ImageResult result = ImageResult::InvalidData;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    out.rgba.clear();
    return ImageResult::InvalidData;
  }
  jpeg_create_decompress(&info);
  progress.progress_monitor = JpegProgress;
  info.progress = &progress;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!SizeAllowed(info.image_width, info.image_height)) {
    result = ImageResult::TooLarge;
  } else if (!JpegLargeEnough(info, size)) {
    result = ImageResult::InvalidData;
  } else {
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    std::vector<uint8_t>& rgba = out.rgba;
    while (info.output_scanline < info.output_height) {
      uint8_t* dst = rgba.data() + static_cast<std::size_t>(info.output_scanline) * w * 4;
      // The RGB row is read into the end of the RGBA row, then spread out from the front.
      JSAMPROW row = dst + w;
      if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
      for (int x = 0; x < w; ++x) {
        dst[x * 4 + 0] = row[x * 3 + 0];
        dst[x * 4 + 1] = row[x * 3 + 1];
        dst[x * 4 + 2] = row[x * 3 + 2];
        dst[x * 4 + 3] = 255;
      }
    }
    jpeg_finish_decompress(&info);
    result = ImageResult::Ok;
  }
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace

ImageResult DecodeImage(const uint8_t* data, std::size_t size, Image& out) {
  out = Image{};
  ImageResult result = ImageResult::InvalidData;
  if (data && size >= 2 && data[0] == 'B' && data[1] == 'M') {
    result = DecodeBmp(data, size, out);
  } else if (data && size >= 8 && png_sig_cmp(data, 0, 8) == 0) {
    result = DecodePng(data, size, out);
  } else if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    result = DecodeJpeg(data, size, out);
  }
  if (result != ImageResult::Ok) out = Image{};
  return result;
}

ImageResult LoadImageFile(const std::string& path, Image& out, std::string* reason, PathOrigin origin) {
  std::vector<uint8_t> bytes;
  const ReadResult read = ReadRegularFile(path, bytes, kMaxReadFileBytes, origin);
  if (read != ReadResult::Ok) {
    out = Image{};
    if (reason) *reason = read == ReadResult::Missing ? "No such file" : ReadFailureDetail(read);
    return ImageResult::NotFound;
  }
  const ImageResult result = DecodeImage(bytes.data(), bytes.size(), out);
  if (reason && result == ImageResult::InvalidData) *reason = "Not a BMP, PNG or JPEG picture, or a broken one";
  if (reason && result == ImageResult::TooLarge) {
    *reason = "Too large a picture: over " + std::to_string(kMaxImageSide) + " pixels a side or " +
              std::to_string(kMaxImagePixels) + " pixels in all";
  }
  return result;
}

void ApplyColorKey(Image& image, uint8_t r, uint8_t g, uint8_t b) {
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    uint8_t* p = &image.rgba[i];
    if (p[0] == r && p[1] == g && p[2] == b && p[3] == 255) p[0] = p[1] = p[2] = p[3] = 0;
  }
}

}  // namespace platform
