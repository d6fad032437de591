/*
 * Passes sound requests from authored events to the app's MgrAudio, and does nothing when there is
 * none. The forms ending in IfVisible first ask the renderer found in Start whether it is visible,
 * then use the plain forms. PlayAudio and PlayAudioLoop start tracked sounds, the kind StopAudio
 * acts on, while PlayAudioOnce takes a separate route.
 */
#include "core/helpers/AE_Audio.h"

#include <sstream>

#include "core/App.h"
#include "core/MgrAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace sky {

// Without a renderer on this object, the IfVisible forms stay silent.
void AE_Audio::Start() { _renderer.Reset(GetComponent<Renderer>()); }

void AE_Audio::PlayAudio(const std::string& name) {
    if (MgrAudio* a = App::Audio()) a->PlayTracked(name, false, 1, 1);
}

void AE_Audio::PlayAudioOnce(const std::string& name) {
    if (MgrAudio* a = App::Audio()) a->PlayOnce(name, 1, 1);
}

void AE_Audio::PlayAudioIfVisible(const std::string& name) {
    if (Visible()) PlayAudio(name);
}

void AE_Audio::PlayAudioOnceIfVisible(const std::string& name) {
    if (Visible()) PlayAudioOnce(name);
}

void AE_Audio::StopAudio(const std::string& name) {
    if (MgrAudio* a = App::Audio()) a->StopTracked(name);
}

void AE_Audio::PlayAudioLoop(const std::string& name) {
    if (MgrAudio* a = App::Audio()) a->PlayTracked(name, true, 1, 1);
}

void AE_Audio::PlayRandomAudioOnceIfVisible(const std::string& names) {
    if (!Visible()) return;
    // Split at each space, as authored; empty pieces between two spaces can be drawn too.
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(names);
    while (std::getline(in, piece, ' ')) pieces.push_back(piece);
    // An empty text gives no pieces, and there would be no index to draw.
    if (pieces.empty()) return;
    // Each piece is equally likely, so a name written twice is drawn twice as often.
    PlayAudioOnce(pieces[std::size_t(Random::Range(0, int(pieces.size())))]);
}

// Authored events find the methods by these strings, so changing one breaks the events that use
// it.
SKY_REGISTER_COMPONENT(AE_Audio, .Method("PlayAudio", &AE_Audio::PlayAudio)
                                     .Method("PlayAudioOnce", &AE_Audio::PlayAudioOnce)
                                     .Method("PlayAudioIfVisible", &AE_Audio::PlayAudioIfVisible)
                                     .Method("PlayAudioOnceIfVisible", &AE_Audio::PlayAudioOnceIfVisible)
                                     .Method("StopAudio", &AE_Audio::StopAudio)
                                     .Method("PlayAudioLoop", &AE_Audio::PlayAudioLoop)
                                     .Method("PlayRandomAudioOnceIfVisible", &AE_Audio::PlayRandomAudioOnceIfVisible));

}  // namespace sky
