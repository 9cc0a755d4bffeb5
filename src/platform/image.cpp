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
  if (pixelOffset > size || rowBytes * height > size - pixelOffset) return ImageResult::CutShort;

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

uint32_t Big32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// What a PNG's chunks say of its image data, read before any of it is allocated or inflated.
enum class PngData {
  Short,         // the file ends inside or before its image data, or the data is too little
  EndsWithData,  // the file ends with its image data, which may or may not be all of it
  Whole,         // a chunk follows the image data: the data is all there
};

// zlib gives at most 1032 bytes for each byte it takes (a 258-byte copy in two bits), so image
// data of fewer bytes than the pixels over 1032 cannot be the picture; the bound counts pixel
// bytes only, which both layouts (interlaced or not) hold at least. A file that ends with its
// data (the end chunk missing) is whole when the data is, as libpng takes it.
PngData ReadPngChunks(const uint8_t* data, std::size_t size) {
  constexpr std::size_t kSignature = 8, kFrame = 12;  // a chunk's length, type and checksum
  constexpr uint64_t kMostInflatedPerByte = 1032;
  // libpng has read the header chunk, which comes first: sizes, bit depth, colour type.
  const uint64_t width = Big32(data + 16), height = Big32(data + 20);
  const uint8_t depth = data[24], colourType = data[25];
  const uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  uint64_t imageData = 0;
  PngData seen = PngData::EndsWithData;
  for (std::size_t at = kSignature; at < size && seen != PngData::Whole;) {
    if (size - at < kFrame || Big32(data + at) > size - at - kFrame) return PngData::Short;
    const uint32_t length = Big32(data + at);
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) imageData += length;
    else if (imageData > 0) seen = PngData::Whole;
    at += kFrame + length;
  }
  if (width * height * channels * depth / 8 > imageData * kMostInflatedPerByte) return PngData::Short;
  return seen;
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
  const PngData chunks = ReadPngChunks(data, size);
  if (chunks == PngData::Short) {
    png_image_free(&image);
    return ImageResult::CutShort;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    // Data that stops before the picture in a file that ends with it is a file cut short.
    return chunks == PngData::EndsWithData ? ImageResult::CutShort : ImageResult::InvalidData;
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
  bool cutShort = false;
};

void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  // A frame followed by the end of the picture, no scan between: all of the picture's data is missing.
  if (error->manager.msg_code == JERR_SOF_NO_SOS) error->cutShort = true;
  std::longjmp(error->jump, 1);
}
// Warnings stay quiet, but a file whose data ends before its picture does is cut short, not
// whole: libjpeg would pad the rest with grey and call it decoded. That is the file ending, or a
// scan's data ending at a marker (an end marker put after a cut) before its last block. So is
// one whose scans refine what no scan before them gave (no encoder writes that; it lets a few
// bytes stand for a whole picture), which is broken.
void JpegWarning(j_common_ptr info, int level) {
  if (level >= 0) return;
  const int code = info->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
    reinterpret_cast<JpegError*>(info->err)->cutShort = true;
    JpegErrorExit(info);
  }
  if (code == JWRN_BOGUS_PROGRESSION) JpegErrorExit(info);
}

// The 8 x 8 blocks of the picture, over all its components.
uint64_t JpegBlocks(const jpeg_decompress_struct& info) {
  uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i)
    blocks += uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
  return blocks;
}

// What a JPEG's segments say of its picture data, read from the markers alone before any of it
// is decoded.
struct JpegScans {
  uint64_t dataBytes = 0;  // the coded bytes of every scan; no segment, marker or restart
  // Per component, the coefficients some scan gives at full precision (bit k for coefficient k).
  uint64_t finished[MAX_COMPONENTS] = {};
};

// Walks the segments after the header libjpeg has read. False for a segment too short for its
// own length or a scan naming a component the frame has not. A walk that runs off the end stops
// there: libjpeg finds the file cut short.
bool ReadJpegScans(const uint8_t* data, std::size_t size, const jpeg_decompress_struct& info, JpegScans& scans) {
  std::size_t at = 2;  // past the start-of-picture marker
  while (at < size) {
    if (data[at] != 0xFF) {  // stray bytes before a marker, which libjpeg skips too
      ++at;
      continue;
    }
    while (at < size && data[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) break;
    const uint8_t marker = data[at++];
    if (marker == 0xD9) break;  // the end of the picture
    // Markers without a length, and FF 00 out of a scan, which libjpeg skips as stray bytes.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (size - at < 2) break;
    const std::size_t length = std::size_t{data[at]} << 8 | data[at + 1];
    if (length < 2) return false;
    if (size - at < length) break;
    const uint8_t* segment = data + at + 2;
    at += length;
    if (marker != 0xDA) continue;
    // A scan: its components, spectral band and point transform, then its coded data up to the
    // next marker that is not a restart (a data byte FF is followed by a stuffed 00).
    const std::size_t count = length >= 3 ? segment[0] : 0;
    if (count < 1 || count > MAX_COMPS_IN_SCAN || length != 6 + 2 * count) return false;
    const uint8_t first = segment[1 + 2 * count], last = segment[2 + 2 * count];
    const uint8_t low = segment[3 + 2 * count] & 0x0F;
    uint64_t band = ~uint64_t{0};
    // Sequential scans give every coefficient whatever their header says; libjpeg reads them so.
    if (info.progressive_mode) {
      if (first > last || last > 63 || low != 0) band = 0;
      else band = (last == 63 ? ~uint64_t{0} : (uint64_t{2} << last) - 1) & ~((uint64_t{1} << first) - 1);
    }
    for (std::size_t c = 0; c < count; ++c) {
      int index = 0;
      while (index < info.num_components && info.comp_info[index].component_id != segment[1 + 2 * c]) ++index;
      if (index == info.num_components) return false;
      scans.finished[index] |= band;
    }
    while (at < size) {
      const auto* mark = static_cast<const uint8_t*>(std::memchr(data + at, 0xFF, size - at));
      const std::size_t next = mark ? static_cast<std::size_t>(mark - data) : size;
      scans.dataBytes += next - at;
      at = next;
      if (size - at < 2) break;
      if (data[at + 1] == 0x00) ++scans.dataBytes;
      else if (data[at + 1] < 0xD0 || data[at + 1] > 0xD7) break;
      at += 2;
    }
  }
  return true;
}

// Whether the picture data can be the picture the header asks for, told before any of it is
// decoded: Ok, CutShort, or InvalidData for segments naming what the frame has not. A
// Huffman-coded block takes at least one bit (its DC code), so the scans hold at most 8 blocks a
// byte; arithmetic coding can take less, and is given 64. Comments and other segments hold no
// picture and do not count. And every coefficient of every component must come at full
// precision from some scan: a file cut between its scans (an end marker put after the cut) lacks
// the last ones, and libjpeg would take the missing ones as zero.
ImageResult JpegDataFor(const uint8_t* data, std::size_t size, const jpeg_decompress_struct& info) {
  JpegScans scans;
  if (!ReadJpegScans(data, size, info, scans)) return ImageResult::InvalidData;
  for (int i = 0; i < info.num_components; ++i)
    if (scans.finished[i] != ~uint64_t{0}) return ImageResult::CutShort;
  const uint64_t blocksPerByte = info.arith_code ? 64 : 8;
  return JpegBlocks(info) <= scans.dataBytes * blocksPerByte ? ImageResult::Ok : ImageResult::CutShort;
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
    return error.cutShort ? ImageResult::CutShort : ImageResult::InvalidData;
  }
  jpeg_create_decompress(&info);
  progress.progress_monitor = JpegProgress;
  info.progress = &progress;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!SizeAllowed(info.image_width, info.image_height)) {
    result = ImageResult::TooLarge;
  } else if (const ImageResult held = JpegDataFor(data, size, info); held != ImageResult::Ok) {
    result = held;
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
    // Every row or none: a decode that stops before the last row has no picture to give.
    if (info.output_scanline == info.output_height) {
      jpeg_finish_decompress(&info);
      result = ImageResult::Ok;
    } else {
      result = ImageResult::CutShort;
    }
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

std::string ImageFailureDetail(ImageResult result) {
  switch (result) {
    case ImageResult::Ok:
    case ImageResult::NotFound: return "";
    case ImageResult::InvalidData: return "Not a BMP, PNG or JPEG picture, or a broken one";
    case ImageResult::CutShort: return "A picture cut short: its data ends before the picture its header declares";
    case ImageResult::TooLarge:
      return "Too large a picture: over " + std::to_string(kMaxImageSide) + " pixels a side or " +
             std::to_string(kMaxImagePixels) + " pixels in all";
  }
  return "";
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
  if (reason && result != ImageResult::Ok) *reason = ImageFailureDetail(result);
  return result;
}

void ApplyColorKey(Image& image, uint8_t r, uint8_t g, uint8_t b) {
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    uint8_t* p = &image.rgba[i];
    if (p[0] == r && p[1] == g && p[2] == b && p[3] == 255) p[0] = p[1] = p[2] = p[3] = 0;
  }
}

}  // namespace platform
