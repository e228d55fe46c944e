#pragma once
// Tweens: an image's alpha or an object's scale moved to a value over a duration with an ease curve.
// A tween belongs to the object it moves (it goes when the object goes) and runs in game time, so it
// halts while the time scale is 0, unless asked to run in real time. A new tween of the same property
// of the same target replaces the running one.

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/ui/widgets.h"

namespace qs {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

// The eased share of the way at t in [0, 1].
float Eased(Ease ease, float t);

struct TweenOptions {
    Ease ease = Ease::OutQuad;
    bool realTime = false;             // true: runs on while the time scale is 0
    std::function<void()> onComplete;  // after the last step
};

// Moves `image`'s alpha from its current value to `to` over `seconds`.
void TweenAlpha(Image& image, float to, float seconds, TweenOptions options = {});
// Moves `object`'s local scale from its current value to `to` over `seconds`.
void TweenScale(GameObject& object, const glm::vec3& to, float seconds, TweenOptions options = {});
// Stops every tween on the object, leaving values where they are.
void KillTweens(GameObject& object);

// The component that carries an object's tweens; added on first use.
class TweenRunner : public ComponentOf<TweenRunner> {
public:
    static constexpr const char* kClassName = "TweenRunner";
    static void Describe(ClassBuilder<TweenRunner>& c);

    enum class Property { ImageAlpha, Scale };
    struct Track {
        Property property = Property::Scale;
        Handle<Image> image;
        glm::vec3 from{0.0f}, to{0.0f};
        float seconds = 0.0f;
        double elapsed = 0.0;
        TweenOptions options;
    };

    void Add(Track track);
    void Clear() { m_tracks.clear(); }
    std::size_t Running() const { return m_tracks.size(); }
    void Update() override;

private:
    void Apply(const Track& t, float share);
    std::vector<Track> m_tracks;
};

}  // namespace qs
