// Ogg Vorbis data refused before the Vorbis library sees it: wild rates and channel
// counts in the identification header, chained and multiplexed streams, pages out of
// place; our own streams still pass.
#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <cstdint>
#include <string>

#include "platform/headless/headless.h"
#include "platform/sound/ogg_check.h"
#include "platform/sound/sound.h"
#include "platform/sound/vorbis_decode.h"
#include "vorbis_fixture.h"

namespace plk {
namespace {

using Bytes = std::vector<unsigned char>;
using Pages = std::vector<Bytes>;

constexpr int Rate = 44100;  // Hz

// The whole pages of a stream, in order (the fixture's streams are nothing else).
Pages splitPages(const Bytes& stream) {
    Pages pages;
    std::size_t at = 0;
    while (at + 27 <= stream.size()) {
        const std::size_t segments = stream[at + 26];
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) size += stream[at + 27 + i];
        pages.emplace_back(stream.begin() + at, stream.begin() + at + size);
        at += size;
    }
    EXPECT_EQ(at, stream.size());
    return pages;
}

// Writes the page's checksum for its present contents.
void reseal(Bytes& page) {
    const std::size_t header = 27 + page[26];
    ogg_page view{page.data(), long(header), page.data() + header, long(page.size() - header)};
    ogg_page_checksum_set(&view);
}

void put32(Bytes& page, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) page[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

Bytes join(const Pages& pages) {
    Bytes out;
    for (const Bytes& p : pages) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The pages of a stream given another serial number.
Pages withSerial(Pages pages, std::uint32_t serial) {
    for (Bytes& p : pages) {
        put32(p, 14, serial);
        reseal(p);
    }
    return pages;
}

// Offsets of the identification header's fields within the first page.
constexpr std::size_t ChannelsAt = 28 + 11;  // one lacing value after the page header
constexpr std::size_t RateAt = 28 + 12;

class OggCheck : public ::testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        // Two seconds of noise: two header pages and several of audio.
        std::vector<float> noise(2 * Rate);
        std::uint32_t seed = 99;
        for (float& v : noise) {
            seed = seed * 1103515245u + 12345u;
            v = static_cast<float>((seed >> 16) % 2001) / 1000.0f * 0.3f - 0.3f;
        }
        stream = encodeVorbisFixture(noise, 1, Rate);
        pages = splitPages(stream);
        ASSERT_GE(pages.size(), 5u);
    }
    void TearDown() override { headlessReset(); }

    // Refused by the check, by the decoder and by loadSound alike.
    static void expectRefused(const Bytes& data, const std::string& what) {
        EXPECT_FALSE(oggVorbisAcceptable(data.data(), data.size())) << what;
        DecodedSound decoded;
        EXPECT_FALSE(decodeVorbis(data.data(), data.size(), decoded)) << what;
        EXPECT_EQ(decoded.rate, 0) << what;
        EXPECT_EQ(loadSound(data.data(), data.size()), 0) << what;
    }

    Bytes withHeaderField(std::size_t at, std::uint32_t value, int bytes) const {
        Pages changed = pages;
        for (int i = 0; i < bytes; ++i) changed[0][at + i] = static_cast<unsigned char>(value >> (8 * i));
        reseal(changed[0]);
        return join(changed);
    }

    Bytes stream;
    Pages pages;
};

TEST_F(OggCheck, OurOwnStreamsPass) {
    EXPECT_TRUE(oggVorbisAcceptable(stream.data(), stream.size()));
    const Bytes stereo = encodeVorbisFixture(std::vector<float>(2 * 8000, 0.25f), 2, 22050);
    EXPECT_TRUE(oggVorbisAcceptable(stereo.data(), stereo.size()));
}

TEST_F(OggCheck, RatesADeviceCannotPlayGiveNoSound) {
    struct Case {
        std::uint32_t rate;
        bool plays;
    };
    for (const Case& c : {Case{1, true}, Case{384000, true}, Case{0, false}, Case{384001, false},
                          Case{0x80000000u, false}, Case{0xFFFFFFFFu, false}}) {
        const Bytes data = withHeaderField(RateAt, c.rate, 4);
        const std::string name = "rate " + std::to_string(c.rate);
        if (c.plays) {
            DecodedSound decoded;
            ASSERT_TRUE(decodeVorbis(data.data(), data.size(), decoded)) << name;
            EXPECT_EQ(decoded.rate, static_cast<int>(c.rate)) << name;
            const SoundHandle sound = loadSound(data.data(), data.size());
            ASSERT_NE(sound, 0) << name;
            EXPECT_EQ(soundFrequency(sound), static_cast<int>(c.rate)) << name;
        } else {
            expectRefused(data, name);
        }
    }
}

TEST_F(OggCheck, ChannelCountsPastEightOrNoneGiveNoSound) {
    for (std::uint32_t channels : {0u, 9u, 255u}) {
        expectRefused(withHeaderField(ChannelsAt, channels, 1), "channels " + std::to_string(channels));
    }
}

TEST_F(OggCheck, ChainedAndMultiplexedStreamsGiveNoSound) {
    const Pages other = withSerial(pages, 4321);

    // Chained: one whole stream after the other, with another serial and with the same.
    Pages chained = pages;
    chained.insert(chained.end(), other.begin(), other.end());
    expectRefused(join(chained), "chained");
    Pages chainedSame = pages;
    chainedSame.insert(chainedSame.end(), pages.begin(), pages.end());
    expectRefused(join(chainedSame), "chained, same serial");

    // Multiplexed: the pages of two streams taken in turn.
    Pages interleaved;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        interleaved.push_back(pages[i]);
        interleaved.push_back(other[i]);
    }
    expectRefused(join(interleaved), "multiplexed");

    // Found by the sound fuzzer: a chain whose second stream has damaged headers, which
    // the Vorbis library leaks on when it fails to open it. Here the comment header's
    // packet type, the first byte of the second stream's second page.
    Pages damagedLink = pages;
    Pages damagedOther = other;
    damagedOther[1][27 + damagedOther[1][26]] ^= 0x10;
    reseal(damagedOther[1]);
    damagedLink.insert(damagedLink.end(), damagedOther.begin(), damagedOther.end());
    expectRefused(join(damagedLink), "chained, the second stream damaged");

    // A second stream's first page alone, just after ours.
    Pages twoStarts = pages;
    twoStarts.insert(twoStarts.begin() + 1, other[0]);
    expectRefused(join(twoStarts), "a second beginning of stream");
}

TEST_F(OggCheck, PagesOutOfPlaceGiveNoSound) {
    struct Case {
        const char* name;
        Bytes data;
    };
    Pages swapped = pages;
    std::swap(swapped[2], swapped[3]);
    Pages missing = pages;
    missing.erase(missing.begin() + 3);
    Pages foreign = pages;  // one page of another stream in the middle, numbered in turn
    put32(foreign[3], 14, 4321);
    reseal(foreign[3]);
    Pages secondStart = pages;
    secondStart[3][5] |= 0x02;  // the beginning-of-stream flag on a later page
    reseal(secondStart[3]);
    Pages earlyEnd = pages;
    earlyEnd[1][5] |= 0x04;  // the end-of-stream flag on the second page
    reseal(earlyEnd[1]);
    Pages unknownFlag = pages;
    unknownFlag[2][5] |= 0x10;
    reseal(unknownFlag[2]);
    Pages badSum = pages;
    badSum[3].back() ^= 0x01;  // an audio byte changed, the checksum left as it was
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {'O', 'g', 'g', 'S', 0});
    Bytes leading = {0};
    leading.insert(leading.end(), stream.begin(), stream.end());
    const Case cases[] = {{"pages swapped", join(swapped)},       {"a page missing", join(missing)},
                          {"an early end", join(earlyEnd)},       {"an unknown flag", join(unknownFlag)},
                          {"a wrong checksum", join(badSum)},     {"a foreign page", join(foreign)},
                          {"a second start", join(secondStart)},     {"bytes after the end", trailing},
                          {"a byte before the start", leading},   {"the first page alone", pages[0]}};
    for (const Case& c : cases) expectRefused(c.data, c.name);
}

TEST_F(OggCheck, EveryCutIsRefusedWithinItsBounds) {
    // Each cut copy is an allocation of exactly its size: a read past it shows under
    // the address sanitizer.
    for (std::size_t keep = 0; keep < stream.size(); keep += 97) {
        const Bytes cut(stream.begin(), stream.begin() + keep);
        EXPECT_FALSE(oggVorbisAcceptable(cut.data(), cut.size())) << "kept " << keep;
    }
}

}  // namespace
}  // namespace plk
