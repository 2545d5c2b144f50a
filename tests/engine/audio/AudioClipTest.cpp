// Clips from WAV and Ogg Vorbis bytes, files and folders.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"

namespace {
using engine::AudioClip;
using engine::LogLevel;
namespace fs = std::filesystem;

// Low byte first, as WAV stores its numbers.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
// Also low byte first: 0x12345678 is written as 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Writes exactly four bytes and no terminator, so the tag needs at least four characters; "fmt "
// is padded with a space for that reason.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A WAV file: `payload` is the raw sample bytes. An extra chunk before "data" checks that
// unknown chunks are skipped.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& payload, bool extensible = false) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // size: readers must not trust it
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  // The extended header adds 24 bytes to the basic 16: a length (2), the valid bits (2), the
  // channel mask (4) and the sub-format GUID (16).
  Put32(b, extensible ? 40 : 16);
  // 0xFFFE says that the real format code is in the extension.
  Put16(b, extensible ? 0xFFFE : format);
  Put16(b, channels);
  Put32(b, rate);
  // Bytes per second, then bytes per frame: mono 16-bit at 22050 Hz gives 44100 and 2.
  Put32(b, rate * channels * bits / 8);
  Put16(b, static_cast<uint16_t>(channels * bits / 8));
  Put16(b, bits);
  if (extensible) {
    Put16(b, 22);
    Put16(b, bits);
    Put32(b, 0);
    Put16(b, format);  // the sub-format GUID starts with the format code
    for (int i = 0; i < 14; ++i) b.push_back(0);
  }
  PutTag(b, "LIST");
  // The size says 3 although four bytes follow. RIFF pads chunks to an even length without
  // counting the pad, so a reader that skips only 3 would look for "data" one byte too early.
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
  PutTag(b, "data");
  Put32(b, static_cast<uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

TEST(AudioClipTest, WavEncodingsDecodeToTheSameSamples) {
  // -1, 0, +0.5 in each encoding.
  std::vector<uint8_t> pcm16, pcm8, pcm24, pcm32, f32;
  // Full scale is 32768, so 16384 is 0.5.
  for (int16_t v : {int16_t(-32768), int16_t(0), int16_t(16384)})
    Put16(pcm16, static_cast<uint16_t>(v));
  // 8-bit WAV samples are unsigned around 128: (0 - 128) / 128 = -1 and (192 - 128) / 128 = 0.5.
  pcm8 = {0, 128, 192};
  // Three bytes per sample, low byte first; 4194304 / 8388608 = 0.5.
  for (int32_t v : {-8388608, 0, 4194304}) {
    pcm24.push_back(v & 0xFF);
    pcm24.push_back((v >> 8) & 0xFF);
    pcm24.push_back((v >> 16) & 0xFF);
  }
  // The cast to uint32_t keeps the two's complement bits, so the lowest value is stored as
  // 0x80000000.
  for (int64_t v : {int64_t(-2147483648LL), int64_t(0), int64_t(1073741824)})
    Put32(pcm32, static_cast<uint32_t>(v));
  for (float v : {-1.0f, 0.0f, 0.5f}) {
    uint32_t bits;
    // Copies the bit pattern; a cast would convert the value instead, turning 0.5 into 0.
    std::memcpy(&bits, &v, 4);
    Put32(f32, bits);
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Format code 1 is integer PCM and 3 is IEEE float. The extensible case carries the pcm16 bytes
  // with its code in the sub-format.
  const Case cases[] = {
      {"pcm16", Wav(1, 1, 22050, 16, pcm16)}, {"pcm8", Wav(1, 1, 22050, 8, pcm8)},
      {"pcm24", Wav(1, 1, 22050, 24, pcm24)}, {"pcm32", Wav(1, 1, 22050, 32, pcm32)},
      {"float", Wav(3, 1, 22050, 32, f32)},   {"extensible", Wav(1, 1, 22050, 16, pcm16, true)}};
  for (const Case& c : cases) {
    std::string error;
    auto clip = AudioClip::LoadFromMemory(c.what, c.bytes, error);
    ASSERT_NE(clip, nullptr) << c.what << ": " << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    ASSERT_EQ(clip->samples(), 3) << c.what;
    EXPECT_NEAR(clip->data()[0], -1.0f, 1e-2f) << c.what;
    EXPECT_NEAR(clip->data()[1], 0.0f, 1e-2f) << c.what;
    EXPECT_NEAR(clip->data()[2], 0.5f, 1e-2f) << c.what;
  }
}

TEST(AudioClipTest, StereoFramesAndTruncatedDataAreKeptWhole) {
  std::vector<uint8_t> pcm;
  // Five samples in two channels are two and a half frames.
  for (int16_t v : {int16_t(100), int16_t(-100), int16_t(200), int16_t(-200), int16_t(300)}) {
    Put16(pcm, static_cast<uint16_t>(v));
  }
  auto bytes = Wav(1, 2, 44100, 16, pcm);
  // Leaves 9 of the 10 payload bytes while the data chunk still announces 10. Four whole samples
  // remain, which make two frames.
  bytes.pop_back();  // cut inside the last sample
  std::string error;
  auto clip = AudioClip::LoadFromMemory("stereo", bytes, error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), 2) << "the half frame and the cut sample are dropped";
  EXPECT_NEAR(clip->length(), 2.0f / 44100.0f, 1e-9f);
}

TEST(AudioClipTest, UnreadableBytesSayWhy) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // Each entry pairs the bytes with a fragment of the expected message. The "OggS" entry starts
  // like an Ogg page and then breaks off, so it must be reported as bad Vorbis, not as an unknown
  // format. Empty input gets the unknown-format message.
  const Case cases[] = {
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
      {Wav(2, 1, 22050, 4, {1, 2, 3, 4}), "unsupported encoding 2"},
      {Wav(1, 6, 48000, 16, std::vector<uint8_t>(24)), "6 channels"},
      {Wav(1, 1, 0, 16, {0, 0}), "sample rate of 0"},
      {{'O', 'g', 'g', 'S', 1, 2, 3}, "not a readable Ogg Vorbis stream"},
      {{'I', 'D', '3', 4}, "neither WAV nor Ogg Vorbis"},
      {{}, "neither WAV nor Ogg Vorbis"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::LoadFromMemory("bad", c.bytes, error), nullptr) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(AudioClipTest, OggVorbisDecodesToTheEncodedTone) {
  auto clip = AudioClip::LoadFromFile(fs::path(SB_AUDIO_TEST_DATA) / "tone440.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tone440");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  // 440 Hz: 440 upward zero crossings per second; peak about half scale.
  int crossings = 0;
  float peak = 0.0f;
  const auto& d = clip->data();
  for (std::size_t i = 1; i < d.size(); ++i) {
    // Testing below zero and then at or above zero counts a cycle once, even if a sample is
    // exactly 0. Half a second at 440 Hz gives 220.
    if (d[i - 1] < 0.0f && d[i] >= 0.0f) ++crossings;
    peak = std::max(peak, std::abs(d[i]));
  }
  EXPECT_NEAR(crossings, 220, 3);
  EXPECT_NEAR(peak, 0.5f, 0.08f);
}

TEST(AudioClipTest, FoldersLoadByFileStemAndBrokenFilesAreLoggedAndSkipped) {
  // The process id keeps test runs that overlap in the same temporary folder apart.
  const fs::path dir = fs::temp_directory_path() / ("sb_audio_" + std::to_string(::getpid()));
  // The subfolder checks that loading descends into folders and that a clip's name leaves the
  // folder out: fx/music.ogg becomes "music".
  fs::create_directories(dir / "fx");
  fs::copy_file(fs::path(SB_AUDIO_TEST_DATA) / "tone440.ogg", dir / "fx" / "music.ogg");
  // Eight bytes of 16-bit mono are the four samples expected below.
  std::vector<uint8_t> pcm(8, 0);
  const auto wav = Wav(1, 1, 8000, 16, pcm);
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // folder is loaded.
  std::ofstream(dir / "blip.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  std::ofstream(dir / "broken.wav") << "not audio";
  std::ofstream(dir / "notes.txt") << "ignored";

  engine::LogCapture log;
  engine::AssetDb db;
  // Counts music and blip. The broken file logs the one error, and the text file is passed over
  // without any.
  EXPECT_EQ(engine::LoadAudioClips(db, dir), 2);
  ASSERT_NE(db.Find<AudioClip>("music"), nullptr);
  EXPECT_EQ(db.Find<AudioClip>("blip")->samples(), 4);
  EXPECT_EQ(db.Find<AudioClip>("broken"), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, (dir / "broken.wav").string()));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(engine::LoadAudioClips(db, dir / "missing"), 0);
  auto missing = AudioClip::LoadFromFile(dir / "missing.ogg");
  EXPECT_EQ(missing, nullptr);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "missing.ogg: cannot read the sound"));
  fs::remove_all(dir);
}

TEST(AudioClipTest, ClipsFromSamplesCheckTheirShape) {
  engine::LogCapture log;
  // Three channels are refused, and on the next line a rate of 0; each returns null and logs an
  // error.
  EXPECT_EQ(AudioClip::Create("x", 3, 48000, {0.0f}), nullptr);
  EXPECT_EQ(AudioClip::Create("x", 1, 0, {0.0f}), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  auto clip = AudioClip::Create("odd", 2, 48000, {0.1f, 0.2f, 0.3f});
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 1) << "a half frame is dropped";
  std::vector<float> out(2);
  EXPECT_TRUE(clip->GetData(out, 0));
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f}));
  // The offset counts frames, so 1 is already past the only frame and the read is refused.
  EXPECT_FALSE(clip->GetData(out, 1));
}

// A generated clip has its length from the start and makes its samples at the first read,
// once, at exactly that length.
TEST(AudioClipTest, GeneratedClipsMakeTheirSamplesAtTheFirstReadOnly) {
  // The generator captures this counter by reference, so it is declared before the clip and
  // outlives it.
  int made = 0;
  auto clip = AudioClip::Generated("gen", 2, 8000, 3, [&made] {
    ++made;
    return std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};  // one too many
  });
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_NEAR(clip->length(), 3.0f / 8000.0f, 1e-9f);
  EXPECT_FALSE(clip->samplesMade());
  EXPECT_EQ(made, 0) << "nothing read yet";
  std::vector<float> out(2);
  // Frame 2 of a stereo clip starts at sample 4, hence 0.5 and 0.6.
  EXPECT_TRUE(clip->GetData(out, 2));
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.6f}));
  EXPECT_TRUE(clip->samplesMade());
  // Three frames of two channels are six values; the last two of the eight returned are cut off.
  EXPECT_EQ(clip->data().size(), 6u) << "cut to the frames announced";
  EXPECT_EQ(made, 1);

  auto shortOne = AudioClip::Generated("short", 1, 8000, 4, [] { return std::vector<float>{1}; });
  EXPECT_EQ(shortOne->data(), (std::vector<float>{1, 0, 0, 0})) << "padded with silence";

  engine::LogCapture log;
  // A negative length and a missing generator are refused on creation, not at the first read.
  EXPECT_EQ(AudioClip::Generated("x", 1, 8000, -1, [] { return std::vector<float>{}; }), nullptr);
  EXPECT_EQ(AudioClip::Generated("x", 1, 8000, 1, nullptr), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// Released samples come back the same at the next read; a clip whose samples are its own
// (changed by SetData, or created from samples) keeps them.
TEST(AudioClipTest, ReleasedSamplesAreMadeAgainUnlessTheClipOwnsThem) {
  int made = 0;
  auto clip = AudioClip::Generated("gen", 1, 8000, 3, [&made] {
    ++made;
    return std::vector<float>{0.1f, 0.2f, 0.3f};
  });
  clip->ReleaseSamples();
  EXPECT_EQ(made, 0) << "nothing to release before the first read";
  // Kept as a copy, so there is something to compare with once the clip has dropped its samples.
  const std::vector<float> first = clip->data();
  clip->ReleaseSamples();
  EXPECT_FALSE(clip->samplesMade());
  EXPECT_EQ(clip->samples(), 3) << "the length stays known";
  EXPECT_EQ(clip->data(), first);
  // One run for each of the two reads, with the release in between.
  EXPECT_EQ(made, 2);

  const float changed = 0.9f;
  // Overwrites frame 1 only. From here on the samples are the clip's own, since running the
  // generator again would bring back 0.2.
  ASSERT_TRUE(clip->SetData(std::span<const float>(&changed, 1), 1));
  clip->ReleaseSamples();
  EXPECT_TRUE(clip->samplesMade());
  EXPECT_EQ(clip->data(), (std::vector<float>{0.1f, 0.9f, 0.3f}));
  // Still 2: the release was ignored, so the generator did not run a third time.
  EXPECT_EQ(made, 2);

  auto created = AudioClip::Create("own", 1, 8000, {0.5f, 0.25f});
  // A clip created from samples has no generator to make them again, so releasing must leave them
  // in place.
  created->ReleaseSamples();
  EXPECT_EQ(created->data(), (std::vector<float>{0.5f, 0.25f}));
}

}  // namespace
