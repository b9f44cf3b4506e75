/*
 * Opens the sound output, fills it with clips and hands it to the engine, in that order, so the
 * engine is given the device only once it is open and at least one clip has loaded. A failure at
 * either step is reported and leaves Audio's device as it was. The destructor takes the device out
 * again.
 */
#include "platform/window/SoundOutput.h"

#include <filesystem>
#include <iostream>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/Log.h"

namespace sky {

namespace {
// One line, wherever the log goes: the log's own echo, or standard error when the log is kept quiet.
void say(const std::string& line) {
    Log::warning(line);
    if (!Log::echo()) std::cerr << line << std::endl;
}
}  // namespace

std::string SoundOutput::soundsFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // A failed link read or directory test does not throw: both fall through to the working
    // directory's sounds.
    if (!ec && fs::is_directory(exe.parent_path() / "sounds", ec))
        return (exe.parent_path() / "sounds").string();
    return fs::absolute("sounds", ec).string();
}

SoundOutput::SoundOutput() {
    std::string error;
    if (!device_.open(error)) {
        say("skyhook: no sound: " + error + "; playing on without it");
        return;
    }
    const std::string folder = soundsFolder();
    std::string errors;
    const int loaded = device_.loadFolder(folder, errors);
    if (!errors.empty()) {
        errors.pop_back();
        Log::error(errors);  // every refused file, with its place and reason
    }
    if (loaded == 0) {
        say("skyhook: no sound: no sounds in " + folder + "; playing on without them");
        device_.close();
        return;
    }
    Audio::setDevice(&device_);
}

std::string SoundOutput::describe() const {
    if (Audio::device() != &device_) return "sound: off";
    const std::string clips = device_.busyClips();
    return "sound: " + std::to_string(device_.busyVoices()) + " voices" + (clips.empty() ? "" : ": " + clips);
}

SoundOutput::~SoundOutput() {
    // Another device may have been installed since, so only this one is removed; left in place,
    // Audio would point at a destroyed member.
    if (Audio::device() == &device_) Audio::setDevice(nullptr);
}

}  // namespace sky
