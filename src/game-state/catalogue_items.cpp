/*
 * Tells the reflection layer which fields each catalogue record has, by pairing a name with a
 * pointer to the member. A field added to a struct stays out of its description until it is also
 * added here.
 */
#include "game-state/catalogue_items.h"

namespace qs {

void VehicleItem::Describe(RecordBuilder<VehicleItem>& r) {
    r.Field("Id", &VehicleItem::Id)
        .Field("Name", &VehicleItem::Name)
        .Field("IsLocked", &VehicleItem::IsLocked)
        .Field("Price", &VehicleItem::Price)
        .Field("Speed", &VehicleItem::Speed)
        .Field("Length", &VehicleItem::Length)
        .Field("Torque", &VehicleItem::Torque)
        .Field("Weight", &VehicleItem::Weight)
        .Field("Fuel", &VehicleItem::Fuel)
        .Field("Health", &VehicleItem::Health);
}

// The load is described as CargoWeight; the other eight fields have the same names as in
// PassengerJobItem.
void CargoJobItem::Describe(RecordBuilder<CargoJobItem>& r) {
    r.Field("Id", &CargoJobItem::Id)
        .Field("Name", &CargoJobItem::Name)
        .Field("DestinationName", &CargoJobItem::DestinationName)
        .Field("JobReward", &CargoJobItem::JobReward)
        .Field("CargoWeight", &CargoJobItem::CargoWeight)
        .Field("TotalDistance", &CargoJobItem::TotalDistance)
        .Field("JobTime", &CargoJobItem::JobTime)
        .Field("IsCompleted", &CargoJobItem::IsCompleted)
        .Field("IsLocked", &CargoJobItem::IsLocked);
}

// TotalPassengers takes the place that CargoWeight has in the cargo record, so code working by
// field name must tell the two kinds apart there.
void PassengerJobItem::Describe(RecordBuilder<PassengerJobItem>& r) {
    r.Field("Id", &PassengerJobItem::Id)
        .Field("Name", &PassengerJobItem::Name)
        .Field("DestinationName", &PassengerJobItem::DestinationName)
        .Field("JobReward", &PassengerJobItem::JobReward)
        .Field("TotalPassengers", &PassengerJobItem::TotalPassengers)
        .Field("TotalDistance", &PassengerJobItem::TotalDistance)
        .Field("JobTime", &PassengerJobItem::JobTime)
        .Field("IsCompleted", &PassengerJobItem::IsCompleted)
        .Field("IsLocked", &PassengerJobItem::IsLocked);
}

// Registers all five members, including TimeSeconds, though that is carried only.
void LevelItem::Describe(RecordBuilder<LevelItem>& r) {
    r.Field("Id", &LevelItem::Id)
        .Field("Name", &LevelItem::Name)
        .Field("IsLocked", &LevelItem::IsLocked)
        .Field("Reward", &LevelItem::Reward)
        .Field("TimeSeconds", &LevelItem::TimeSeconds);
}

}  // namespace qs
