#pragma once
// Lines the game adds to the developer overlay (F3). The overlay asks for them only while it is drawn,
// so a component that reports here costs nothing in a frame without the overlay:
//
//     engine().Shared<DeveloperReadouts>().Collect.Connect(*this, &Autopilot::AddReadout);  // in Awake
//     void Autopilot::AddReadout(std::vector<std::string>& lines) { lines.push_back("Autopilot: ..."); }
//
// A connection goes with its owner, as every Signal's does.

#include <string>
#include <vector>

#include "platform/signal.h"

namespace qs {

struct DeveloperReadouts {
    Signal<std::vector<std::string>&> Collect;

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        Collect.Emit(lines);
        return lines;
    }
};

}  // namespace qs
