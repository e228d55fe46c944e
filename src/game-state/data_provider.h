#pragma once
// DataProvider: the fixed catalogue, compiled into the game. Every call builds a new list of new
// records that belongs to the caller; lists from separate calls share nothing.

#include "game-state/catalogue_items.h"

namespace qs {

struct DataProvider {
    static VehicleList GetVehiclesDataList();     // the 5 ships in Id order
    static LevelList GetParkingLevelsDataList();  // the 15 parking levels in Id order

    static CargoJobList GetPort1CargoJobsDataList();
    static CargoJobList GetPort2CargoJobsDataList();
    static CargoJobList GetPort3CargoJobsDataList();
    static CargoJobList GetPort4CargoJobsDataList();
    static CargoJobList GetPort5CargoJobsDataList();
    static CargoJobList GetPort6CargoJobsDataList();
    static CargoJobList GetPort7CargoJobsDataList();
    static CargoJobList GetPort8CargoJobsDataList();
    static PassengerJobList GetPort1PassengerJobsDataList();
    static PassengerJobList GetPort2PassengerJobsDataList();
    static PassengerJobList GetPort3PassengerJobsDataList();
    static PassengerJobList GetPort4PassengerJobsDataList();
    static PassengerJobList GetPort5PassengerJobsDataList();
    static PassengerJobList GetPort6PassengerJobsDataList();
    static PassengerJobList GetPort7PassengerJobsDataList();
    static PassengerJobList GetPort8PassengerJobsDataList();
    // Port 1 to 8 by number; an empty list for any other number.
    static CargoJobList GetCargoJobsDataList(int port);
    static PassengerJobList GetPassengerJobsDataList(int port);
};

}  // namespace qs
