// Enlarging the picture by area sampling (see sharp_scale.h).
#include "app/sharp_scale.h"

#include <cstdint>
#include <cstring>

namespace vendra::host {

namespace {

constexpr int kWhole = 256;  // a weight of the whole pixel

// Byte by byte (every channel of every pixel), `weights[i]` 256ths of a[i]
// and the rest of b[i]. Written plainly so that the compiler does eight or
// sixteen channels an instruction.
void mixBytes(const std::uint8_t* a, const std::uint8_t* b, const std::uint16_t* weights,
              std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::uint8_t>((a[i] * weights[i] + b[i] * (kWhole - weights[i])) >> 8);
}

// The same with one weight for them all.
void mixBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t weight, std::uint8_t* out,
              std::size_t count) {
  const std::uint16_t rest = static_cast<std::uint16_t>(kWhole - weight);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::uint8_t>((a[i] * weight + b[i] * rest) >> 8);
}

}  // namespace

std::vector<SharpScaler::Step> SharpScaler::steps(int from, int to) {
  // In units where a picture pixel is `to` long and a target pixel `from`:
  // target pixel i spans [i * from, (i + 1) * from). Being no longer than a
  // picture pixel, it reaches into two at most.
  std::vector<Step> out(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    const std::int64_t start = static_cast<std::int64_t>(i) * from;
    const int source = static_cast<int>(start / to);
    const std::int64_t edge = static_cast<std::int64_t>(source + 1) * to;
    if (start + from <= edge) {
      out[static_cast<std::size_t>(i)] = {source, source, kWhole};
      continue;
    }
    const int weight = static_cast<int>(((edge - start) * kWhole + from / 2) / from);
    out[static_cast<std::size_t>(i)] =
        weight == 0 ? Step{source + 1, source + 1, kWhole} : Step{source, source + 1, weight};
  }
  return out;
}

const std::uint32_t* SharpScaler::enlargedRow(const gfx::Bitmap& picture, int y) {
  for (int slot = 0; slot < 2; ++slot)
    if (keptRow_[slot] == y) return kept_[slot].data();
  // The rows are asked for top to bottom: the higher of the two kept goes,
  // never the one just handed out as the upper row.
  const int slot = keptRow_[0] <= keptRow_[1] ? 0 : 1;
  keptRow_[slot] = y;
  // Each target column's two picture pixels side by side, then mixed.
  const gfx::Colour* source = picture.row(y);
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    left_[x] = source[columns_[x].first];
    right_[x] = source[columns_[x].second];
  }
  std::uint32_t* out = kept_[slot].data();
  mixBytes(reinterpret_cast<const std::uint8_t*>(left_.data()),
           reinterpret_cast<const std::uint8_t*>(right_.data()), columnWeights_.data(),
           reinterpret_cast<std::uint8_t*>(out), columns_.size() * 4);
  return out;
}

void SharpScaler::scale(const gfx::Bitmap& picture, std::uint32_t* target, std::size_t pitch,
                        int width, int height) {
  if (picture.width() <= 0 || picture.height() <= 0 || width < picture.width() ||
      height < picture.height())
    return;
  if (picture.width() != pictureWidth_ || picture.height() != pictureHeight_ || width != width_ ||
      height != height_) {
    pictureWidth_ = picture.width();
    pictureHeight_ = picture.height();
    width_ = width;
    height_ = height;
    columns_ = steps(pictureWidth_, width);
    rows_ = steps(pictureHeight_, height);
    const auto count = static_cast<std::size_t>(width);
    columnWeights_.resize(count * 4);
    for (std::size_t x = 0; x < count; ++x)
      for (std::size_t channel = 0; channel < 4; ++channel)
        columnWeights_[x * 4 + channel] = static_cast<std::uint16_t>(columns_[x].weight);
    left_.resize(count);
    right_.resize(count);
    for (auto& row : kept_) row.assign(count, 0);
  }
  // A new picture: nothing kept is of it.
  keptRow_[0] = keptRow_[1] = -1;
  auto* base = reinterpret_cast<std::uint8_t*>(target);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = base + static_cast<std::size_t>(y) * pitch;
    const Step& step = rows_[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = enlargedRow(picture, step.first);
    if (step.weight == kWhole) {
      std::memcpy(out, upper, rowBytes);
      continue;
    }
    const std::uint32_t* lower = enlargedRow(picture, step.second);
    mixBytes(reinterpret_cast<const std::uint8_t*>(upper),
             reinterpret_cast<const std::uint8_t*>(lower), static_cast<std::uint16_t>(step.weight),
             out, rowBytes);
  }
}

}  // namespace vendra::host
