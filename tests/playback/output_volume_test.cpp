/*
 * Checks how replay gain and pre-amplification turn the user's volume into an output level,
 * through a table of cases and one call without a song.
 */
#include <gtest/gtest.h>

#include "playback/output_volume.h"

namespace lirafon {
namespace {

AudioInfo songWithGains(double album, double track) {
  AudioInfo song;
  song.albumGain = album;
  song.trackGain = track;
  return song;
}

TEST(OutputVolumeTest, ReplayGainOnlyLowersTheVolume) {
  struct Case {
    const char* name;
    double volume;
    bool enable;
    bool preferAlbum;
    double preAmp;
    double album;
    double track;
    double level;
    bool gainApplied;
  };
  // Gains are decibels: level = volume * 10^(sum / 20), so -6 gives 0.501187. With
  // pre-amplification 3 and album gain -9 the sum is again -6, and 0.8 becomes about 0.401. A sum
  // of +3 would lift 0.6 to about 0.85, so it is held at 0.6. A gain of 0 means none is known;
  // with both 0, even a pre-amplification of 5 is ignored.
  const QList<Case> cases = {
      {"album gain", 1.0, true, true, 0.0, -6.0, -3.0, 0.501187, true},
      {"album gain 0 falls back to track", 1.0, true, true, 0.0, 0.0, -3.0, 0.707946, true},
      {"track gain first", 1.0, true, false, 0.0, -6.0, -3.0, 0.707946, true},
      {"track gain 0 falls back to album", 1.0, true, false, 0.0, -6.0, 0.0, 0.501187, true},
      {"pre-amplification adds", 0.8, true, true, 3.0, -9.0, 0.0, 0.8 * 0.501187, true},
      {"a positive sum is capped at the volume", 0.6, true, true, 0.0, 3.0, 0.0, 0.6, true},
      {"both gains 0", 0.7, true, true, 5.0, 0.0, 0.0, 0.7, false},
      {"replay gain off", 0.9, false, true, 0.0, -6.0, -3.0, 0.9, false},
  };
  for (const Case& c : cases) {
    ReplayGainSettings settings;
    settings.enable = c.enable;
    settings.preferAlbumGain = c.preferAlbum;
    settings.preAmplification = c.preAmp;
    const AudioInfo song = songWithGains(c.album, c.track);
    const OutputVolume volume = outputVolumeFor(c.volume, settings, &song);
    EXPECT_NEAR(volume.level, c.level, 1e-5) << c.name;
    EXPECT_EQ(volume.gainApplied, c.gainApplied) << c.name;
  }
  ReplayGainSettings on;
  on.enable = true;
  // With no song there is no gain to read, so the volume passes through unchanged.
  EXPECT_EQ(outputVolumeFor(0.4, on, nullptr).level, 0.4);
}

}  // namespace
}  // namespace lirafon
