#include "app/game_app.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"

namespace qs {

void RegisterGameComponents(ComponentRegistry& registry) {
    registry.Register<GameManager>();
    registry.Register<SoundManager>();
}

}  // namespace qs
