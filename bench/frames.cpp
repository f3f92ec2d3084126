// Renders a fixed number of frames of one benchmark workload and nothing else, for counting
// instructions under callgrind (bench/callgrind.sh runs it at two lengths and divides the
// difference, so that set-up costs drop out).
//
//   quilm_frames engine <waveform 0-2> <voices 0-8> <frames>
//   quilm_frames process <32|64> <block> <automated 0|1> <voices 0-8> <frames>
#include "scenarios.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quilm_frames engine <waveform> <voices> <frames>\n"
                         "       quilm_frames process <32|64> <block> <automated> <voices> <frames>\n");
    return 2;
}

template <typename Sample>
float processFrames(int block, bool automate, int voices, long frames)
{
    quilm::bench::ProcessorRig<Sample> rig(block, automate, voices);
    float check = 0.0f;
    for (long done = 0; done < frames; done += block) {
        rig.process();
        check += static_cast<float>(rig.output()[0]);
    }
    return check;
}

} // namespace

int main(int argc, char** argv)
{
    float check = 0.0f;
    if (argc == 5 && std::strcmp(argv[1], "engine") == 0) {
        const long frames = std::atol(argv[4]);
        quilm::Synth synth;
        quilm::bench::setUpEngine(synth, std::atoi(argv[2]), std::atoi(argv[3]));
        std::vector<float> out(256);
        for (long done = 0; done < frames; done += 256) {
            quilm::bench::renderFrames(synth, out.data(), 256);
            check += out[0];
        }
    } else if (argc == 7 && std::strcmp(argv[1], "process") == 0) {
        const int bits = std::atoi(argv[2]);
        const int block = std::atoi(argv[3]);
        const bool automate = std::atoi(argv[4]) != 0;
        const int voices = std::atoi(argv[5]);
        const long frames = std::atol(argv[6]);
        if (block <= 0 || (bits != 32 && bits != 64))
            return usage();
        check = bits == 32 ? processFrames<float>(block, automate, voices, frames)
                           : processFrames<double>(block, automate, voices, frames);
    } else {
        return usage();
    }
    // Printed so that the rendering cannot be optimized away.
    std::printf("%g\n", static_cast<double>(check));
    return 0;
}
