/*
 * Fills the component registry with the classes that scene files can use, across ads, menus, play,
 * HUD and ambience, and then adds the shapes. GameApp::Start calls it once the engine exists and
 * before it loads the first scene. ResolveRef looks class names up in the engine's registry too,
 * so this list also decides which static accessors a reference can reach. The calls pass nothing
 * to one another; what matters is that they have all run before a scene is loaded.
 */
#include "ads/ads_manager.h"
#include "ads/cp_icon_ad.h"
#include "ads/cp_manager.h"
#include "ads/cp_popup_ad.h"
#include "ambience/camera_look_at_target.h"
#include "ambience/game_shapes.h"
#include "ambience/map_follow.h"
#include "ambience/traffic_vehicle.h"
#include "ambience/ui_slide_in.h"
#include "ambience/vehicle_effects.h"
#include "app/game_app.h"
#include "front-end/daily_rewards.h"
#include "front-end/daily_rewards_interface.h"
#include "front-end/loading_game.h"
#include "front-end/main_menu.h"
#include "front-end/menu_home.h"
#include "front-end/menu_loading.h"
#include "front-end/menu_modes.h"
#include "front-end/menu_notices.h"
#include "front-end/menu_settings.h"
#include "front-end/menu_showroom.h"
#include "front-end/menu_top_bar.h"
#include "front-end/sound_manager.h"
#include "game-state/game_manager.h"
#include "gameplay/auto_docking_panel.h"
#include "gameplay/autopilot.h"
#include "gameplay/damage_feedback.h"
#include "gameplay/destination_pointer.h"
#include "gameplay/fuel_panel.h"
#include "gameplay/gameplay.h"
#include "gameplay/guide_path.h"
#include "gameplay/helm_display.h"
#include "gameplay/hud_notices.h"
#include "gameplay/job_data.h"
#include "gameplay/job_list_panel.h"
#include "gameplay/job_result_panels.h"
#include "gameplay/level_data.h"
#include "gameplay/level_manager.h"
#include "gameplay/parking_level_info.h"
#include "gameplay/parking_result_panels.h"
#include "gameplay/pause_menu.h"
#include "gameplay/play_ui.h"
#include "gameplay/port_levels.h"
#include "gameplay/rescue_panel.h"
#include "gameplay/run_recorder.h"
#include "gameplay/ship_controls.h"
#include "gameplay/vehicle_selector.h"
#include "gameplay/way_hints.h"

namespace qs {

void RegisterGameComponents(ComponentRegistry& registry) {
    // Register is given the class as a template argument and no object, so the class has to be
    // declared at this point; that is what the long run of includes is for. A new component class
    // needs both its header above and a line here.
    registry.Register<AdsManager>();
    registry.Register<CPManager>();
    registry.Register<CPIconAd>();
    registry.Register<CPPopUpAd>();
    registry.Register<GameManager>();
    registry.Register<SoundManager>();
    registry.Register<MainMenu>();
    registry.Register<MenuHome>();
    registry.Register<MenuShowroom>();
    // ShipStats has no include of its own name, and neither do MenuPorts, JobTimer, HowToPlayPanel
    // and some others below. They come in with a header that is named after another class, so
    // search for the class and not for a file when looking for the declaration.
    registry.Register<ShipStats>();
    registry.Register<MenuModes>();
    registry.Register<MenuPorts>();
    registry.Register<MenuLevels>();
    registry.Register<MenuSettings>();
    registry.Register<MenuTopBar>();
    registry.Register<MenuNotices>();
    registry.Register<MenuLoading>();
    registry.Register<Gameplay>();
    registry.Register<GuidePath>();
    registry.Register<Autopilot>();
    registry.Register<JobData>();
    registry.Register<LevelData>();
    registry.Register<LevelManager>();
    registry.Register<ParkingLevelInfo>();
    registry.Register<PlayUI>();
    // The gameplay HUD's panels, each on its panel's object below PlayUI.
    registry.Register<ShipControls>();
    registry.Register<HudGauges>();
    registry.Register<HelmDisplay>();
    registry.Register<CockpitGauges>();
    registry.Register<DamageFeedback>();
    registry.Register<JobTimer>();
    registry.Register<JobListPanel>();
    registry.Register<JobNotice>();
    registry.Register<ShallowWaterNotice>();
    registry.Register<SosNotice>();
    registry.Register<JobRewardPanel>();
    registry.Register<JobFailedPanel>();
    registry.Register<TimeUpPanel>();
    registry.Register<FuelPanel>();
    registry.Register<RescuePanel>();
    registry.Register<AutoDockingPanel>();
    registry.Register<ParkingWonPanel>();
    registry.Register<ParkingIntro>();
    registry.Register<ParkingLostPanel>();
    registry.Register<RunRecorder>();
    registry.Register<PauseMenu>();
    registry.Register<HowToPlayPanel>();
    registry.Register<NoAdPanel>();
    registry.Register<HudAnswer>();
    registry.Register<DestinationPointer>();
    registry.Register<WayHints>();
    registry.Register<PortLevels>();
    registry.Register<VehicleSelector>();
    registry.Register<LoadingGame>();
    registry.Register<DailyRewards>();
    registry.Register<DailyRewardsInterface>();
    registry.Register<DailyRewardUI>();
    registry.Register<CameraLookAtTarget>();
    registry.Register<MapFollow>();
    registry.Register<UI_SlideIn>();
    registry.Register<TrafficVehicle>();
    registry.Register<VehicleExhaust>();
    registry.Register<VehicleWaterFoam>();
    // Shapes are registered by a function of their own, into the same registry. Calling it from
    // here lets Start prepare components and shapes with one call, and no scene can be loaded
    // between the two.
    RegisterGameShapes(registry);
}

}  // namespace qs
