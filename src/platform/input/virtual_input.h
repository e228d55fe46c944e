#pragma once
// Virtual input: named axes that on-screen controls drive ("Horizontal" from the steering wheel and the
// arrow buttons), and ship input providers (throttle and rudder sources such as the rudder slider, a
// keyboard or the automation driver) combined into one throttle and one steering value.
//
// An axis reads its set value (SetAxis: the driver's held helm) plus the shares of the sources that
// drive it at the same time (SetAxisShare: a dragged wheel, a held arrow button, a key, a stick), clamped
// to -1..1; a source that lets go clears its share, so it never overwrites what another one holds.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qs {

struct ShipControl {
    float throttle = 0.0f;  // -1 full astern to 1 full ahead
    float steer = 0.0f;     // -1 full to port (left) to 1 full to starboard (right)
};

class VirtualInput {
public:
    // A named axis, -1 to 1; 0 when nothing drives it.
    float GetAxis(const std::string& name) const {
        auto it = m_axes.find(name);
        float value = it == m_axes.end() ? 0.0f : it->second;
        for (const auto& [key, share] : m_shares) {
            if (key.first == name) {
                value += share;
            }
        }
        return std::clamp(value, -1.0f, 1.0f);
    }
    void SetAxis(const std::string& name, float value) { m_axes[name] = std::clamp(value, -1.0f, 1.0f); }
    // One source's share of an axis, -1 to 1; 0 clears it.
    void SetAxisShare(const std::string& name, const std::string& source, float value) {
        value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
        if (value == 0.0f) {
            m_shares.erase({name, source});
        } else {
            m_shares[{name, source}] = value;
        }
    }
    float AxisShare(const std::string& name, const std::string& source) const {
        auto it = m_shares.find({name, source});
        return it == m_shares.end() ? 0.0f : it->second;
    }

    // A provider is a named source of ship control; the combined control is their sum, clamped.
    void SetProvider(const std::string& name, ShipControl control) {
        control.throttle = std::clamp(control.throttle, -1.0f, 1.0f);
        control.steer = std::clamp(control.steer, -1.0f, 1.0f);
        m_providers[name] = control;
    }
    void ClearProvider(const std::string& name) { m_providers.erase(name); }
    ShipControl Provider(const std::string& name) const {
        auto it = m_providers.find(name);
        return it == m_providers.end() ? ShipControl{} : it->second;
    }
    ShipControl Combined() const {
        ShipControl sum;
        for (const auto& [name, c] : m_providers) {
            sum.throttle += c.throttle;
            sum.steer += c.steer;
        }
        sum.throttle = std::clamp(sum.throttle, -1.0f, 1.0f);
        sum.steer = std::clamp(sum.steer, -1.0f, 1.0f);
        return sum;
    }

private:
    std::map<std::string, float> m_axes;
    std::map<std::pair<std::string, std::string>, float> m_shares;  // (axis, source) -> share
    std::map<std::string, ShipControl> m_providers;
};

}  // namespace qs
