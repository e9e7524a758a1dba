// Writes the two integer tables the game embeds: the tempo with the beat chart
// (tempoChart.bin, 8,196 bytes) and the frame sequence (frameSequence.bin, 2,944 bytes),
// every value a 32-bit little-endian signed integer.
// Usage: assetgen_tables OUTDIR
#include <cstdio>
#include <string>
#include <vector>

#include "assetgen/common/chart.h"
#include "assetgen/common/file_output.h"

namespace {

void putInt32(std::vector<unsigned char>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(u >> shift));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen_tables OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    std::vector<unsigned char> chart;
    putInt32(chart, plk::gen::songTempo);
    for (std::int32_t beat : plk::gen::beatSteps()) putInt32(chart, beat);

    std::vector<unsigned char> sequence;
    for (std::int32_t frame : plk::gen::frameSequenceSteps()) putInt32(sequence, frame);

    if (!plk::gen::writeBytes(dir + "/tempoChart.bin", chart) || !plk::gen::writeBytes(dir + "/frameSequence.bin", sequence)) {
        return 1;
    }
    return 0;
}
