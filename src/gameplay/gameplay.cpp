/*
 * Turns what the ship touches into play: trigger and contact events become calls on the play UI
 * and the level manager, and timed calls carry out berthing, towing and release. StopShipSpeed
 * freezes the body, and ResumeShipWithWait, called directly or through ResumeShipSpeed, frees it.
 * A harbour job runs from SetShipForJob through OnTriggerStay, which counts the stay at the berth,
 * to AutoParking and then ParkShip, which resets ParkingStayTime and IsParked for the next berth;
 * a parking level ends at its berth instead. The trigger handlers share those two fields and the
 * fill of ParkingImage.
 */
#include "gameplay/gameplay.h"

#include <cmath>
#include <limits>

#include "game-state/game_manager.h"
#include "game-state/game_utils.h"
#include "game-state/scene_tags.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "gameplay/play_ui.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/renderers.h"
#include "platform/ship/ship_physics.h"

namespace qs {

namespace {
Handle<Gameplay> s_instance;

GameObject* FirstChild(GameObject& object) {
    return object.children().empty() ? nullptr : object.children().front();
}
}  // namespace

void Gameplay::Describe(ClassBuilder<Gameplay>& c) {
    c.Field("WaterParticles", &Gameplay::WaterParticles);
    c.Field("Headlights", &Gameplay::Headlights);
    c.Field("ThrottleSlider", &Gameplay::ThrottleSlider);
    c.Field("ParkingImage", &Gameplay::ParkingImage);
    c.Field("IsPassengerShip", &Gameplay::IsPassengerShip);
    c.Field("IsEngineFailed", &Gameplay::IsEngineFailed);
    c.Field("ImpluseForce", &Gameplay::ImpluseForce);
    c.Field("Cameras", &Gameplay::Cameras);
    c.Field("ParkingStayTime", &Gameplay::ParkingStayTime);
    c.Field("CurrentCameraIndex", &Gameplay::CurrentCameraIndex);
    c.Field("CanChangeCamera", &Gameplay::CanChangeCamera);
    c.Field("IsParked", &Gameplay::IsParked);
    c.Op("StopShipSpeed", &Gameplay::StopShipSpeed);
    c.Op("ResumeShipSpeed", &Gameplay::ResumeShipSpeed);
    c.Op("ResumeShipWithWait", &Gameplay::ResumeShipWithWait);
    c.Op("StartShipEngine", &Gameplay::StartShipEngine);
    c.Op("StopShipEngine", &Gameplay::StopShipEngine);
    c.Op("SetShipForJob", &Gameplay::SetShipForJob);
    c.Op("AutoParking", &Gameplay::AutoParking);
    c.Op("ParkShip", &Gameplay::ParkShip);
    c.Op("SetShipToNearestPosition", &Gameplay::SetShipToNearestPosition);
    c.Op("ChangeCamera", &Gameplay::ChangeCamera);
    c.Op("DeactiveHand", &Gameplay::DeactiveHand);
    c.Op("EnableWaterParticles", &Gameplay::EnableWaterParticles);
    c.Static("Instance", [] { return Gameplay::Instance(); });
}

Gameplay* Gameplay::Instance() {
    return s_instance.Get();
}

void Gameplay::Awake() {
    // Only the ship in play is the controller the scene talks to; the others stay switched off.
    s_instance = this;
}

void Gameplay::Start() {
    if (PlayUI* ui = PlayUI::Instance()) {
        ui->StartFuelConsumption();
    }
    if (auto* ship = gameObject().GetComponent<ShipPhysics>()) {
        // The stored control scheme chooses where the steering comes from, every frame: the rudder slider
        // feeds the ship's own input providers; the wheel and the arrows drive the "Horizontal" axis.
        ship->SetSteeringSource([](const VirtualInput& input) -> std::optional<float> {
            // Looked up on each call, so a change of scheme takes hold without setting the source
            // again. The slider wins if several flags are set.
            GameManager* gm = GameManager::Instance();
            if (gm == nullptr) {
                return std::nullopt;
            }
            if (gm->IsSliderControl) {
                return input.Combined().steer;
            }
            if (gm->IsSteeringControl || gm->IsArrowsControl) {
                return input.GetAxis("Horizontal");
            }
            return std::nullopt;
        });
        ship->StartEngine();
    }
    Invoke([this] { EnableWaterParticles(); }, 3.0);
}

// Holds the ship where it is: speed gone, both freeze vectors full, throttle back to zero so that
// it does not surge on release. The engine is left as it was; StopShipEngine is the one that stops
// it, and that sets no freeze.
void Gameplay::StopShipSpeed() {
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetFreeze(glm::vec3(1.0f), glm::vec3(1.0f));
    }
    if (Slider* slider = ThrottleSlider.Get()) {
        slider->SetValue(0.0f);
    }
}

void Gameplay::ResumeShipSpeed() {
    Invoke([this] { ResumeShipWithWait(); }, 0.5);
}

// Lifts the freeze only; speed and throttle were zeroed by StopShipSpeed, so a ship held by it
// starts from rest.
void Gameplay::ResumeShipWithWait() {
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        body->SetFreeze(glm::vec3(0.0f), glm::vec3(0.0f));
    }
}

void Gameplay::StartShipEngine() {
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        body->SetVelocity(glm::vec3(0.0f));
    }
    if (auto* ship = gameObject().GetComponent<ShipPhysics>()) {
        ship->StartEngine();
    }
}

void Gameplay::StopShipEngine() {
    if (auto* ship = gameObject().GetComponent<ShipPhysics>()) {
        ship->StopEngine();
    }
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        body->SetVelocity(glm::vec3(0.0f));
    }
    if (Slider* slider = ThrottleSlider.Get()) {
        slider->SetValue(0.0f);
    }
}

void Gameplay::SetShipForJob() {
    LevelData* route = LevelData::Instance();
    if (route != nullptr && route->JobStartPosition) {
        PlaceAtPose(gameObject(), *route->JobStartPosition.Get());
    }
    // The release comes half a second later, so JobStarted is raised with the ship already at the
    // start and any freeze still on.
    ResumeShipSpeed();
    engine().Shared<HudState>().JobStarted.Emit();
}

// Sorts by the tag of what was entered; at most one branch runs. The stops stand outside the null
// checks, so the ship halts at a job, parking or fuel point even with no UI or level manager to
// open a panel.
void Gameplay::OnTriggerEnter(GameObject& other) {
    PlayUI* ui = PlayUI::Instance();
    LevelManager* levels = LevelManager::Instance();
    const std::string& tag = other.tag;
    if (tag == tags::kPort) {
        if (GameObject* marker = FirstChild(other)) {
            marker->SetActive(true);
        }
    } else if (tag == tags::kJobs) {
        const std::string portName = other.root()->name;
        if (levels != nullptr) {
            if (IsPassengerShip) {
                levels->ShowPassengerJobs(portName);
            } else {
                levels->ShowCargoJobs(portName);
            }
        }
        StopShipSpeed();
    } else if (tag == tags::kAutoParking) {
        other.SetActive(false);
        StopShipSpeed();
        if (ui != nullptr) {
            ui->ShowParkingOptions();
        }
    } else if (tag == tags::kFuel) {
        if (ui != nullptr) {
            ui->ShowFuelRefillPanel();
        }
        StopShipSpeed();
    } else if (tag == tags::kTraffic) {
        if (GameObject* child = FirstChild(other)) {
            child->SetActive(true);
        }
    } else if (tag == tags::kBoundry) {
        if (ui != nullptr) {
            ui->ShowShallowWaterWarning();
        }
    }
}

void Gameplay::OnTriggerExit(GameObject& other) {
    const std::string& tag = other.tag;
    if (tag == tags::kPort || tag == tags::kTraffic) {
        if (GameObject* child = FirstChild(other)) {
            child->SetActive(false);
        }
    } else if (tag == tags::kBoundry) {
        if (PlayUI* ui = PlayUI::Instance()) {
            ui->HideShallowWaterWarning();
        }
    } else if (tag == tags::kParking) {
        // A completed berth switches itself off, and so ends the stay: its indicator stays full on
        // screen until the docking sequence parks the ship (or, in a parking level, the scene ends).
        if (Image* image = ParkingImage.Get(); image != nullptr && !IsParked) {
            image->gameObject().SetActive(false);
            image->fillAmount = 0.0f;
        }
        if (WaterMarker* mark = other.GetComponent<WaterMarker>(); mark != nullptr && !IsParked) {
            mark->fill = 0.0f;
        }
        // A stay has to be unbroken: leaving early sends the count back to zero, and the next
        // entry begins anew.
        ParkingStayTime = 0;
    }
}

// Each call counts as one step of the stay. Up to and including a count of kBerthStepsBeforeFill
// the indicator is only shown; after that each call adds 0.1, so an empty one is full on the
// tenth. Completion is read off that fill, so a berth completes only with ParkingImage set.
void Gameplay::OnTriggerStay(GameObject& other) {
    if (other.tag != tags::kParking) {
        return;
    }
    Image* image = ParkingImage.Get();
    if (image != nullptr) {
        image->gameObject().SetActive(true);
    }
    if (ParkingStayTime > kBerthStepsBeforeFill) {
        if (image != nullptr) {
            image->fillAmount = std::min(image->fillAmount + 0.1f, 1.0f);
        }
        // 0.99 allows for rounding in the sums of 0.1: nine make about 0.9, ten about 1. IsParked
        // lets the completion through once.
        if (image != nullptr && image->fillAmount > 0.99f && !IsParked) {
            IsParked = true;  // before the berth goes: its leave must not empty the full indicator
            other.SetActive(false);
            GameManager* gm = GameManager::Instance();
            if (gm != nullptr && gm->IsParkingMode) {
                if (PlayUI* ui = PlayUI::Instance()) {
                    ui->ParkingLevelComplete();
                }
            } else {
                AutoParking();
            }
        }
    }
    ParkingStayTime = AddClamped(ParkingStayTime, 1);
    // The berth's own mark fills with the stay, full as the indicator is.
    if (WaterMarker* mark = other.GetComponent<WaterMarker>()) {
        // IsParked is asked first because the berth's leave may have zeroed the count by now,
        // which would show a full mark as nearly empty. Otherwise it is a plain share: if 60 steps
        // complete a stay, 15 give 0.25.
        mark->fill =
            IsParked ? 1.0f : std::min(static_cast<float>(ParkingStayTime) / kBerthStepsToComplete, 1.0f);
    }
}

void Gameplay::OnCollisionEnter(const Contact& contact) {
    if (contact.other != nullptr && contact.other->tag == tags::kHurdle) {
        if (PlayUI* ui = PlayUI::Instance()) {
            ui->ParkingLevelFail();
        }
    }
}

// Judged on every step of a contact, not only its first, so a long scrape goes on calling
// ApplyDamage while the step's impulse is above ImpluseForce. An impulse equal to it does nothing.
void Gameplay::OnCollisionStay(const Contact& contact) {
    if (glm::length(contact.impulse) > ImpluseForce) {
        if (PlayUI* ui = PlayUI::Instance()) {
            ui->ApplyDamage();
        }
    }
}

void Gameplay::AutoParking() {
    engine().Shared<HudState>().JobDocked.Emit();
    if (PlayUI* ui = PlayUI::Instance()) {
        ui->HideJobTime();
    }
    LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr) {
        levels->FadeInOut(true, 2.0f);
    }
    StopShipSpeed();
    if (levels != nullptr) {
        // Ends the job before the ship is moved: DestinationPointer::Destination returns null from
        // here on, whatever the state of the berth.
        levels->IsInJob = false;
    }
    // The wait lets the fade run before ParkShip moves the ship; the freeze set above holds it
    // meanwhile.
    Invoke([this] { ParkShip(); }, 2.5);
}

void Gameplay::ParkShip() {
    if (Image* image = ParkingImage.Get()) {
        image->gameObject().SetActive(false);
        image->fillAmount = 0.0f;
    }
    if (LevelData* route = LevelData::Instance()) {
        if (GameObject* end = route->JobEndPosition.Get()) {
            PlaceAtPose(gameObject(), *end);
            end->SetActive(false);
        }
        SetActive(route->MapLine, false);
    }
    Invoke([this] { ResumeShipWithWait(); }, 1.0);
    // The job done, the next one open and the reward are saved together or not at all.
    PreferenceStore::Batch jobDone(engine().prefs());
    // The batch lasts until the method returns, so the calls that save must stay below it and
    // inside this scope.
    LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr) {
        levels->FadeInOut(false, 3.0f);
        levels->EnableAllJobPoints();
        levels->UnlockNextJob();
    }
    if (PlayUI* ui = PlayUI::Instance()) {
        ui->ShowLevelComplete();
    }
    ParkingStayTime = 0;
    // Without this the next berth would fill but never complete, since OnTriggerStay completes a
    // stay only while IsParked is false.
    IsParked = false;
}

GameObject* Gameplay::GetNearestPort() const {
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) {
        return nullptr;
    }
    const glm::vec3 here = gameObject().Position();
    // Infinity lets the first usable start win; entries without a port or a start are skipped, and
    // with none left the result is null. Distances of 120, 80 and 80 pick the second.
    float best = std::numeric_limits<float>::infinity();
    GameObject* nearest = nullptr;
    for (const auto& port : levels->Levels) {
        PortLevels* p = port.Get();
        GameObject* start = p != nullptr ? p->ShipPositionOnGameStart.Get() : nullptr;
        if (start == nullptr) {
            continue;
        }
        const float d = glm::distance(here, start->Position());
        if (d < best) {  // strictly: of equal distances the first listed wins
            best = d;
            nearest = start;
        }
    }
    return nearest;
}

void Gameplay::SetShipToNearestPosition() {
    StopShipSpeed();
    // In a parking level the nearest port is the level's own start: a tow out to the harbour would
    // leave the level unplayable and a harbour berth scoring as the level's.
    LevelManager* levels = LevelManager::Instance();
    GameObject* parkingStart = levels != nullptr ? levels->ParkingStart() : nullptr;
    if (GameObject* start = parkingStart != nullptr ? parkingStart : GetNearestPort()) {
        PlaceAtPose(gameObject(), *start);
    }
    // Staggered: the freeze lifts after 0.5 s and the engine starts after 2 s, when
    // StartShipEngine clears any speed picked up in between. With no start found the ship is
    // released where it is.
    ResumeShipSpeed();
    Invoke([this] { StartShipEngine(); }, 2.0);
}

// Steps to the next rig, and from the end back to the first. With four cameras the index goes 0,
// 1, 2, 3, 0, and the number shown is one higher.
void Gameplay::ChangeCamera() {
    if (!CanChangeCamera || Cameras.empty()) {
        return;
    }
    PlayUI* ui = PlayUI::Instance();
    auto setText = [&](int number) {
        if (ui != nullptr) {
            ui->ShowCameraNumber(number);
        }
    };
    const int last = static_cast<int>(Cameras.size()) - 1;
    // The limit of 7 makes index 8 the last one stepped to, so rigs past the ninth are not
    // reached.
    if (CurrentCameraIndex > 7 || CurrentCameraIndex >= last) {
        if (ui != nullptr) {
            SetActive(ui->HandAnimated, false);
        }
        if (CurrentCameraIndex >= 0 && CurrentCameraIndex <= last) {
            SetActive(Cameras[static_cast<std::size_t>(CurrentCameraIndex)], false);
        }
        CurrentCameraIndex = 0;
        SetActive(Cameras[0], true);
        setText(1);
        return;
    }
    const int i = std::max(CurrentCameraIndex, 0);
    SetActive(Cameras[static_cast<std::size_t>(i)], false);
    GameObject* rig = Cameras[static_cast<std::size_t>(i + 1)].Get();
    if (rig != nullptr) {
        rig->SetActive(true);
        if (auto* orbit = rig->GetComponentInChildren<OrbitCamera>(true)) {
            // An orbit rig is brought to the ship and given it as target, with the hand shown for
            // 3 s; a rig without an orbit camera is only switched on.
            rig->SetPosition(gameObject().Position());
            orbit->target = &gameObject();
            if (ui != nullptr) {
                SetActive(ui->HandAnimated, true);
            }
            Invoke([this] { DeactiveHand(); }, 3.0);
        }
    }
    if (ui != nullptr) {
        // Leaving the first camera brings up the cockpit picture. This has to follow the orbit
        // block, whose hand it switches off again.
        if (i == 0) {
            SetActive(ui->CockpitImage, true);
            SetActive(ui->HandAnimated, false);
        } else {
            SetActive(ui->CockpitImage, false);
        }
    }
    CurrentCameraIndex = i + 1;
    setText(i + 2);
}

void Gameplay::DeactiveHand() {
    if (PlayUI* ui = PlayUI::Instance()) {
        SetActive(ui->HandAnimated, false);
    }
}

void Gameplay::EnableWaterParticles() {
    SetActive(WaterParticles, true);
}

}  // namespace qs
