#pragma once
// JobData: one row of a job selection list. The job panels fill it; it has no behaviour of its own. Its
// figures carry labels and icons of their own in the scene; `PortAccent` takes the destination port's
// accent colour.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

namespace qs {

class JobData : public ComponentOf<JobData> {
public:
    static constexpr const char* kClassName = "JobData";
    static void Describe(ClassBuilder<JobData>& c);

    Handle<Text> PlaceText;                // destination name
    Handle<Text> CoinsText;                // reward in coins
    Handle<Text> DistanceText;             // distance followed by "NM"
    Handle<Text> WeightText;               // cargo weight followed by "T", or the number of passengers
    Handle<Text> JobStatusText;            // "Locked", "Completed" or "Select"
    Handle<Button> JobButton;              // declared; the panels use the button on the row's own object
    Handle<GameObject> JobCompletedImage;  // shown for an open, completed job
    Handle<GameObject> JobLockImage;       // shown for a locked job
    Handle<Image> PortAccent;              // in the destination port's colour
};

}  // namespace qs
