/*
 * Moves an image's alpha or an object's local scale along an easing curve, using tracks kept in a
 * component on the object itself. The free functions take the present value as the start and hand
 * a track to Add, which drops a running track of the same property and image. Update then advances
 * the tracks, writes their values, removes the ended ones and runs their callbacks last.
 */
#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/engine.h"

namespace qs {

float Eased(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        // Overshoots before it settles: at t = 0.5, u is -0.5 and the result is about 1.088, so
        // the share passes 1, while t = 0 and t = 1 still give 0 and 1.
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

namespace {
TweenRunner& RunnerOf(GameObject& object) {
    if (auto* runner = object.GetComponent<TweenRunner>()) {
        return *runner;
    }
    return *object.AddComponent<TweenRunner>();
}
}  // namespace

void TweenAlpha(Image& image, float to, float seconds, TweenOptions options) {
    TweenRunner::Track t;
    t.property = TweenRunner::Property::ImageAlpha;
    t.image = &image;
    t.from = glm::vec3(image.alpha);
    t.to = glm::vec3(to);
    t.seconds = seconds;
    t.options = std::move(options);
    RunnerOf(image.gameObject()).Add(std::move(t));
}

void TweenScale(GameObject& object, const glm::vec3& to, float seconds, TweenOptions options) {
    TweenRunner::Track t;
    t.property = TweenRunner::Property::Scale;
    t.from = object.LocalScale();
    t.to = to;
    t.seconds = seconds;
    t.options = std::move(options);
    RunnerOf(object).Add(std::move(t));
}

void KillTweens(GameObject& object) {
    if (auto* runner = object.GetComponent<TweenRunner>()) {
        runner->Clear();
    }
}

void TweenRunner::Describe(ClassBuilder<TweenRunner>&) {}

void TweenRunner::Add(Track track) {
    // A replaced track goes without its onComplete being run. This comes before the zero-duration
    // case, so an instant change also stops a running tween that would overwrite it.
    std::erase_if(m_tracks,
                  [&](const Track& t) { return t.property == track.property && t.image == track.image; });
    if (track.seconds <= 0.0f) {
        Apply(track, 1.0f);
        if (track.options.onComplete) {
            track.options.onComplete();
        }
        return;
    }
    m_tracks.push_back(std::move(track));
}

void TweenRunner::Apply(const Track& t, float share) {
    const glm::vec3 value = t.from + (t.to - t.from) * share;
    if (t.property == Property::ImageAlpha) {
        if (Image* image = t.image.Get()) {
            image->alpha = value.x;
        }
    } else {
        gameObject().SetLocalScale(value);
    }
}

void TweenRunner::Update() {
    const Clock& clock = engine().clock();
    std::vector<std::function<void()>> done;
    for (Track& t : m_tracks) {
        t.elapsed += t.options.realTime ? clock.unscaledDeltaTime : clock.deltaTime;
        // Sums of frame times carry rounding: a tween within a microsecond of its end has ended.
        const float progress =
            t.elapsed + 1e-6 >= t.seconds ? 1.0f : static_cast<float>(t.elapsed / t.seconds);
        Apply(t, progress >= 1.0f ? 1.0f : Eased(t.options.ease, progress));
        if (progress >= 1.0f && t.options.onComplete) {
            done.push_back(t.options.onComplete);
        }
    }
    // The same end test as in the loop above, so a track leaves in the very update that queued its
    // callback and cannot complete twice.
    std::erase_if(m_tracks, [](const Track& t) { return t.elapsed + 1e-6 >= t.seconds; });
    // Run from a local list once m_tracks is no longer being iterated, so a callback may start or
    // kill tweens on this object.
    for (auto& fn : done) {
        fn();
    }
}

}  // namespace qs
