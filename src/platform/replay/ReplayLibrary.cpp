/*
 * Connects a menu button and label to the recorded battles, reaching them through the world's
 * ReplayService. A click runs PlayLast, which only leaves a request with the service, so the
 * menu's frame finishes before any replay starts. A world without that service counts as having no
 * battles.
 */
#include "platform/replay/ReplayLibrary.h"

#include "platform/core/Log.h"
#include "platform/replay/ReplayFolder.h"
#include "platform/replay/ReplayService.h"
#include "platform/scene/World.h"

namespace engine {

void ReplayLibrary::Awake() {
    // A button set in the scene data wins; with neither, no click is wired and PlayLast is still
    // callable as an operation.
    if (!button) {
        button = GetComponent<Button>();
    }
    if (Button* own = button.get()) {
        own->onClick.Subscribe(*this, [this] { PlayLast(); });
    }
}

void ReplayLibrary::OnEnable() {
    // The count changes between visits to the menu: read it whenever the panel shows.
    if (Text* text = label.get()) {
        text->SetText(Count() > 0 ? "LAST BATTLE" : "NO BATTLE YET");
    }
}

int ReplayLibrary::Count() {
    const ReplayService* service = world().GetSystem<ReplayService>();
    return service != nullptr ? static_cast<int>(ReplayFolder::List(service->folder()).size()) : 0;
}

bool ReplayLibrary::PlayLast() {
    ReplayService* service = world().GetSystem<ReplayService>();
    if (service == nullptr) {
        Log::Warning("ReplayLibrary: this run has no replay viewer");
        return false;
    }
    const auto files = ReplayFolder::List(service->folder());
    if (files.empty()) {
        Log::Warning("ReplayLibrary: no battle has been recorded yet");
        return false;
    }
    // The front of the list is taken as the newest. The service holds one request, so a second
    // before it is taken replaces the first.
    service->RequestPlay(files.front());
    return true;
}

}  // namespace engine
