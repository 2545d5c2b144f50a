/*
 * Streams audio to disk behind a provisional header: Open writes 44 bytes with a data size of
 * zero, Append adds converted samples and counts them, and Close seeks back to write the real
 * sizes. Write errors are remembered in failed_ rather than returned at once, so Close's result is
 * what tells whether the writing succeeded.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// WAV fields are little-endian; shifting the bytes out gives that order on any host: 0x1234
// becomes 34 12.
void Put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v & 0xff);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xff);
}

std::array<uint8_t, 44> Header(int channels, int frequency, uint32_t dataBytes) {
  std::array<uint8_t, 44> h{};
  std::memcpy(h.data(), "RIFF", 4);
  // The RIFF size leaves out the file's first 8 bytes: 44 - 8 = 36, plus the samples.
  Put32(h.data() + 4, 36 + dataBytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  Put32(h.data() + 16, 16);
  Put16(h.data() + 20, 1);  // PCM
  Put16(h.data() + 22, static_cast<uint16_t>(channels));
  Put32(h.data() + 24, static_cast<uint32_t>(frequency));
  // Bytes per second: 48000 Hz stereo gives 192000.
  Put32(h.data() + 28, static_cast<uint32_t>(frequency * channels * 2));
  Put16(h.data() + 32, static_cast<uint16_t>(channels * 2));
  Put16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  Put32(h.data() + 40, dataBytes);
  return h;
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& path, int channels, int frequency,
                     std::string& error) {
  Close();
  if (channels < 1 || frequency <= 0) {
    error = "no sound format to write (the audio output is not mixed in memory)";
    return false;
  }
  file_ = std::fopen(path.string().c_str(), "wb");
  if (file_ == nullptr) {
    error = "can't create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  channels_ = channels;
  frequency_ = frequency;
  samples_ = 0;
  failed_ = false;
  const auto header = Header(channels, frequency, 0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  return true;
}

void WavWriter::Append(std::span<const float> interleaved) {
  if (file_ == nullptr || interleaved.empty()) return;
  std::vector<uint8_t> bytes(interleaved.size() * 2);
  for (std::size_t i = 0; i < interleaved.size(); ++i) {
    const float s = std::clamp(interleaved[i], -1.0f, 1.0f);
    // Scaling by 32767 both ways keeps it symmetric: -1 becomes -32767, and 1 still fits int16_t.
    const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
    Put16(bytes.data() + 2 * i, static_cast<uint16_t>(v));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  samples_ += interleaved.size();
}

bool WavWriter::Close() {
  // A second Close, such as the destructor's, repeats the earlier result.
  if (file_ == nullptr) return !failed_;
  // A WAV's sizes are 32-bit: past 4 GB the header says the most it can.
  const uint64_t dataBytes = std::min<uint64_t>(samples_ * 2, 0xffffffffull - 36);
  const auto header = Header(channels_, frequency_, static_cast<uint32_t>(dataBytes));
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    failed_ = true;
  }
  // fclose flushes buffered data, so a full disk may show only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace engine
