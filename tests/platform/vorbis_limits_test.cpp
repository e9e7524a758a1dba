// A sound is as long as its last page says: a stream whose packets decode to more than
// that is refused without the memory for the excess, and lengths past what the mixer
// counts in `int` are refused from the headers, with no wrap-around.
#include <gtest/gtest.h>

#include <cstdint>

#include "allocation_watch.h"
#include "platform/headless/headless.h"
#include "platform/sound/sound.h"
#include "platform/sound/vorbis_decode.h"
#include "vorbis_fixture.h"

namespace plk {
namespace {

constexpr std::int64_t BlockFrames = 1024;  // frames each long-block packet after the first adds

class VorbisLimits : public ::testing::Test {
protected:
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
};

TEST_F(VorbisLimits, TheFixtureDecodesToABlockPerPacket) {
    // Four packets declaring exactly what they hold decode whole, and load.
    const auto stream = oneBytePacketStream(4, 3 * BlockFrames);
    DecodedSound decoded;
    ASSERT_TRUE(decodeVorbis(stream.data(), stream.size(), decoded));
    EXPECT_EQ(decoded.samples.size(), std::size_t(3 * BlockFrames));
    const SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_TRUE(awaitSound(sound));
    EXPECT_EQ(soundLength(sound), 3 * BlockFrames);
}

TEST_F(VorbisLimits, AStreamDecodingPastItsDeclaredLengthIsRefusedWithoutItsMemory) {
    // 12,000 one-byte packets (about 24 KB) make 12 M frames, 24 MB of samples; the
    // last page says 2,307.
    const auto stream = oneBytePacketStream(12000, 2307);
    ASSERT_LT(stream.size(), 30000u);
    constexpr std::size_t smallBlock = 1 << 20;  // bytes; the whole decode would take 24 MB
    DecodedSound decoded;
    test::startAllocationWatch();
    const bool ok = decodeVorbis(stream.data(), stream.size(), decoded);
    const std::size_t largest = test::stopAllocationWatch();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(decoded.samples.empty());
    EXPECT_LT(largest, smallBlock);

    // loadSound takes the header's word while the worker decodes, then drops the sound.
    const SoundHandle sound = loadSound(stream.data(), stream.size());
    ASSERT_NE(sound, 0);
    EXPECT_FALSE(awaitSound(sound));
    EXPECT_EQ(soundLength(sound), 0);
}

TEST_F(VorbisLimits, MoreThanTheLastBlockPastTheDeclaredLengthIsRefused) {
    // The decoder itself takes off what the last block holds past the declared end;
    // anything more is audio the stream does not own.
    struct Case {
        const char* name;
        int packets;
        std::int64_t declared;
        bool decodes;
    };
    for (const Case& c : {Case{"exact", 6, 5 * BlockFrames, true},
                          Case{"the last block cut short", 6, 5 * BlockFrames - 300, true},
                          Case{"the last block wholly past the end", 7, 5 * BlockFrames, true},
                          Case{"two blocks past the end", 8, 5 * BlockFrames, false},
                          Case{"a quarter of what it holds", 5, BlockFrames, false}}) {
        const auto stream = oneBytePacketStream(c.packets, c.declared);
        DecodedSound decoded;
        EXPECT_EQ(decodeVorbis(stream.data(), stream.size(), decoded), c.decodes) << c.name;
        if (c.decodes) {
            EXPECT_EQ(std::int64_t(decoded.samples.size()), c.declared) << c.name;
        } else {
            EXPECT_TRUE(decoded.samples.empty()) << c.name;
        }
    }
}

TEST_F(VorbisLimits, LengthsPastTheIntRangeAreRefusedFromTheHeaders) {
    // Each stream holds 3 blocks; only the declared length differs. 2^32 + 3 blocks
    // would pass as exact if the length were cut to 32 bits.
    struct Case {
        const char* name;
        std::int64_t declared;
        bool loads;
    };
    for (const Case& c : {Case{"2^31 - 1", MaxSoundFrames, true},
                          Case{"2^31", MaxSoundFrames + 1, false},
                          Case{"2^32 + 3 blocks", (std::int64_t(1) << 32) + 3 * BlockFrames, false},
                          Case{"2^40", std::int64_t(1) << 40, false}}) {
        headlessReset();
        const auto stream = oneBytePacketStream(4, c.declared);
        VorbisHeader header;
        ASSERT_TRUE(vorbisStreamHeader(stream.data(), stream.size(), header)) << c.name;
        EXPECT_EQ(header.frames, c.declared) << c.name;
        // The decode alone is watched: the worker loadSound starts takes address space
        // of its own.
        DecodedSound decoded;
        test::startAllocationWatch();
        const bool decodes = decodeVorbis(stream.data(), stream.size(), decoded);
        const std::size_t largest = test::stopAllocationWatch();
        EXPECT_LT(largest, std::size_t(64) << 20) << c.name;  // bytes: never the declared size
        const SoundHandle sound = loadSound(stream.data(), stream.size());
        if (!c.loads) {
            EXPECT_EQ(sound, 0) << c.name;
            EXPECT_FALSE(decodes) << c.name;
            continue;
        }
        // What the stream holds, no more than it declares.
        EXPECT_TRUE(decodes) << c.name;
        EXPECT_EQ(decoded.samples.size(), std::size_t(3 * BlockFrames)) << c.name;
        ASSERT_TRUE(awaitSound(sound)) << c.name;
        EXPECT_EQ(soundLength(sound), 3 * BlockFrames) << c.name;
    }
}

}  // namespace
}  // namespace plk
