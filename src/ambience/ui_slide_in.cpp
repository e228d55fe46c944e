/*
 * Slides a UI element in from beyond the screen edge to its resting place. Awake takes the resting
 * place from the local position, OpenWindow moves the element one screen width or height away on
 * enabling, and Update brings it back. startingPosition is the moving position and
 * anchoredPosition the goal, so Awake must run before OpenWindow.
 */
#include "ambience/ui_slide_in.h"

#include <algorithm>

#include "platform/log.h"

namespace qs {

namespace {

// a + (b - a) x (3u^2 - 2u^3) with u = t clamped to 0..1.
float SmoothStep(float a, float b, float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * (u * u * (3.0f - 2.0f * u));
}

bool SlidesHorizontally(int slideType) {
    return slideType == static_cast<int>(SlideType::FromLeft) ||
           slideType == static_cast<int>(SlideType::FromRight);
}

}  // namespace

void UI_SlideIn::Describe(ClassBuilder<UI_SlideIn>& c) {
    c.Field("slideType", &UI_SlideIn::slideType);
    c.Field("smooth", &UI_SlideIn::smooth);
    c.Op("OpenWindow", &UI_SlideIn::OpenWindow);
    c.Op("CloseWindow", &UI_SlideIn::CloseWindow);
}

void UI_SlideIn::Awake() {
    rectObject = gameObject().GetComponent<RectTransform>();
    if (!rectObject) {
        DebugLog("UI_SlideIn: " + gameObject().Path() + " has no RectTransform; it does not slide");
    }
    const glm::vec3& position = gameObject().LocalPosition();
    anchoredPosition = glm::vec2(position.x, position.y);
    startingPosition = anchoredPosition;
}

void UI_SlideIn::OnEnable() {
    OpenWindow();
}

void UI_SlideIn::OpenWindow() {
    switch (static_cast<SlideType>(slideType)) {
        case SlideType::FromTop:
            startingPosition.y += kScreenHeight;
            break;
        case SlideType::FromLeft:
            startingPosition.x -= kScreenWidth;
            break;
        case SlideType::FromRight:
            startingPosition.x += kScreenWidth;
            break;
        case SlideType::FromBottom:
        // An unknown slideType slides from the bottom, which agrees with Update, where whatever is
        // not horizontal moves along y.
        default:
            startingPosition.y -= kScreenHeight;
            break;
    }
    ApplyPosition();
}

void UI_SlideIn::CloseWindow() {
    anchoredPosition.y = 1.25f * kScreenHeight;
}

void UI_SlideIn::Update() {
    if (SlidesHorizontally(slideType)) {
        // The result is fed back as the next start, so smooth sets a share of the remaining gap
        // per frame: 0.1 gives 0.01 x 2.8 = 0.028, and a gap of 1000 becomes 972.
        startingPosition.x = SmoothStep(startingPosition.x, anchoredPosition.x, smooth);
    } else {
        startingPosition.y = SmoothStep(startingPosition.y, anchoredPosition.y, smooth);
    }
    ApplyPosition();
}

void UI_SlideIn::ApplyPosition() {
    if (!rectObject) {
        return;
    }
    // The current position is read first so that z keeps its value.
    glm::vec3 position = gameObject().LocalPosition();
    position.x = startingPosition.x;
    position.y = startingPosition.y;
    gameObject().SetLocalPosition(position);
}

}  // namespace qs
