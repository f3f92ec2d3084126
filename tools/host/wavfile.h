// Writes rendered audio as a RIFF/WAVE file: two channels of 32-bit IEEE float samples.
#pragma once

#include "score.h"

#include <string>

namespace quilm::host {

// False, with `error` set, when the file cannot be written or the channels differ in length.
bool writeWav(const std::string& path, const StereoAudio& audio, std::string& error);

} // namespace quilm::host
