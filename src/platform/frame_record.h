#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Texture;
struct Vertex;

// What one frame asks of the renderer from its clear on: the colour, then the runs of quads in
// order, each with the picture it is drawn from. A picture never changes once made, so two
// frames that ask the same draw the same pixels.
class FrameRecord {
 public:
  // Quads of one picture, asked for in one call.
  struct Run {
    const Texture* texture = nullptr;
    uint64_t textureId = 0;  // unlike the address, never taken again by another picture
    std::size_t firstCorner = 0;
    std::size_t corners = 0;
  };

  // Starts the frame again with the whole picture cleared to the colour (0xAARRGGBB).
  void Start(uint32_t colour);
  // The frame says nothing about the picture until started again.
  void Forget();
  bool Started() const { return m_started; }
  // Adds quads of four corners each to a started frame; one not started keeps nothing.
  void Add(const Texture& texture, uint64_t textureId, const Vertex* corners, std::size_t quads);

  // Both frames are started from the same colour and have alike runs at `index`.
  bool SameRun(const FrameRecord& other, std::size_t index) const;
  // Both frames are started and ask the same.
  bool SameAs(const FrameRecord& other) const;

  uint32_t Colour() const { return m_colour; }
  const std::vector<Run>& Runs() const { return m_runs; }
  const Vertex* Corners(const Run& run) const;

 private:
  bool m_started = false;
  uint32_t m_colour = 0;
  std::vector<Run> m_runs;
  std::vector<Vertex> m_corners;
};

}  // namespace platform
