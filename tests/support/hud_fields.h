#pragma once
// The gameplay HUD's objects and lists by the names its field table gives them (PlayUI.JobCompletePanel,
// PlayUI.CargoJobTextDatas, ...), read as the driver reads them: through PlayUI, wherever the panel that
// holds them keeps them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/job_data.h"
#include "gameplay/play_ui.h"

namespace qs::test {

// What the reference field `name` of the HUD names (an object, or a component of type T), or nullptr.
template <class T = GameObject>
T* HudField(PlayUI& ui, const std::string& name) {
    const FieldInfo* f = ui.GetClass().fields.FindField(name);
    if (f == nullptr || !f->type->getRef) {
        ADD_FAILURE() << "PlayUI has no reference field " << name;
        return nullptr;
    }
    return dynamic_cast<T*>(f->type->getRef(f->address(&ui)));
}

// A list of job rows of the HUD (CargoJobTextDatas, PassengerJobTextDatas).
inline const std::vector<Handle<JobData>>& HudRows(PlayUI& ui, const std::string& name) {
    static const std::vector<Handle<JobData>> none;
    const FieldInfo* f = ui.GetClass().fields.FindField(name);
    if (f == nullptr || f->type != &TypeOf<std::vector<Handle<JobData>>>()) {
        ADD_FAILURE() << "PlayUI has no list of job rows " << name;
        return none;
    }
    return *static_cast<const std::vector<Handle<JobData>>*>(f->address(&ui));
}

}  // namespace qs::test
