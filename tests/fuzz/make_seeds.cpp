// Writes the fuzzers' seed corpora from the generated assets: each item whole (the
// small ones), cut short, and with a bit flipped here and there; a track is too large
// to keep whole, so its first pages stand in, made a whole short stream.
// Usage: make_seeds ASSET_DIR CORPUS_DIR (writes CORPUS_DIR/fuzz_image, fuzz_sound and
// fuzz_game_data). Run by hand when the assets change form; the corpora are kept in
// the repository.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_data_items.h"
#include "reseal.h"

namespace {

using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_seeds: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

Bytes firstBytes(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

Bytes flipped(Bytes b, std::size_t at) {
    b[at % b.size()] ^= 0x10;
    return b;
}

// The first `pages` pages of an Ogg stream, the last of them marked as the end of the
// stream: a whole, short stream with the stream's own headers.
Bytes firstPagesEnded(const Bytes& ogg, int pages) {
    std::size_t at = 0, last = 0;
    for (int p = 0; p < pages && at + 27 <= ogg.size(); ++p) {
        last = at;
        std::size_t length = 27 + ogg[at + 26];
        for (std::size_t i = 0; i < ogg[at + 26]; ++i) length += ogg[at + 27 + i];
        at += length;
    }
    Bytes out(ogg.begin(), ogg.begin() + at);
    out[last + 5] |= 0x04;
    plk::fuzz::resealOggPages(out.data(), out.size());
    return out;
}

struct Seed {
    std::string name;
    Bytes bytes;
};

// An item's seeds: whole, cut to half and to a tenth, and three flipped bits, one in
// its headers, one in the middle and one near the end.
std::vector<Seed> variants(const std::string& name, const Bytes& item) {
    std::vector<Seed> seeds;
    seeds.push_back({name, item});
    seeds.push_back({name + "-half", firstBytes(item, item.size() / 2)});
    seeds.push_back({name + "-tenth", firstBytes(item, item.size() / 10)});
    for (std::size_t at : {std::size_t(20), item.size() / 2, item.size() - 9}) {
        seeds.push_back({name + "-flip" + std::to_string(at), flipped(item, at)});
    }
    return seeds;
}

void writeAll(const fs::path& dir, const std::vector<Seed>& seeds, int pick = -1) {
    fs::create_directories(dir);
    for (const Seed& s : seeds) {
        Bytes b = s.bytes;
        if (pick >= 0) b.insert(b.begin(), static_cast<unsigned char>(pick));
        writeFile(dir / s.name, b);
    }
}

int pickOf(plk::AssetView view) {
    for (std::size_t i = 0; i < plk::fuzz::replaceableCount; ++i) {
        if (plk::fuzz::replaceable[i] == view) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds ASSET_DIR CORPUS_DIR\n");
        return 2;
    }
    const fs::path assets = argv[1], corpus = argv[2];

    std::vector<Seed> images;
    for (const char* n : {"fontSheet", "ditherPalette", "titleLogo", "creditCaption", "icon48", "icon32", "icon16"}) {
        const auto v = variants(n, readFile(assets / (std::string(n) + ".png")));
        images.insert(images.end(), v.begin(), v.end());
    }
    const Bytes sheet = readFile(assets / "frameSheet.png");
    const Bytes sheetStart = firstBytes(sheet, 16384);
    images.push_back({"frameSheet-16k", sheetStart});
    images.push_back({"frameSheet-1k", firstBytes(sheet, 1024)});
    writeAll(corpus / "fuzz_image", images);

    const Bytes miss = readFile(assets / "missSound.ogg");
    const Bytes mainShort = firstPagesEnded(readFile(assets / "mainTrack.ogg"), 5);
    const Bytes altShort = firstPagesEnded(readFile(assets / "altTrack.ogg"), 4);
    std::vector<Seed> sounds = variants("missSound", miss);
    const auto mainSeeds = variants("mainTrack-5pages", mainShort);
    sounds.insert(sounds.end(), mainSeeds.begin(), mainSeeds.end());
    sounds.push_back({"altTrack-4pages", altShort});
    writeAll(corpus / "fuzz_sound", sounds);

    const fs::path game = corpus / "fuzz_game_data";
    writeAll(game, variants("missSound", miss), pickOf(plk::MissSoundView));
    writeAll(game, {{"mainTrack-5pages", mainShort}}, pickOf(plk::MainTrackView));
    writeAll(game, {{"altTrack-4pages", altShort}}, pickOf(plk::AltTrackView));
    writeAll(game, variants("tempoChart", readFile(assets / "tempoChart.bin")), pickOf(plk::TempoChartView));
    writeAll(game, {{"frameSheet-16k", sheetStart}}, pickOf(plk::FrameSheetView));
    writeAll(game, variants("frameSequence", readFile(assets / "frameSequence.bin")),
             pickOf(plk::FrameSequenceView));
    return 0;
}
