/*
 * Turns WAV and Ogg Vorbis bytes, ready-made samples or a deferred maker function into clips of
 * interleaved float samples, mono or stereo. LoadAudioClips walks a folder and sends each sound
 * through LoadFromFile and LoadFromMemory, which picks a decoder by the leading bytes. Generated
 * clips announce their length at once but stay empty until GetData or SetData calls Generate;
 * ReleaseSamples can empty them again while the maker is kept. Failed loads and bad arguments give
 * a null pointer.
 */
#include "engine/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <fmt/core.h>
#include <stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Little-endian, put together byte by byte, so the pointer needs no alignment. The top byte is
// widened to unsigned first because shifting 128 or more by 24 would not fit a signed int.
uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavExtensible = 0xFFFE;

// Walks the chunks until the first data chunk, so fmt has to come before it. The caller has
// already matched the leading RIFF tag. On failure `error` says why, and channels and frequency
// may already have been overwritten.
bool DecodeWav(std::span<const uint8_t> bytes, int& channels, int& frequency,
               std::vector<float>& out, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  uint16_t format = 0, bits = 0;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const std::size_t size = U32(chunk + 4);
    const std::size_t available = bytes.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) {
        error = "broken fmt chunk";
        return false;
      }
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      frequency = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
      // The extensible header keeps the real encoding in the first two bytes of its sub-format
      // GUID, 24 bytes into the chunk body, hence 32 from the chunk's start. A body shorter than
      // 40 bytes does not hold the whole GUID.
      if (format == kWavExtensible && size >= 40) format = U16(chunk + 32);  // sub-format GUID
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = std::min(size, available);  // a truncated file keeps what is there
      break;
    }
    // A chunk at 12 with a 5-byte body puts the next one at 12 + 8 + 5 + 1 = 26.
    pos += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    error = "no fmt chunk";
    return false;
  }
  if (data == nullptr) {
    error = "no data chunk";
    return false;
  }
  if (channels < 1 || channels > 2) {
    error = fmt::format("{} channels (only mono and stereo are played)", channels);
    return false;
  }
  if (frequency <= 0) {
    error = "sample rate of 0";
    return false;
  }
  // These checks also guarantee that the sample width below is at least one byte, so the division
  // by it is defined.
  const bool pcm = format == kWavPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == kWavFloat && (bits == 32 || bits == 64);
  if (!pcm && !flt) {
    error = fmt::format("unsupported encoding {} with {} bits; save it as PCM or Ogg Vorbis",
                        format, bits);
    return false;
  }
  const std::size_t width = bits / 8;
  // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 whole samples, of which 4 are
  // kept.
  const std::size_t count = dataSize / width / channels * channels;
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const uint8_t* s = data + i * width;
    float v = 0.0f;
    if (flt && bits == 32) {
      // Copied rather than read through a cast pointer, as chunk data need not be aligned for a
      // float.
      std::memcpy(&v, s, 4);
    } else if (flt) {
      double d;
      std::memcpy(&d, s, 8);
      v = static_cast<float>(d);
    } else if (bits == 8) {
      v = (static_cast<int>(s[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    } else if (bits == 16) {
      v = static_cast<int16_t>(U16(s)) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes go into the top of a 32-bit word so that the shift back down by 8 spreads
      // the sign: FF FF FF becomes 0xFFFFFF00, which is -256, and then -1.
      const int32_t raw = static_cast<int32_t>((s[0] << 8) | (s[1] << 16) | (uint32_t(s[2]) << 24));
      v = static_cast<float>(raw >> 8) / 8388608.0f;
    } else {
      // Divided as a double because a float cannot hold every 32-bit integer exactly; only the
      // result is narrowed.
      v = static_cast<float>(static_cast<int32_t>(U32(s)) / 2147483648.0);
    }
    out[i] = v;
  }
  return true;
}

bool DecodeOgg(std::span<const uint8_t> bytes, int& channels, int& frequency,
               std::vector<float>& out, std::string& error) {
  short* decoded = nullptr;
  // The library allocates `decoded` with malloc, so each way out below has to free it. The
  // returned length counts samples per channel, and a negative one means failure.
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                              &channels, &frequency, &decoded);
  if (frames < 0 || decoded == nullptr) {
    error = "not a readable Ogg Vorbis stream";
    std::free(decoded);
    return false;
  }
  if (channels < 1 || channels > 2) {
    std::free(decoded);
    error = fmt::format("{} channels (only mono and stereo are played)", channels);
    return false;
  }
  out.resize(static_cast<std::size_t>(frames) * channels);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = decoded[i] / 32768.0f;
  std::free(decoded);
  return true;
}

}  // namespace

// Divides by `channels`, so callers must have ruled out 0 beforehand.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : Object(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(data.size()) / channels),
      data_(std::move(data)) {}

std::unique_ptr<AudioClip> AudioClip::Generated(std::string name, int channels, int frequency,
                                                int frames,
                                                std::function<std::vector<float>()> make) {
  if (channels < 1 || channels > 2 || frequency <= 0 || frames < 0 || !make) {
    Log::Error(fmt::format(
        "AudioClip {}: {} channels at {} Hz, {} frames (mono or stereo, a positive rate, a "
        "maker of the samples)",
        name, channels, frequency, frames));
    return nullptr;
  }
  auto clip = std::unique_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, {}));
  // The constructor counted 0 frames from the empty data, so the announced length replaces that.
  clip->frames_ = frames;
  clip->pending_ = std::make_unique<Pending>();
  clip->pending_->make = std::move(make);
  return clip;
}

void AudioClip::Generate() const {
  // The acquire load pairs with the release store below: a thread that sees `made` set also sees
  // the finished data_ without taking the lock. The second look, under the lock, stops two threads
  // that both found it unset from running the maker twice.
  if (!pending_ || pending_->made.load(std::memory_order_acquire)) return;
  std::lock_guard lock(pending_->mutex);
  if (pending_->made.load(std::memory_order_relaxed)) return;
  std::vector<float> made = pending_->make();
  // Exactly the length announced: a maker that got it wrong is padded or cut, not trusted.
  made.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_), 0.0f);
  data_ = std::move(made);
  pending_->made.store(true, std::memory_order_release);
}

void AudioClip::ReleaseSamples() const {
  if (!pending_) return;
  std::lock_guard lock(pending_->mutex);
  if (!pending_->made.load(std::memory_order_relaxed) || !pending_->make) return;
  // Swapping with an empty vector gives the memory back, which clear() would not. frames_ keeps
  // the length, and the cleared flag makes the next Generate run the maker again.
  std::vector<float>().swap(data_);
  pending_->made.store(false, std::memory_order_release);
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
  if (channels < 1 || channels > 2 || frequency <= 0) {
    Log::Error(fmt::format("AudioClip {}: {} channels at {} Hz (mono or stereo, a positive rate)",
                           name, channels, frequency));
    return nullptr;
  }
  // Drops an incomplete last frame: 5 stereo samples become 4.
  interleaved.resize(interleaved.size() / channels * channels);
  return std::unique_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(interleaved)));
}

std::unique_ptr<AudioClip> AudioClip::LoadFromMemory(std::string name,
                                                     std::span<const uint8_t> bytes,
                                                     std::string& error) {
  int channels = 0, frequency = 0;
  std::vector<float> data;
  bool ok = false;
  // The content decides, not a file extension, so a WAV named .ogg still loads. The size test
  // keeps the comparison within the buffer.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    ok = DecodeWav(bytes, channels, frequency, data, error);
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    ok = DecodeOgg(bytes, channels, frequency, data, error);
  } else {
    error = "neither WAV nor Ogg Vorbis";
  }
  if (!ok) return nullptr;
  return std::unique_ptr<AudioClip>(
      new AudioClip(std::move(name), channels, frequency, std::move(data)));
}

std::unique_ptr<AudioClip> AudioClip::LoadFromFile(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  std::vector<uint8_t> bytes;
  if (!ec) {
    bytes.resize(size);
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      // A short read counts as an error, so a partly filled buffer never reaches the decoders. An
      // empty file passes here and is turned down by LoadFromMemory.
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        ec = std::make_error_code(std::errc::io_error);
      std::fclose(f);
    } else {
      ec = std::error_code(errno, std::generic_category());
    }
  }
  if (ec) {
    Log::Error(fmt::format("{}: cannot read the sound: {}", path.string(), ec.message()));
    return nullptr;
  }
  std::string error;
  auto clip = LoadFromMemory(path.stem().string(), bytes, error);
  if (!clip) Log::Error(fmt::format("{}: {}", path.string(), error));
  return clip;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
  Generate();
  // The offset counts frames, so 100 in a stereo clip starts at float 200. A range that does not
  // fit entirely is refused and copies nothing.
  const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  if (offsetSamples < 0 || start + out.size() > data_.size()) return false;
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), out.size(), out.begin());
  return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
  // The maker's samples must exist first, since `in` may replace only part of them.
  Generate();
  const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  if (offsetSamples < 0 || start + in.size() > data_.size()) return false;
  if (pending_) {
    std::lock_guard lock(pending_->mutex);
    // Without a maker, ReleaseSamples leaves the clip alone; otherwise it would drop the edit and
    // the next Generate would bring back the old sound.
    pending_->make = nullptr;  // changed: no longer what the maker gives
  }
  std::copy(in.begin(), in.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
  ++version_;
  return true;
}

int LoadAudioClips(AssetDb& db, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  std::vector<fs::path> files;
  // An error while walking ends the search, but the files found so far are still loaded.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".wav" || ext == ".ogg")) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());  // same order, same warnings, every run
  int loaded = 0;
  for (const fs::path& file : files) {
    // A file that fails has been logged by LoadFromFile and is left out of the count; the rest
    // still load.
    if (auto clip = AudioClip::LoadFromFile(file)) {
      db.Add<AudioClip>(file.stem().string(), std::move(clip));
      ++loaded;
    }
  }
  return loaded;
}

}  // namespace engine
